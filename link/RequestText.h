#pragma once
// The command line and answer prefix of each request operation, built from the device tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/LinkMessages.h"

namespace vexa {

struct TRequestText
{
    std::string Command;
    std::string Prefix;
    TRequestKind Kind = TRequestKind::Command;
    // Never sent: too long for the device, or an argument/value that would break out of its operand.
    bool Refused = false;
};

// Nothing for a tag no setting of the catalogue has: there is no code to send.
std::optional<TRequestText> ReadParamText(int32_t tag, std::string_view arg);
std::optional<TRequestText> WriteParamText(int32_t tag, std::string_view arg, std::string_view value);
std::optional<TRequestText> SwitchParamText(int32_t tag, std::string_view arg, std::string_view value);
TRequestText SendCommandText(int32_t tag, std::string_view arg);

} // namespace vexa
