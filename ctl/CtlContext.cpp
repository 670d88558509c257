/*
 * Gives vexactl commands their way to the device and their shared error reports. Connect opens the
 * port through OpenPort, which picks the first rate and retries a port in use until the --wait
 * deadline. Connect then records the link in m_Link and runs Search, which asks for version and
 * model and maps the link's final state to an exit code. m_Link is cleared again after a failed
 * search, so LinkLost only looks at a link a command holds. The other methods each print one
 * message and give back the exit code the command returns.
 */
#include "ctl/CtlContext.h"

#include <QDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

#include "ctl/CtlLink.h"
#include "ctl/Interrupt.h"
#include "ctl/RateCache.h"
#include "ctl/UpdateReport.h"
#include "link/FileAccess.h"
#include "link/VexaComm.h"
#include "startup/PortProblem.h"

namespace vexa {

namespace {

// How often a port in use is tried again while --wait lasts.
constexpr std::chrono::milliseconds PortRetry{200};

} // namespace

std::unique_ptr<TCtlLink> TCtlContext::OpenPort(int& exitCode)
{
    if (m_Options.Device.isEmpty()) {
        exitCode = NoDevice();
        return nullptr;
    }
    const bool trace = m_Options.Trace && TraceWritable();
    QString cacheProblem;
    // An explicit --rate is the first and only rate tried (the flag passed to Open). Otherwise the
    // remembered rate goes first and the rest are searched. A cache problem is only a warning.
    const uint32_t firstRate =
        m_Options.Rate != 0 ? m_Options.Rate : vexa::RememberedRate(m_Options.Device, cacheProblem);
    if (!cacheProblem.isEmpty())
        m_Output.Error(cacheProblem + QStringLiteral("; the rate is searched"));
    // The deadline is fixed once. With the default Wait of zero it has already passed, so a port
    // in use fails at the first try.
    const auto deadline = std::chrono::steady_clock::now() + m_Options.Wait;
    bool waiting = false;
    for (;;) {
        QString remoteProblem;
        if (std::unique_ptr<TCtlLink> link = TCtlLink::Open(m_Options.Device, trace, m_Options.Timing.Link,
                                                            firstRate, m_Options.Rate != 0, &remoteProblem))
            return link;
        // A problem the link's own open reports is used as given and kind Other. Only when it
        // reports nothing is the port itself diagnosed, so only that path can find the port in
        // use.
        const TPortProblem problem = remoteProblem.isEmpty()
                                         ? DiagnosePort(TCtlLink::PathOf(m_Options.Device))
                                         : TPortProblem{TPortProblem::TKind::Other, remoteProblem, {}, {}};
        const bool inUse = problem.Kind == TPortProblem::TKind::InUse;
        if (inUse && std::chrono::steady_clock::now() < deadline) {
            // The waiting message is printed once; the retries every 200 ms are silent.
            if (!waiting)
                m_Output.Error(m_Options.Device + QStringLiteral(": %1; waiting up to %2 s")
                                                      .arg(problem.Message)
                                                      .arg(m_Options.Wait.count()));
            waiting = true;
            std::this_thread::sleep_for(PortRetry);
            continue;
        }
        // The --wait hint is added only for a port in use where no waiting was done, as when the
        // deadline had passed at the first try with --wait 0.
        m_Output.Error(m_Options.Device + QStringLiteral(": ") + problem.Message +
                       (inUse && !waiting ? QStringLiteral("; --wait SECONDS waits for it") : QString()));
        exitCode = ExitPortUnusable;
        return nullptr;
    }
}

std::unique_ptr<TCtlLink> TCtlContext::Connect(int& exitCode, const std::function<void(TCtlLink&)>& prepare)
{
    std::unique_ptr<TCtlLink> link = OpenPort(exitCode);
    if (!link)
        return nullptr;
    // m_Link is set before prepare and Search so that LinkLost, reached from Search on a silent
    // link, can tell a hang-up from silence.
    m_Link = link.get();
    if (prepare)
        prepare(*link);
    exitCode = Search(*link);
    if (exitCode == ExitDone)
        return link;
    m_Link = nullptr;
    return nullptr;
}

int TCtlContext::Search(TCtlLink& link)
{
    link.Begin();
    const TCtlLink::TState state = link.Finish();
    // A waiting loader given its image during the search, and the device not back: that is the news.
    if (state != TCtlLink::TState::Ready && link.UploadOutcome() &&
        link.UploadOutcome()->Result != UploadDone)
        return ReportUpload(Out(), m_Options.Device, link, std::nullopt);
    switch (state) {
    case TCtlLink::TState::Ready:
        RememberRate(link);
        return ExitDone;
    case TCtlLink::TState::LoaderWaiting:
        m_Output.Error(m_Options.Device +
                       QStringLiteral(": the device's loader waits for a firmware image, as a broken-off "
                                      "update leaves it; finish with: ") +
                       FinishCommand(m_Options.Device, QStringLiteral("IMAGE")));
        return ExitLoaderWaiting;
    case TCtlLink::TState::Interrupted:
        return StoppedBySignal(QStringLiteral("while the device was searched; nothing was changed"));
    // NotFound breaks out of the switch and ends in ExitNotFound. The message says whether only
    // the --rate rate was tried.
    case TCtlLink::TState::NotFound:
        m_Output.Error(m_Options.Device +
                       (m_Options.Rate != 0
                            ? QStringLiteral(": no Quorvan answers at %1 bit/s (without --rate "
                                             "every rate is tried)")
                                  .arg(m_Options.Rate)
                            : QStringLiteral(": no Quorvan answers at any rate")));
        break;
    case TCtlLink::TState::Silent:
        return LinkLost();
    }
    return ExitNotFound;
}

bool TCtlContext::TraceWritable()
{
    // Opened as the trace opens it (never blocking on a FIFO); a user who asked for a trace is told at
    // once when there will be none, rather than when the command has ended.
    const std::string path = TLinkConfig().TracePath;
    const TRegularFile trace(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (!trace.IsOpen())
        m_Output.Error(QStringLiteral("-D: %1 cannot be written in %2 (%3); no trace is kept")
                           .arg(QString::fromStdString(path), QDir::currentPath(), trace.ErrorText()));
    return trace.IsOpen();
}

int TCtlContext::NoDevice()
{
    m_Output.Error(QStringLiteral("no device is configured: give --device PORT, set VEXA_DEVICE, or set "
                                  "PORT in %1 (vexactl ports lists the serial ports)")
                       .arg(m_Options.SettingsFile));
    return ExitUsage;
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
    // A hang-up and plain silence both give ExitStoppedPartWay; only the advice differs.
    if (m_Link && m_Link->HungUp()) {
        m_Output.Error(m_Options.Device + QStringLiteral(": the port went away (adapter unplugged?); run the "
                                                         "same command again once it is back"));
        return ExitStoppedPartWay;
    }
    m_Output.Error(m_Options.Device +
                   QStringLiteral(": the device stopped answering part way; run the same command again to "
                                  "finish"));
    return ExitStoppedPartWay;
}

bool TCtlContext::Interrupted() const
{
    return TInterruptGuard::Interrupted();
}

int TCtlContext::StoppedBySignal(const QString& howFar)
{
    m_Output.Error(QStringLiteral("interrupted %1; run the same command again to finish").arg(howFar));
    return ExitStoppedPartWay;
}

void TCtlContext::RememberRate(const TCtlLink& link) const
{
    QString error;
    // Failing to store the rate only warns; the command still succeeds.
    if (!vexa::RememberRate(m_Options.Device, link.Rate(), error))
        m_Output.Error(error + QStringLiteral("; the next command searches the rate again"));
}

void TCtlContext::AwaitSettling() const
{
    std::this_thread::sleep_for(m_Options.Timing.DisplaySettle);
}

} // namespace vexa
