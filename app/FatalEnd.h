#pragma once
// Every fatal end of the program: show the box, then end at once with exit code 0. Nothing is saved
// and no destructor runs, so no object can race the link's worker thread on the way out; the serial
// port's exclusive lock is given up first.
#include "Dialogs.h"

[[noreturn]] void FatalEnd(TDialogs& dialogs, TBoxKind kind, const QString& text);

// Ends the program at once with exit code 0, without a box and without saving.
[[noreturn]] void EndAtOnce();
