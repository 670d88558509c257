#pragma once
// Safety backups: a full backup of the device, code word included, taken before a command that changes
// much of it (update, factory-reset, restore). Kept in the user's data folder ($XDG_DATA_HOME/vexa/backups,
// ~/.local/share/vexa/backups; the folder for its owner only), the newest few of each device.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "ctl/DeviceIdentity.h"

namespace vexa {

class TCtlContext;
class TCtlLink;

struct TSafetyBackupFile
{
    QString Path;
    QDateTime Created;
    QString Port;
    TDeviceIdentity Identity;
};

QString SafetyBackupFolder();
// Every readable safety backup, newest first.
QList<TSafetyBackupFile> SafetyBackups();
// The newest safety backup of the device on the port given: of the same device, or, for a device without
// own numbers (reset to factory settings), the newest of that port. anyDevice: when the port has none of
// this device, its newest backup of another one. Nothing, with the reason said and its exit code, when
// there is none or no device is given.
std::optional<QString> LastSafetyBackup(TCtlContext& context, const TDeviceIdentity& device, bool anyDevice,
                                        int& exitCode);

class TSafetyBackup
{
public:
    explicit TSafetyBackup(TCtlContext& context) : m_Context(context) {}
    // Takes --no-backup and --keep-backups N out of the arguments: ExitDone, or ExitUsage with the reason.
    int TakeOptions(QStringList& args);
    // Reads the whole configuration, writes it, says where and keeps the newest of the device: ExitDone,
    // or the exit code with the reason. The command must not write anything when it fails.
    int Take(TCtlLink& link);
    // The configuration the backup read, for a command that would read it again; nothing without one.
    const std::optional<QList<std::pair<TKey, QString>>>& Values() const { return m_Values; }

private:
    TCtlContext& m_Context;
    bool m_Skip = false;
    int m_Keep = 20;
    std::optional<QList<std::pair<TKey, QString>>> m_Values;
};

} // namespace vexa
