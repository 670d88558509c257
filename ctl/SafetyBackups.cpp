#include "ctl/SafetyBackups.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <sys/stat.h>

#include "ctl/BackupFile.h"
#include "ctl/CtlArgs.h"
#include "ctl/CtlContext.h"
#include "ctl/CtlLink.h"
#include "ctl/DeviceConfiguration.h"

namespace vexa {

namespace {

const QString NoBackup = QStringLiteral("--no-backup");
const QString KeepBackups = QStringLiteral("--keep-backups");
constexpr QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A piece of a file name: what is not a letter, digit, dot or hyphen becomes "_".
QString NamePart(QString text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]+"));
    return text.replace(unsafe, QStringLiteral("_")).remove(QRegularExpression(QStringLiteral("^[_.]+")));
}

const QString TimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

// "<model>_<port>_<UTC time>.json", with a number added when a backup of the same second exists.
QString NewFileName(const QString& folder, const QString& model, const QString& port, const QDateTime& time)
{
    QString device = port;
    device.remove(QRegularExpression(QStringLiteral("^/dev/")));
    const QString stem = QStringLiteral("%1/%2_%3_%4")
                             .arg(folder, NamePart(model), NamePart(device), time.toString(TimeFormat));
    QString path = stem + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1-%2.json").arg(stem).arg(n);
    return path;
}

// A folder made here is for its owner only; one that is there already keeps its mode (it may be someone's
// shared folder behind a link): the backups in it are readable by their owner only anyway.
bool MakeFolder(const QString& folder, QString& error)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (!QDir().mkpath(info.absolutePath()) || !QDir().mkdir(folder, OwnerOnly)) {
        error = folder + QStringLiteral(": the safety backup folder cannot be created");
        return false;
    }
    return true;
}

// What the user is told about a folder that others may enter, which is left as it is; nothing otherwise.
std::optional<QString> SharedFolderWarning(const QString& folder)
{
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 ||
        (info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return std::nullopt;
    return QStringLiteral(
               "%1: the safety backup folder is open to other users (mode %2), left as it is; each "
               "backup in it is readable by its owner only")
        .arg(folder)
        .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

// Only the newest keep backups of the device stay; the one just written is never taken, and those of other
// devices on the same port are theirs.
void Prune(const QString& port, const TDeviceIdentity& device, int keep, const QString& written)
{
    int kept = 1; // the one just written
    for (const TSafetyBackupFile& backup : SafetyBackups())
        if (backup.Port == port && backup.Path != written && backup.Identity.SameDevice(device) &&
            ++kept > keep)
            QFile::remove(backup.Path);
}

} // namespace

QString SafetyBackupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vexa/backups");
}

QList<TSafetyBackupFile> SafetyBackups()
{
    // Only names given here count: a file the user put beside them is none of ours to list or prune. The
    // time in the name orders them, as it was given, whatever a file says inside.
    static const QRegularExpression ours(
        QStringLiteral("^[A-Za-z0-9.-][A-Za-z0-9._-]*_(\\d{8}T\\d{6}Z)(?:-(\\d+))?\\.json$"));
    struct TNamed
    {
        TSafetyBackupFile File;
        int Number;
    };
    QList<TNamed> named;
    const QDir folder(SafetyBackupFolder());
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        const QRegularExpressionMatch name = ours.match(file.fileName());
        const QDateTime created = QDateTime::fromString(name.captured(1), TimeFormat);
        if (!name.hasMatch() || !created.isValid())
            continue;
        QString ignored;
        // A damaged file is no safety backup: it could not be restored.
        const std::optional<TBackup> backup = ReadBackupFile(file.filePath(), ignored);
        if (!backup)
            continue;
        named.append({{file.filePath(), QDateTime(created.date(), created.time(), Qt::UTC),
                       backup->Device.value("port").toString(), TDeviceIdentity::FromBackup(*backup)},
                      name.captured(2).toInt()});
    }
    std::sort(named.begin(), named.end(), [](const TNamed& a, const TNamed& b) {
        return a.File.Created != b.File.Created ? a.File.Created > b.File.Created : a.Number > b.Number;
    });
    QList<TSafetyBackupFile> backups;
    for (const TNamed& each : named)
        backups.append(each.File);
    return backups;
}

