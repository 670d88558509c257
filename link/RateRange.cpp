/*
 * Maps port rate limits and wanted rates onto rate-table indices.
 */
#include "link/RateRange.h"

#include "link/ParamTable.h"

namespace vexa {

TRateRange ComputeRateRange(uint32_t minRate, uint32_t maxRate)
{
    TRateRange range;
    for (uint32_t i = FirstRateIndex; i <= LastRateIndex; ++i) {
        if (RateTable[i] <= minRate)
            range.MinRateIndex = i;
        if (RateTable[i] <= maxRate)
            range.MaxRateIndex = i;
    }
    return range;
}

uint32_t SelectRateIndex(uint32_t rate, const TRateRange& range)
{
    uint32_t i = range.MinRateIndex;
    // With range 1 to 11, 9600 stops at index 6, while an absent rate such as 14400 runs on to 11.
    while (RateTable[i] != rate && i < range.MaxRateIndex)
        ++i;
    return i;
}

} // namespace vexa
