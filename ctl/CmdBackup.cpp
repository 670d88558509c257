// backup and restore: the whole configuration to a file and back.
#include <QDateTime>
#include <QJsonObject>
#include <algorithm>
#include <map>

#include "ctl/BackupFile.h"
#include "ctl/Commands.h"
#include "ctl/CtlArgs.h"
#include "ctl/CtlContext.h"
#include "ctl/CtlLink.h"
#include "ctl/DeviceConfiguration.h"
#include "ctl/DeviceIdentity.h"
#include "ctl/ForwardingForecast.h"
#include "ctl/KeyAccess.h"
#include "ctl/KeyReport.h"
#include "ctl/SafetyBackups.h"
#include "link/Cp850.h"

namespace vexa {

namespace {

const QString WithCodeWord = QStringLiteral("--with-code-word");

enum class TEnd
{
    Complete,
    Silent,      // the line went silent
    Interrupted, // a signal: SIGINT, SIGTERM or SIGHUP
};

using TValues = QList<std::pair<TKey, QString>>;

// What the device held when the safety backup read it, while this restore has not changed it since.
// The forwarding of own numbers follows its number, so it counts only until an own number is written.
std::optional<QString> HeldBefore(const std::optional<TValues>& safety, const TKey& key, bool numbersWritten)
{
    if (!safety || (!key.Arg.empty() && numbersWritten))
        return std::nullopt;
    for (const auto& [each, value] : *safety)
        if (each == key)
            return value;
    return std::nullopt;
}

// Each value is compared with what the device holds before it is written (as the safety backup just
// read it, or read now), so a restore broken off part way is finished by running it again.
TEnd Restore(TCtlContext& context, TCtlLink& link, const TValues& values,
             const std::optional<TValues>& safety, QList<TKeyRow>& rows)
{
    bool numbersWritten = false;
    for (const auto& [key, value] : values) {
        if (context.Interrupted())
            return TEnd::Interrupted;
        context.Out().TerminalProgress(QStringLiteral("restore"),
                                       static_cast<int>(rows.size() * 100 / values.size()));
        const std::optional<QString> known = HeldBefore(safety, key, numbersWritten);
        const TKeyValue held = known ? TKeyValue{TKeyStatus::Ok, *known} : ReadKey(link, key);
        if (held.Status == TKeyStatus::Silent)
            return TEnd::Silent;
        if (held.Status == TKeyStatus::Ok && held.Value == value) {
            rows.append({key, TOutcome::Unchanged, value, value});
            continue;
        }
        const TKeyValue written = WriteKey(link, key, value);
        if (written.Status == TKeyStatus::Silent)
            return TEnd::Silent;
        numbersWritten = numbersWritten || key.Entry->Kind == TSettingKind::OwnNumber;
        const bool ok = written.Status == TKeyStatus::Ok;
        // A value the device refused to read is not known: it is not shown as empty.
        rows.append({key, ok ? TOutcome::Changed : TOutcome::Refused, written.Value, value,
                     held.Status == TKeyStatus::Ok ? std::optional(held.Value) : std::nullopt});
    }
    context.Out().TerminalProgress(QStringLiteral("restore"), 100);
    return TEnd::Complete;
}

// What Restore would do, without writing: the forwarding of own numbers the restore itself gives or
// takes is foreseen from the device's rules rather than read.
TEnd DryRun(TCtlContext& context, TCtlLink& link, const QList<std::pair<TKey, QString>>& values,
            QList<TKeyRow>& rows)
{
    const std::optional<QList<std::pair<TKey, TKeyValue>>> numbers = ReadOwnNumbers(link);
    if (!numbers)
        return TEnd::Silent;
    std::map<const TSettingEntry*, std::string> held;
    for (const auto& [key, number] : *numbers)
        held[key.Entry] = ToCp850(number.Value).value_or(std::string());
    const TForwardingForecast forecast(held, values);
    for (const auto& [key, value] : values) {
        if (context.Interrupted())
            return TEnd::Interrupted;
        context.Out().TerminalProgress(QStringLiteral("dry run"),
                                       static_cast<int>(rows.size() * 100 / values.size()));
        using enum TForwardingForecast::TFate;
        const TForwardingForecast::TFate fate = key.Arg.empty() ? Kept : forecast.Fate(key.Arg);
        if (fate == Gone) {
            rows.append({key,
                         TOutcome::WouldBeRefused,
                         {},
                         value,
                         std::nullopt,
                         QStringLiteral("%1 is not an own number of the device").arg(FromCp850(key.Arg))});
            continue;
        }
        TKeyValue device{TKeyStatus::Ok, FreshValue(key)};
        if (fate == Kept)
            device = ReadKey(link, key);
        if (device.Status == TKeyStatus::Silent)
            return TEnd::Silent;
        if (device.Status == TKeyStatus::Ok && device.Value == value)
            rows.append({key, TOutcome::Unchanged, value, value});
        else if (device.Status == TKeyStatus::Ok)
            rows.append({key, TOutcome::WouldChange, device.Value, value, device.Value});
        else
            rows.append({key,
                         TOutcome::WouldChange,
                         {},
                         value,
                         std::nullopt,
                         QStringLiteral("the device refused to read it: what it holds is not known")});
    }
    context.Out().TerminalProgress(QStringLiteral("dry run"), 100);
    return TEnd::Complete;
}

} // namespace

int RunBackup(TCtlContext& context, QStringList args)
{
    const bool withCodeWord = TakeFlag(args, WithCodeWord);
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || args.size() != 1)
        return context.UsageError(stray);
    const QString& target = args.front();
    // Checked before the device is read for seconds, only to find the file cannot be written.
    if (const std::optional<QString> problem = TargetProblem(target)) {
        context.Out().Error(*problem);
        return ExitBadFile;
    }
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    const TReadConfiguration read = ReadConfiguration(context, *link, withCodeWord, QStringLiteral("backup"));
    // A backup that misses part of the configuration is never written: it would restore a different one.
    if (read.Interrupted)
        return context.StoppedBySignal(
            QStringLiteral("while the configuration was read; no backup was written"));
    if (!read.Complete)
        return context.LinkLost();
    for (const TKey& key : read.Refused)
        context.Out().Error(key.Name() + QStringLiteral(": refused by the device, left out of the backup"));

