#pragma once
// The firmware upload's figures: payload throughput of the block transfer against the XMODEM-1K limit
// of the line and against lrzsz's sx sending the same image to the same paced loader.
#include "BenchTable.h"
#include "WindowBench.h"

#include <vector>

namespace vexa {

std::vector<TBenchRow> FirmwareBench(const TBenchOptions& options);

} // namespace vexa
