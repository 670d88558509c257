// get, set and charges: single settings by name or code.
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "ctl/Commands.h"
#include "ctl/CtlArgs.h"
#include "ctl/CtlContext.h"
#include "ctl/CtlLink.h"
#include "ctl/KeyAccess.h"
#include "ctl/KeyReport.h"
#include "ctl/ValueRules.h"
#include "link/Cp850.h"
#include "link/LineFormat.h"

namespace {

// The code word is 4 digits; a longer first line is refused as a wrong code word anyway.
constexpr qint64 CodeWordLineLimit = 256;

const QString WithCodeWord = QStringLiteral("--with-code-word");

bool ResolveAll(TCtlContext& context, const QStringList& names, QList<TKey>& keys)
{
    for (const QString& name : names) {
        const std::optional<TKey> key = ResolveKey(name);
        if (!key) {
            context.Out().Error(QStringLiteral("unknown key: %1").arg(name));
            return false;
        }
        if (const std::optional<QString> why = CheckRead(*key)) {
            context.Out().Error(QStringLiteral("%1: %2").arg(name, *why));
            return false;
        }
        keys.append(*key);
    }
    return true;
}

// Reads each key; stops at a silent line, leaving the rest out.
QList<TKeyRow> ReadRows(TCtlLink& link, const QList<TKey>& keys)
{
    QList<TKeyRow> rows;
    for (const TKey& key : keys) {
        const TKeyValue read = ReadKey(link, key);
        if (read.Status == TKeyStatus::Silent)
            break;
        rows.append({key, read.Status == TKeyStatus::Ok ? QStringLiteral("ok") : QStringLiteral("refused"),
                     read.Value});
    }
    return rows;
}

// The rows as a table (refusals in it, as for a restore), or one JSON document; the exit code.
int ReportValues(TCtlContext& context, const TCtlLink& link, const QList<TKeyRow>& rows, bool complete,
                 bool clearCodeWord)
{
    PrintRows(context.Out(), rows, clearCodeWord);
    context.Out().Document(
        QJsonObject{{"device", context.DeviceJson(link)}, {"values", RowsJson(rows, clearCodeWord)}});
    if (!complete)
        return context.LinkLost();
    const bool refused = std::any_of(rows.begin(), rows.end(),
                                     [](const TKeyRow& row) { return row.Outcome.endsWith(u"refused"); });
    return refused ? ExitRefused : ExitDone;
}

// Writes one value and reads it back; nothing when the line went silent. An own number that replaces
// another also says whether the device dropped the old number's forwarding with it.
std::optional<TKeyRow> SetOne(TCtlLink& link, const TKey& key, const QString& value)
{
    std::optional<TKey> oldForwarding;
    if (key.Entry->Kind == TKeyKind::OwnNumber) {
        const TKeyValue old = ReadKey(link, key);
        if (old.Status == TKeyStatus::Silent)
            return std::nullopt;
        const std::optional<std::string> number = ToCp850(old.Value);
        if (old.Status == TKeyStatus::Ok && number && !number->empty() && old.Value != value) {
            const TKey forwarding = ForwardingKeys(*number).front();
            const TKeyValue held = ReadKey(link, forwarding);
            if (held.Status == TKeyStatus::Silent)
                return std::nullopt;
            if (held.Status == TKeyStatus::Ok)
                oldForwarding = forwarding;
        }
    }
    const TKeyValue written = WriteKey(link, key, value);
    if (written.Status == TKeyStatus::Silent)
        return std::nullopt;
    TKeyRow row{key, written.Status == TKeyStatus::Ok ? QStringLiteral("ok") : QStringLiteral("refused"),
                written.Value, value};
    if (oldForwarding) {
        const TKeyValue after = ReadKey(link, *oldForwarding);
        if (after.Status == TKeyStatus::Silent)
            return std::nullopt;
        if (after.Status == TKeyStatus::Refused)
            row.Note =
                QStringLiteral("forwarding of %1 removed by the device").arg(FromCp850(oldForwarding->Arg));
    }
    return row;
}

// The display pair item switched on, if any of the writes did.
std::optional<TKey> DisplayItemSwitchedOn(const QList<std::pair<TKey, QString>>& writes)
{
    for (const auto& [key, value] : writes)
        if (value == u"1" && DisplayPartner(key))
            return key;
    return std::nullopt;
}

// The device settles the display pair a moment after it confirmed the write: both items are read again
// then, and the rows say what it holds. false when the line went silent.
bool SettleDisplayPair(TCtlContext& context, TCtlLink& link, const TKey& switchedOn,
                       const std::optional<TKeyValue>& partnerBefore, QList<TKeyRow>& rows)
{
    const TKey partner = *DisplayPartner(switchedOn);
    context.AwaitSettling();
    for (const TKey& key : {switchedOn, partner}) {
        const TKeyValue held = ReadKey(link, key);
        if (held.Status == TKeyStatus::Silent)
            return false;
        const QString other = (key == partner ? switchedOn : partner).Name();
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const TKeyRow& each) { return each.Key == key; });
        if (row != rows.end()) {
            row->Device = held.Value;
            if (row->Outcome == u"ok" && held.Value != row->Wanted) {
                row->Outcome = QStringLiteral("refused");
                row->Note =
                    QStringLiteral("the device switched it off: it shares a display line with %1").arg(other);
            }
        } else if (partnerBefore && partnerBefore->Value != held.Value) {
            rows.append(
                {key, QStringLiteral("ok"), held.Value, std::nullopt, std::nullopt,
                 QStringLiteral("switched off by the device: it shares a display line with %1").arg(other)});
        }
    }
    return true;
}

} // namespace

