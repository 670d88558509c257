#pragma once
// The start-up routine: the settings file first, then the command line on top of it.
#include <QStringList>

namespace vexa {

class TDialogs;
struct TStartupValues;

// arguments: as typed, without the program's own path. A settings file that exists but cannot be read
// ends the process with an error naming it, and a request for the usage text shows it and ends the
// process (exit code 0, nothing saved); otherwise the routine fills in the values and returns the
// settings file to save them into at close. Needs the application object.
QString RunStartup(TStartupValues& values, const QString& executablePath, const QStringList& arguments,
                   TDialogs& dialogs);

} // namespace vexa
