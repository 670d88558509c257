/*
 * A manual-reset event under one mutex: Post and Stop wake all waiters, Reset clears only the
 * posted flag, and each wait checks the stopped flag after waking, so a stop wins over a post.
 */
#include "link/LinkEvent.h"

namespace vexa {

void TLinkEvent::Post()
{
    std::lock_guard lock(m_Mutex);
    m_Posted = true;
    m_Changed.notify_all();
}

void TLinkEvent::Reset()
{
    std::lock_guard lock(m_Mutex);
    m_Posted = false;
}

void TLinkEvent::Stop()
{
    std::lock_guard lock(m_Mutex);
    m_Stopped = true;
    m_Changed.notify_all();
}

void TLinkEvent::Wait()
{
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Posted || m_Stopped; });
    if (m_Stopped)
        throw TLinkStopped{};
}

bool TLinkEvent::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_Mutex);
    // A post not yet reset makes the wait return true at once.
    const bool woken = m_Changed.wait_for(lock, timeout, [this] { return m_Posted || m_Stopped; });
    if (m_Stopped)
        throw TLinkStopped{};
    return woken;
}

} // namespace vexa
