/*
 * Keeps requests as a singly linked list of raw records owned by the queue and guarded by one
 * mutex. QueueRequest takes ownership at the tail, CompleteRequest gives it back from the head,
 * and the destructor frees whatever is left.
 */
#include "link/RequestQueue.h"

#include <utility>

namespace vexa {

TRequestQueue::~TRequestQueue()
{
    while (m_QueueHead)
        delete std::exchange(m_QueueHead, m_QueueHead->NextRequest);
}

void TRequestQueue::QueueRequest(std::unique_ptr<TRequest> request)
{
    request->NextRequest = nullptr;
    TRequest* record = request.release();
    std::lock_guard lock(m_QueueMutex);
    if (m_QueueTail)
        m_QueueTail->NextRequest = record;
    else
        m_QueueHead = record;
    m_QueueTail = record;
    RequestEvent.Post();
}

TRequest* TRequestQueue::Head()
{
    std::lock_guard lock(m_QueueMutex);
    return m_QueueHead;
}

std::unique_ptr<TRequest> TRequestQueue::CompleteRequest()
{
    std::lock_guard lock(m_QueueMutex);
    // Must only be called while a request is queued, because the head is dereferenced without a
    // check.
    std::unique_ptr<TRequest> record(m_QueueHead);
    // Take the successor before the record is handed over: the window may release it at once.
    m_QueueHead = record->NextRequest;
    record->NextRequest = nullptr;
    if (!m_QueueHead) {
        RequestEvent.Reset();
        m_QueueTail = nullptr;
    }
    return record;
}

} // namespace vexa
