#include "FatalEnd.h"
#include "SerialPort.h"

#include <cstdio>
#include <cstdlib>

void FatalEnd(TDialogs& dialogs, TBoxKind kind, const QString& text)
{
    dialogs.Ask(kind, text, TButtonSet::Ok);
    EndAtOnce();
}

void EndAtOnce()
{
    std::fflush(nullptr);
    // No destructor closes the port: its exclusive lock would outlive the process on a bridge.
    ReleasePortsForExit();
    std::_Exit(0);
}
