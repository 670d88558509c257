#pragma once
// The device's vocabulary: parameter codes, command texts and line rates.
#include <array>
#include <cstdint>
#include <string_view>

struct TParamEntry
{
    std::string_view Code;    // read, write, switch on
    std::string_view AltCode; // delete, switch off; empty when the parameter has none
};

inline constexpr int32_t FirstParamTag = 1000;
inline constexpr int32_t LastParamTag = 1055;

inline constexpr std::array<TParamEntry, 56> ParamTable = {{
    {"9911/1", ""},          {"9911/2", ""},          {"9911/3", ""},        {"9911/4", ""},
    {"9912", ""},            {"99211/1", ""},         {"99211/2", ""},       {"99211/3", ""},
    {"99211/4", ""},         {"99212", ""},           {"992211/1", "992221/1"}, {"992211/2", "992221/2"},
    {"992211/3", "992221/3"}, {"992211/4", "992221/4"}, {"992212", "992222"}, {"9952/1", ""},
    {"9952/2", ""},          {"9952/3", ""},          {"9952/4", ""},        {"9953/1", ""},
    {"9953/2", ""},          {"9953/3", ""},          {"", ""},              {"9954/1", ""},
    {"9954/2", ""},          {"9954/3", ""},          {"9955/0", ""},        {"9955/1", ""},
    {"9955/2", ""},          {"9955/3", ""},          {"9955/4", ""},        {"9955/5", ""},
    {"9955/6", ""},          {"9971", ""},            {"9972", ""},          {"9973", ""},
    {"99911/1", "99901/1"},  {"99911/2", "99901/2"},  {"99911/3", "99901/3"}, {"99911/4", "99901/4"},
    {"99912", "99902"},      {"99913", "99903"},      {"99919", ""},         {"", ""},
    {"", ""},                {"", ""},                {"", ""},              {"", ""},
    {"", ""},                {"", ""},                {"995001/", "995000/"}, {"995002/", ""},
    {"995031/", "995030/"},  {"995032/", ""},         {"", "99509"},         {"99511/", "99510/"},
}};

// The remote-programming code word: never written to the trace in the clear.
inline constexpr int32_t CodeWordTag = 1033;

inline constexpr int32_t FirstCommandTag = 2000;

inline constexpr std::array<std::string_view, 11> CommandTable = {
    "ATI0", "ATI3", "ATI4", "AT&HB", "AT&HD", "AT&HP\"", "AT&HU", "AT&HX", "AT&F", "ATUPX", "AT",
};

enum TCommandTag : int32_t {
    TagVersion = 2000,
    TagModel = 2002,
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

constexpr const TParamEntry& ParamEntry(int32_t tag)
{
    return ParamTable[static_cast<size_t>(tag - FirstParamTag)];
}
