/*
 * The simulated device as a state machine driven from outside: Feed hands it received bytes, Tick
 * hands it the time, NextDeadline says when Tick next has work, and TakeOutput, TakeStateChanged
 * and TakeNewImage drain what it produced. It moves between command, question, loader and
 * restarting modes. Output is gathered as chunks, each tagged with the rate it is sent at and a
 * delay built up by Pause. Parameter commands go to m_Store, which works on m_State.Config, the
 * same configuration that factory reset and charging change.
 */
#include "sim/SimDevice.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace quorvansim {

using namespace SimProtocol;

namespace {

// Six digits at most keeps the parsed value far below the uint32_t limit (999999 at most).
constexpr size_t MaxRateDigits = 6;
constexpr size_t MaxVersionLength = 40;
constexpr size_t LongLineLength = 300;
// Built with an explicit length, since a plain literal would end at its first NUL.
constexpr std::string_view NulLine("\0\0\0", 3);
constexpr std::string_view LoaderTrail = "\r\n";

// Digits only, with no leading zero: "19200" gives 19200, while "", "09600" and "96a0" give
// nothing; whether the rate is supported is checked later by IsRate.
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

// A zero setting switches the fault off; otherwise it fires once, on exactly that count.
bool Hits(uint32_t count, uint32_t on)
{
    return on != 0 && count == on;
}

// A zero setting switches the fault off; every 3 fires at 3, 6, 9 and so on, but also at count 0,
// so callers pass only real command counts.
bool HitsEvery(uint32_t count, uint32_t every)
{
    return every != 0 && count % every == 0;
}

} // namespace

TSimDevice::TSimDevice(TSimState state, uint32_t rate, TSimTiming timing, TSimFaults faults,
                       TChargeSim charge)
    : m_State(std::move(state)), m_Store(m_State.Config, faults.Params, timing.LcdSettleMs),
      m_Charge(std::move(charge)), m_Timing(timing), m_Faults(std::move(faults)), m_Rate(rate)
{
    // The device starts broken off in the loader, at the loader rate, when the saved state says a
    // transfer was left unfinished.
    m_Receiver.SetForcedNaks(m_Faults.NakBlock, m_Faults.NakTimes);
    if (m_State.LoaderWaiting)
        BreakOff(0);
}

