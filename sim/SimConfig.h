#pragma once
// The stand-in device's configuration: everything a factory reset puts back.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace quorvansim {

struct TForwarding
{
    bool ExchangeOn = false;
    std::string ExchangeTarget;
    bool LocalOn = false;
    std::string LocalTarget;
    bool Suppress = false;

    bool operator==(const TForwarding&) const = default;
};

// Ports 1 to 4 use indices 0 to 3 of Units; the whole system uses SystemSum.
inline constexpr size_t PortCount = 4;
inline constexpr size_t SystemSum = 4;

struct TSimConfig
{
    std::map<std::string, std::string> Values;     // plain parameters by their code
    std::map<std::string, TForwarding> Forwarding; // forwarding settings by MSN
    std::array<uint64_t, PortCount + 1> Units{};   // charge units since the last reset

    bool operator==(const TSimConfig&) const = default;

    // What a factory reset leaves: no own numbers, no forwarding, zero sums, the permissions it ships with.
    static TSimConfig Factory();
    // A first start without a state file: own numbers, a forwarding target and sums, so a demo shows a
    // filled window and a reset is plain to see.
    static TSimConfig Demo();
};

} // namespace quorvansim
