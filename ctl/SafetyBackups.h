#pragma once
// Safety backups: a full backup of the device, code word included, taken before a command that changes
// much of it (update, factory-reset, restore). Kept in the user's data folder ($XDG_DATA_HOME/vexa/backups,
// ~/.local/share/vexa/backups; the folder for its owner only), the newest few of each device.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TCtlContext;
class TCtlLink;

struct TSafetyBackupFile
{
    QString Path;
    QDateTime Created;
    QString Port;
    QString Model;
    QString Firmware;
};

QString SafetyBackupFolder();
// Every readable safety backup, newest first.
QList<TSafetyBackupFile> SafetyBackups();
// The newest safety backup of the device given; nothing, with the reason said and its exit code, when
// there is none or no device is given.
std::optional<QString> LastSafetyBackup(TCtlContext& context, int& exitCode);

class TSafetyBackup
{
public:
    explicit TSafetyBackup(TCtlContext& context) : m_Context(context) {}
    // Takes --no-backup and --keep-backups N out of the arguments: ExitDone, or ExitUsage with the reason.
    int TakeOptions(QStringList& args);
    // Reads the whole configuration, writes it, says where and keeps the newest of the device: ExitDone,
    // or the exit code with the reason. The command must not write anything when it fails.
    int Take(TCtlLink& link);

private:
    TCtlContext& m_Context;
    bool m_Skip = false;
    int m_Keep = 20;
};
