#pragma once
// A message sink the test thread takes the link's messages from, one at a time and in order.
#include "LinkMessages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

class TSoakSink : public TMessageSink
{
public:
    void Post(TLinkMessage message) override
    {
        std::lock_guard lock(m_Mutex);
        m_Pending.push_back(std::move(message));
        m_Arrived.notify_one();
    }

    // The next message, or nothing when none comes in time.
    std::optional<TLinkMessage> Next(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_Mutex);
        if (!m_Arrived.wait_for(lock, timeout, [this] { return !m_Pending.empty(); }))
            return std::nullopt;
        TLinkMessage message = std::move(m_Pending.front());
        m_Pending.pop_front();
        return message;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::deque<TLinkMessage> m_Pending;
};
