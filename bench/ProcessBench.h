#pragma once
// Benchmarks of the real vexa program in processes of its own: CPU time when idle, resident memory.
#include "BenchTable.h"
#include "WindowBench.h"

#include <vector>

namespace vexa {

// commandsAtFilled: the device's count of command lines once the start-up batch is answered (from the
// start-up benchmark), so that a run can tell a filled window from the outside.
std::vector<TBenchRow> ProcessBench(const TBenchOptions& options, int commandsAtFilled);

} // namespace vexa
