#include "FatalEnd.h"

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
    std::_Exit(0);
}
