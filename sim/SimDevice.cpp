#include "SimDevice.h"

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace SimProtocol;

namespace {

constexpr size_t MaxRateDigits = 6;
constexpr size_t MaxVersionLength = 40;
constexpr size_t LongLineLength = 300;
constexpr std::string_view NulLine("\0\0\0", 3);
constexpr std::string_view LoaderTrail = "\r\n";

std::optional<uint32_t> ParseRate(std::string_view text)
{
    if (text.empty() || text.size() > MaxRateDigits || text[0] == '0')
        return std::nullopt;
    uint32_t rate = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        rate = rate * 10 + static_cast<uint32_t>(c - '0');
    }
    return rate;
}

bool Hits(uint32_t count, uint32_t on)
{
    return on != 0 && count == on;
}

bool HitsEvery(uint32_t count, uint32_t every)
{
    return every != 0 && count % every == 0;
}

} // namespace

TSimDevice::TSimDevice(TSimState state, uint32_t rate, TSimTiming timing, TSimFaults faults,
                       TChargeSim charge)
    : m_state(std::move(state)), m_store(m_state.Config, faults.Params, timing.LcdSettleMs),
      m_charge(std::move(charge)), m_timing(timing), m_faults(std::move(faults)), m_rate(rate)
{
    m_receiver.SetForcedNaks(m_faults.NakBlock, m_faults.NakTimes);
    if (m_state.LoaderWaiting)
        BreakOff(0);
}

std::string TSimDevice::VersionOf(const std::string& image)
{
    if (image.starts_with(ImageVersionTag)) {
        std::string version;
        for (size_t i = ImageVersionTag.size(); i < image.size() && version.size() < MaxVersionLength; ++i) {
            const auto c = static_cast<unsigned char>(image[i]);
            if (c < 0x20 || c >= 0x7F)
                break;
            version.push_back(static_cast<char>(c));
        }
        if (!version.empty())
            return version;
    }
    uint32_t hash = 2166136261u; // FNV-1a: a different image gives a different version line
    for (char c : image)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    char text[64];
    std::snprintf(text, sizeof text, "Quorvan Firmware #%08X (%zu)", hash, image.size());
    return text;
}

void TSimDevice::Feed(const std::string& bytes, int64_t nowMs)
{
    for (char c : bytes) {
        if (m_mode != TMode::Restarting)
            m_lastByteMs = nowMs;
        switch (m_mode) {
        case TMode::Command:
            FeedCommand(c, nowMs);
            break;
        case TMode::Question:
            if (c == LoaderYes) {
                EnterLoader(nowMs);
            } else {
                m_mode = TMode::Command;
                FeedCommand(c, nowMs);
            }
            break;
        case TMode::Loader:
            FeedLoader(static_cast<uint8_t>(c), nowMs);
            break;
        case TMode::Restarting:
            break;
        }
    }
}

// Only CR ends a line; LF and NUL are bytes of it like any other.
void TSimDevice::FeedCommand(char c, int64_t nowMs)
{
    if (c != Cr) {
        if (m_line.size() < EchoLimit)
            m_line.push_back(c);
        ++m_lineLength;
        return;
    }
    const std::string line = std::exchange(m_line, {});
    const size_t length = std::exchange(m_lineLength, 0);
    if (length == 0) {
        Send("\r");
        return;
    }
    if (length > MaxCommandLine) {
        Send(line);
        Send("\r");
        Answer(Error);
        return;
    }
    Execute(line, nowMs);
}

void TSimDevice::Send(std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (m_pendingDelayMs == 0 && !m_output.empty() && m_output.back().Rate == m_rate)
        m_output.back().Bytes.append(bytes);
    else
        m_output.push_back({std::string(bytes), m_rate, std::exchange(m_pendingDelayMs, 0)});
}

void TSimDevice::Pause(int64_t ms)
{
    m_pendingDelayMs += std::max<int64_t>(0, ms);
}

void TSimDevice::Answer(std::string_view line)
{
    if (std::exchange(m_answerDelayDue, false))
        Pause(m_faults.AnswerDelayMs);
    Send(LineEnd);
    if (std::exchange(m_splitDue, false) && !line.empty()) {
        const size_t half = (line.size() + 1) / 2;
        Send(line.substr(0, half));
        Pause(m_faults.Split.Ms);
        Send(line.substr(half));
    } else {
        Send(line);
    }
    Send(LineEnd);
}

