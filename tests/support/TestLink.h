#pragma once
// The link configuration the tests and benchmarks start a link with.
#include <atomic>
#include <string>

#include "link/LinkTiming.h"
#include "link/VexaComm.h"

namespace vexa {

// A link on devicePath with these timings and the caller's trace switch; the trace goes to tracePath
// when one is given, else to the default file in the working directory.
inline TLinkConfig TestLinkConfig(std::string devicePath, std::atomic<bool>& trace, const TLinkTiming& timing,
                                  std::string tracePath = {})
{
    TLinkConfig config;
    config.DevicePath = std::move(devicePath);
    config.TraceEnabled = &trace;
    config.Timing = timing;
    if (!tracePath.empty())
        config.TracePath = std::move(tracePath);
    return config;
}

} // namespace vexa
