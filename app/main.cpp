// Vexa: configures the Quorvan telephone system over its serial line.
#include <QApplication>

#include "GermanQtTexts.h"
#include "OpenLink.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "StartupValues.h"
#include "TQtDialogs.h"
#include "TRahmen.h"
#include "TWindowMessageSink.h"
#include "VexaComm.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallGermanQtTexts();
    const QString self = QCoreApplication::applicationFilePath();
    TQtDialogs dialogs;
    TStartupValues& values = StartupValues();
    // This may end the process for a usage request before any window or link exists; the program's
    // own path is dropped from the arguments.
    RunStartup(values, self, QCoreApplication::arguments().mid(1), dialogs);

    TRahmen window;
    TWindowMessageSink sink(&window);
    // The link posts to the window's sink, so the window is built first; the link is held until
    // main returns, past the event loop.
    const std::unique_ptr<TVexaComm> link = OpenLink(values, sink, dialogs);
    window.show();
    const int result = QApplication::exec();
    // Settings are saved only after the event loop ends normally; a fatal end calls _Exit and
    // skips this.
    SaveSettings(values, SettingsFilePath(self));
    return result;
}
