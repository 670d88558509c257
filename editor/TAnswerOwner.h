#pragma once
// A part of the window that takes the answers to the requests its own controls send. The window asks
// its parts in turn which one owns an answer's control.
class QObject;

namespace vexa {

struct TRequest;

class TAnswerOwner
{
public:
    // The answers for control are this part's to take.
    virtual bool Owns(const QObject* control) const = 0;
    virtual void WMRequestDone(const TRequest& request) = 0;

protected:
    ~TAnswerOwner() = default;
};

} // namespace vexa
