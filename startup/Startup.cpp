/*
 * Builds the start-up values in two layers: the settings file is read first, then the scanned
 * command line replaces the port and sets the trace and reset switches. An unreadable file or a
 * usage request ends the process through FatalEnd, so nothing is returned on those paths.
 */
#include "startup/Startup.h"
#include "startup/ArgumentScan.h"
#include "startup/FatalEnd.h"
#include "startup/SettingsFile.h"
#include "startup/StartupConstants.h"
#include "startup/StartupValues.h"

namespace vexa {

QString RunStartup(TStartupValues& values, const QString& executablePath, const QStringList& arguments,
                   TDialogs& dialogs)
{
    const QString settingsFile = SettingsFileLocation(executablePath);
    values.TraceEnabled = false;
    values.ResetAtStart = false;
    if (!LoadSettings(values, settingsFile)) {
        FatalEnd(dialogs, TBoxKind::Error, settingsFile + startup::SettingsErrorSuffix);
        return {};
    }

    const TArgumentScan scan = ScanArguments(arguments);
    if (scan.UsageWanted) {
        FatalEnd(dialogs, TBoxKind::Plain, startup::UsageText);
        return {};
    }
    // Without a port on the command line, the port from the file or its default stays.
    if (scan.PortName)
        values.PortName = *scan.PortName;
    values.TraceEnabled = scan.TraceEnabled;
    values.ResetAtStart = scan.ResetAtStart;
    return settingsFile;
}

} // namespace vexa
