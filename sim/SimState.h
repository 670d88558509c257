#pragma once
// What the stand-in device keeps across restarts of the simulator.
#include "sim/SimConfig.h"
#include "sim/SimProtocol.h"

#include <string>

namespace quorvansim {

struct TSimState
{
    TSimConfig Config = TSimConfig::Demo();
    std::string Firmware{SimProtocol::FactoryVersion}; // the version line of "ATI0"
    bool LoaderWaiting = false;                        // a broken transfer left the loader waiting
    uint32_t ReturnRate = SimProtocol::DefaultRate;    // the rate to talk at once that loader is done

    bool operator==(const TSimState&) const = default;
};

} // namespace quorvansim
