/*
 * Reads resident memory figures from the kernel's per-process status file, and restarts this
 * process's peak; each reader returns -1 when the file or its field is missing.
 */
#include "ProcessMemory.h"

#include <QFile>

namespace vexa {

namespace {

double StatusMiB(const QString& pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

} // namespace

double ResidentMiB(const QString& pid)
{
    return StatusMiB(pid, "VmRSS:");
}

double PeakResidentMiB(const QString& pid)
{
    return StatusMiB(pid, "VmHWM:");
}

void ResetOwnPeak()
{
    // 5: reset the peak resident set to the present one.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace vexa
