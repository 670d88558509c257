// backups: the safety backups taken before update, factory-reset and restore.
#include <QJsonArray>
#include <QJsonObject>

#include "ctl/Commands.h"
#include "ctl/CtlArgs.h"
#include "ctl/CtlContext.h"
#include "ctl/SafetyBackups.h"

int RunBackups(TCtlContext& context, QStringList args)
{
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || !args.isEmpty())
        return context.UsageError(stray);
    QJsonArray array;
    const QList<TSafetyBackupFile> backups = SafetyBackups();
    for (const TSafetyBackupFile& backup : backups) {
        const QString time = backup.Created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
        context.Out().Line(QStringLiteral("%1  %2  %3  %4  %5")
                               .arg(time, backup.Port, backup.Model, backup.Firmware, backup.Path));
        array.append(QJsonObject{{"created", backup.Created.toString(Qt::ISODateWithMs)},
                                 {"port", backup.Port},
                                 {"model", backup.Model},
                                 {"firmware", backup.Firmware},
                                 {"file", backup.Path}});
    }
    if (backups.isEmpty())
        context.Out().Line(QStringLiteral("no safety backups in ") + SafetyBackupFolder());
    context.Out().Document(array);
    return ExitDone;
}
