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

namespace vexa {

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

// How a command's steps ended.
enum class TEnd
{
    Complete,
    Silent,      // the line went silent
    Interrupted, // a signal: SIGINT, SIGTERM or SIGHUP
};

// Reads each key; stops at a silent line or a signal, leaving the rest out.
TEnd ReadRows(TCtlContext& context, TCtlLink& link, const QList<TKey>& keys, QList<TKeyRow>& rows)
{
    for (const TKey& key : keys) {
        if (context.Interrupted())
            return TEnd::Interrupted;
        const TKeyValue read = ReadKey(link, key);
        if (read.Status == TKeyStatus::Silent)
            return TEnd::Silent;
        rows.append({key, read.Status == TKeyStatus::Ok ? TOutcome::Ok : TOutcome::Refused, read.Value});
    }
    return TEnd::Complete;
}

// The rows, printed already as a table, as one JSON document; the exit code. howFar: what was done
// before a signal stopped the command ("after 2 of 5 keys").
int ReportValues(TCtlContext& context, const TCtlLink& link, const QList<TKeyRow>& rows, TEnd end,
                 const QString& howFar, bool clearCodeWord)
{
    context.Out().Document(
        QJsonObject{{"device", context.DeviceJson(link)}, {"values", RowsJson(rows, clearCodeWord)}});
    if (end == TEnd::Interrupted)
        return context.StoppedBySignal(howFar);
    if (end == TEnd::Silent)
        return context.LinkLost();
    const bool refused =
        std::any_of(rows.begin(), rows.end(), [](const TKeyRow& row) { return Refusal(row.Outcome); });
    return refused ? ExitRefused : ExitDone;
}

// Writes one value and reads it back; nothing when the line went silent. A value the device already
// holds is not sent again, so a configuration script run twice changes nothing the second time. An own
// number that replaces another also says whether the device dropped the old number's forwarding with it.
std::optional<TKeyRow> SetOne(TCtlLink& link, const TKey& key, const QString& value)
{
    const TKeyValue old = ReadKey(link, key);
    if (old.Status == TKeyStatus::Silent)
        return std::nullopt;
    if (old.Status == TKeyStatus::Ok && old.Value == value)
        return TKeyRow{key, TOutcome::Unchanged, value, value};
    std::optional<TKey> oldForwarding;
    if (key.Entry->Kind == TSettingKind::OwnNumber) {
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
    TKeyRow row{key, written.Status == TKeyStatus::Ok ? TOutcome::Ok : TOutcome::Refused, written.Value,
                value};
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
            if ((row->Outcome == TOutcome::Ok || row->Outcome == TOutcome::Unchanged) &&
                held.Value != row->Wanted) {
                row->Outcome = TOutcome::Refused;
                row->Note =
                    QStringLiteral("the device switched it off: it shares a display line with %1").arg(other);
            }
        } else if (partnerBefore && partnerBefore->Value != held.Value) {
            rows.append(
                {key, TOutcome::Ok, held.Value, std::nullopt, std::nullopt,
                 QStringLiteral("switched off by the device: it shares a display line with %1").arg(other)});
        }
    }
    return true;
}

} // namespace

