#include "link/VexaComm.h"

#include <QObject>
#include <algorithm>
#include <charconv>
#include <climits>

#include "link/Cp850.h"
#include "link/DeviceSettings.h"
#include "link/FirmwareImage.h"
#include "link/FirmwareTransfer.h"
#include "link/LineFormat.h"
#include "link/MakePort.h"
#include "link/ParamTable.h"
#include "link/RequestText.h"
#include "link/XmodemFrame.h"

namespace vexa {

namespace {

constexpr std::size_t WorkerStack = 64 * 1024;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer builds need far more stack per frame than the worker's real budget.
constexpr std::size_t StackScale = 16;
#else
constexpr std::size_t StackScale = 1;
#endif
constexpr std::string_view UnnamedSender = "???";
constexpr std::size_t RateDigitsAt = CommandText(TagRateChange).size(); // then the rate
constexpr std::size_t RateDigits = 6;
const std::string PlainAt(CommandText(TagAt));

// Window thread only.
std::string SenderName(const QObject* sender)
{
    if (!sender || sender->objectName().isEmpty())
        return std::string(UnnamedSender);
    return ToCp850(sender->objectName()).value_or(std::string(UnnamedSender));
}

uint32_t RateInCommand(const std::string& command)
{
    const std::string digits = command.substr(std::min(RateDigitsAt, command.size()), RateDigits);
    uint32_t rate = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rate);
    return rate;
}

} // namespace

std::unique_ptr<TVexaComm> TVexaComm::Create(const TLinkConfig& config, TMessageSink& sink,
                                             std::string* problem)
{
    std::unique_ptr<TVexaComm> link(new TVexaComm(config, sink));
    if (!link->m_Port->Open(config.DevicePath)) {
        if (problem)
            *problem = link->m_Port->Problem();
        return nullptr;
    }
    link->m_Rates = ComputeRateRange(link->m_Port->MinRate(), link->m_Port->MaxRate());
    if (!link->StartWorker())
        return nullptr;
    return link;
}

TVexaComm::TVexaComm(const TLinkConfig& config, TMessageSink& sink)
    : m_Timing(config.Timing), m_FirstRate(config.FirstRate), m_FirstRateOnly(config.FirstRateOnly),
      m_Sink(sink),
      m_Port(MakePort(config.DevicePath, config.Timing.ReadTimeout, config.Timing.WriteTimeout)),
      m_Trace(config.TraceEnabled, config.TracePath)
{
    m_Port->SetHangUpEndsWait(config.HangUpEndsWait);
}

TVexaComm::~TVexaComm()
{
    if (m_WorkerStarted) {
        m_ResumeEvent.Stop();
        m_Queue.RequestEvent.Stop();
        m_AnswerEvent.Stop();
        m_Halt.Stop();
        m_Port->Interrupt();
        pthread_join(m_Worker, nullptr);
    }
}

bool TVexaComm::StartWorker()
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, std::max<std::size_t>(WorkerStack * StackScale, PTHREAD_STACK_MIN));
    // The worker serves the line promptly while the window is busy, at the lowest real-time priority:
    // above every normal thread, below every other real-time one, so a busy stretch never holds a core
    // against the system. Without the right to real-time scheduling the system refuses, and the worker
    // runs at normal priority.
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_attr_setschedparam(&attr, &param);
    int result = pthread_create(&m_Worker, &attr, &TVexaComm::WorkerMain, this);
    if (result != 0) {
        pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
        result = pthread_create(&m_Worker, &attr, &TVexaComm::WorkerMain, this);
    }
    pthread_attr_destroy(&attr);
    m_WorkerStarted = result == 0;
    return m_WorkerStarted;
}

void* TVexaComm::WorkerMain(void* self)
{
    auto* link = static_cast<TVexaComm*>(self);
    try {
        link->m_ResumeEvent.Wait();
        link->Execute();
    } catch (const TLinkStopped&) {
        link->m_Trace.Close();
    }
    return nullptr;
}

void TVexaComm::Resume()
{
    m_ResumeEvent.Post();
}

bool TVexaComm::ReadParam(QObject* sender, int32_t tag, const std::string& arg)
{
    return QueueRequest(sender, ReadParamText(tag, arg), tag);
}

