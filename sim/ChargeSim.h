#pragma once
// Simulated calls that add charge units to the ports' sums, reproducible from a seed.
#include "sim/SimConfig.h"

#include <cstdint>
#include <random>

namespace quorvansim {

class TChargeSim
{
public:
    // callsPerMinute 0 switches the calls off.
    TChargeSim(double callsPerMinute, uint64_t seed);

    // Books every call that has ended up to nowMs; true when a sum changed.
    bool Advance(TSimConfig& config, int64_t nowMs);
    int64_t NextCallMs() const { return m_NextMs; }

private:
    void Schedule(int64_t fromMs);

    double m_MeanGapMs;
    std::mt19937_64 m_Random;
    int64_t m_NextMs = -1;
};

} // namespace quorvansim