std::string TSimDevice::VersionOf(const std::string& image)
{
    // A tagged image gives the printable ASCII after the tag, up to 40 characters, stopping at the
    // first control or non-ASCII byte; an untagged image, or a tag with nothing printable after
    // it, falls back to a hash plus the size.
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
        // Bytes that arrive during a restart are dropped and do not count as activity, so timeouts
        // run from the restart's end.
        if (m_Mode != TMode::Restarting)
            m_LastByteMs = nowMs;
        switch (m_Mode) {
        case TMode::Command:
            FeedCommand(c, nowMs);
            break;
        case TMode::Question:
            if (c == LoaderYes) {
                EnterLoader(nowMs);
            } else {
                // Any byte but the yes answer leaves the question and is handled as the first byte
                // of a new command line.
                m_Mode = TMode::Command;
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
        // Bytes past EchoLimit are counted but not kept, so an overlong line is still recognised
        // by its full length.
        if (m_Line.size() < EchoLimit)
            m_Line.push_back(c);
        ++m_LineLength;
        return;
    }
    const std::string line = std::exchange(m_Line, {});
    const size_t length = std::exchange(m_LineLength, 0);
    if (length == 0) {
        // An empty line only echoes CR and is not counted as a command.
        Send("\r");
        return;
    }
    if (length > MaxCommandLine) {
        // An overlong line echoes only its stored part, then answers ERROR without being executed.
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
    // A chunk is extended only when no delay is pending and the rate is unchanged; otherwise a new
    // chunk carries the delay built up so far, and that delay is reset.
    if (m_PendingDelayMs == 0 && !m_Output.empty() && m_Output.back().Rate == m_Rate)
        m_Output.back().Bytes.append(bytes);
    else
        m_Output.push_back({std::string(bytes), m_Rate, std::exchange(m_PendingDelayMs, 0)});
}

void TSimDevice::Pause(int64_t ms)
{
    // Delays add up until the next Send; negative values count as zero.
    m_PendingDelayMs += std::max<int64_t>(0, ms);
}

void TSimDevice::Answer(std::string_view line)
{
    // The answer delay is applied once per command, before the first answer line only.
    if (std::exchange(m_AnswerDelayDue, false))
        Pause(m_Faults.AnswerDelayMs);
    Send(LineEnd);
    if (std::exchange(m_SplitDue, false) && !line.empty()) {
        // The first half is rounded up: a five-character line goes out as three characters, a
        // pause, then two.
        const size_t half = (line.size() + 1) / 2;
        Send(line.substr(0, half));
        Pause(m_Faults.Split.Ms);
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
    // Non-command lines get count 0, so they never trigger or shift count-based faults.
    const uint32_t n = command ? ++m_CommandCount : 0;
    if (command && (Hits(n, m_Faults.SilentOn) || HitsEvery(n, m_Faults.SilentEvery)))
        return;

    Pause(m_Timing.ThinkMs + m_Faults.EchoDelayMs);
    if (Hits(n, m_Faults.Late.On))
        Pause(m_Faults.Late.Ms);
    if (command && HitsEvery(n, m_Faults.NulLineEvery)) {
        Send(NulLine);
        Send(LineEnd);
    }
    if (Hits(n, m_Faults.LongLineOn))
        Send(std::string(LongLineLength, '#') + std::string(LineEnd));
    m_SplitDue = Hits(n, m_Faults.Split.On);
    // Each command line is echoed before its answer, after the think time and the echo delay.
    m_AnswerDelayDue = true;
    Send(line);
    Send("\r");

    std::string_view info;
    if (line == Identify)
        info = m_State.Firmware;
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
        // OK goes out at the current rate before the restart; Forget drops a pending LCD change
        // that belonged to the replaced configuration.
        Answer(Ok);
        m_State.Config = TSimConfig::Factory();
        m_Store.Forget();
        m_StateChanged = true;
        Restart(ResetRate, nowMs);
    } else if (line.starts_with(RateCommand)) {
        // OK is still sent at the old rate, since the switch takes effect later, in Tick.
        Answer(RateChange(std::string_view(line).substr(RateCommand.size()), nowMs) ? Ok : Error);
    } else if (line == LoaderCommand) {
        if (m_Faults.UploadLocked) {
            Answer(LoaderLocked);
            Answer(Error);
        } else {
            Answer(m_Faults.QuestionLower ? LoaderQuestionLower : LoaderQuestion);
            m_Mode = TMode::Question;
            m_QuestionMs = nowMs;
        }
    } else {
        Answer(Error);
    }
    // Cleared so that the split and answer delay do not carry over to unsolicited lines such as
    // the startup or call line.
    m_SplitDue = false;
    m_AnswerDelayDue = false;
}

void TSimDevice::ExecuteParam(const std::string& operand, int64_t nowMs)
{
    const std::string key = m_Store.KeyOf(operand);
    // Every operand but a read's changes a setting; a slow device takes its time over those alone.
    if (!operand.ends_with('?'))
        Pause(m_Faults.ChangeDelayMs);
    // An operand with a quote inside it, or one whose key has the ErrorFor fault, answers ERROR
    // before the store sees it.
    if (operand.find('"') != std::string::npos || m_Faults.ErrorFor.contains(key)) {
        Answer(Error);
        return;
    }
    bool changed = false;
    const std::optional<std::string> reply = m_Store.Handle(operand, nowMs, &changed);
    m_StateChanged |= changed;
    if (!reply) {
        Answer(Error);
        return;
    }
    if (m_Faults.NearMiss) {
        // Three lines that look like, but do not match, a real answer come before the actual
        // reply.
        Answer("ok");
        Answer(key + (operand.ends_with('?') ? ":1" : "?:1"));
        Answer("?x");
    }
    if (m_Faults.OkFirst)
        Answer(Ok);
    Answer(*reply);
    if (!m_Faults.OkFirst)
        Answer(Ok);
}

bool TSimDevice::RateChange(std::string_view digits, int64_t nowMs)
{
    const std::optional<uint32_t> rate = ParseRate(digits);
    if (!rate || !IsRate(*rate))
        return false;
    // For example "19200" at 1000 ms with a RateSwitchMs of 50 makes Tick switch m_Rate at 1050
    // ms.
    m_NextRate = *rate;
    m_NextRateMs = nowMs + m_Timing.RateSwitchMs;
    return true;
}

void TSimDevice::LoaderSend(uint8_t byte)
{
    Send(std::string(1, static_cast<char>(byte)));
    if (m_Faults.LoaderTrailing)
        Send(LoaderTrail);
}

void TSimDevice::EnterLoader(int64_t nowMs)
{
    m_Mode = TMode::Loader;
    m_Receiver.Reset();
    m_BrokenOff = false;
    // ReturnRate is kept so the restart after a finished transfer comes back at the current rate.
    m_State.ReturnRate = m_Rate;
    // From "Y" on the flash is being erased: a break leaves only the loader.
    m_State.LoaderWaiting = true;
    m_StateChanged = true;
    // A value of -1 turns off the NAK prompts; otherwise the call to TickLoader below sends the
    // first one at once.
    m_NextNakMs = m_Faults.NoStartNak ? -1 : nowMs;
    TickLoader(nowMs);
}

void TSimDevice::FeedLoader(uint8_t byte, int64_t nowMs)
{
    if (m_LoaderMute)
        return;
    if (const uint8_t reply = m_Receiver.Feed(byte)) {
        // When the transfer ends, the EOT reply comes from the fault setting rather than from the
        // receiver.
        if (m_Receiver.State() != TXmodemReceiver::TState::Done)
            LoaderSend(reply);
        else if (m_Faults.EotAnswer != TEotAnswer::None)
            LoaderSend(m_Faults.EotAnswer == TEotAnswer::Ack ? Ack : Nak);
    }
    if (m_Faults.StopAfterBlock != 0 && m_Receiver.BlocksAccepted() >= m_Faults.StopAfterBlock) {
        // This is a one-shot fault: after the set number of blocks it is cleared, and all later
        // loader bytes are ignored.
        m_Faults.StopAfterBlock = 0;
        m_LoaderMute = true;
    }
    switch (m_Receiver.State()) {
    case TXmodemReceiver::TState::Done:
        // The image is kept for TakeNewImage, and the device restarts at the rate it had before
        // the loader.
        m_NewImage = m_Receiver.Image();
        m_State.Firmware = VersionOf(*m_NewImage);
        m_State.LoaderWaiting = false;
        m_StateChanged = true;
        Restart(m_State.ReturnRate, nowMs);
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
    m_Mode = TMode::Loader;
    m_Receiver.Reset();
    m_LoaderMute = false;
    m_BrokenOff = true;
    // The device stays in the loader at the loader rate and starts prompting with NAKs again from
    // now.
    m_Rate = LoaderRate;
    m_NextNakMs = nowMs;
    m_LastByteMs = nowMs;
    if (!m_State.LoaderWaiting) {
        m_State.LoaderWaiting = true;
        m_StateChanged = true;
    }
}

// A loader already left waiting stays so until a transfer begins again.
bool TSimDevice::BreakOffPossible() const
{
    return !m_BrokenOff || m_Receiver.Started();
}

void TSimDevice::Restart(uint32_t rateAfter, int64_t nowMs)
{
    m_Mode = TMode::Restarting;
    m_Line.clear();
    m_LineLength = 0;
    // A rate change still pending is dropped; the restart sets the rate itself when it ends.
    m_NextRate = 0;
    m_RateAfterRestart = rateAfter;
    m_RestartEndMs = nowMs + (m_Faults.SlowRestartMs > 0 ? m_Faults.SlowRestartMs : m_Timing.RestartMs);
}

void TSimDevice::TickLoader(int64_t nowMs)
{
    // Silence inside a frame gets the receiver's reply for a quiet line, and pushes the next NAK
    // prompt back by one interval.
    if (m_Receiver.InFrame() && !m_LoaderMute && nowMs - m_LastByteMs >= m_Timing.FrameTimeoutMs) {
        LoaderSend(m_Receiver.Quiet());
        if (m_NextNakMs >= 0)
            m_NextNakMs = nowMs + m_Timing.NakIntervalMs;
    }
    // Silence as long as the loader timeout breaks the transfer off.
    if (BreakOffPossible() && nowMs - m_LastByteMs >= m_Timing.LoaderTimeoutMs)
        BreakOff(nowMs);
    if (!m_Receiver.Started() && !m_Receiver.InFrame() && m_NextNakMs >= 0 && nowMs >= m_NextNakMs) {
        if (m_Faults.LoaderJunk)
            Send(std::string(1, LoaderJunk));
        LoaderSend(Nak);
        m_NextNakMs = nowMs + m_Timing.NakIntervalMs;
    }
}

void TSimDevice::Tick(int64_t nowMs)
{
    // Charge units and the LCD settle can change the configuration even without input.
    if (m_Charge.Advance(m_State.Config, nowMs))
        m_StateChanged = true;
    if (m_Store.Settle(nowMs))
        m_StateChanged = true;
    if (m_NextRate != 0 && nowMs >= m_NextRateMs)
        m_Rate = std::exchange(m_NextRate, 0);
    if (m_Mode == TMode::Restarting && nowMs >= m_RestartEndMs) {
        m_Mode = TMode::Command;
        m_Rate = m_RateAfterRestart;
        m_LastByteMs = nowMs;
        if (!m_Faults.StartupLine.empty())
            Answer(m_Faults.StartupLine);
    }
    if (m_Mode == TMode::Question && nowMs - m_QuestionMs >= m_Timing.LoaderTimeoutMs)
        m_Mode = TMode::Command;
    // Only an idle command line gets the call line; resetting m_LastByteMs spaces the next call by
    // CallEveryMs.
    if (m_Mode == TMode::Command && m_Line.empty() && m_LineLength == 0 && m_Faults.CallEveryMs > 0 &&
        nowMs - m_LastByteMs >= m_Faults.CallEveryMs) {
        Answer(CallLine);
        m_LastByteMs = nowMs;
    }
    if (m_Mode == TMode::Loader)
        TickLoader(nowMs);
}

int64_t TSimDevice::NextDeadline() const
{
    // Holds the same conditions as Tick, so a change to either must be made in both; the result is
    // -1 when nothing is timed.
    int64_t next = m_Charge.NextCallMs();
    auto consider = [&next](int64_t t) {
        if (t >= 0)
            next = next < 0 ? t : std::min(next, t);
    };
    consider(m_Store.SettleDueMs());
    if (m_NextRate != 0)
        consider(m_NextRateMs);
    switch (m_Mode) {
    case TMode::Restarting:
        consider(m_RestartEndMs);
        break;
    case TMode::Question:
        consider(m_QuestionMs + m_Timing.LoaderTimeoutMs);
        break;
    case TMode::Command:
        if (m_Faults.CallEveryMs > 0 && m_LineLength == 0)
            consider(m_LastByteMs + m_Faults.CallEveryMs);
        break;
    case TMode::Loader:
        if (m_Receiver.InFrame() && !m_LoaderMute)
            consider(m_LastByteMs + m_Timing.FrameTimeoutMs);
        if (BreakOffPossible())
            consider(m_LastByteMs + m_Timing.LoaderTimeoutMs);
        if (!m_Receiver.Started() && !m_Receiver.InFrame())
            consider(m_NextNakMs);
        break;
    }
    return next;
}

std::vector<TOutChunk> TSimDevice::TakeOutput()
{
    // Each Take hands over what has built up and leaves it empty or reset.
    return std::exchange(m_Output, {});
}

bool TSimDevice::TakeStateChanged()
{
    return std::exchange(m_StateChanged, false);
}

std::optional<std::string> TSimDevice::TakeNewImage()
{
    return std::exchange(m_NewImage, std::nullopt);
}

} // namespace quorvansim