    const TDeviceIdentity identity =
        TDeviceIdentity::FromValues(link->Model(), link->Firmware(), read.Values);
    const TBackup backup{QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
                         identity.Recorded(context.DeviceJson(*link)), read.Values};
    QString error;
    if (!WriteBackupFile(target, BackupJson(backup), withCodeWord, error)) {
        context.Out().Error(error);
        return ExitBadFile;
    }
    // Written to standard output, the backup is the output: the rest goes to standard error.
    const bool toOutput = target == StandardStream;
    const auto say = [&](const QString& text) {
        toOutput ? context.Out().Note(text) : context.Out().Line(text);
    };
    say(QStringLiteral("%1 settings of %2 (%3) written to %4")
            .arg(read.Values.size())
            .arg(link->Model(), link->Firmware(), toOutput ? QStringLiteral("standard output") : target));
    if (!withCodeWord)
        say(QStringLiteral("The code word is left out (%1 includes it).").arg(WithCodeWord));
    if (!toOutput)
        context.Out().Document(QJsonObject{{"device", backup.Device},
                                           {"file", target},
                                           {"settings", read.Values.size()},
                                           {"code_word", withCodeWord}});
    return read.Refused.isEmpty() ? ExitDone : ExitRefused;
}

int RunRestore(TCtlContext& context, QStringList args)
{
    const bool dryRun = TakeFlag(args, QStringLiteral("--dry-run"));
    const bool exitCode = TakeFlag(args, QStringLiteral("--exit-code"));
    const bool clearCodeWord = TakeFlag(args, WithCodeWord);
    const bool last = TakeFlag(args, QStringLiteral("--last"));
    const bool anyDevice = TakeFlag(args, QStringLiteral("--any-device"));
    const bool changedOnly = TakeFlag(args, QStringLiteral("--changed-only"));
    TSafetyBackup safety(context);
    if (const int wrong = safety.TakeOptions(args))
        return wrong;
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || args.size() != (last ? 0 : 1) || (exitCode && !dryRun))
        return context.UsageError(stray);
    // A file named is checked whole before the device is touched: a bad file sends nothing.
    QString error;
    std::optional<TBackup> backup;
    if (!last && !(backup = ReadBackupFile(args.front(), error))) {
        context.Out().Error(error);
        return ExitBadFile;
    }
    int connected = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(connected);
    if (!link)
        return connected;
    if (last) {
        // The newest backup of this very device, chosen before this restore's own safety backup is taken.
        const std::optional<TDeviceIdentity> device = TDeviceIdentity::Read(*link);
        if (!device)
            return context.LinkLost();
        int found = ExitDone;
        const std::optional<QString> newest = LastSafetyBackup(context, *device, anyDevice, found);
        if (!newest)
            return found;
        args.append(*newest);
        context.Out().Aside(QStringLiteral("restoring ") + *newest);
        if (!(backup = ReadBackupFile(*newest, error))) {
            context.Out().Error(error);
            return ExitBadFile;
        }
    }
    // Another model's settings mean other things; another firmware's mostly the same.
    const TDeviceIdentity recorded = TDeviceIdentity::FromBackup(*backup);
    if (!recorded.Model.isEmpty() && recorded.Model != link->Model() && !anyDevice) {
        context.Out().Error(QStringLiteral("%1 is a backup of a %2, the device on %3 is a %4; nothing was "
                                           "changed (--any-device restores it anyway)")
                                .arg(args.front(), recorded.Model, context.Options().Device, link->Model()));
        return ExitBadFile;
    }
    if (!recorded.Firmware.isEmpty() && recorded.Firmware != link->Firmware())
        context.Out().Note(QStringLiteral("note: the backup was taken of firmware %1, the device runs %2")
                               .arg(recorded.Firmware, link->Firmware()));
    if (!dryRun)
        if (const int failed = safety.Take(*link))
            return failed;

    QList<TKeyRow> rows;
    const TEnd end = dryRun ? DryRun(context, *link, backup->Values, rows)
                            : Restore(context, *link, backup->Values, safety.Values(), rows);
    QList<TKeyRow> shown = rows;
    if (changedOnly)
        shown.removeIf([](const TKeyRow& row) { return row.Outcome == TOutcome::Unchanged; });
    PrintRows(context.Out(), shown, clearCodeWord);
    context.Out().Aside(Summary(rows));
    context.Out().Document(QJsonObject{{"device", context.DeviceJson(*link)},
                                       {"file", args.front()},
                                       {"dry_run", dryRun},
                                       {"complete", end == TEnd::Complete},
                                       {"values", RowsJson(shown, clearCodeWord)}});
    if (end == TEnd::Silent)
        return context.LinkLost();
    if (end == TEnd::Interrupted)
        return context.StoppedBySignal(
            QStringLiteral("after %1 of %2 settings").arg(rows.size()).arg(backup->Values.size()));
    const auto any = [&](std::initializer_list<TOutcome> outcomes) {
        return std::any_of(rows.begin(), rows.end(), [&](const TKeyRow& row) {
            return std::find(outcomes.begin(), outcomes.end(), row.Outcome) != outcomes.end();
        });
    };
    if (any({TOutcome::Refused}))
        return ExitRefused;
    return exitCode && any({TOutcome::WouldChange, TOutcome::WouldBeRefused}) ? ExitDifferences : ExitDone;
}

} // namespace vexa
