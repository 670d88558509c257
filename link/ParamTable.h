#pragma once
// The device's vocabulary: parameter codes, command texts and line rates.
#include <array>
#include <cstdint>
#include <string_view>

namespace vexa {

struct TParamEntry
{
    std::string_view Code;    // read, write, switch on
    std::string_view AltCode; // delete, switch off; empty when the parameter has none
};

inline constexpr int32_t FirstParamTag = 1000;
inline constexpr int32_t LastParamTag = 1055;

// Indexed by tag - FirstParamTag. An entry without codes belongs to no control.
inline constexpr std::array<TParamEntry, 56> ParamTable = {{
    {"9911/1", ""},           // 1000
    {"9911/2", ""},           // 1001
    {"9911/3", ""},           // 1002
    {"9911/4", ""},           // 1003
    {"9912", ""},             // 1004
    {"99211/1", ""},          // 1005
    {"99211/2", ""},          // 1006
    {"99211/3", ""},          // 1007
    {"99211/4", ""},          // 1008
    {"99212", ""},            // 1009
    {"992211/1", "992221/1"}, // 1010
    {"992211/2", "992221/2"}, // 1011
    {"992211/3", "992221/3"}, // 1012
    {"992211/4", "992221/4"}, // 1013
    {"992212", "992222"},     // 1014
    {"9952/1", ""},           // 1015
    {"9952/2", ""},           // 1016
    {"9952/3", ""},           // 1017
    {"9952/4", ""},           // 1018
    {"9953/1", ""},           // 1019
    {"9953/2", ""},           // 1020
    {"9953/3", ""},           // 1021
    {"", ""},                 // 1022
    {"9954/1", ""},           // 1023
    {"9954/2", ""},           // 1024
    {"9954/3", ""},           // 1025
    {"9955/0", ""},           // 1026
    {"9955/1", ""},           // 1027
    {"9955/2", ""},           // 1028
    {"9955/3", ""},           // 1029
    {"9955/4", ""},           // 1030
    {"9955/5", ""},           // 1031
    {"9955/6", ""},           // 1032
    {"9971", ""},             // 1033
    {"9972", ""},             // 1034
    {"9973", ""},             // 1035
    {"99911/1", "99901/1"},   // 1036
    {"99911/2", "99901/2"},   // 1037
    {"99911/3", "99901/3"},   // 1038
    {"99911/4", "99901/4"},   // 1039
    {"99912", "99902"},       // 1040
    {"99913", "99903"},       // 1041
    {"99919", ""},            // 1042
    {"", ""},                 // 1043
    {"", ""},                 // 1044
    {"", ""},                 // 1045
    {"", ""},                 // 1046
    {"", ""},                 // 1047
    {"", ""},                 // 1048
    {"", ""},                 // 1049
    {"995001/", "995000/"},   // 1050
    {"995002/", ""},          // 1051
    {"995031/", "995030/"},   // 1052
    {"995032/", ""},          // 1053
    {"", "99509"},            // 1054
    {"99511/", "99510/"},     // 1055
}};

// The remote-programming code word: never written to the trace in the clear.
inline constexpr int32_t CodeWordTag = 1033;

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

constexpr bool IsParamTag(int32_t tag)
{
    return tag >= FirstParamTag && tag <= LastParamTag;
}

// tag: a parameter tag (IsParamTag).
constexpr const TParamEntry& ParamEntry(int32_t tag)
{
    return ParamTable[static_cast<size_t>(tag - FirstParamTag)];
}

constexpr std::string_view CommandText(TCommandTag tag)
{
    return CommandTable[static_cast<size_t>(tag - FirstCommandTag)];
}

} // namespace vexa
