#pragma once
// The values decided at start-up from the settings file and the command line. Other parts of the
// program read them and change a few of them directly.
#include <QString>
#include <atomic>
#include <cstdint>

namespace vexa {

struct TStartupValues
{
    QString PortName;     // "COMn" upper-cased, or a device path as typed
    QString CurrencyText; // currency of the charge counters
    QString LanguageText; // dialog language, only remembered
    int32_t RefreshIndex = 0;
    // The link's worker reads it and switches it off when the trace file cannot be written.
    std::atomic<bool> TraceEnabled{false};
    bool ResetAtStart = false; // cleared by the window once it has queued the reset requests
};

// The one set of start-up values of this process.
TStartupValues& StartupValues();

} // namespace vexa
