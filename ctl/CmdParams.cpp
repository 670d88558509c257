// get, set and charges: single settings by name or code.
#include <QJsonArray>
#include <QJsonObject>

#include "Commands.h"
#include "CtlArgs.h"
#include "CtlContext.h"
#include "CtlLink.h"
#include "KeyAccess.h"
#include "KeyReport.h"
#include "LineFormat.h"

namespace {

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
                     read.Value, std::nullopt});
    }
    return rows;
}

// KEY=VALUE lines for the values read, the refusals on standard error; or one JSON document.
int ReportValues(TCtlContext& context, const TCtlLink& link, const QList<TKeyRow>& rows, qsizetype wanted,
                 bool clearCodeWord)
{
    bool refused = false;
    for (const TKeyRow& row : rows) {
        if (row.Outcome == u"ok")
            context.Out().Line(row.Key.Name() + u'=' + Shown(row.Key, row.Value, clearCodeWord));
        else
            context.Out().Error(row.Key.Name() + QStringLiteral(": refused by the device"));
        refused |= row.Outcome != u"ok";
    }
    context.Out().Document(
        QJsonObject{{"device", context.DeviceJson(link)}, {"values", RowsJson(rows, clearCodeWord)}});
    if (rows.size() < wanted)
        return context.LinkLost();
    return refused ? ExitRefused : ExitDone;
}

} // namespace

int RunGet(TCtlContext& context, QStringList args)
{
    const bool clearCodeWord = TakeFlag(args, WithCodeWord);
    if (args.isEmpty() || !StrayOption(args).isEmpty())
        return context.UsageError(StrayOption(args));
    QList<TKey> keys;
    if (!ResolveAll(context, args, keys))
        return ExitUsage;
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    return ReportValues(context, *link, ReadRows(*link, keys), keys.size(), clearCodeWord);
}

int RunSet(TCtlContext& context, QStringList args)
{
    const bool clearCodeWord = TakeFlag(args, WithCodeWord);
    if (args.isEmpty() || !StrayOption(args).isEmpty())
        return context.UsageError(StrayOption(args));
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
        const QString value = arg.mid(equals + 1);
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
    QList<TKeyRow> rows;
    bool refused = false;
    for (const auto& [key, value] : writes) {
        const TKeyValue written = WriteKey(*link, key, value);
        if (written.Status == TKeyStatus::Silent)
            break;
        const bool ok = written.Status == TKeyStatus::Ok;
        refused |= !ok;
        rows.append(
            {key, ok ? QStringLiteral("ok") : QStringLiteral("refused"), written.Value, std::nullopt});
    }
    PrintRows(context.Out(), rows, clearCodeWord);
    context.Out().Document(
        QJsonObject{{"device", context.DeviceJson(*link)}, {"values", RowsJson(rows, clearCodeWord)}});
    if (rows.size() < writes.size())
        return context.LinkLost();
    return refused ? ExitRefused : ExitDone;
}

int RunCharges(TCtlContext& context, QStringList args)
{
    bool missing = false;
    const std::optional<QString> reset = TakeValue(args, QStringLiteral("--reset"), missing);
    if (missing || !args.isEmpty())
        return context.UsageError(StrayOption(args));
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
    int exitCode = ExitDone;
    std::unique_ptr<TCtlLink> link = context.Connect(exitCode);
    if (!link)
        return exitCode;
    // An empty value sends the sum's alternate code, which sets it to zero.
    bool resetRefused = false;
    for (const TKey& key : resets) {
        const std::optional<std::string> answer = link->Write(key.Entry->Tag, key.Arg, {});
        if (!answer)
            return context.LinkLost();
        if (*answer == RefusedAnswer) {
            context.Out().Error(key.Name() + QStringLiteral(": the reset was refused by the device"));
            resetRefused = true;
        }
    }
    const int read = ReportValues(context, *link, ReadRows(*link, sums), sums.size(), false);
    return read == ExitDone && resetRefused ? ExitRefused : read;
}

int RunKeys(TCtlContext& context, QStringList args)
{
    if (!args.isEmpty())
        return context.UsageError(StrayOption(args));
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
