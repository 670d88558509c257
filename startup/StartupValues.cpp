/*
 * A function-local static gives the process a single set, built on first use.
 */
#include "startup/StartupValues.h"

namespace vexa {

TStartupValues& StartupValues()
{
    static TStartupValues values;
    return values;
}

} // namespace vexa
