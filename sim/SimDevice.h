#pragma once
// The device's behaviour on the line, free of any terminal: command interpreter, loader and restarts.
// Time is passed in by the caller, so every path runs in a test without waiting.
#include "ChargeSim.h"
#include "ParamStore.h"
#include "SimState.h"
#include "XmodemReceiver.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct TSimTiming
{
    int64_t RestartMs = 5000;        // silent after a reset or an upload
    int64_t LoaderTimeoutMs = 10000; // no byte this long breaks a transfer off
    int64_t NakIntervalMs = 1000;    // a waiting loader asks this often
};

struct TSimFaults
{
    uint32_t SilentOn = 0;         // ignore the Nth command line (counted from 1, empty lines not counted)
    uint32_t SilentEvery = 0;      // ignore every Nth command line
    std::set<std::string> Refused; // parameter operands (without "?" or "=value") answered with "?"
    uint32_t NakBlock = 0;         // refuse this block of an upload ...
    uint32_t NakTimes = 0;         // ... this many times
    uint32_t StopAfterBlock = 0;   // go silent once this block of an upload has been taken
    int64_t SlowRestartMs = 0;     // a restart lasts this long instead
};

// Bytes the device sends, with the rate they go out at (a receiver set to another rate sees noise).
struct TOutChunk
{
    std::string Bytes;
    uint32_t Rate = 0;
};

class TSimDevice
{
public:
    enum class TMode
    {
        Command,
        Question,
        Loader,
        Restarting
    };

    TSimDevice(TSimState state, uint32_t rate, TSimTiming timing, TSimFaults faults, TChargeSim charge);
    TSimDevice(const TSimDevice&) = delete; // the store refers to our own configuration
    TSimDevice& operator=(const TSimDevice&) = delete;

    void Feed(const std::string& bytes, int64_t nowMs);
    void Tick(int64_t nowMs);
    // The next time Tick has something to do, or -1.
    int64_t NextDeadline() const;

    uint32_t Rate() const { return m_rate; }
    TMode Mode() const { return m_mode; }
    const TSimState& State() const { return m_state; }

    std::vector<TOutChunk> TakeOutput();
    bool TakeStateChanged();
    std::optional<std::string> TakeNewImage();

    static std::string VersionOf(const std::string& image);

private:
    void FeedCommand(char c, int64_t nowMs);
    void FeedLoader(uint8_t byte, int64_t nowMs);
    void Execute(const std::string& line, int64_t nowMs);
    bool Silenced();
    void Send(std::string_view bytes);
    void Answer(std::string_view line);
    void EnterLoader(int64_t nowMs);
    void BreakOff(int64_t nowMs);
    void Restart(uint32_t rateAfter, int64_t nowMs);

    TSimState m_state;
    TParamStore m_store;
    TChargeSim m_charge;
    TXmodemReceiver m_receiver;
    TSimTiming m_timing;
    TSimFaults m_faults;

    TMode m_mode = TMode::Command;
    uint32_t m_rate;
    std::string m_line;
    uint32_t m_commandCount = 0;
    int64_t m_nextNakMs = 0;
    int64_t m_lastLoaderByteMs = 0;
    bool m_loaderMute = false; // the stop-in-upload fault has fired
    int64_t m_restartEndMs = 0;
    uint32_t m_rateAfterRestart = 0;

    std::vector<TOutChunk> m_output;
    bool m_stateChanged = false;
    std::optional<std::string> m_newImage;
};
