#pragma once
// Ctrl+C during a job that must report what it did: while a TInterruptGuard lives, SIGINT only marks
// the job as interrupted, and the job stops at its next step and says how far it got. At any other
// time Ctrl+C ends the program as usual.
class TInterruptGuard
{
public:
    TInterruptGuard();
    ~TInterruptGuard();
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;

    bool Interrupted() const;
};
