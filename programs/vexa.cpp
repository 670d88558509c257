// Vexa: configures the Quorvan telephone system over its serial line.
#include <QApplication>

#include "editor/GermanQtTexts.h"
#include "editor/RunWindows.h"
#include "editor/TQtDialogs.h"
#include "link/VexaComm.h"
#include "startup/ArgumentScan.h"
#include "startup/ConsoleDialogs.h"
#include "startup/FatalEnd.h"
#include "startup/OpenLink.h"
#include "startup/SettingsFile.h"
#include "startup/Startup.h"
#include "startup/StartupValues.h"

namespace vexa {

namespace {

// Whether Qt can be expected to start its window. A platform the user named may need no display
// (offscreen, eglfs), so Qt is trusted with it.
bool DisplayAvailable(const QStringList& arguments)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || arguments.contains(QStringLiteral("-platform")) ||
        arguments.contains(QStringLiteral("--platform")))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Scripted runs (the tests, a demo without a person) answer every box on standard error instead.
std::unique_ptr<TDialogs> MakeDialogs(QWidget* parent)
{
    if (qEnvironmentVariableIsSet("VEXA_CONSOLE_DIALOGS"))
        return std::make_unique<TConsoleDialogs>(QCoreApplication::applicationFilePath());
    return std::make_unique<TQtDialogs>(parent);
}

} // namespace

} // namespace vexa

using namespace vexa;

int main(int argc, char** argv)
{
    const QStringList arguments = TypedArguments(argc, argv);
    TStartupValues& values = StartupValues();
    QString settingsFile;
    if (!DisplayAvailable(arguments)) {
        // Qt would end the process before any box could be shown: the start-up's own ends (the usage
        // text, an unreadable settings file) are told on standard error instead.
        const QCoreApplication console(argc, argv);
        TConsoleDialogs dialogs(QCoreApplication::applicationFilePath());
        settingsFile = RunStartup(values, QCoreApplication::applicationFilePath(), arguments, dialogs);
    }
    // Without a display, Qt reports here that there is none.
    QApplication app(argc, argv);
    InstallGermanQtTexts();
    if (settingsFile.isEmpty())
        settingsFile =
            RunStartup(values, QCoreApplication::applicationFilePath(), arguments, *MakeDialogs(nullptr));

    RunWindows(
        values, &MakeDialogs,
        [](TStartupValues& start, TMessageSink& sink, TDialogs& dialogs) {
            return OpenLink(start, sink, dialogs);
        },
        settingsFile);
    // The settings were saved when the window closed; the worker, which may be waiting for an answer,
    // ends with the process.
    EndAtOnce();
}
