#pragma once
// The port a device name stands for: rfc2217://HOST:PORT a port offered over the network, any other
// name a local terminal.
#include <chrono>
#include <memory>
#include <string>

#include "link/Port.h"

namespace vexa {

std::unique_ptr<TPort> MakePort(const std::string& name, std::chrono::milliseconds readTimeout,
                                std::chrono::milliseconds writeTimeout);

} // namespace vexa
