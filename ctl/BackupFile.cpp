/*
 * Turns a backup into indented JSON and back, writing to and reading from a file or a standard
 * stream. Reading checks in turn the size and readability, the JSON syntax (reported by line and
 * column), the format name, a whole version from 1 to BackupVersion, and a "values" object.
 * ReadValues then walks the raw bytes with ValueNames instead of trusting the parsed object alone,
 * so a name given twice is caught. Each name must resolve to a configuration key, hold a string
 * and pass CheckWrite. RestoreOrder then arranges the values for writing.
 */
#include "ctl/BackupFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <unistd.h>

#include "ctl/KeyAccess.h"
#include "ctl/ValueRules.h"
#include "link/FileAccess.h"

namespace vexa {

namespace {

// A file whose "format" is anything else is refused as not a backup.
const QString FormatName = QStringLiteral("vexactl backup");
// Every setting with the forwarding of many own numbers is a few kilobytes; more is no backup.
constexpr qint64 BackupSizeLimit = 1024 * 1024;
// Permissions for a backup holding the code word: read and write for the owner only.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A parse error's offset as line and column, counted from 1.
QString Place(const QByteArray& bytes, int offset)
{
    const QByteArray before = bytes.left(offset);
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("%1:%2").arg(line).arg(column);
}

// Restore order: keys without an argument in table order, then each own number's forwarding keys.
QList<std::pair<TKey, QString>> RestoreOrder(const QList<std::pair<TKey, QString>>& values)
{
    // Keys without an argument come first, in the order PlainKeys gives them.
    std::vector<TKey> order = PlainKeys();
    std::vector<std::string> numbers;
    for (const auto& entry : values)
        if (!entry.first.Arg.empty() &&
            std::find(numbers.begin(), numbers.end(), entry.first.Arg) == numbers.end())
            numbers.push_back(entry.first.Arg);
    // Numbers are sorted as strings, so "10" comes before "9".
    std::sort(numbers.begin(), numbers.end());
    for (const std::string& number : numbers)
        for (const TKey& key : ForwardingKeys(number))
            order.push_back(key);
    QList<std::pair<TKey, QString>> ordered;
    // The result follows the order list, not the file; each key is matched against every read
    // entry.
    for (const TKey& key : order)
        for (const auto& entry : values)
            if (entry.first == key)
                ordered.append(entry);
    return ordered;
}

// Decodes one JSON string token, quotes included.
QString JsonString(const QByteArray& token)
{
    // Wrapping the token in brackets makes it a JSON array, so the parser undoes escapes such as
    // \" in the name.
    return QJsonDocument::fromJson('[' + token + ']').array().at(0).toString();
}

// The names of the top-level "values" object in file order, each with its offset. The parsed object
// keeps only the last of a name given twice; a bad file must be caught at the second one instead.
QList<std::pair<QString, qsizetype>> ValueNames(const QByteArray& bytes)
{
    QList<std::pair<QString, qsizetype>> names;
    int depth = 0;
    bool inValues = false;
    QString topName;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"') {
            qsizetype end = i + 1;
            // A backslash skips the byte after it, so an escaped quote does not end the string.
            while (end < bytes.size() && bytes[end] != '"')
                end += bytes[end] == '\\' ? 2 : 1;
            qsizetype next = end + 1;
            while (next < bytes.size() && QChar::isSpace(static_cast<uchar>(bytes[next])))
                ++next;
            // Only a string followed by a colon is a name. A string value is skipped whole, so
            // braces inside it do not change the depth.
            if (next < bytes.size() && bytes[next] == ':') {
                const QString name = JsonString(bytes.mid(i, end - i + 1));
                // A top-level name is remembered so the next opening bracket can tell whether it
                // opens "values".
                if (depth == 1)
                    topName = name;
                else if (depth == 2 && inValues)
                    names.append({name, i});
            }
            // Continuing from the closing quote, the loop's ++i moves past the string.
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            // Only an object that is directly the value of top-level "values" is scanned:
            // {"values": {"a": "1"}} yields "a" at depth 2.
            inValues = depth == 2 && c == '{' && topName == u"values";
        } else if (c == '}' || c == ']') {
            // Any bracket closing at depth 2 ends the values object.
            if (depth == 2)
                inValues = false;
            --depth;
        }
    }
    return names;
}