void TSimDevice::Execute(const std::string& line, int64_t nowMs)
{
    // Only lines that look like commands are counted, so junk cleared by an empty line shifts nothing.
    const bool command = line.starts_with(At);
    const uint32_t n = command ? ++m_commandCount : 0;
    if (command && (Hits(n, m_faults.SilentOn) || HitsEvery(n, m_faults.SilentEvery)))
        return;

    Pause(m_timing.ThinkMs + m_faults.EchoDelayMs);
    if (Hits(n, m_faults.Late.On))
        Pause(m_faults.Late.Ms);
    if (command && HitsEvery(n, m_faults.NulLineEvery)) {
        Send(NulLine);
        Send(LineEnd);
    }
    if (Hits(n, m_faults.LongLineOn))
        Send(std::string(LongLineLength, '#') + std::string(LineEnd));
    m_splitDue = Hits(n, m_faults.Split.On);
    m_answerDelayDue = true;
    Send(line);
    Send("\r");

    std::string_view info;
    if (line == Identify)
        info = m_state.Firmware;
    else if (line == Info)
        info = InfoLine;
    else if (line == Model)
        info = ModelLine;
    else if (line == BChannels)
        info = BChannelLine;
    else if (line == DChannel)
        info = DChannelLine;
    if (!info.empty()) {
        Answer(info);
        Answer(Ok);
    } else if (line == At || line == StartCommand) {
        Answer(Ok);
    } else if (line.starts_with(ParamCommand) && line.size() > ParamCommand.size() && line.back() == '"') {
        ExecuteParam(line.substr(ParamCommand.size(), line.size() - ParamCommand.size() - 1), nowMs);
    } else if (line == FactoryReset) {
        Answer(Ok);
        m_state.Config = TSimConfig::Factory();
        m_store.Forget();
        m_stateChanged = true;
        Restart(ResetRate, nowMs);
    } else if (line.starts_with(RateCommand)) {
        Answer(RateChange(std::string_view(line).substr(RateCommand.size()), nowMs) ? Ok : Error);
    } else if (line == LoaderCommand) {
        if (m_faults.UploadLocked) {
            Answer(LoaderLocked);
            Answer(Error);
        } else {
            Answer(m_faults.QuestionLower ? LoaderQuestionLower : LoaderQuestion);
            m_mode = TMode::Question;
            m_questionMs = nowMs;
        }
    } else {
        Answer(Error);
    }
    m_splitDue = false;
    m_answerDelayDue = false;
}

void TSimDevice::ExecuteParam(const std::string& operand, int64_t nowMs)
{
    const std::string key = m_store.KeyOf(operand);
    if (operand.find('"') != std::string::npos || m_faults.ErrorFor.contains(key)) {
        Answer(Error);
        return;
    }
    bool changed = false;
    const std::optional<std::string> reply = m_store.Handle(operand, nowMs, &changed);
    m_stateChanged |= changed;
    if (!reply) {
        Answer(Error);
        return;
    }
    if (m_faults.NearMiss) {
        Answer("ok");
        Answer(key + (operand.ends_with('?') ? ":1" : "?:1"));
        Answer("?x");
    }
    if (m_faults.OkFirst)
        Answer(Ok);
    Answer(*reply);
    if (!m_faults.OkFirst)
        Answer(Ok);
}

bool TSimDevice::RateChange(std::string_view digits, int64_t nowMs)
{
    const std::optional<uint32_t> rate = ParseRate(digits);
    if (!rate || !IsRate(*rate))
        return false;
    m_nextRate = *rate;
    m_nextRateMs = nowMs + m_timing.RateSwitchMs;
    return true;
}

void TSimDevice::LoaderSend(uint8_t byte)
{
    Send(std::string(1, static_cast<char>(byte)));
    if (m_faults.LoaderTrailing)
        Send(LoaderTrail);
}

void TSimDevice::EnterLoader(int64_t nowMs)
{
    m_mode = TMode::Loader;
    m_receiver.Reset();
    m_brokenOff = false;
    m_state.ReturnRate = m_rate;
    // From "Y" on the flash is being erased: a break leaves only the loader.
    m_state.LoaderWaiting = true;
    m_stateChanged = true;
    m_nextNakMs = m_faults.NoStartNak ? -1 : nowMs;
    TickLoader(nowMs);
}

void TSimDevice::FeedLoader(uint8_t byte, int64_t nowMs)
{
    if (m_loaderMute)
        return;
    if (const uint8_t reply = m_receiver.Feed(byte)) {
        if (m_receiver.State() != TXmodemReceiver::TState::Done)
            LoaderSend(reply);
        else if (m_faults.EotAnswer != TEotAnswer::None)
            LoaderSend(m_faults.EotAnswer == TEotAnswer::Ack ? Ack : Nak);
    }
    if (m_faults.StopAfterBlock != 0 && m_receiver.BlocksAccepted() >= m_faults.StopAfterBlock) {
        m_faults.StopAfterBlock = 0;
        m_loaderMute = true;
    }
    switch (m_receiver.State()) {
    case TXmodemReceiver::TState::Done:
        m_newImage = m_receiver.Image();
        m_state.Firmware = VersionOf(*m_newImage);
        m_state.LoaderWaiting = false;
        m_stateChanged = true;
        Restart(m_state.ReturnRate, nowMs);
        break;
    case TXmodemReceiver::TState::Cancelled:
        BreakOff(nowMs);
        break;
    default:
        break;
    }
}

