#include "startup/OpenLink.h"

#include "link/VexaComm.h"
#include "startup/Dialogs.h"
#include "startup/FatalEnd.h"
#include "startup/PortName.h"
#include "startup/StartupConstants.h"
#include "startup/StartupValues.h"

namespace vexa {

std::unique_ptr<TVexaComm> OpenLink(TStartupValues& values, TMessageSink& sink, TDialogs& dialogs,
                                    const TLinkTiming& timing)
{
    TLinkConfig config;
    config.DevicePath = DevicePath(values.PortName).toStdString();
    config.TraceEnabled = &values.TraceEnabled;
    config.Timing = timing;
    std::string problem;
    std::unique_ptr<TVexaComm> link = TVexaComm::Create(config, sink, &problem);
    // A network port says what went wrong there; a local device's name says enough.
    if (!link)
        FatalEnd(dialogs, TBoxKind::Error,
                 values.PortName + startup::PortErrorSuffix +
                     (problem.empty() ? QString() : QStringLiteral(":\n") + QString::fromStdString(problem)));
    return link;
}

} // namespace vexa
