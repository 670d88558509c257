#pragma once
// Puts the device on a pseudo-terminal: rate matching, pacing, line faults, the traffic log.
#include "sim/LineShaper.h"
#include "sim/SimDevice.h"
#include "sim/TrafficLog.h"

#include <csignal>
#include <deque>
#include <functional>
#include <random>
#include <string>

namespace quorvansim {

class TPtyLine
{
public:
    TPtyLine(TSimDevice& device, TLineShaper shaper, bool pace, TTrafficLog& log, uint64_t seed);
    ~TPtyLine();
    TPtyLine(const TPtyLine&) = delete;
    TPtyLine& operator=(const TPtyLine&) = delete;

    // Opens the pair; the terminal side is closed again at once so a client's close is seen as a hang-up.
    bool Open(std::string* error);
    const std::string& TerminalPath() const { return m_Path; }

    // Serves until *stop is set by a signal handler; calls afterTurn after every turn of the loop.
    void Run(const volatile std::sig_atomic_t* stop, const std::function<void()>& afterTurn);

    // Called with the new path when the terminal had to be replaced (see Detach).
    void OnNewPath(std::function<void(const std::string&)> handler) { m_OnNewPath = std::move(handler); }

    // Bit/s of a termios speed constant, 0 when it is none of the table rates.
    static uint32_t RateOf(unsigned speed);

private:
    struct TPending
    {
        std::string Bytes;
        uint32_t Rate;
        int64_t DueUs;
    };

    int64_t NowUs() const;
    uint32_t TerminalRate() const;
    void Receive(int64_t nowUs);
    void QueueOutput(int64_t nowUs);
    void WritePending(int64_t nowUs);
    int64_t ByteUs(uint32_t rate) const;
    void Detach();
    char JunkIn();
    char JunkOut();

    TSimDevice& m_Device;
    TLineShaper m_Shaper;
    bool m_Pace;
    TTrafficLog& m_Log;
    std::mt19937_64 m_Junk;
    std::function<void(const std::string&)> m_OnNewPath;
    int m_Master = -1;
    std::string m_Path;
    int64_t m_StartUs = 0;
    bool m_Attached = false;
    std::deque<TPending> m_Out;
    int64_t m_OutFreeUs = 0; // when the line could take the next byte out (pacing)
    std::deque<std::pair<int64_t, char>> m_In;
    int64_t m_InFreeUs = 0;
};

} // namespace quorvansim
