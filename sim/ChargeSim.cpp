/*
 * Simulates calls as a random stream with exponential gaps averaging 60000/callsPerMinute ms. Each
 * call that has come due adds 1 to 20 units both to a randomly chosen port and to the system sum.
 * The seed makes the sequence reproducible.
 */
#include "sim/ChargeSim.h"

namespace quorvansim {

namespace {
constexpr uint64_t MaxUnitsPerCall = 20;
}

TChargeSim::TChargeSim(double callsPerMinute, uint64_t seed)
    : m_MeanGapMs(callsPerMinute > 0 ? 60000.0 / callsPerMinute : 0), m_Random(seed)
{
    Schedule(0);
}

void TChargeSim::Schedule(int64_t fromMs)
{
    if (m_MeanGapMs <= 0) {
        m_NextMs = -1;
        return;
    }
    std::exponential_distribution<double> gap(1.0 / m_MeanGapMs);
    // The added 1 ms keeps each call strictly after the previous one, so Advance's loop always
    // moves forward. For example, 6 calls a minute give a mean gap of 10000 ms.
    m_NextMs = fromMs + 1 + static_cast<int64_t>(gap(m_Random));
}

bool TChargeSim::Advance(TSimConfig& config, int64_t nowMs)
{
    bool booked = false;
    while (m_NextMs >= 0 && m_NextMs <= nowMs) {
        std::uniform_int_distribution<size_t> port(0, PortCount - 1);
        std::uniform_int_distribution<uint64_t> units(1, MaxUnitsPerCall);
        const uint64_t n = units(m_Random);
        config.Units[port(m_Random)] += n;
        config.Units[SystemSum] += n;
        booked = true;
        Schedule(m_NextMs);
    }
    return booked;
}

} // namespace quorvansim