int RunGet(TCtlContext& context, QStringList args)
{
    const bool clearCodeWord = TakeFlag(args, WithCodeWord);
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || args.isEmpty())
        return context.UsageError(stray);
    QList<TKey> keys;
    if (!ResolveAll(context, args, keys))
        return ExitUsage;
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    const QList<TKeyRow> rows = ReadRows(*link, keys);
    return ReportValues(context, *link, rows, rows.size() == keys.size(), clearCodeWord);
}

int RunSet(TCtlContext& context, QStringList args)
{
    const bool clearCodeWord = TakeFlag(args, WithCodeWord);
    bool missing = false;
    const std::optional<QString> codeWordFile = TakeValue(args, QStringLiteral("--code-word-file"), missing);
    const QString stray = EndOptions(args);
    if (missing || !stray.isEmpty() || (args.isEmpty() && !codeWordFile))
        return context.UsageError(stray);
    // Read from a file or standard input, the code word never shows in the process list or a shell history.
    if (codeWordFile) {
        QFile file(*codeWordFile);
        const bool opened =
            *codeWordFile == u"-" ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
        if (!opened) {
            context.Out().Error(*codeWordFile + QStringLiteral(": cannot be read: ") + file.errorString());
            return ExitBadFile;
        }
        // A line, not a file: a pipe is fine here, but /dev/zero must not fill the memory.
        const QString codeWord = QString::fromLocal8Bit(file.readLine(CodeWordLineLimit)).trimmed();
        for (const TKey& key : PlainKeys())
            if (key.Entry->Kind == TKeyKind::CodeWord)
                args.append(key.Name() + u'=' + codeWord);
    }
    QList<std::pair<TKey, QString>> writes;
    for (const QString& arg : args) {
        const qsizetype equals = arg.indexOf(u'=');
        QList<TKey> keys;
        if (equals < 0) {
            context.Out().Error(QStringLiteral("not KEY=VALUE: %1").arg(arg));
            return ExitUsage;
        }
        if (!ResolveAll(context, {arg.left(equals)}, keys))
            return ExitUsage;
        const QString value = ItemNumber(keys.front(), arg.mid(equals + 1));
        if (const std::optional<QString> why = CheckWrite(keys.front(), value)) {
            context.Out().Error(QStringLiteral("%1: %2").arg(keys.front().Name(), *why));
            return ExitUsage;
        }
        writes.append({keys.front(), value});
    }
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    // The partner of a display item switched on is read first, to tell whether the device changed it.
    const std::optional<TKey> switchedOn = DisplayItemSwitchedOn(writes);
    std::optional<TKeyValue> partnerBefore;
    if (switchedOn && std::none_of(writes.begin(), writes.end(), [&](const auto& write) {
            return write.first == *DisplayPartner(*switchedOn);
        }))
        partnerBefore = ReadKey(*link, *DisplayPartner(*switchedOn));
    bool silent = partnerBefore && partnerBefore->Status == TKeyStatus::Silent;
    QList<TKeyRow> rows;
    for (qsizetype i = 0; i < writes.size() && !silent; ++i) {
        const std::optional<TKeyRow> row = SetOne(*link, writes[i].first, writes[i].second);
        if (row)
            rows.append(*row);
        silent = !row;
    }
    if (!silent && switchedOn)
        silent = !SettleDisplayPair(context, *link, *switchedOn, partnerBefore, rows);
    return ReportValues(context, *link, rows, !silent, clearCodeWord);
}

