// backup and restore: the whole configuration to a file and back.
#include <QDateTime>
#include <QJsonObject>
#include <algorithm>

#include "BackupFile.h"
#include "Commands.h"
#include "Cp850.h"
#include "CtlArgs.h"
#include "CtlContext.h"
#include "CtlLink.h"
#include "KeyAccess.h"
#include "KeyReport.h"

namespace {

const QString WithCodeWord = QStringLiteral("--with-code-word");

struct TReadConfiguration
{
    QList<std::pair<TKey, QString>> Values;
    QList<TKey> Refused;
    bool Complete = true; // false: the line went silent
};

bool Keep(TReadConfiguration& read, const TKey& key, const TKeyValue& value)
{
    if (value.Status == TKeyStatus::Silent)
        read.Complete = false;
    else if (value.Status == TKeyStatus::Refused)
        read.Refused.append(key);
    else
        read.Values.append({key, value.Value});
    return read.Complete;
}

// Every setting, then the forwarding settings of every own number the device holds.
TReadConfiguration ReadConfiguration(TCtlLink& link, bool withCodeWord)
{
    TReadConfiguration read;
    std::vector<std::string> numbers;
    for (const TKey& key : PlainKeys()) {
        const TKeyKind kind = key.Entry->Kind;
        if (!IsConfiguration(kind) || (kind == TKeyKind::CodeWord && !withCodeWord))
            continue;
        const TKeyValue value = ReadKey(link, key);
        if (!Keep(read, key, value))
            return read;
        const std::string number = ToCp850(value.Value).value_or(std::string());
        if (kind == TKeyKind::OwnNumber && !number.empty() &&
            std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    for (const std::string& number : numbers)
        for (const TKey& key : ForwardingKeys(number))
            if (!Keep(read, key, ReadKey(link, key)))
                return read;
    return read;
}

QString Summary(const QList<TKeyRow>& rows)
{
    QStringList parts;
    for (const QString& outcome : {QStringLiteral("changed"), QStringLiteral("would change"),
                                   QStringLiteral("unchanged"), QStringLiteral("refused")}) {
        const auto count = std::count_if(rows.begin(), rows.end(),
                                         [&](const TKeyRow& row) { return row.Outcome == outcome; });
        if (count > 0)
            parts.append(QStringLiteral("%1 %2").arg(count).arg(outcome));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

int RunBackup(TCtlContext& context, QStringList args)
{
    const bool withCodeWord = TakeFlag(args, WithCodeWord);
    if (args.size() != 1 || !StrayOption(args).isEmpty())
        return context.UsageError(StrayOption(args));
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    const TReadConfiguration read = ReadConfiguration(*link, withCodeWord);
    // A backup that misses part of the configuration is never written: it would restore a different one.
    if (!read.Complete)
        return context.LinkLost();
    for (const TKey& key : read.Refused)
        context.Out().Error(key.Name() + QStringLiteral(": refused by the device, left out of the backup"));

    const TBackup backup{QDateTime::currentDateTimeUtc().toString(Qt::ISODate), context.DeviceJson(*link),
                         read.Values};
    QString error;
    if (!WriteBackupFile(args.front(), BackupJson(backup), withCodeWord, error)) {
        context.Out().Error(error);
        return ExitBadFile;
    }
    context.Out().Line(QStringLiteral("%1 settings of %2 (%3) written to %4")
                           .arg(read.Values.size())
                           .arg(link->Model(), link->Firmware(), args.front()));
    if (!withCodeWord)
        context.Out().Line(QStringLiteral("The code word is left out (%1 includes it).").arg(WithCodeWord));
    context.Out().Document(QJsonObject{{"device", backup.Device},
                                       {"file", args.front()},
                                       {"settings", read.Values.size()},
                                       {"code_word", withCodeWord}});
    return read.Refused.isEmpty() ? ExitDone : ExitRefused;
}

int RunRestore(TCtlContext& context, QStringList args)
{
    const bool dryRun = TakeFlag(args, QStringLiteral("--dry-run"));
    const bool clearCodeWord = TakeFlag(args, WithCodeWord);
    if (args.size() != 1 || !StrayOption(args).isEmpty())
        return context.UsageError(StrayOption(args));
    // The file is checked whole before the device is touched: a bad file sends nothing.
    QString error;
    const std::optional<TBackup> backup = ReadBackupFile(args.front(), error);
    if (!backup) {
        context.Out().Error(error);
        return ExitBadFile;
    }
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;

    // Each value is compared with what the device holds right before it is written, so a restore broken
    // off part way is finished by running it again.
    QList<TKeyRow> rows;
    bool silent = false;
    for (const auto& [key, value] : backup->Values) {
        const TKeyValue held = ReadKey(*link, key);
        if (held.Status == TKeyStatus::Silent) {
            silent = true;
            break;
        }
        if (held.Status == TKeyStatus::Ok && held.Value == value) {
            rows.append({key, QStringLiteral("unchanged"), value, std::nullopt});
            continue;
        }
        if (dryRun) {
            rows.append({key, QStringLiteral("would change"), value, held.Value});
            continue;
        }
        const TKeyValue written = WriteKey(*link, key, value);
        if (written.Status == TKeyStatus::Silent) {
            silent = true;
            break;
        }
        const bool ok = written.Status == TKeyStatus::Ok;
        rows.append({key, ok ? QStringLiteral("changed") : QStringLiteral("refused"),
                     ok ? written.Value : value, held.Value});
    }
    PrintRows(context.Out(), rows, clearCodeWord);
    context.Out().Line(Summary(rows));
    context.Out().Document(QJsonObject{{"device", context.DeviceJson(*link)},
                                       {"file", args.front()},
                                       {"dry_run", dryRun},
                                       {"complete", !silent},
                                       {"values", RowsJson(rows, clearCodeWord)}});
    if (silent)
        return context.LinkLost();
    const bool refused =
        std::any_of(rows.begin(), rows.end(), [](const TKeyRow& row) { return row.Outcome == u"refused"; });
    return refused ? ExitRefused : ExitDone;
}
