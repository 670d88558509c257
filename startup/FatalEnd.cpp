#include "startup/FatalEnd.h"
#include "link/SerialPort.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vexa {

namespace {

[[noreturn]] void ExitNow()
{
    std::fflush(nullptr);
    // No destructor closes the port: its exclusive lock would outlive the process on a bridge.
    ReleasePortsForExit();
    std::_Exit(0);
}

std::atomic<TProgramEnd> ProgramEnd = &ExitNow;

} // namespace

TProgramEnd SetProgramEnd(TProgramEnd end)
{
    return ProgramEnd.exchange(end);
}

void FatalEnd(TDialogs& dialogs, TBoxKind kind, const QString& text)
{
    dialogs.Ask(kind, text, TButtonSet::Ok);
    EndAtOnce();
}

void EndAtOnce()
{
    ProgramEnd.load()();
}

} // namespace vexa
