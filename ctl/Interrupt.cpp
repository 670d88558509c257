#include "ctl/Interrupt.h"

#include <array>
#include <atomic>
#include <csignal>

namespace {

constexpr std::array<int, 3> Signals = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> Caught = false;
std::array<struct sigaction, Signals.size()> Previous{};

void MarkInterrupted(int)
{
    Caught = true;
}

} // namespace

TInterruptGuard::TInterruptGuard()
{
    Caught = false;
    struct sigaction action
    {
    };
    action.sa_handler = MarkInterrupted;
    // The second signal finds the default action again: a user who presses Ctrl+C twice means it.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        sigaction(Signals[i], &action, &Previous[i]);
        // A signal ignored on purpose (nohup) stays ignored.
        if (Previous[i].sa_handler == SIG_IGN)
            sigaction(Signals[i], &Previous[i], nullptr);
    }
}

TInterruptGuard::~TInterruptGuard()
{
    for (std::size_t i = 0; i < Signals.size(); ++i)
        sigaction(Signals[i], &Previous[i], nullptr);
}

bool TInterruptGuard::Interrupted()
{
    return Caught;
}
