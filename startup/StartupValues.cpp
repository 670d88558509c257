#include "startup/StartupValues.h"

TStartupValues& StartupValues()
{
    static TStartupValues values;
    return values;
}
