#pragma once
// Every end of the program goes through one replaceable function. The program's own ends the process at
// once with exit code 0 and saves nothing; no destructor runs, so no object can race the link's worker
// thread on the way out, and the serial port's exclusive lock is given up first. Tests put in one that
// records the end instead: it returns, so every caller stops what it was doing right after the call.
#include "startup/Dialogs.h"

namespace vexa {

using TProgramEnd = void (*)();

// Puts in the function every later end calls; returns the one it replaces.
TProgramEnd SetProgramEnd(TProgramEnd end);

// Shows the box, then ends the program.
void FatalEnd(TDialogs& dialogs, TBoxKind kind, const QString& text);

// Ends the program without a box and without saving.
void EndAtOnce();

} // namespace vexa
