#include "CtlContext.h"

#include <thread>

#include "CtlLink.h"

std::unique_ptr<TCtlLink> TCtlContext::Connect(int& exitCode, const std::string& firmwareFile)
{
    std::unique_ptr<TCtlLink> link = TCtlLink::Open(m_Options.Device, m_Options.Trace, m_Options.Timing.Link);
    if (!link) {
        m_Output.Error(m_Options.Device +
                       QStringLiteral(": cannot be opened (missing, not a serial port, or in use by another "
                                      "program)"));
        exitCode = ExitPortUnusable;
        return nullptr;
    }
    if (!firmwareFile.empty())
        link->SetFirmwareFile(firmwareFile);
    link->Begin();
    switch (link->Finish()) {
    case TCtlLink::TState::Ready:
        exitCode = ExitDone;
        return link;
    case TCtlLink::TState::LoaderWaiting:
        m_Output.Error(m_Options.Device + QStringLiteral(": the device's loader waits for a firmware image; "
                                                         "give it one with: vexactl update IMAGE"));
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
    m_Output.Error(m_Options.Device +
                   QStringLiteral(": the device stopped answering part way; run the same command again to "
                                  "finish"));
    return ExitStoppedPartWay;
}

void TCtlContext::AwaitSettling() const
{
    std::this_thread::sleep_for(m_Options.Timing.DisplaySettle);
}
