#pragma once
// The device's commands and line rates; the parameter codes are in the catalogue (DeviceSettings.h).
#include <array>
#include <cstdint>
#include <string_view>

namespace vexa {

inline constexpr int32_t FirstCommandTag = 2000;

inline constexpr std::array<std::string_view, 11> CommandTable = {
    "ATI0", "ATI3", "ATI4", "AT&HB", "AT&HD", "AT&HP\"", "AT&HU", "AT&HX", "AT&F", "ATUPX", "AT",
};

enum TCommandTag : int32_t
{
    TagVersion = 2000,
    TagI3 = 2001,
    TagModel = 2002,
    TagHB = 2003,
    TagHD = 2004,
    TagParam = 2005,
    TagReset = 2006,
    TagRateChange = 2007,
    TagStart = 2008,
    TagUpload = 2009,
    TagAt = 2010,
};

// Index 1 to 11; entry 0 is unused so the indices read as the device's rate numbers.
inline constexpr std::array<uint32_t, 12> RateTable = {
    0, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400,
};
inline constexpr uint32_t FirstRateIndex = 1;
inline constexpr uint32_t LastRateIndex = 11;

constexpr std::string_view CommandText(TCommandTag tag)
{
    return CommandTable[static_cast<size_t>(tag - FirstCommandTag)];
}

} // namespace vexa
