#pragma once
// Device names of ports offered over the network: rfc2217://HOST:PORT, an IPv6 literal in brackets.
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

inline constexpr std::string_view RemoteScheme = "rfc2217://";

struct TRemoteAddress
{
    std::string Host; // without brackets
    std::string Port;
    bool Ipv6 = false;
};

// Whether the name asks for a network port at all, well-formed or not.
bool IsRemoteName(std::string_view name);
// Nothing when the name is not rfc2217://HOST:PORT with a port number 1..65535.
std::optional<TRemoteAddress> ParseRemoteAddress(std::string_view name);

} // namespace vexa
