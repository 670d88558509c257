// Vexa: configures the Quorvan telephone system over its serial line.
#include <QApplication>

#include "ConsoleDialogs.h"
#include "OpenLink.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "StartupValues.h"
#include "TQtDialogs.h"
#include "TRahmen.h"
#include "VexaComm.h"

namespace {
// Scripted runs (the tests, a demo without a person) answer every box on the terminal instead.
std::unique_ptr<TDialogs> MakeDialogs(const QString& self, QWidget* parent)
{
    if (qEnvironmentVariableIsSet("VEXA_CONSOLE_DIALOGS"))
        return std::make_unique<TConsoleDialogs>(self);
    return std::make_unique<TQtDialogs>(parent);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    TStartupValues& values = StartupValues();
    RunStartup(values, self, QCoreApplication::arguments().mid(1), *MakeDialogs(self, nullptr));

    TRahmen window;
    const std::unique_ptr<TDialogs> dialogs = MakeDialogs(self, &window);
    window.Rahmen_OnCreate(
        values, *dialogs, [&](TMessageSink& sink) { return OpenLink(values, sink, *dialogs); },
        SettingsFilePath(self));
    window.show();
    return QApplication::exec();
}
