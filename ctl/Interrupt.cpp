#include "ctl/Interrupt.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace vexa {

namespace {

constexpr std::array<int, 3> Signals = {SIGINT, SIGTERM, SIGHUP};

// A signal that follows the first this soon is the same request delivered twice (timeout(1) signals its
// child and then its whole process group), not a user who insists.
constexpr int64_t EchoMs = 1000;

std::atomic<bool> Caught = false;
std::atomic<int64_t> CaughtAtMs = 0;
std::array<struct sigaction, Signals.size()> Previous{};

int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now); // async-signal-safe, unlike std::chrono's clocks by the letter
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

void MarkInterrupted(int signal)
{
    const int64_t now = NowMs();
    if (!Caught.exchange(true)) {
        CaughtAtMs = now;
        return;
    }
    if (now - CaughtAtMs < EchoMs)
        return;
    // A second signal well after the first: a user who presses Ctrl+C twice means it.
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

TInterruptGuard::TInterruptGuard()
{
    Caught = false;
    struct sigaction action
    {
    };
    action.sa_handler = MarkInterrupted;
    action.sa_flags = 0;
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

} // namespace vexa
