/*
 * Works out why a serial device path cannot be used, with stat and a trial open: a missing path, a
 * node that is not a character device or not a terminal, a permission error, a lock held
 * elsewhere, or the system's error text. PortProblemNow runs these checks in that order and
 * returns nothing when the port opens and can be locked; DiagnosePort wraps it for a port the link
 * has already failed on. For a held port, LockHolder finds the locking PID in /proc/locks and
 * PortHolder adds the program name from /proc. PermissionProblem turns a node's mode and group
 * into advice.
 */
#include "startup/PortProblem.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vexa {

namespace {

using enum TPortProblem::TKind;

// The serial ports of a normal system belong to this group; its members may open them.
const QString SerialGroup = QStringLiteral("dialout");

QString GroupOf(gid_t gid)
{
    const group* entry = getgrgid(gid);
    // A group id with no entry is shown as its number.
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

TPortProblem InUseProblem(const QString& path)
{
    const std::optional<TPortHolder> holder = PortHolder(path);
    // When /proc/locks names no holder, the message still says the port is in use, only without a
    // PID.
    if (!holder)
        return {InUse, QStringLiteral("in use by another program"), {}, {}};
    const QString message =
        holder->Program.isEmpty()
            ? QStringLiteral("in use by PID %1").arg(holder->Pid)
            : QStringLiteral("in use by PID %1 (%2)").arg(holder->Pid).arg(holder->Program);
    return {InUse, message, {}, holder};
}

} // namespace

TPortProblem DiagnosePort(const QString& path)
{
    // When the port now opens and locks, the link's failure is put down to the serial line
    // settings.
    return PortProblemNow(path).value_or(
        TPortProblem{Other, QStringLiteral("refuses the serial line settings"), {}, {}});
}

std::optional<TPortProblem> PortProblemNow(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    // stat follows symbolic links, so a by-id link is judged by the device it points at.
    if (stat(name.constData(), &info) != 0) {
        // ENOENT or ENOTDIR: the path itself or one of its folders does not exist.
        if (errno == ENOENT || errno == ENOTDIR)
            return TPortProblem{
                Missing,
                QStringLiteral("no such device (is the adapter plugged in? 'vexactl ports' lists "
                               "the serial ports)"),
                {},
                {}};
        return TPortProblem{Other, QString::fromLocal8Bit(std::strerror(errno)), {}, {}};
    }
    if (S_ISDIR(info.st_mode))
        return TPortProblem{NotSerial, QStringLiteral("is a folder, not a serial port"), {}, {}};
    if (S_ISREG(info.st_mode))
        return TPortProblem{NotSerial, QStringLiteral("is a plain file, not a serial port"), {}, {}};
    // Only a character device goes on to the trial open.
    if (!S_ISCHR(info.st_mode))
        return TPortProblem{NotSerial, QStringLiteral("is not a serial port"), {}, {}};
    // O_NONBLOCK keeps the open from waiting on modem lines, O_NOCTTY keeps the port from becoming
    // the controlling terminal, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return PermissionProblem(info.st_mode, GroupOf(info.st_gid));
        // EBUSY: the device refuses another open, as a terminal held exclusively does.
        if (errno == EBUSY)
            return InUseProblem(path);
        return TPortProblem{Other, QString::fromLocal8Bit(std::strerror(errno)), {}, {}};
    }
    std::optional<TPortProblem> problem;
    if (!isatty(fd))
        problem = TPortProblem{NotSerial, QStringLiteral("is not a terminal, so not a serial port"), {}, {}};
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        problem = InUseProblem(path);
    ::close(fd);
    return problem;
}

QString DeviceGroup(const QString& path)
{
    struct stat info
    {
    };
    // An empty text when stat fails.
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? GroupOf(info.st_gid) : QString();
}

std::optional<TPortHolder> PortHolder(const QString& path)
{
    const std::optional<qint64> pid = LockHolder(path);
    if (!pid)
        return std::nullopt;
    // comm holds the short program name followed by a newline, which trimmed removes; when it
    // cannot be read the name stays empty.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(*pid));
    return TPortHolder{*pid, comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                                            : QString()};
}

std::optional<qint64> LockHolder(const QString& path)
{
    struct stat info
    {
    };
    QFile locks(QStringLiteral("/proc/locks"));
    if (stat(QFile::encodeName(path).constData(), &info) != 0 || !locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1234 00:1b:3 0 EOF": the holder's PID, then the file as
    // major:minor (hex) of its file system and its inode; "->" lines are waiters, not holders.
    const QString wanted = QStringLiteral("%1:%2:%3")
                               .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(info.st_ino);
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // simplified folds runs of spaces, so the split gives one field per word; a waiter line
        // has "->" as its second field, which shifts every field after it.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Lines with fewer than six fields are skipped; field 4 is the PID and field 5 the file,
        // and the first holder listed wins.
        if (fields.size() >= 6 && fields[1] != "->" && QString::fromLatin1(fields[5]) == wanted)
            return fields[4].toLongLong();
    }
    return std::nullopt;
}

// What would let this user open the port: joining its group helps only when the group may read and
// write it; otherwise the mode itself stands in the way.
TPortProblem PermissionProblem(unsigned mode, const QString& group)
{
    // Both group bits are needed: a node of mode 0640 lets the group read only, so joining the
    // group would not help.
    const bool groupMayUse = (mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // The mask drops the file-type bits: a crw-rw---- node prints as "660".
    const QString octal = QString::number(mode & 07777, 8).rightJustified(3, u'0');
    if (!groupMayUse)
        return {NoPermission,
                QStringLiteral("no permission to open it: mode %1, so only its owner may; a udev rule that "
                               "gives it to group %2 with mode 660 (GROUP=\"%2\", MODE=\"0660\"), or "
                               "'sudo chmod 660' until it is plugged in again, lets the group use it")
                    .arg(octal, SerialGroup),
                group,
                {}};
    QString message =
        QStringLiteral("no permission to open it; it belongs to group %1 (mode %2)").arg(group, octal);
    // A device already in the serial group only needs the user added to it; any other group needs
    // a udev rule first.
    if (group == SerialGroup)
        message +=
            QStringLiteral(": add yourself with 'sudo adduser $USER %1', then log in again").arg(group);
    else
        message +=
            QStringLiteral(": a udev rule that gives it to group %1 (GROUP=\"%1\"), then 'sudo adduser "
                           "$USER %1', lets you use it")
                .arg(SerialGroup);
    return {NoPermission, message, group, {}};
}

} // namespace vexa
