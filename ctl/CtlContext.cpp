#include "CtlContext.h"

#include "CtlLink.h"
#include "UpdateReport.h"

std::unique_ptr<TCtlLink> TCtlContext::Connect(int& exitCode, const std::function<void(TCtlLink&)>& prepare)
{
    std::unique_ptr<TCtlLink> link = TCtlLink::Open(m_Options.Device, m_Options.Trace, m_Options.Timing);
    if (!link) {
        m_Output.Error(m_Options.Device +
                       QStringLiteral(": cannot be opened (missing, not a serial port, or in use by another "
                                      "program)"));
        exitCode = ExitPortUnusable;
        return nullptr;
    }
    if (prepare)
        prepare(*link);
    link->Begin();
    const TCtlLink::TState state = link->Finish();
    // A waiting loader given its image during the search, and the device not back: that is the news.
    if (state != TCtlLink::TState::Ready && link->UploadOutcome() &&
        link->UploadOutcome()->Result != UploadDone) {
        exitCode = ReportUpload(*this, *link, std::nullopt);
        return nullptr;
    }
    switch (state) {
    case TCtlLink::TState::Ready:
        exitCode = ExitDone;
        return link;
    case TCtlLink::TState::LoaderWaiting:
        m_Output.Error(m_Options.Device +
                       QStringLiteral(": the device's loader waits for a firmware image, as a broken-off "
                                      "update leaves it; finish with: ") +
                       FinishCommand(m_Options.Device, QStringLiteral("IMAGE")));
        break;
    case TCtlLink::TState::NotFound:
        m_Output.Error(m_Options.Device + QStringLiteral(": no Quorvan answers at any rate"));
        break;
    case TCtlLink::TState::Silent:
        exitCode = LinkLost();
        return nullptr;
    }
    exitCode = ExitNotFound;
    return nullptr;
}

int TCtlContext::UsageError(const QString& strayOption)
{
    m_Output.Error((strayOption.isEmpty() ? QStringLiteral("wrong arguments")
                                          : QStringLiteral("unknown option: ") + strayOption) +
                   QStringLiteral("; see: vexactl %1 --help").arg(m_Command));
    return ExitUsage;
}

QJsonObject TCtlContext::DeviceJson(const TCtlLink& link) const
{
    return QJsonObject{{"port", m_Options.Device},
                       {"model", link.Model()},
                       {"firmware", link.Firmware()},
                       {"rate", static_cast<qint64>(link.Rate())}};
}

int TCtlContext::LinkLost()
{
    m_Output.Error(m_Options.Device + QStringLiteral(": the device stopped answering"));
    return ExitNotFound;
}
