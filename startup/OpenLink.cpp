/*
 * OpenLink keeps trying to create the link until one opens. After each failure it builds the error
 * text, OfferOtherPort asks for another port, and that name replaces PortName in the caller's
 * values before the next try. Declining ends the program through EndAtOnce.
 */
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
    for (;;) {
        TLinkConfig config;
        // A COMn name is mapped to its device path; TraceEnabled is handed over by address, not as
        // a copy.
        config.DevicePath = DevicePath(values.PortName).toStdString();
        config.TraceEnabled = &values.TraceEnabled;
        config.Timing = timing;
        std::string problem;
        if (std::unique_ptr<TVexaComm> link = TVexaComm::Create(config, sink, &problem))
            return link;
        // A network port says what went wrong there; a local device's name says enough.
        const QString text =
            values.PortName + startup::PortErrorSuffix +
            (problem.empty() ? QString() : QStringLiteral(":\n") + QString::fromStdString(problem));
        const std::optional<QString> other = OfferOtherPort(dialogs, text, values.PortName);
        if (!other) {
            EndAtOnce();
            // Reached only when the program end returns, as a test's does; the caller then gets no
            // link.
            return nullptr;
        }
        values.PortName = *other;
    }
}

std::optional<QString> OfferOtherPort(TDialogs& dialogs, const QString& text, const QString& currentPort)
{
    if (dialogs.Ask(TBoxKind::Error, text, TButtonSet::ChoosePortOk) != TButton::ChoosePort)
        return std::nullopt;
    const std::optional<QString> port = dialogs.ChoosePort(currentPort);
    // An empty or blank entry counts as cancelling; the name is trimmed before it is normalised,
    // so " com3 " becomes "COM3".
    if (!port || port->trimmed().isEmpty())
        return std::nullopt;
    return NormalizePortName(port->trimmed());
}

} // namespace vexa
