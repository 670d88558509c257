#pragma once
// The worker's waits: an event it can block on, and the stop that ends every such wait.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vexa {

// Thrown out of any wait of the worker once the link is being destroyed; the worker body catches it.
struct TLinkStopped
{
};

// A manual-reset event: posted stays posted until reset. Stop() ends every present and future wait.
class TLinkEvent
{
public:
    void Post();
    void Reset();
    void Stop();
    // Blocks until posted; throws TLinkStopped once stopped.
    void Wait();
    // Blocks until posted or the time has passed; returns whether it was posted. Throws once stopped.
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Posted = false;
    bool m_Stopped = false;
};

} // namespace vexa