bool TVexaComm::WriteParam(QObject* sender, int32_t tag, const std::string& arg, const std::string& value)
{
    return QueueRequest(sender, WriteParamText(tag, arg, value), tag);
}

bool TVexaComm::SwitchParam(QObject* sender, int32_t tag, const std::string& arg, const std::string& value)
{
    return QueueRequest(sender, SwitchParamText(tag, arg, value), tag);
}

void TVexaComm::SendCommand(QObject* sender, int32_t tag, const std::string& arg)
{
    QueueRequest(sender, SendCommandText(tag, arg), tag);
}

bool TVexaComm::QueueRequest(QObject* sender, const std::optional<TRequestText>& text, int32_t tag)
{
    if (!text)
        return false;
    auto request = std::make_unique<TRequest>();
    request->Command = text->Command.substr(0, MaxLineLength);
    request->Prefix = text->Prefix.substr(0, MaxLineLength);
    request->Kind = text->Kind;
    request->Refused = text->Refused;
    request->Sender = sender;
    // Here, on the sender's own thread: the worker never touches a window object.
    request->SenderName = SenderName(sender);
    request->ParamTag = tag;
    m_Queue.QueueRequest(std::move(request));
    return true;
}

void TVexaComm::Sleep(std::chrono::milliseconds duration)
{
    m_Halt.WaitFor(duration);
}

void TVexaComm::Execute()
{
    if (m_Trace.Enabled()) {
        m_Trace.Open();
        m_Trace.WriteHeader();
    }
    Post(TLampMsg{LampOn});
    const bool answered = TryFirstRate();
    if (!answered && !m_FirstRateOnly && CheckWaitingLoader())
        Upload({});
    if (!answered && (m_FirstRateOnly || !SearchRate())) {
        Post(TLampMsg{LampOff});
        m_Trace.WriteLine({});
        m_Trace.Close();
        Post(TLinkErrorMsg{TLinkError::NotFound});
        // The window ends the program; this worker is never needed again.
        m_Halt.Wait();
    }
    Post(TLampMsg{LampOff});
    m_Trace.WriteLine({});
    m_Trace.Close();

    for (;;) {
        m_Queue.RequestEvent.Wait();
        TRequest& request = *m_Queue.Head();
        Post(TLampMsg{LampOn});
        if (request.Refused)
            RefuseRequest(request);
        else
            PerformRequest(request);
        m_Trace.WriteLine({});
        m_Trace.Close();
        Post(TLampMsg{LampOff});
    }
}

// One "AT" at the likely rate, and its answer awaited only as long as the search would wait for it.
bool TVexaComm::TryFirstRate()
{
    if (m_FirstRate == 0)
        return false;
    SetLineMode({.Flush = true});
    SetRate(m_FirstRate);
    Post(TBaudRateMsg{m_FirstRate});
    Sleep(m_Timing.RateSettle);
    SetLineMode({.Wait = true, .Flush = true});
    SendLine(PlainAt);
    const auto deadline = std::chrono::steady_clock::now() + m_Timing.SearchWait(m_FirstRate);
    std::string seen;
    char buffer[SearchReadChunk];
    while (seen.find(SearchReply) == std::string::npos) {
        const std::size_t count = m_Port->Read(buffer, sizeof buffer, deadline);
        if (count == 0)
            return false;
        seen.append(buffer, count);
    }
    SetLineMode({.Wait = true, .Cts = true});
    return true;
}

bool TVexaComm::SearchRate()
{
    SetLineMode({.Flush = true});
    for (uint32_t i = m_Rates.MaxRateIndex; i >= m_Rates.MinRateIndex; --i) {
        const uint32_t rate = RateTable[i];
        SetRate(rate);
        Post(TBaudRateMsg{rate});
        Sleep(m_Timing.RateSettle);
        SendLine({});
        Sleep(m_Timing.SearchWait(rate));
        SendLine(PlainAt);
        Sleep(m_Timing.SearchWait(rate));
        char buffer[SearchReadChunk];
        const std::size_t count = m_Port->Read(buffer, sizeof buffer);
        const std::string_view text(buffer, std::find(buffer, buffer + count, '\0') - buffer);
        if (text.find(SearchReply) != std::string_view::npos) {
            SetLineMode({.Wait = true, .Cts = true});
            return true;
        }
    }
    return false;
}

