#pragma once
// Which entries of the rate table the port can use, and which entry a wanted rate maps to.
#include <cstdint>

namespace vexa {

struct TRateRange
{
    uint32_t MinRateIndex = 1;
    uint32_t MaxRateIndex = 1;
};

// Each index ends as the highest table entry not above the driver's limit, 1 when even the first is.
TRateRange ComputeRateRange(uint32_t minRate, uint32_t maxRate);

// The usable index of rate, or the highest usable index when rate is not among the usable entries.
uint32_t SelectRateIndex(uint32_t rate, const TRateRange& range);

} // namespace vexa
