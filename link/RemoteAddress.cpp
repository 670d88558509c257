/*
 * Recognises and splits network port names. IsRemoteName compares only the scheme prefix, ignoring
 * letter case. ParseRemoteAddress then takes the host from inside brackets or from before the last
 * colon, and the port from after it. It rejects hosts that hold separator characters and ports
 * that are not plain decimal numbers.
 */
#include "link/RemoteAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vexa {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool ValidPort(std::string_view digits)
{
    unsigned port = 0;
    // Leading zeros are refused, so 0 and 0080 fail. A sign, trailing characters or a value too
    // big for unsigned make from_chars fail or stop short, so only 1 to 65535 pass.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    return !digits.empty() && digits.front() != '0' && error == std::errc() &&
           end == digits.data() + digits.size() && port <= 65535;
}

} // namespace

bool IsRemoteName(std::string_view name)
{
    return EqualsIgnoringCase(name.substr(0, RemoteScheme.size()), RemoteScheme);
}

std::optional<TRemoteAddress> ParseRemoteAddress(std::string_view name)
{
    if (!IsRemoteName(name))
        return std::nullopt;
    std::string_view rest = name.substr(RemoteScheme.size());
    TRemoteAddress address;
    std::size_t colon = 0;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        // For [::1]:2000 the bracket closes at 4 and a colon follows, so the host is ::1 and the
        // port 2000. A bare [::1] is refused here.
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return std::nullopt;
        address.Host = rest.substr(1, close - 1);
        address.Ipv6 = true;
        colon = close + 1;
    } else {
        colon = rest.rfind(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        address.Host = rest.substr(0, colon);
    }
    address.Port = rest.substr(colon + 1);
    // A host name or address holds neither separators of the library's own address syntax nor spaces.
    const bool plainHost =
        !address.Host.empty() && std::none_of(address.Host.begin(), address.Host.end(), [&](char c) {
            return c == ',' || c == '(' || c == ')' || c == '/' ||
                   std::isspace(static_cast<unsigned char>(c)) || (c == ':' && !address.Ipv6) ||
                   (c == '[' || c == ']');
        });
    if (!plainHost || !ValidPort(address.Port))
        return std::nullopt;
    return address;
}

} // namespace vexa
