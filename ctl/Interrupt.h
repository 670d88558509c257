#pragma once

namespace vexa {

// Ctrl+C, SIGTERM (timeout, systemd) and SIGHUP (a closed terminal) during a command: while a
// TInterruptGuard lives, each only marks the command as interrupted, and the command finishes the step
// under way, says how far it got and exits 6. A second signal of the same kind ends the program at once.
class TInterruptGuard
{
public:
    TInterruptGuard();
    ~TInterruptGuard();
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;

    // Whether a signal came since the guard was made (any guard: there is one per process).
    static bool Interrupted();
};

} // namespace vexa
