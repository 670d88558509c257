#pragma once
// Why a serial port cannot be opened, told apart so the user knows what to do about it.
#include <QString>
#include <optional>

namespace vexa {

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
    QString Message; // follows the path: "/dev/ttyUSB0: <Message>"
};

// Looks at the path again after the link could not open it.
TPortProblem DiagnosePort(const QString& path);

// What keeps a user out of a device node of this mode and group, and what would let them in.
TPortProblem PermissionProblem(unsigned mode, const QString& group);

// The process holding the port's lock, from the kernel's lock list; nothing when none is listed.
std::optional<qint64> LockHolder(const QString& path);

} // namespace vexa
