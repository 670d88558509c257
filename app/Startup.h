#pragma once
// The start-up routine: the settings file first, then the command line on top of it.
#include <QStringList>

class TDialogs;
struct TStartupValues;

// arguments: without the program's own path. A request for the usage text shows it and ends the
// process (exit code 0, nothing saved); otherwise the routine returns with the values filled in.
void RunStartup(TStartupValues& values, const QString& executablePath, const QStringList& arguments,
                TDialogs& dialogs);