std::optional<QString> LastSafetyBackup(TCtlContext& context, const TDeviceIdentity& device, bool anyDevice,
                                        int& exitCode)
{
    const QString& port = context.Options().Device;
    if (port.isEmpty()) {
        exitCode = context.NoDevice();
        return std::nullopt;
    }
    std::optional<TSafetyBackupFile> newestOfPort;
    for (const TSafetyBackupFile& backup : SafetyBackups()) {
        if (backup.Port != port)
            continue;
        if (!newestOfPort)
            newestOfPort = backup;
        const bool blankTakesNewest = device.Blank() && backup.Identity.Model == device.Model;
        if (!backup.Identity.SameDevice(device) && !blankTakesNewest)
            continue;
        if (device.Blank() && !backup.Identity.Blank())
            context.Out().Note(
                QStringLiteral("the device holds no own numbers (factory settings?), so it cannot "
                               "be told apart from another %1: taking the newest backup of %2, "
                               "of %3")
                    .arg(device.Model, port, backup.Identity.Described()));
        else if (newestOfPort->Path != backup.Path)
            context.Out().Note(
                QStringLiteral("newer backups of %1 are of another device (%2); taking the newest "
                               "of this one")
                    .arg(port, newestOfPort->Identity.Described()));
        return backup.Path;
    }
    if (newestOfPort && anyDevice) {
        context.Out().Note(QStringLiteral("taking the newest backup of %1, of another device: %2")
                               .arg(port, newestOfPort->Identity.Described()));
        return newestOfPort->Path;
    }
    if (newestOfPort)
        context.Out().Error(
            QStringLiteral("no safety backup of this device (%1) on %2; the newest there is of "
                           "another device (%3): %4; nothing was changed (name that file to use it "
                           "on purpose; restore --last --any-device takes it too)")
                .arg(device.Described(), port, newestOfPort->Identity.Described(), newestOfPort->Path));
    else
        context.Out().Error(QStringLiteral("no safety backup of %1 in %2 (vexactl backups lists them)")
                                .arg(port, SafetyBackupFolder()));
    exitCode = ExitBadFile;
    return std::nullopt;
}

int TSafetyBackup::TakeOptions(QStringList& args)
{
    m_Skip = TakeFlag(args, NoBackup);
    bool missing = false;
    const std::optional<QString> keep = TakeValue(args, KeepBackups, missing);
    bool ok = true;
    if (keep)
        m_Keep = keep->toInt(&ok);
    if (missing || !ok || m_Keep < 1) {
        m_Context.Out().Error(QStringLiteral("%1 takes a number of backups of 1 or more").arg(KeepBackups));
        return ExitUsage;
    }
    return ExitDone;
}

int TSafetyBackup::Take(TCtlLink& link)
{
    if (m_Skip)
        return ExitDone;
    const QString skip =
        QStringLiteral("; nothing was changed (%1 goes ahead without a backup)").arg(NoBackup);
    const QString folder = SafetyBackupFolder();
    QString error;
    if (!MakeFolder(folder, error)) {
        m_Context.Out().Error(error + skip);
        return ExitBadFile;
    }
    if (const std::optional<QString> warning = SharedFolderWarning(folder))
        m_Context.Out().Error(*warning);
    const TReadConfiguration read = ReadConfiguration(m_Context, link, true, QStringLiteral("safety backup"));
    if (read.Interrupted)
        return m_Context.StoppedBySignal(
            QStringLiteral("while the safety backup was read; nothing was changed"));
    if (!read.Complete) {
        m_Context.Out().Error(QStringLiteral("the safety backup could not be taken") + skip);
        return m_Context.LinkLost();
    }
    if (!read.Refused.isEmpty()) {
        QStringList names;
        for (const TKey& key : read.Refused)
            names.append(key.Name());
        m_Context.Out().Error(QStringLiteral("the safety backup could not be taken: the device refused to "
                                             "read %1")
                                  .arg(names.join(QStringLiteral(", "))) +
                              skip);
        return ExitRefused;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString port = m_Context.Options().Device;
    const QString path = NewFileName(folder, link.Model(), port, now);
    const TDeviceIdentity identity = TDeviceIdentity::FromValues(link.Model(), link.Firmware(), read.Values);
    const TBackup backup{now.toString(Qt::ISODateWithMs), identity.Recorded(m_Context.DeviceJson(link)),
                         read.Values};
    // A backup a restore would not take is no safety: the device may hold a value it never takes back.
    if (!WriteBackupFile(path, BackupJson(backup), true, error) || !ReadBackupFile(path, error)) {
        QFile::remove(path);
        m_Context.Out().Error(QStringLiteral("the safety backup could not be taken: ") + error + skip);
        return ExitBadFile;
    }
    Prune(port, identity, m_Keep, path);
    m_Values = read.Values;
    m_Context.Out().Aside(QStringLiteral("safety backup: ") + path);
    m_Context.Out().Attach(QStringLiteral("safety_backup"), path);
    return ExitDone;
}

} // namespace vexa
