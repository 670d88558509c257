#pragma once
// The soak tests' side of the link: rounds of requests whose answers are known, and a message sink the
// test thread takes the link's messages from, one at a time and in order.
#include "link/LinkMessages.h"
#include "link/VexaComm.h"
#include "tests/support/LinkPeer.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct TExpected
{
    std::string Command;
    std::string Answer;
};

// Queues at least `requests` requests in rounds of four, and returns what each must be answered.
// Each value is new, so an answer left over from an earlier request can never pass for this one.
// Neighbours never share a key: the rest of a late reply may still arrive once the next request is
// sent, and a line in another operation's form for the same key (a near miss) would then be a
// well-formed answer to it, which no reader of the line can tell from a fresh one.
inline std::vector<TExpected> QueueRounds(TVexaComm& link, int requests)
{
    constexpr int32_t MsnTag = 1036;        // own number of port 1
    constexpr int32_t PermissionTag = 1000; // dialling permission of port 1, 0 to 4
    constexpr int Permissions = 5;
    std::vector<TExpected> expected;
    for (int i = 0; static_cast<int>(expected.size()) < requests; ++i) {
        const std::string msn = "7" + std::to_string(i);
        const std::string permission = std::to_string(i % Permissions);
        link.WriteParam(nullptr, MsnTag, "", msn);
        link.WriteParam(nullptr, PermissionTag, "", permission);
        link.ReadParam(nullptr, MsnTag, "");
        link.ReadParam(nullptr, PermissionTag, "");
        expected.push_back({"AT&HP\"99911/1=" + msn + "\"", msn});
        expected.push_back({"AT&HP\"9911/1=" + permission + "\"", permission});
        expected.push_back({"AT&HP\"99911/1?\"", msn});
        expected.push_back({"AT&HP\"9911/1?\"", permission});
    }
    return expected;
}

// Whether a completed request is the one expected; the difference is told in `why`.
inline bool Matches(const TRequest& request, const TExpected& expected, std::size_t index, std::string& why)
{
    if (request.Command == expected.Command && request.Answer == expected.Answer)
        return true;
    why = "request " + std::to_string(index) + ": " + request.Command + " answered '" + request.Answer +
          "', wanted " + expected.Command + " answered '" + expected.Answer + "'";
    return false;
}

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

} // namespace vexa
