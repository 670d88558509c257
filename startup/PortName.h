#pragma once
// Device names: what the user types or stores, and the device file it opens on Linux.
#include <QString>

namespace vexa {

// "com3" in any case becomes "COM3"; every other name stays as typed, since Linux paths are
// case-sensitive.
QString NormalizePortName(const QString& name);

// COMn opens /dev/ttyS<n-1>; any other name is the path itself.
QString DevicePath(const QString& portName);

} // namespace vexa
