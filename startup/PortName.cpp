#include "startup/PortName.h"
#include "startup/StartupConstants.h"

namespace vexa {

namespace {

// The n of a "COMn" name (any case, n = 1 .. 99 without leading zero), or 0 for any other name.
int ComNumber(const QString& name)
{
    if (name.size() < 4 || name.size() > 5 || !name.startsWith(startup::ComPrefix, Qt::CaseInsensitive))
        return 0;
    const QString digits = name.mid(startup::ComPrefix.size());
    if (digits.front() == u'0')
        return 0;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return 0;
    const int n = digits.toInt();
    return n <= startup::MaxComNumber ? n : 0;
}

} // namespace

QString NormalizePortName(const QString& name)
{
    const int n = ComNumber(name);
    return n ? startup::ComPrefix + QString::number(n) : name;
}

QString DevicePath(const QString& portName)
{
    const int n = ComNumber(portName);
    return n ? startup::SerialDevicePrefix + QString::number(n - 1) : portName;
}

} // namespace vexa
