#pragma once
// Benchmarks of the live window in this process: the real form, link and worker against quorvan-sim.
#include "BenchTable.h"

#include <vector>

namespace vexa {

struct TBenchOptions
{
    bool Smoke = false; // a short run that only shows every benchmark still works; its figures mean nothing
};

// From the window's first showing to the last answer of the start-up batch at 230400 bit/s, against
// the floor of waits and line time the protocol forces. Sets commandsAtFilled to the device's count
// of command lines once the window is filled.
std::vector<TBenchRow> StartupBench(const TBenchOptions& options, int& commandsAtFilled);

// The start-up fill through ser2net on this machine against the same fill on the terminal itself.
std::vector<TBenchRow> RemoteStartupBench(const TBenchOptions& options);

// The window thread's event-loop delay while the worker serves a burst of requests, then while it
// waits out a silence of the device.
std::vector<TBenchRow> ResponsivenessBench(const TBenchOptions& options, int commandsAtFilled);

} // namespace vexa
