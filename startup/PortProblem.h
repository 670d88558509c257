#pragma once
// Why a serial port cannot be opened, told apart so the user knows what to do about it.
#include <QString>
#include <optional>

namespace vexa {

// The process that holds a port's lock, and its program's name when /proc tells it.
struct TPortHolder
{
    qint64 Pid = 0;
    QString Program;
};

struct TPortProblem
{
    enum class TKind
    {
        Missing,
        NotSerial,    // a folder, a plain file, another kind of device, or no terminal
        NoPermission, // EACCES: the device's group, usually dialout, or its mode stands in the way
        InUse,        // held by another process
        Other,
    };
    TKind Kind = TKind::Other;
    QString Message;                   // follows the path: "/dev/ttyUSB0: <Message>"
    QString Group;                     // NoPermission: the device's group
    std::optional<TPortHolder> Holder; // InUse: who, when the kernel's lock list names it
};

// Looks at the path again after the link could not open it.
TPortProblem DiagnosePort(const QString& path);
// What keeps the port from being opened now; nothing when it opens and can be locked.
std::optional<TPortProblem> PortProblemNow(const QString& path);

// What keeps a user out of a device node of this mode and group, and what would let them in.
TPortProblem PermissionProblem(unsigned mode, const QString& group);

// The process holding the port's lock, from the kernel's lock list; nothing when none is listed.
std::optional<qint64> LockHolder(const QString& path);
std::optional<TPortHolder> PortHolder(const QString& path);

// The group a device file belongs to; empty when there is no such file.
QString DeviceGroup(const QString& path);

} // namespace vexa