int RunGet(TCtlContext& context, QStringList args)
{
    const bool clearCodeWord = TakeFlag(args, WithCodeWord);
    const bool bare = TakeFlag(args, QStringLiteral("--value"));
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || args.isEmpty())
        return context.UsageError(stray);
    if (bare && (context.Out().Json() || context.Out().TabSeparated())) {
        context.Out().Error(QStringLiteral("--value prints bare values: not with --json or --tsv"));
        return ExitUsage;
    }
    QList<TKey> keys;
    if (!ResolveAll(context, args, keys))
        return ExitUsage;
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    QList<TKeyRow> rows;
    const TEnd end = ReadRows(context, *link, keys, rows);
    if (!bare)
        PrintRows(context.Out(), rows, clearCodeWord);
    else
        for (const TKeyRow& row : rows) {
            if (row.Outcome != TOutcome::Ok)
                context.Out().Error(row.Key.Name() + QStringLiteral(": refused by the device"));
            context.Out().Line(row.Outcome == TOutcome::Ok ? Shown(row.Key, row.Device, clearCodeWord)
                                                           : QString());
        }
    return ReportValues(context, *link, rows, end,
                        QStringLiteral("after %1 of %2 keys").arg(rows.size()).arg(keys.size()),
                        clearCodeWord);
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
            if (key.Entry->Kind == TSettingKind::CodeWord)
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
    TEnd end = partnerBefore && partnerBefore->Status == TKeyStatus::Silent ? TEnd::Silent : TEnd::Complete;
    QList<TKeyRow> rows;
    for (qsizetype i = 0; i < writes.size() && end == TEnd::Complete; ++i) {
        if (context.Interrupted()) {
            end = TEnd::Interrupted;
            break;
        }
        const std::optional<TKeyRow> row = SetOne(*link, writes[i].first, writes[i].second);
        if (row)
            rows.append(*row);
        else
            end = TEnd::Silent;
    }
    // The settling is waited for even after a signal: the rows must say what the device holds.
    // A display item the device already showed was not written: the one switched on is one that was.
    std::optional<TKey> writtenOn;
    for (const TKeyRow& row : rows)
        if (row.Outcome == TOutcome::Ok && row.Wanted == u"1" && DisplayPartner(row.Key))
            writtenOn = row.Key;
    if (end != TEnd::Silent && writtenOn &&
        !SettleDisplayPair(context, *link, *writtenOn, partnerBefore, rows))
        end = TEnd::Silent;
    PrintRows(context.Out(), rows, clearCodeWord);
    // How many values were written, for a script that runs the same configuration again and again.
    const auto count = [&](TOutcome outcome) {
        return std::count_if(rows.begin(), rows.end(),
                             [&](const TKeyRow& row) { return row.Outcome == outcome && row.Wanted; });
    };
    context.Out().Attach(QStringLiteral("changed"), static_cast<qint64>(count(TOutcome::Ok)));
    context.Out().Note(
        QStringLiteral("%1 changed, %2 unchanged").arg(count(TOutcome::Ok)).arg(count(TOutcome::Unchanged)));
    return ReportValues(context, *link, rows, end,
                        QStringLiteral("after %1 of %2 settings").arg(rows.size()).arg(writes.size()),
                        clearCodeWord);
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
        if (key.Entry->Kind == TSettingKind::Sum)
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
    // Each sum is shown as soon as it is read, before its reset: whatever ends the run, no sum is wiped
    // unseen. A signal stops the run only after the pair of read and reset under way.
    QList<TKeyRow> rows;
    TEnd end = TEnd::Complete;
    for (const TKey& key : sums) {
        if (context.Interrupted()) {
            end = TEnd::Interrupted;
            break;
        }
        const TKeyValue read = ReadKey(*link, key);
        if (read.Status == TKeyStatus::Silent) {
            end = TEnd::Silent;
            break;
        }
        const bool ok = read.Status == TKeyStatus::Ok;
        const bool toReset = resets.contains(key);
        TKeyRow row{key, ok ? (toReset ? TOutcome::Reset : TOutcome::Ok) : TOutcome::Refused, read.Value};
        if (toReset)
            row.Note = ok ? QStringLiteral("reset to zero after this read")
                          : QStringLiteral("not reset: its sum could not be read");
        PrintRows(context.Out(), {row}, false);
        if (toReset && ok) {
            // An empty value sends the sum's alternate code, which sets it to zero.
            const std::optional<std::string> answer = link->Write(key.Entry->Tag, key.Arg, {});
            if (!answer) {
                context.Out().Error(key.Name() + QStringLiteral(": whether the reset was done is not known"));
                rows.append(row);
                end = TEnd::Silent;
                break;
            }
            if (*answer == RefusedAnswer) {
                row.Outcome = TOutcome::ResetRefused;
                row.Note = QStringLiteral("the reset was refused by the device");
                context.Out().Error(key.Name() +
                                    QStringLiteral(": the device refused the reset; the sum stays"));
            }
        }
        rows.append(row);
    }
    if (!context.Options().Currency.isEmpty())
        context.Out().Attach(QStringLiteral("currency"), context.Options().Currency);
    return ReportValues(context, *link, rows, end,
                        QStringLiteral("after %1 of %2 sums").arg(rows.size()).arg(sums.size()), false);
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

} // namespace vexa
