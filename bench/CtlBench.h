#pragma once
// vexactl's latency for a script: the wall time of one "get" of one key at the factory rate, first with
// the whole rate search, then with the rate the first run remembered; and of a restore that finds the
// device equal to its file.
#include "BenchTable.h"
#include "WindowBench.h"

#include <vector>

namespace vexa {

std::vector<TBenchRow> CtlBench(const TBenchOptions& options);

} // namespace vexa
