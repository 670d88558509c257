#pragma once
// The first-in-first-out list of requests between the window and the worker.
#include <memory>
#include <mutex>

#include "link/LinkEvent.h"
#include "link/LinkMessages.h"

namespace vexa {

class TRequestQueue
{
public:
    TRequestQueue() = default;
    ~TRequestQueue();
    TRequestQueue(const TRequestQueue&) = delete;
    TRequestQueue& operator=(const TRequestQueue&) = delete;

    // Window thread: appends the record and posts RequestEvent.
    void QueueRequest(std::unique_ptr<TRequest> request);
    // Worker: the request being performed. Only the worker removes records, and only the head, so
    // it may read the head's fields without the lock.
    TRequest* Head();
    // Worker: unlinks the head and hands it over; resets RequestEvent when the queue became empty.
    std::unique_ptr<TRequest> CompleteRequest();

    // Posted exactly while the queue is not empty.
    TLinkEvent RequestEvent;

private:
    std::mutex m_QueueMutex;
    TRequest* m_QueueHead = nullptr;
    TRequest* m_QueueTail = nullptr;
};

} // namespace vexa
