/*
 * TEventClock is an event filter on the whole application for its lifetime: it timestamps the
 * first show of the TRahmen window and each finished request posted to the window thread, collects
 * each reported rate, and never swallows an event. TLatenessProbe kills its timer at each expiry
 * and starts a new 10 ms precise one, recording how far past its due time each expiry was handled;
 * Start clears earlier samples and Stop ends the chain.
 */
#include "EventClock.h"

#include "editor/TRahmen.h"
#include "editor/TWindowMessageSink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

namespace vexa {

namespace {
constexpr std::chrono::milliseconds ProbeInterval(10);
}

TEventClock::TEventClock()
{
    QCoreApplication::instance()->installEventFilter(this);
}

TEventClock::~TEventClock()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TEventClock::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first Show counts; the zero time point means not yet shown.
    if (event->type() == QEvent::Show && m_Shown == Clock::time_point{} && qobject_cast<TRahmen*>(watched)) {
        m_Shown = Clock::now();
    } else if (event->type() == TLinkMessageEvent::EventType()) {
        const TLinkMessage& message = static_cast<TLinkMessageEvent*>(event)->Message;
        if (std::holds_alternative<TRequestDoneMsg>(message)) {
            m_LastAnswer = Clock::now();
            ++m_Answers;
        } else if (const auto* rate = std::get_if<TBaudRateMsg>(&message)) {
            m_Rates.push_back(rate->Rate);
        }
    }
    return false;
}

void TLatenessProbe::Start()
{
    m_LatenessMs.clear();
    Arm();
}

void TLatenessProbe::Stop()
{
    if (m_TimerId)
        killTimer(m_TimerId);
    m_TimerId = 0;
}

double TLatenessProbe::Percentile99() const
{
    if (m_LatenessMs.empty())
        return 0;
    std::vector<double> sorted = m_LatenessMs;
    std::sort(sorted.begin(), sorted.end());
    // Nearest-rank percentile: with 250 samples, ceil(247.5) is 248, so index 247, the third
    // largest.
    const auto at = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size()))) - 1;
    return sorted[at];
}

void TLatenessProbe::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_TimerId)
        return;
    // Killed and re-armed, so each interval starts from this handling and late expiries never pile
    // up.
    killTimer(m_TimerId);
    // Measured against the due time of the latest Arm; an early expiry counts as zero.
    const std::chrono::duration<double, std::milli> late = std::chrono::steady_clock::now() - m_Due;
    m_LatenessMs.push_back(std::max(0.0, late.count()));
    Arm();
}

void TLatenessProbe::Arm()
{
    m_Due = std::chrono::steady_clock::now() + ProbeInterval;
    m_TimerId = startTimer(ProbeInterval, Qt::PreciseTimer);
}

} // namespace vexa
