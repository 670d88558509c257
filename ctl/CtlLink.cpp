/*
 * Drives a device link synchronously for vexactl. Each request goes to the TVexaComm worker, and
 * Await blocks on the queue that the worker fills through Post under m_Mutex, until a request's
 * answer arrives. Other messages met on the way update the rate, the firmware transfer and the
 * link state. Once the state leaves Ready, every later Await returns nothing at once. Begin queues
 * the version and model requests, and Finish collects both answers in that order. A signal breaks
 * off a wait only during the version answer (when no upload runs) or during a firmware transfer.
 */
#include "ctl/CtlLink.h"

#include "ctl/Interrupt.h"
#include "link/Cp850.h"
#include "link/ParamTable.h"
#include "link/VexaComm.h"
#include "startup/PortName.h"

namespace vexa {

std::unique_ptr<TCtlLink> TCtlLink::Open(const QString& portName, bool trace, const TLinkTiming& timing,
                                         uint32_t firstRate, bool firstRateOnly, QString* problem)
{
    std::unique_ptr<TCtlLink> link(new TCtlLink);
    link->m_Trace = trace;
    TLinkConfig config;
    config.DevicePath = PathOf(portName).toStdString();
    config.TraceEnabled = &link->m_Trace;
    config.Timing = timing;
    config.FirstRate = firstRate;
    config.FirstRateOnly = firstRateOnly;
    config.HangUpEndsWait = true;
    std::string why;
    link->m_Link = TVexaComm::Create(config, *link, &why);
    if (!link->m_Link) {
        if (problem)
            *problem = QString::fromStdString(why);
        return nullptr;
    }
    return link;
}

QString TCtlLink::PathOf(const QString& portName)
{
    return DevicePath(NormalizePortName(portName));
}

TCtlLink::~TCtlLink() = default;

void TCtlLink::Begin()
{
    m_Link->SendCommand(nullptr, TagVersion, "");
    m_Link->SendCommand(nullptr, TagModel, "");
    m_Link->Resume();
}

TCtlLink::TState TCtlLink::Finish()
{
    m_Searching = true;
    // Only the version wait has m_Searching set. If it fails, the state is no longer Ready, so the
    // model wait returns nothing at once.
    if (const std::optional<std::string> version = Await())
        m_Firmware = FromCp850(*version);
    m_Searching = false;
    if (const std::optional<std::string> model = Await())
        m_Model = FromCp850(*model);
    return m_State;
}

std::optional<std::string> TCtlLink::Read(int32_t tag, const std::string& arg)
{
    if (!m_Link)
        return std::nullopt;
    m_Link->ReadParam(nullptr, tag, arg);
    return Await();
}

std::optional<std::string> TCtlLink::Write(int32_t tag, const std::string& arg, const std::string& value)
{
    if (!m_Link)
        return std::nullopt;
    m_Link->WriteParam(nullptr, tag, arg, value);
    return Await();
}

std::optional<std::string> TCtlLink::Switch(int32_t tag, const std::string& arg, const std::string& value)
{
    if (!m_Link)
        return std::nullopt;
    m_Link->SwitchParam(nullptr, tag, arg, value);
    return Await();
}

std::optional<std::string> TCtlLink::Command(int32_t tag, const std::string& arg)
{
    if (!m_Link)
        return std::nullopt;
    m_Link->SendCommand(nullptr, tag, arg);
    return Await();
}

uint32_t TCtlLink::MaxRate() const
{
    return RateTable[m_Link->MaxRateIndex()];
}

void TCtlLink::SetFirmwareFile(const std::string& path)
{
    m_FirmwareFile = path;
    m_Link->SetFirmwareFile(path);
}

void TCtlLink::Post(TLinkMessage message)
{
    std::lock_guard lock(m_Mutex);
    m_Messages.push_back(std::move(message));
    m_Arrived.notify_one();
}

bool TCtlLink::Interruptible() const
{
    return (m_Searching && !m_Link->Uploading()) || m_Transferring;
}

std::optional<TLinkMessage> TCtlLink::Take()
{
    // The signal handler cannot wake the wait: it is looked at a few times a second.
    constexpr std::chrono::milliseconds SignalCheck{50};
    std::unique_lock lock(m_Mutex);
    // The check comes before each wait, so a signal already pending returns at once; otherwise it
    // is seen within 50 ms.
    do
        if (TInterruptGuard::Interrupted() && Interruptible())
            return std::nullopt;
    while (!m_Arrived.wait_for(lock, SignalCheck, [this] { return !m_Messages.empty(); }));
    TLinkMessage message = std::move(m_Messages.front());
    m_Messages.pop_front();
    return message;
}

std::optional<std::string> TCtlLink::Await()
{
    // Messages that are not an answer are handled and the loop goes on. The first request-done
    // message ends it and is taken as the answer to the request just sent.
    while (m_State == TState::Ready) {
        std::optional<TLinkMessage> taken = Take();
        if (!taken) {
            // Stopping the worker between blocks leaves the loader waiting for the image again.
            if (m_Transferring) {
                // m_BlocksTaken counts the progress messages since the transfer phase began.
                // Resetting m_Link also makes later Read, Write, Switch and Command return
                // nothing.
                m_UploadOutcome = TUploadOutcome{UploadBroken, m_BlocksTaken};
                m_Link.reset();
            }
            m_State = TState::Interrupted;
            break;
        }
        if (const auto* done = std::get_if<TRequestDoneMsg>(&*taken))
            return done->Request->Answer;
        std::visit(TOverloaded{
                       [](const TRequestDoneMsg&) {},
                       [this](const TBaudRateMsg& rate) { m_Rate = rate.Rate; },
                       [this](const TFirmProgressMsg& progress) { Progressed(progress); },
                       [this](const TFirmResultMsg& result) {
                           m_Transferring = false;
                           m_UploadOutcome = result.Outcome;
                       },
                       [this](const TFirmFileMsg&) {
                           // Without an image the loader keeps waiting: the worker stays blocked until
                           // the link ends.
                           if (m_FirmwareFile.empty())
                               m_State = TState::LoaderWaiting;
                           else
                               m_Link->Continue();
                       },
                       [this](const TLinkErrorMsg& error) { LinkError(error.Error); },
                       [](const TLampMsg&) {},
                   },
                   *taken);
    }
    return std::nullopt;
}

void TCtlLink::Progressed(const TFirmProgressMsg& progress)
{
    // Entering the transfer or restart phase resets the block count, and each later progress
    // message in a transfer counts one block. Restart ends the transfer, so a signal can no longer
    // break it off.
    if (progress.Phase == FirmTransfer || progress.Phase == FirmRestart) {
        m_Transferring = progress.Phase == FirmTransfer;
        m_BlocksTaken = 0;
    } else if (m_Transferring) {
        ++m_BlocksTaken;
    }
    if (m_Progress)
        m_Progress(progress.Phase, progress.Percent);
}

void TCtlLink::LinkError(TLinkError error)
{
    // NotFound leaves the worker as it is. For any other error, HangUp is remembered for
    // LinkLost's message.
    if (error == TLinkError::NotFound) {
        m_State = TState::NotFound;
        return;
    }
    // Nobody is there to choose Retry: the request is dropped, and the caller stops.
    m_HungUp = error == TLinkError::HangUp;
    m_Link->SetIgnoreChosen(true);
    m_Link->Continue();
    m_State = TState::Silent;
}

} // namespace vexa
