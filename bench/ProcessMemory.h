#pragma once
// Resident memory of a process, from /proc ("self" for this one), in MiB; -1 when it cannot be read.
#include <QString>

namespace vexa {

// The resident set now (VmRSS) and its peak so far (VmHWM).
double ResidentMiB(const QString& pid);
double PeakResidentMiB(const QString& pid);
// Starts a new peak for this process from its present resident set.
void ResetOwnPeak();

} // namespace vexa
