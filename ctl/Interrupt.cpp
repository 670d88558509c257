#include "ctl/Interrupt.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> Caught = false;
struct sigaction Previous
{
};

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
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &Previous);
}

TInterruptGuard::~TInterruptGuard()
{
    sigaction(SIGINT, &Previous, nullptr);
}

bool TInterruptGuard::Interrupted() const
{
    return Caught;
}