// A request whose line would be unsafe or too long for the device was marked refused when it was
// queued. It keeps its place in the queue, so later requests stay in order, but nothing is sent: it
// completes with the device's own refusal form "?", which makes the window read the value back.
void TVexaComm::RefuseRequest(TRequest& request)
{
    m_Trace.Open();
    m_Trace.WriteLine(request.SenderName);
    m_Trace.WriteLine("! Refused");
    request.Answer = RefusedAnswer;
    m_IgnoreChosen = false;
    CompleteRequest();
}

void TVexaComm::PerformRequest(TRequest& request)
{
    Sleep(m_Timing.RequestDelay);
    m_Trace.Open();
    m_Trace.WriteLine(request.SenderName);
    // Every line of a code word request may carry the code word, whatever shape the device gives it.
    m_Trace.MaskLines(request.ParamTag == CodeWordTag);
    SetLineMode({.Wait = true, .Cts = true, .Flush = true});
    // The loader is asked only once its image is in memory: a file that cannot be sent leaves the
    // device in command mode.
    if (request.ParamTag != TagUpload)
        SendLine(request.Command);
    Dispatch(request);
    m_Match = {};
    m_IgnoreChosen = false;
    m_Lines.Reset();
    // A device that chatters complete lines without ever answering must not hold the request for good:
    // its whole answer is due within the silence time.
    m_AnswerDeadline = std::chrono::steady_clock::now() + m_Timing.ReadTimeout;
    while (!m_Match.Complete()) {
        ReadLine();
        if (m_IgnoreChosen)
            m_Match = {true, true};
        else
            MatchLine(m_Lines.CurLine(), m_Lines.PrevLine(), request, m_Match);
    }
    m_Trace.MaskLines(false);
    CompleteRequest();
}

void TVexaComm::Dispatch(const TRequest& request)
{
    switch (request.ParamTag) {
    case TagReset:
        RestartWait(m_Timing.RestartSeconds);
        SelectRate(RestartRate);
        SendLine(PlainAt);
        break;
    case TagRateChange:
        SelectRate(RateInCommand(request.Command));
        SendLine(PlainAt);
        break;
    case TagUpload:
        Upload(request.Command);
        SendLine(PlainAt);
        break;
    default:
        break;
    }
}

void TVexaComm::SendLine(const std::string& text)
{
    m_Port->Write(text + LineEnd);
    m_Trace.WriteLine("> " + text);
    m_LastCommand = text;
}

void TVexaComm::ReadLine()
{
    m_Lines.BeginLine();
    // Silence is a request left unanswered, not merely a time without a byte: a loader left waiting by
    // a broken transfer sends NAK for ever, with or without line ends.
    for (;;) {
        if (m_Lines.Exhausted()) {
            char buffer[ReadChunk];
            const std::size_t count = m_Port->Read(buffer, sizeof buffer, m_AnswerDeadline);
            if (count == 0) {
                if (SilenceDialogue() == TSilence::Ignore)
                    return;
                continue;
            }
            m_Lines.Fill(buffer, count);
        }
        if (m_Lines.Assemble())
            break;
    }
    m_Trace.WriteLine("< " + m_Lines.CurLine());
}

TVexaComm::TSilence TVexaComm::SilenceDialogue()
{
    Post(TLampMsg{LampOff});
    m_Trace.WriteLine("! Timeout");
    m_Trace.Close();
    m_AnswerEvent.Reset();
    Post(TLinkErrorMsg{m_Port->ReadFailed() ? TLinkError::HangUp : TLinkError::Silence,
                       m_Queue.Head()->Sender});
    m_AnswerEvent.Wait();
    Post(TLampMsg{LampOn});
    m_Trace.Open();
    const bool ignore = m_IgnoreChosen;
    // A pulled and re-plugged USB adapter is a new device node: Retry opens it again.
    if (!ignore && m_Port->ReadFailed())
        m_Port->Reopen();
    SetLineMode({.Wait = true, .Cts = true, .Flush = true});
    if (ignore) {
        m_Trace.WriteLine("! Ignore");
        return TSilence::Ignore;
    }
    m_Trace.WriteLine("! Retry");
    SendLine(m_LastCommand);
    m_Match = {};
    m_AnswerDeadline = std::chrono::steady_clock::now() + m_Timing.ReadTimeout;
    return TSilence::Retry;
}

