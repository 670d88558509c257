// backups: the safety backups taken before update, factory-reset and restore.
#include <QJsonArray>
#include <QJsonObject>

#include "ctl/Commands.h"
#include "ctl/CtlArgs.h"
#include "ctl/CtlContext.h"
#include "ctl/SafetyBackups.h"

namespace vexa {

// Lists the safety backups, one text line and one JSON object each, and returns ExitDone even when
// none is found.
int RunBackups(TCtlContext& context, QStringList args)
{
    // The command takes no arguments, so any stray option or leftover argument is a usage error.
    const QString stray = EndOptions(args);
    if (!stray.isEmpty() || !args.isEmpty())
        return context.UsageError(stray);
    QJsonArray array;
    // --device names the port whose backups are wanted; a default device does not narrow the list.
    const QString& port = context.Options().Device;
    QList<TSafetyBackupFile> backups = SafetyBackups();
    // The filter applies only when --device was given, so an unfiltered run lists backups of every
    // port.
    if (context.Options().DeviceGiven)
        backups.removeIf([&](const TSafetyBackupFile& backup) { return backup.Port != port; });
    for (const TSafetyBackupFile& backup : backups) {
        const QString time = backup.Created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
        // A backup with a blank identity prints "no own numbers" instead of an empty list, so the
        // six fields still line up.
        const QString numbers = backup.Identity.Blank()
                                    ? QStringLiteral("no own numbers")
                                    : QStringLiteral("own numbers ") + backup.Identity.OwnNumbers.join(u',');
        context.Out().Line(QStringLiteral("%1  %2  %3  %4  %5  %6")
                               .arg(time, backup.Port, backup.Identity.Model, backup.Identity.Firmware,
                                    numbers, backup.Path));
        // The JSON keeps the creation time with milliseconds, while the text line shows it only to
        // the second.
        array.append(QJsonObject{{"created", backup.Created.toString(Qt::ISODateWithMs)},
                                 {"port", backup.Port},
                                 {"model", backup.Identity.Model},
                                 {"firmware", backup.Identity.Firmware},
                                 {"own_numbers", QJsonArray::fromStringList(backup.Identity.OwnNumbers)},
                                 {"file", backup.Path}});
    }
    // The message names the port only under --device, e.g. "no safety backups of PORT in FOLDER",
    // otherwise "no safety backups in FOLDER".
    if (backups.isEmpty())
        context.Out().Line(QStringLiteral("no safety backups%1 in %2")
                               .arg(context.Options().DeviceGiven ? QStringLiteral(" of ") + port : QString(),
                                    SafetyBackupFolder()));
    // The document goes out even when it is empty, so a machine reader always gets an array.
    context.Out().Document(array);
    return ExitDone;
}

} // namespace vexa