int RunCharges(TCtlContext& context, QStringList args)
{
    bool missing = false;
    const std::optional<QString> reset = TakeValue(args, QStringLiteral("--reset"), missing);
    const bool yes = TakeFlag(args, QStringLiteral("--yes"));
    const QString stray = EndOptions(args);
    if (missing || !stray.isEmpty() || !args.isEmpty())
        return context.UsageError(stray);
    QList<TKey> sums;
    for (const TKey& key : PlainKeys())
        if (key.Entry->Kind == TKeyKind::Sum)
            sums.append(key);
    QList<TKey> resets;
    for (const TKey& key : sums)
        if (reset && (*reset == u"all" || key.Name() == *reset + QStringLiteral(".charges") ||
                      key.Name() == QStringLiteral("port%1.charges").arg(*reset)))
            resets.append(key);
    if (reset && resets.isEmpty()) {
        context.Out().Error(QStringLiteral("--reset takes 1 to 4, system or all, not %1").arg(*reset));
        return ExitUsage;
    }
    if (reset && !yes) {
        context.Out().Error(
            QStringLiteral("charges --reset sets charge sums to zero and needs --yes to go ahead"));
        return ExitUsage;
    }
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    // Each sum is read and shown before it is reset, right after its own read: nothing is wiped unseen.
    QList<TKeyRow> rows;
    for (const TKey& key : sums) {
        const TKeyValue read = ReadKey(*link, key);
        if (read.Status == TKeyStatus::Silent)
            break;
        TKeyRow row{key, read.Status == TKeyStatus::Ok ? QStringLiteral("ok") : QStringLiteral("refused"),
                    read.Value};
        if (resets.contains(key) && read.Status != TKeyStatus::Ok) {
            row.Note = QStringLiteral("not reset: its sum could not be read");
        } else if (resets.contains(key)) {
            // An empty value sends the sum's alternate code, which sets it to zero.
            const std::optional<std::string> answer = link->Write(key.Entry->Tag, key.Arg, {});
            if (!answer) {
                rows.append(row);
                break;
            }
            const bool refused = *answer == RefusedAnswer;
            row.Outcome = refused ? QStringLiteral("reset refused") : QStringLiteral("reset");
            row.Note = refused ? QStringLiteral("the reset was refused by the device")
                               : QStringLiteral("reset to zero after this read");
        }
        rows.append(row);
    }
    return ReportValues(context, *link, rows, rows.size() == sums.size(), false);
}

int RunKeys(TCtlContext& context, QStringList args)
{
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || !args.isEmpty())
        return context.UsageError(stray);
    std::vector<TKey> keys = PlainKeys();
    for (const TKey& key : ForwardingKeys("<MSN>"))
        keys.push_back(key);
    QJsonArray array;
    for (const TKey& key : keys) {
        context.Out().Line(
            QStringLiteral("%1 %2 %3").arg(key.Name(), -34).arg(key.Code(), -16).arg(ValuesTaken(key)));
        array.append(QJsonObject{{"key", key.Name()}, {"code", key.Code()}, {"kind", ValuesTaken(key)}});
    }
    context.Out().Document(array);
    return ExitDone;
}