void TVexaComm::CompleteRequest()
{
    std::unique_ptr<TRequest> request = m_Queue.CompleteRequest();
    if (m_IgnoreChosen)
        return;
    Post(TRequestDoneMsg{std::move(request)});
}

void TVexaComm::SetLineMode(TLineMode mode)
{
    m_Port->SetHandshake(mode.Cts);
    if (mode.Flush || !mode.Wait)
        m_Port->SetWaitMode(false);
    if (mode.Flush) {
        // A line that never stops sending would hold the worker here for good: the flush has a budget.
        const auto end = std::chrono::steady_clock::now() + m_Timing.FlushBudget;
        char buffer[ReadChunk];
        for (std::size_t count; (count = m_Port->Read(buffer, sizeof buffer)) > 0;) {
            m_Lines.Drop(buffer, count);
            if (std::chrono::steady_clock::now() >= end)
                break;
        }
    }
    if (mode.Wait)
        m_Port->SetWaitMode(true);
}

void TVexaComm::SetRate(uint32_t rate)
{
    m_Port->SetRate(rate);
    m_Trace.WriteLine("* " + std::to_string(rate));
}

void TVexaComm::SelectRate(uint32_t rate)
{
    Sleep(m_Timing.RateSettle);
    const uint32_t selected = RateTable[SelectRateIndex(rate, m_Rates)];
    SetRate(selected);
    Sleep(m_Timing.RateSettle);
    SetLineMode({.Wait = true, .Cts = true, .Flush = true});
    Post(TBaudRateMsg{selected});
}

void TVexaComm::SetFirmwareFile(const std::string& path)
{
    std::lock_guard lock(m_FirmwareMutex);
    m_FirmwareFile = path;
}

std::string TVexaComm::FirmwareFile()
{
    std::lock_guard lock(m_FirmwareMutex);
    return m_FirmwareFile;
}

bool TVexaComm::CheckWaitingLoader()
{
    SelectRate(WaitingLoaderRate);
    Sleep(m_Timing.LoaderAnswerDelay);
    SetLineMode({.Cts = true});
    char first = 0;
    const std::size_t count = m_Port->Read(&first, 1);
    SetLineMode({.Wait = true, .Cts = true, .Flush = true});
    if (count == 0 || first != Nak)
        return false;
    Post(TLampMsg{LampOff});
    m_AnswerEvent.Reset();
    Post(TFirmFileMsg{});
    m_AnswerEvent.Wait();
    Post(TLampMsg{LampOn});
    return true;
}

void TVexaComm::Upload(const std::string& loaderCommand)
{
    TUploadOutcome end{UploadFileFault};
    {
        std::variant<std::string, TImageFault> image = LoadImage(FirmwareFile());
        if (const std::string* bytes = std::get_if<std::string>(&image)) {
            Post(TLampMsg{LampRed});
            m_Uploading = true;
            // A waiting loader has sent NAK all the while the image was chosen: the next one counts.
            if (loaderCommand.empty())
                SetLineMode({.Wait = true, .Cts = true, .Flush = true});
            TFirmwareTransfer transfer(
                *m_Port, m_Trace, m_Timing, [this](auto duration) { Sleep(duration); }, m_Sink);
            end = transfer.Send(*bytes, loaderCommand);
        } else {
            end.Fault = std::get<TImageFault>(image);
        }
    } // the image is released here, before the restart wait, on every path
    // Once the loader was asked for the image, the device restarts whatever came of it.
    if (end.Result != UploadFileFault && end.Result != UploadDeclined)
        RestartWait(m_Timing.RestartSeconds);
    m_Uploading = false;
    Post(TLampMsg{LampGreen});
    Post(TFirmResultMsg{end});
}

void TVexaComm::RestartWait(int seconds)
{
    Post(TLampMsg{LampOff});
    Post(TFirmProgressMsg{FirmRestart, 0});
    const int steps = 4 * seconds;
    for (int i = 1; i <= steps; ++i) {
        Sleep(m_Timing.RestartStep);
        Post(TFirmProgressMsg{FirmBarOnly, i * 100 / steps});
    }
    Post(TLampMsg{LampOn});
}

} // namespace vexa
