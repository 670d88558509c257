#include "SimDevice.h"

#include "ParamTable.h"

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace SimProtocol;

namespace {

bool IsTableRate(uint32_t rate)
{
    return rate != 0 && std::find(RateTable.begin(), RateTable.end(), rate) != RateTable.end();
}

std::optional<uint32_t> ParseRate(std::string_view text)
{
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    uint32_t rate = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        rate = rate * 10 + static_cast<uint32_t>(c - '0');
    }
    return rate;
}

constexpr size_t MaxVersionLength = 40;

} // namespace

TSimDevice::TSimDevice(TSimState state, uint32_t rate, TSimTiming timing, TSimFaults faults,
                       TChargeSim charge)
    : m_state(std::move(state)), m_store(m_state.Config), m_charge(std::move(charge)), m_timing(timing),
      m_faults(std::move(faults)), m_rate(rate)
{
    m_store.SetRefusedKeys(m_faults.Refused);
    m_receiver.SetForcedNaks(m_faults.NakBlock, m_faults.NakTimes);
    if (m_state.LoaderWaiting) {
        m_mode = TMode::Loader;
        m_rate = LoaderRate;
    }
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
        switch (m_mode) {
        case TMode::Command:
            FeedCommand(c, nowMs);
            break;
        case TMode::Question:
            if (c == '\n' || c == '\0')
                break; // line-end leftovers are no answer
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

void TSimDevice::FeedCommand(char c, int64_t nowMs)
{
    if (c == Cr) {
        const std::string line = std::move(m_line);
        m_line.clear();
        Execute(line, nowMs);
    } else if (c != '\n' && c != '\0' && m_line.size() <= MaxCommandLine) {
        m_line.push_back(c);
    }
}

bool TSimDevice::Silenced()
{
    ++m_commandCount;
    return m_commandCount == m_faults.SilentOn ||
           (m_faults.SilentEvery != 0 && m_commandCount % m_faults.SilentEvery == 0);
}

void TSimDevice::Send(std::string_view bytes)
{
    if (!m_output.empty() && m_output.back().Rate == m_rate)
        m_output.back().Bytes.append(bytes);
    else
        m_output.push_back({std::string(bytes), m_rate});
}

void TSimDevice::Answer(std::string_view line)
{
    Send(LineEnd);
    Send(line);
    Send(LineEnd);
}

void TSimDevice::Execute(const std::string& line, int64_t nowMs)
{
    if (line.empty()) {
        Send("\r");
        return;
    }
    if (Silenced())
        return;
    Send(line);
    Send("\r");
    if (line.size() > MaxCommandLine) {
        Answer(Error);
        return;
    }

    std::string_view info;
    if (line == CommandText(TagVersion))
        info = m_state.Firmware;
    else if (line == CommandText(TagI3))
        info = InfoLine;
    else if (line == CommandText(TagModel))
        info = ModelLine;
    else if (line == CommandText(TagHB))
        info = BChannelLine;
    else if (line == CommandText(TagHD))
        info = DChannelLine;
    if (!info.empty()) {
        Answer(info);
        Answer(Ok);
        return;
    }
    if (line == CommandText(TagAt) || line == CommandText(TagStart)) {
        Answer(Ok);
        return;
    }
    if (line.starts_with(ParamCommand) && line.size() > ParamCommand.size() && line.back() == '"') {
        const std::string operand = line.substr(ParamCommand.size(), line.size() - ParamCommand.size() - 1);
        bool changed = false;
        const std::optional<std::string> reply =
            operand.find('"') == std::string::npos ? m_store.Handle(operand, &changed) : std::nullopt;
        m_stateChanged |= changed;
        if (reply)
            Answer(*reply);
        Answer(reply ? Ok : Error);
        return;
    }
    if (line == CommandText(TagReset)) {
        Answer(Ok);
        m_state.Config = TSimConfig::Factory();
        m_stateChanged = true;
        Restart(ResetRate, nowMs);
        return;
    }
    if (line.starts_with(RateCommand)) {
        const std::optional<uint32_t> rate = ParseRate(std::string_view(line).substr(RateCommand.size()));
        if (rate && IsTableRate(*rate)) {
            Answer(Ok);
            m_rate = *rate;
        } else {
            Answer(Error);
        }
        return;
    }
    if (line == CommandText(TagUpload)) {
        Answer(LoaderQuestion);
        m_mode = TMode::Question;
        return;
    }
    Answer(Error);
}

void TSimDevice::EnterLoader(int64_t nowMs)
{
    m_mode = TMode::Loader;
    m_receiver.Reset();
    m_state.ReturnRate = m_rate;
    m_nextNakMs = nowMs;
    Tick(nowMs);
}

void TSimDevice::FeedLoader(uint8_t byte, int64_t nowMs)
{
    if (m_loaderMute)
        return;
    m_lastLoaderByteMs = nowMs;
    const bool wasStarted = m_receiver.Started();
    const uint8_t reply = m_receiver.Feed(byte);
    if (reply != 0)
        Send(std::string(1, static_cast<char>(reply)));
    if (!wasStarted && m_receiver.Started() && !m_state.LoaderWaiting) {
        // The flash is being overwritten: a break from here on leaves only the loader.
        m_state.LoaderWaiting = true;
        m_stateChanged = true;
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
    m_receiver.Reset();
    m_loaderMute = false;
    m_rate = LoaderRate;
    m_nextNakMs = nowMs;
    if (!m_state.LoaderWaiting) {
        m_state.LoaderWaiting = true;
        m_stateChanged = true;
    }
}

void TSimDevice::Restart(uint32_t rateAfter, int64_t nowMs)
{
    m_mode = TMode::Restarting;
    m_line.clear();
    m_rateAfterRestart = rateAfter;
    m_restartEndMs = nowMs + (m_faults.SlowRestartMs > 0 ? m_faults.SlowRestartMs : m_timing.RestartMs);
}

void TSimDevice::Tick(int64_t nowMs)
{
    if (m_charge.Advance(m_state.Config, nowMs))
        m_stateChanged = true;
    if (m_mode == TMode::Restarting && nowMs >= m_restartEndMs) {
        m_mode = TMode::Command;
        m_rate = m_rateAfterRestart;
    }
    if (m_mode != TMode::Loader)
        return;
    if (m_receiver.Started()) {
        if (nowMs - m_lastLoaderByteMs >= m_timing.LoaderTimeoutMs)
            BreakOff(nowMs);
    }
    if (!m_receiver.Started() && nowMs >= m_nextNakMs) {
        Send(std::string(1, static_cast<char>(Nak)));
        m_nextNakMs = nowMs + m_timing.NakIntervalMs;
    }
}

int64_t TSimDevice::NextDeadline() const
{
    int64_t next = m_charge.NextCallMs();
    auto consider = [&next](int64_t t) { next = next < 0 ? t : std::min(next, t); };
    if (m_mode == TMode::Restarting)
        consider(m_restartEndMs);
    if (m_mode == TMode::Loader)
        consider(m_receiver.Started() ? m_lastLoaderByteMs + m_timing.LoaderTimeoutMs : m_nextNakMs);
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
