#pragma once
// Watches every event of the application: when the window was first shown, and when each of the link's
// answers reached the window thread.
#include <QObject>
#include <chrono>
#include <cstdint>
#include <vector>

namespace vexa {

class TEventClock : public QObject
{
public:
    using Clock = std::chrono::steady_clock;

    TEventClock();
    ~TEventClock() override;

    Clock::time_point Shown() const { return m_Shown; }
    Clock::time_point LastAnswer() const { return m_LastAnswer; }
    int Answers() const { return m_Answers; }
    // Every rate the link reported, in order.
    const std::vector<uint32_t>& Rates() const { return m_Rates; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Clock::time_point m_Shown{};
    Clock::time_point m_LastAnswer{};
    int m_Answers = 0;
    std::vector<uint32_t> m_Rates;
};

// A 10 ms timer on the window thread that records how late each of its expiries is handled.
class TLatenessProbe : public QObject
{
public:
    void Start();
    void Stop();
    // The 99th percentile of the lateness recorded, in milliseconds.
    double Percentile99() const;
    std::size_t Samples() const { return m_LatenessMs.size(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Arm();

    int m_TimerId = 0;
    std::chrono::steady_clock::time_point m_Due{};
    std::vector<double> m_LatenessMs;
};

} // namespace vexa
