#pragma once
// The device's behaviour on the line, free of any terminal: command interpreter, loader and restarts.
// Time is passed in by the caller, so every path runs in a test without waiting.
#include "sim/ChargeSim.h"
#include "sim/ParamStore.h"
#include "sim/SimState.h"
#include "sim/XmodemReceiver.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvansim {

struct TSimTiming
{
    int64_t RestartMs = 5000;        // silent after a reset or an upload
    int64_t LoaderTimeoutMs = 10000; // no byte this long breaks a transfer off (also before its first block)
    int64_t NakIntervalMs = 1000;    // a waiting loader asks this often (at most 2000)
    int64_t FrameTimeoutMs = 1000;   // a frame that stops this long, or a bad one, is answered with NAK
    int64_t RateSwitchMs = 50;       // the new rate takes effect this long after the OK to "AT&HX"
    int64_t LcdSettleMs = 1000;      // the LCD pair's other item goes off this long after a switch-on
    int64_t ThinkMs = 0;             // before every reply
};

// Applies to the Nth command line (counted from 1), for Ms milliseconds.
struct TNthDelay
{
    uint32_t On = 0;
    int64_t Ms = 0;
};

enum class TEotAnswer
{
    Ack,
    Nak,
    None
};

struct TSimFaults
{
    uint32_t SilentOn = 0;    // ignore the Nth command line
    uint32_t SilentEvery = 0; // ignore every Nth command line
    TParamFaults Params;
    std::set<std::string> ErrorFor; // parameter keys answered with ERROR alone
    bool OkFirst = false;           // "OK" before a parameter's answer line
    bool NearMiss = false;          // "ok", the key with another operation, "?x" before a parameter's answer
    uint32_t NulLineEvery = 0;      // a line of NUL bytes before the reply to every Nth command line
    uint32_t LongLineOn = 0;        // a line of 300 bytes before the reply to the Nth command line
    TNthDelay Split;                // the Nth reply stops in its first answer line for a while
    TNthDelay Late;                 // the Nth reply comes late
    int64_t EchoDelayMs = 0;        // every reply, echo included, comes this late
    int64_t AnswerDelayMs = 0;      // the echo at once, the answer lines this late
    int64_t ChangeDelayMs = 0;      // the answer lines of a parameter write, switch or delete this late

    bool UploadLocked = false;              // "ATUPX" is declined: no "(Y/N)" question
    bool QuestionLower = false;             // the question ends in "(y/n)"
    bool NoStartNak = false;                // after "Y" the loader waits without asking
    bool LoaderTrailing = false;            // every NAK and ACK of the loader is followed by CR LF
    bool LoaderJunk = false;                // a waiting loader sends another byte before each NAK
    TEotAnswer EotAnswer = TEotAnswer::Ack; // the image is taken either way
    uint32_t NakBlock = 0;                  // refuse this block of an upload ...
    uint32_t NakTimes = 0;                  // ... this many times
    uint32_t StopAfterBlock = 0;            // go silent once this block of an upload has been taken
    int64_t SlowRestartMs = 0;              // a restart lasts this long instead

    std::string StartupLine; // sent once a restart is over
    int64_t CallEveryMs = 0; // an unsolicited call line after this long without a byte in command mode
};

// Bytes the device sends, with the rate they go out at (a receiver set to another rate sees junk) and
// the pause before them, counted from the end of the chunk before.
struct TOutChunk
{
    std::string Bytes;
    uint32_t Rate = 0;
    int64_t DelayMs = 0;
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

    uint32_t Rate() const { return m_Rate; }
    TMode Mode() const { return m_Mode; }
    const TSimState& State() const { return m_State; }

    std::vector<TOutChunk> TakeOutput();
    bool TakeStateChanged();
    std::optional<std::string> TakeNewImage();

    static std::string VersionOf(const std::string& image);

private:
    void FeedCommand(char c, int64_t nowMs);
    void FeedLoader(uint8_t byte, int64_t nowMs);
    void Execute(const std::string& line, int64_t nowMs);
    void ExecuteParam(const std::string& operand, int64_t nowMs);
    bool RateChange(std::string_view digits, int64_t nowMs);
    void Send(std::string_view bytes);
    void Pause(int64_t ms);
    void Answer(std::string_view line);
    void LoaderSend(uint8_t byte);
    void EnterLoader(int64_t nowMs);
    void BreakOff(int64_t nowMs);
    bool BreakOffPossible() const;
    void Restart(uint32_t rateAfter, int64_t nowMs);
    void TickLoader(int64_t nowMs);

    TSimState m_State;
    TParamStore m_Store;
    TChargeSim m_Charge;
    TXmodemReceiver m_Receiver;
    TSimTiming m_Timing;
    TSimFaults m_Faults;

    TMode m_Mode = TMode::Command;
    uint32_t m_Rate;
    std::string m_Line;      // the bytes kept of the line being received
    size_t m_LineLength = 0; // its full length
    uint32_t m_CommandCount = 0;
    int64_t m_LastByteMs = 0; // the last byte received, in any mode
    int64_t m_QuestionMs = 0;
    int64_t m_NextNakMs = -1;  // -1: the loader does not ask
    bool m_BrokenOff = false;  // a loader left waiting after a break
    bool m_LoaderMute = false; // the stop-in-upload fault has fired
    int64_t m_RestartEndMs = 0;
    uint32_t m_RateAfterRestart = 0;
    uint32_t m_NextRate = 0; // a rate change on its way
    int64_t m_NextRateMs = 0;
    bool m_AnswerDelayDue = false; // the reply being built has not had its answer delay yet
    bool m_SplitDue = false;       // the next answer line of this reply is cut in two

    std::vector<TOutChunk> m_Output;
    int64_t m_PendingDelayMs = 0;
    bool m_StateChanged = false;
    std::optional<std::string> m_NewImage;
};

} // namespace quorvansim
