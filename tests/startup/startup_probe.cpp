// Runs the start-up routine as the program does, prints the resulting values, then saves them as a
// normal close would. With VEXA_PROBE_OPEN_LINK set it also opens the link on the named device, as the
// window does, so that a device that cannot be used ends the process before anything is printed; with
// VEXA_PROBE_FATAL_END set as well, it then ends as the window ends on a fatal condition.
#include "link/VexaComm.h"
#include "startup/ArgumentScan.h"
#include "startup/ConsoleDialogs.h"
#include "startup/FatalEnd.h"
#include "startup/OpenLink.h"
#include "startup/SettingsFile.h"
#include "startup/Startup.h"
#include "startup/StartupValues.h"

#include <QCoreApplication>
#include <cstdio>

using namespace vexa;

namespace {
class TNoSink : public TMessageSink
{
public:
    void Post(TLinkMessage) override {}
};
} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = TypedArguments(argc, argv);
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    TConsoleDialogs dialogs(self);
    TStartupValues& values = StartupValues();
    const QString settingsFile = RunStartup(values, self, arguments, dialogs);
    TNoSink sink;
    const std::unique_ptr<TVexaComm> link =
        qEnvironmentVariableIsSet("VEXA_PROBE_OPEN_LINK") ? OpenLink(values, sink, dialogs) : nullptr;
    if (qEnvironmentVariableIsSet("VEXA_PROBE_FATAL_END"))
        FatalEnd(dialogs, TBoxKind::Critical, QStringLiteral("Abbruch"));
    const QString line = QStringLiteral("%1|%2|%3|%4|%5|%6\n")
                             .arg(values.PortName, values.CurrencyText, values.LanguageText)
                             .arg(values.RefreshIndex)
                             .arg(int(values.TraceEnabled.load()))
                             .arg(int(values.ResetAtStart));
    std::fputs(line.toUtf8().constData(), stdout);
    SaveSettings(values, settingsFile);
    return 0;
}