void TSimDevice::BreakOff(int64_t nowMs)
{
    m_mode = TMode::Loader;
    m_receiver.Reset();
    m_loaderMute = false;
    m_brokenOff = true;
    m_rate = LoaderRate;
    m_nextNakMs = nowMs;
    m_lastByteMs = nowMs;
    if (!m_state.LoaderWaiting) {
        m_state.LoaderWaiting = true;
        m_stateChanged = true;
    }
}

// A loader already left waiting stays so until a transfer begins again.
bool TSimDevice::BreakOffPossible() const
{
    return !m_brokenOff || m_receiver.Started();
}

void TSimDevice::Restart(uint32_t rateAfter, int64_t nowMs)
{
    m_mode = TMode::Restarting;
    m_line.clear();
    m_lineLength = 0;
    m_nextRate = 0;
    m_rateAfterRestart = rateAfter;
    m_restartEndMs = nowMs + (m_faults.SlowRestartMs > 0 ? m_faults.SlowRestartMs : m_timing.RestartMs);
}

void TSimDevice::TickLoader(int64_t nowMs)
{
    if (m_receiver.InFrame() && !m_loaderMute && nowMs - m_lastByteMs >= m_timing.FrameTimeoutMs) {
        LoaderSend(m_receiver.Quiet());
        if (m_nextNakMs >= 0)
            m_nextNakMs = nowMs + m_timing.NakIntervalMs;
    }
    if (BreakOffPossible() && nowMs - m_lastByteMs >= m_timing.LoaderTimeoutMs)
        BreakOff(nowMs);
    if (!m_receiver.Started() && !m_receiver.InFrame() && m_nextNakMs >= 0 && nowMs >= m_nextNakMs) {
        if (m_faults.LoaderJunk)
            Send(std::string(1, LoaderJunk));
        LoaderSend(Nak);
        m_nextNakMs = nowMs + m_timing.NakIntervalMs;
    }
}

void TSimDevice::Tick(int64_t nowMs)
{
    if (m_charge.Advance(m_state.Config, nowMs))
        m_stateChanged = true;
    if (m_store.Settle(nowMs))
        m_stateChanged = true;
    if (m_nextRate != 0 && nowMs >= m_nextRateMs)
        m_rate = std::exchange(m_nextRate, 0);
    if (m_mode == TMode::Restarting && nowMs >= m_restartEndMs) {
        m_mode = TMode::Command;
        m_rate = m_rateAfterRestart;
        m_lastByteMs = nowMs;
        if (!m_faults.StartupLine.empty())
            Answer(m_faults.StartupLine);
    }
    if (m_mode == TMode::Question && nowMs - m_questionMs >= m_timing.LoaderTimeoutMs)
        m_mode = TMode::Command;
    if (m_mode == TMode::Command && m_line.empty() && m_lineLength == 0 && m_faults.CallEveryMs > 0 &&
        nowMs - m_lastByteMs >= m_faults.CallEveryMs) {
        Answer(CallLine);
        m_lastByteMs = nowMs;
    }
    if (m_mode == TMode::Loader)
        TickLoader(nowMs);
}

int64_t TSimDevice::NextDeadline() const
{
    int64_t next = m_charge.NextCallMs();
    auto consider = [&next](int64_t t) {
        if (t >= 0)
            next = next < 0 ? t : std::min(next, t);
    };
    consider(m_store.SettleDueMs());
    if (m_nextRate != 0)
        consider(m_nextRateMs);
    switch (m_mode) {
    case TMode::Restarting:
        consider(m_restartEndMs);
        break;
    case TMode::Question:
        consider(m_questionMs + m_timing.LoaderTimeoutMs);
        break;
    case TMode::Command:
        if (m_faults.CallEveryMs > 0 && m_lineLength == 0)
            consider(m_lastByteMs + m_faults.CallEveryMs);
        break;
    case TMode::Loader:
        if (m_receiver.InFrame() && !m_loaderMute)
            consider(m_lastByteMs + m_timing.FrameTimeoutMs);
        if (BreakOffPossible())
            consider(m_lastByteMs + m_timing.LoaderTimeoutMs);
        if (!m_receiver.Started() && !m_receiver.InFrame())
            consider(m_nextNakMs);
        break;
    }
    return next;
}

std::vector<TOutChunk> TSimDevice::TakeOutput()
{
    return std::exchange(m_output, {});
}

bool TSimDevice::TakeStateChanged()
{
    return std::exchange(m_stateChanged, false);
}

std::optional<std::string> TSimDevice::TakeNewImage()
{
    return std::exchange(m_newImage, std::nullopt);
}
