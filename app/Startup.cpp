/*
 * Fills the start-up values from the settings file, then lets the command line override them; a
 * request for the usage text ends the process before the port name is taken.
 */
#include "Startup.h"
#include "ArgumentScan.h"
#include "FatalEnd.h"
#include "SettingsFile.h"
#include "StartupConstants.h"
#include "StartupValues.h"

void RunStartup(TStartupValues& values, const QString& executablePath, const QStringList& arguments,
                TDialogs& dialogs)
{
    values.TraceEnabled = false;
    values.ResetAtStart = false;
    LoadSettings(values, SettingsFilePath(executablePath));

    const TArgumentScan scan = ScanArguments(arguments);
    if (scan.UsageWanted)
        FatalEnd(dialogs, TBoxKind::Plain, startup::UsageText);
    // The port from the settings file stays unless the command line names one.
    if (scan.PortName)
        values.PortName = *scan.PortName;
    // Unlike the port name, these two flags always come from the command line: a missing switch
    // clears them, whatever the settings file loaded.
    values.TraceEnabled = scan.TraceEnabled;
    values.ResetAtStart = scan.ResetAtStart;
}