std::optional<QList<std::pair<TKey, QString>>> ReadValues(const QByteArray& bytes, const QJsonObject& values,
                                                          const QString& path, QString& error)
{
    QList<std::pair<TKey, QString>> read;
    // Names come in file order with their offsets, so each error points at its own place.
    for (const auto& [name, offset] : ValueNames(bytes)) {
        const QString place =
            path + u':' + Place(bytes, static_cast<int>(offset)) + QStringLiteral(": values.") + name;
        const std::optional<TKey> key = ResolveKey(name);
        if (!key) {
            error = place + QStringLiteral(": unknown key");
            return std::nullopt;
        }
        // Compared by resolved key, so a name repeated in the file is caught here even though the
        // parsed object holds it only once.
        if (std::any_of(read.begin(), read.end(), [&](const auto& entry) { return entry.first == *key; })) {
            error = place + QStringLiteral(": the same setting is given twice");
            return std::nullopt;
        }
        if (!IsConfiguration(key->Entry->Kind)) {
            error = place + QStringLiteral(": not a setting that can be restored");
            return std::nullopt;
        }
        // Since a repeated name has already been refused, the parsed object's value is this name's
        // only one.
        if (!values.value(name).isString()) {
            error = place + QStringLiteral(": the value must be a string");
            return std::nullopt;
        }
        // The value as ItemNumber gives it, not the raw string, is what CheckWrite tests and what
        // is restored.
        const QString value = ItemNumber(*key, values.value(name).toString());
        if (const std::optional<QString> why = CheckWrite(*key, value)) {
            error = place + QStringLiteral(": ") + *why;
            return std::nullopt;
        }
        read.append({*key, value});
    }
    // The first bad name stops the read, with a message such as "path:3:5: values.name: unknown
    // key".
    return RestoreOrder(read);
}

} // namespace

QByteArray BackupJson(const TBackup& backup)
{
    // QJsonObject keeps its keys sorted, so the file lists values by name; ReadValues restores the
    // write order.
    QJsonObject values;
    for (const auto& [key, value] : backup.Values)
        values.insert(key.Name(), value);
    const QJsonObject root{{"format", FormatName},
                           {"version", BackupVersion},
                           {"created", backup.Created},
                           {"device", backup.Device},
                           {"values", values}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<QString> TargetProblem(const QString& path)
{
    // The standard stream always counts as writable here.
    if (path == StandardStream)
        return std::nullopt;
    const QFileInfo target(path);
    // The folder comes from the absolute path, so a bare file name checks the working folder.
    const QFileInfo folder(target.absolutePath());
    if (target.isDir())
        return path + QStringLiteral(": is a folder");
    if (!folder.isDir())
        return path + QStringLiteral(": the folder %1 does not exist").arg(folder.filePath());
    if (!folder.isWritable())
        return path + QStringLiteral(": the folder %1 is not writable").arg(folder.filePath());
    return std::nullopt;
}

bool WriteBackupFile(const QString& path, const QByteArray& bytes, bool secret, QString& error)
{
    if (path == StandardStream) {
        QFile out;
        // The flush is checked as well, so output that cannot be delivered is reported.
        if (out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
            return true;
        error = QStringLiteral("standard output: cannot be written: ") + out.errorString();
        return false;
    }
    QString reason;
    // Owner-only permissions are passed only for a secret; otherwise no permissions are given.
    if (!WriteWholeFile(path, bytes, reason, secret ? std::optional(OwnerOnly) : std::nullopt)) {
        error = path + QStringLiteral(": cannot be written: ") + reason;
        return false;
    }
    return true;
}

std::optional<TBackup> ReadBackupFile(const QString& path, QString& error)
{
    QString reason;
    // Both sources are held to BackupSizeLimit.
    const std::optional<QByteArray> read = path == StandardStream
                                               ? ReadStream(STDIN_FILENO, BackupSizeLimit, reason)
                                               : ReadRegularFile(path, BackupSizeLimit, reason);
    if (!read) {
        error = path + QStringLiteral(": cannot be read: ") + reason;
        return std::nullopt;
    }
    const QByteArray& bytes = *read;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (document.isNull()) {
        error = path + u':' + Place(bytes, parseError.offset) + QStringLiteral(": damaged or truncated: ") +
                parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    // A document that is not an object gives an empty root, which also fails the format test.
    if (!document.isObject() || root.value("format").toString() != FormatName) {
        error = path + QStringLiteral(": not a vexactl backup (no \"format\": \"%1\")").arg(FormatName);
        return std::nullopt;
    }
    const QJsonValue version = root.value("version");
    // The version must be a whole number of at least 1: 1.5 fails because its toInt differs from
    // it, and "1" as a string fails isDouble.
    if (!version.isDouble() || version.toDouble() != version.toInt() || version.toInt() < 1) {
        error = path + QStringLiteral(": version: not a format version");
        return std::nullopt;
    }
    // Older versions are read; only a newer one is refused.
    if (version.toInt() > BackupVersion) {
        error = path + QStringLiteral(": version: format version %1 is newer than this vexactl reads (%2)")
                           .arg(version.toInt())
                           .arg(BackupVersion);
        return std::nullopt;
    }
    if (!root.value("values").isObject()) {
        error = path + QStringLiteral(": values: missing, or not an object");
        return std::nullopt;
    }
    std::optional<QList<std::pair<TKey, QString>>> values =
        ReadValues(bytes, root.value("values").toObject(), path, error);
    if (!values)
        return std::nullopt;
    // "created" and "device" are not checked: if either is missing, it becomes an empty string or
    // an empty object.
    return TBackup{root.value("created").toString(), root.value("device").toObject(), std::move(*values)};
}

} // namespace vexa
