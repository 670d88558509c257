#pragma once
// The command line: "Aufruf:  Vexa [-D] [-R] [COMn]". Options are case-insensitive; "?" or "HELP"
// anywhere in an argument asks for the usage text.
#include <QString>
#include <QStringList>
#include <optional>

namespace vexa {

struct TArgumentScan
{
    bool UsageWanted = false;        // the scan stopped at the argument that asked for it
    std::optional<QString> PortName; // the last device name given, already normalised
    bool TraceEnabled = false;
    bool ResetAtStart = false;
};

// arguments: without the program's own path.
TArgumentScan ScanArguments(const QStringList& arguments);

// The arguments as the user typed them, without the program's own path. Taken before the application
// object exists: Qt removes its own options (-reverse, -style X, ...) from argv.
QStringList TypedArguments(int argc, const char* const* argv);

} // namespace vexa
