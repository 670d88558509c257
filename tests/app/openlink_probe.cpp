// Runs the start-up routine and opens the link as the program does, then saves as a normal close
// would; a device that cannot be used ends the process inside OpenLink.
#include "ConsoleDialogs.h"
#include "OpenLink.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "StartupValues.h"
#include "VexaComm.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
class TNoSink : public TMessageSink
{
public:
    void Post(TLinkMessage) override {}
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    TConsoleDialogs dialogs(self);
    TStartupValues& values = StartupValues();
    RunStartup(values, self, QCoreApplication::arguments().mid(1), dialogs);
    TNoSink sink;
    const std::unique_ptr<TVexaComm> link = OpenLink(values, sink, dialogs);
    std::puts("opened");
    SaveSettings(values, SettingsFilePath(self));
    return 0;
}
