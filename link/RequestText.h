#pragma once
// The command line and answer prefix of each request operation, built from the device tables.
#include <cstdint>
#include <string>
#include <string_view>

struct TRequestText
{
    std::string Command;
    std::string Prefix;
    // Never sent: too long for the device, or an argument/value that would break out of its operand.
    bool Refused = false;
};

TRequestText ReadParamText(int32_t tag, std::string_view arg);
TRequestText WriteParamText(int32_t tag, std::string_view arg, std::string_view value);
TRequestText SwitchParamText(int32_t tag, std::string_view arg, std::string_view value);
TRequestText SendCommandText(int32_t tag, std::string_view arg);
