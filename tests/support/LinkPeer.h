#pragma once
// Test stand-ins around the link: a scripted device on the master side of a pseudo-terminal, and a
// recording message sink that the test thread waits on.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <termios.h>
#include <thread>
#include <tuple>
#include <vector>

#include "link/LinkMessages.h"
#include "link/LinkTiming.h"

namespace vexa {

struct TPeerLine
{
    std::string Text; // without its CR
    uint32_t Rate;    // the rate the link had set when the line was read
    tcflag_t Cflag;   // the link's control modes then (handshake, character size, ...)
};

class TPeer
{
public:
    // answer: called on the peer's thread with each complete line and the present rate; returns the
    // bytes to send back (nothing when empty).
    using TAnswer = std::function<std::string(const std::string& line, uint32_t rate)>;
    explicit TPeer(TAnswer answer);
    ~TPeer();

    const std::string& SlavePath() const { return m_SlavePath; }
    // The device goes away, as when its USB adapter is pulled: the master side is closed.
    void Hangup();
    // The device reads this long after bytes have arrived, as a far end still receiving them would.
    void SetReadDelay(std::chrono::milliseconds delay) { m_ReadDelay = delay.count(); }
    // The device sends noise lines as fast as the link takes them, besides its answers.
    void SetNoise(bool on);
    // Bytes the device sends unasked; returns once they wait in the link's input (the link must not be
    // reading meanwhile).
    void Send(const std::string& bytes);
    std::vector<TPeerLine> Lines() const;
    std::string Raw() const;
    // Lines with this exact text received so far.
    int Count(const std::string& text) const;

private:
    void Run();
    void ReadLines();
    void WritePending();
    void StopThread();

    TAnswer m_Answer;
    int m_Master = -1;
    int m_Slave = -1;
    int m_Stop = -1;
    int m_Kick = -1; // wakes the peer's thread when the noise is switched
    std::atomic<int64_t> m_ReadDelay = 0;
    std::atomic<bool> m_Noise = false;
    std::string m_Line; // peer thread: the line being received
    std::string m_Out;  // peer thread: answers not yet taken by the pseudo-terminal
    std::string m_SlavePath;
    mutable std::mutex m_Mutex;
    std::vector<TPeerLine> m_Lines;
    std::string m_Raw;
    std::thread m_Thread;
};

// A message as the window system carries it: its number and its two parameters (the request record,
// the sender and a hang-up aside).
std::tuple<uint32_t, intptr_t, intptr_t> MessageNumbers(const TLinkMessage& message);

class TRecordingSink : public TMessageSink
{
public:
    void Post(TLinkMessage message) override;
    // Takes messages in order until one of this kind (and mp1, when given) arrives; the skipped ones
    // stay in the log. Nothing when none arrives in time.
    template <class TMsg>
    std::optional<TMsg> WaitFor(std::optional<intptr_t> mp1 = std::nullopt,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::optional<TLinkMessage> message = WaitForNumber(TMsg::Id, mp1, timeout);
        if (!message)
            return std::nullopt;
        return std::get<TMsg>(std::move(*message));
    }
    // Every message taken so far, as (number, mp1).
    std::vector<std::pair<uint32_t, intptr_t>> Taken() const;
    // Every message posted so far, taken or not, as (number, mp1, mp2).
    std::vector<std::tuple<uint32_t, intptr_t, intptr_t>> Posted() const;

private:
    std::optional<TLinkMessage> WaitForNumber(uint32_t msg, std::optional<intptr_t> mp1,
                                              std::chrono::milliseconds timeout);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::deque<TLinkMessage> m_Pending;
    std::vector<std::pair<uint32_t, intptr_t>> m_Taken;
    std::vector<std::tuple<uint32_t, intptr_t, intptr_t>> m_Posted;
};

// Answers "AT" with OK at the device's rate, as the rate search expects.
inline std::string OkAt(const std::string& line, uint32_t rate, uint32_t deviceRate)
{
    return line == "AT" && rate == deviceRate ? "\r\nOK\r\n" : "";
}

// Timings short enough for tests; a pseudo-terminal has no real line rate to wait for. The search
// keeps the real waits: the far end must take each "AT" and answer it before the next rate is set,
// and a loaded machine can hold it back for longer than a shortened wait. A far end at the first rate
// tried answers the first "AT".
inline TLinkTiming ShortTiming()
{
    using namespace std::chrono_literals;
    TLinkTiming timing;
    timing.ReadTimeout = 1000ms; // a silence, not a far end that a loaded machine holds back
    timing.RequestDelay = 1ms;
    timing.RateSettle = 5ms;
    timing.LoaderAnswerDelay = 10ms;
    timing.RestartStep = 1ms;
    return timing;
}

// Short timings for a link on quorvan-sim, which takes a new rate some time after its OK.
inline TLinkTiming SimTiming()
{
    TLinkTiming timing = ShortTiming();
    timing.RateSettle = TLinkTiming{}.RateSettle;
    return timing;
}

} // namespace vexa
