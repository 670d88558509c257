// diff: what differs between a backup and the device, or between two backups.
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "ctl/BackupFile.h"
#include "ctl/Commands.h"
#include "ctl/CtlArgs.h"
#include "ctl/CtlContext.h"
#include "ctl/CtlLink.h"
#include "ctl/DeviceConfiguration.h"
#include "ctl/DeviceIdentity.h"
#include "ctl/KeyAccess.h"
#include "ctl/KeyReport.h"
#include "ctl/SafetyBackups.h"

namespace vexa {

namespace {

using TValues = QList<std::pair<TKey, QString>>;

// One side of the comparison: a backup file or the device.
struct TSide
{
    QString Label;
    QJsonObject Json;
    TValues Values;
};

std::optional<QString> Find(const TValues& values, const TKey& key)
{
    const auto found =
        std::find_if(values.begin(), values.end(), [&](const auto& entry) { return entry.first == key; });
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

// What differs from a to b: settings both hold with other values, and the forwarding settings of an own
// number only one side has, as removed or added. Any other setting one side lacks (the code word left out
// of a backup, a value the device refused) is not known there, so it is not compared.
QList<TKeyRow> Differences(const TValues& a, const TValues& b, bool withCodeWord)
{
    QList<TKeyRow> rows;
    for (const auto& [key, value] : a) {
        if (key.Entry->Kind == TSettingKind::CodeWord && !withCodeWord)
            continue;
        const std::optional<QString> other = Find(b, key);
        if (other && *other != value)
            rows.append({key, TOutcome::Changed, *other, *other, value});
        else if (!other && !key.Arg.empty())
            rows.append({key, TOutcome::Removed, value});
    }
    for (const auto& [key, value] : b)
        if (!key.Arg.empty() && !Find(a, key))
            rows.append({key, TOutcome::Added, value});
    return rows;
}

// The rows for machines: the value on each side, where the side has one; the code word masked.
QJsonArray DifferencesJson(const QList<TKeyRow>& rows)
{
    QJsonArray array;
    for (const TKeyRow& row : rows) {
        QJsonObject object{
            {"key", row.Key.Name()}, {"code", row.Key.Code()}, {"outcome", OutcomeText(row.Outcome)}};
        const QString a = row.Before.value_or(row.Device);
        if (row.Outcome != TOutcome::Added)
            object.insert("a", Shown(row.Key, a, false));
        if (row.Outcome != TOutcome::Removed)
            object.insert("b", Shown(row.Key, row.Device, false));
        array.append(object);
    }
    return array;
}

std::optional<TSide> FileSide(TCtlContext& context, const QString& path)
{
    QString error;
    std::optional<TBackup> backup = ReadBackupFile(path, error);
    if (!backup) {
        context.Out().Error(error);
        return std::nullopt;
    }
    return TSide{path, QJsonObject{{"file", path}, {"created", backup->Created}, {"device", backup->Device}},
                 std::move(backup->Values)};
}

// A failure's exit code as diff gives it: 1 means "different" there.
int DiffExit(int exitCode)
{
    return exitCode == ExitUsage ? ExitDiffUsage : exitCode;
}

} // namespace

int RunDiff(TCtlContext& context, QStringList args)
{
    const bool withCodeWord = TakeFlag(args, QStringLiteral("--with-code-word"));
    const bool last = TakeFlag(args, QStringLiteral("--last"));
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || args.size() > (last ? 1 : 2))
        return DiffExit(context.UsageError(stray));
    // Without a file, what changed since the newest safety backup of the device: chosen once the device
    // says who it is. Files named are checked before the device is touched.
    const bool newest = last || args.isEmpty();
    QList<TSide> sides;
    for (const QString& path : args) {
        std::optional<TSide> side = FileSide(context, path);
        if (!side)
            return ExitBadFile;
        sides.append(std::move(*side));
    }
    QList<TKey> refused;
    const bool readDevice = sides.size() + (newest ? 1 : 0) < 2;
    if (readDevice || newest) {
        int exitCode = ExitDone;
        const std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
        if (!link)
            return DiffExit(exitCode);
        std::optional<TDeviceIdentity> device;
        if (readDevice) {
            TReadConfiguration read = ReadConfiguration(context, *link, withCodeWord, QStringLiteral("diff"));
            // Half a device compared would give a verdict about a configuration nobody has.
            if (read.Interrupted)
                return context.StoppedBySignal(QStringLiteral("while the device was read; no verdict"));
            if (!read.Complete)
                return context.LinkLost();
            refused = read.Refused;
            device = TDeviceIdentity::FromValues(link->Model(), link->Firmware(), read.Values);
            sides.append({QStringLiteral("the device on ") + context.Options().Device,
                          QJsonObject{{"device", context.DeviceJson(*link)}}, std::move(read.Values)});
        } else if (!(device = TDeviceIdentity::Read(*link))) {
            return context.LinkLost();
        }
        if (newest) {
            int found = ExitDone;
            const std::optional<QString> path = LastSafetyBackup(context, *device, false, found);
            if (!path)
                return DiffExit(found);
            std::optional<TSide> side = FileSide(context, *path);
            if (!side)
                return ExitBadFile;
            sides.prepend(std::move(*side));
        }
    }
    for (const TKey& key : refused)
        context.Out().Error(key.Name() + QStringLiteral(": refused by the device, not compared"));

    const QList<TKeyRow> rows = Differences(sides[0].Values, sides[1].Values, withCodeWord);
    PrintRows(context.Out(), rows, false);
    context.Out().Aside(
        rows.isEmpty()
            ? QStringLiteral("no differences between %1 and %2").arg(sides[0].Label, sides[1].Label)
            : QStringLiteral("%1 settings differ from %2 to %3: %4")
                  .arg(rows.size())
                  .arg(sides[0].Label, sides[1].Label, Summary(rows)));
    context.Out().Document(QJsonObject{{"a", sides[0].Json},
                                       {"b", sides[1].Json},
                                       {"equal", rows.isEmpty()},
                                       {"code_word_compared", withCodeWord},
                                       {"differences", DifferencesJson(rows)}});
    if (!refused.isEmpty())
        return ExitRefused;
    return rows.isEmpty() ? ExitDone : ExitDifferent;
}

} // namespace vexa
