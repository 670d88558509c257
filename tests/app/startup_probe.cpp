// Runs the start-up routine as the program does, prints the resulting values, then saves them as a
// normal close would.
#include "ConsoleDialogs.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "StartupValues.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    TConsoleDialogs dialogs(self);
    TStartupValues& values = StartupValues();
    RunStartup(values, self, QCoreApplication::arguments().mid(1), dialogs);
    const QString line = QStringLiteral("%1|%2|%3|%4|%5|%6\n")
                             .arg(values.PortName, values.CurrencyText, values.LanguageText)
                             .arg(values.RefreshIndex)
                             .arg(int(values.TraceEnabled.load()))
                             .arg(int(values.ResetAtStart));
    std::fputs(line.toUtf8().constData(), stdout);
    SaveSettings(values, SettingsFilePath(self));
    return 0;
}
