/*
 * Turns a setting tag or command tag into the text sent to the device and the prefix its answer
 * starts with. Settings are looked up in the catalogue. Each operation wraps the setting's code,
 * the argument and an operation tail in the parameter command and a closing quote. The answer
 * prefix is that inner operand followed by a colon. Every result passes through Finish, which
 * marks it refused instead of failing.
 */
#include "link/RequestText.h"

#include "link/DeviceSettings.h"
#include "link/LineFormat.h"
#include "link/ParamTable.h"

#include <algorithm>

namespace vexa {

namespace {

constexpr std::string_view Quote = "\"";

std::string_view TableText(std::string_view entry)
{
    return entry.substr(0, TableTextLength);
}

std::string_view ParamCommand()
{
    return TableText(CommandText(TagParam));
}

// A request whose argument or value would break out of its operand is refused, not sent.
bool Unsafe(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return BreaksOperand(static_cast<unsigned char>(c)); });
}

TRequestText Finish(TRequestKind kind, std::string command, std::string prefix, std::string_view arg,
                    std::string_view value)
{
    TRequestText text{std::move(command), std::move(prefix), kind, false};
    // Read and switch requests pass no value here, so only their argument is checked. A switch
    // value only chooses between codes and is never sent.
    text.Refused = Unsafe(arg) || Unsafe(value) || text.Command.size() > MaxCommandLength;
    return text;
}

TRequestText Operand(TRequestKind kind, std::string_view code, std::string_view arg, std::string_view tail,
                     std::string_view value)
{
    const std::string operand = std::string(code) + std::string(arg) + std::string(tail);
    return Finish(kind, std::string(ParamCommand()) + operand + std::string(Quote), operand + ":", arg,
                  value);
}

} // namespace

std::optional<TRequestText> ReadParamText(int32_t tag, std::string_view arg)
{
    const TSettingEntry* entry = SettingOfTag(tag);
    if (!entry)
        return std::nullopt;
    return Operand(TRequestKind::Read, TableText(entry->Code), arg, "?", {});
}

std::optional<TRequestText> WriteParamText(int32_t tag, std::string_view arg, std::string_view value)
{
    const TSettingEntry* entry = SettingOfTag(tag);
    if (!entry)
        return std::nullopt;
    // An empty value on a setting with an alternative code becomes a delete request with that code
    // and no tail. Otherwise, for code C, argument 2 and value 5, the operand is C2=5.
    if (value.empty() && !entry->AltCode.empty())
        return Operand(TRequestKind::Delete, TableText(entry->AltCode), arg, {}, value);
    return Operand(TRequestKind::Write, TableText(entry->Code), arg, "=" + std::string(value), value);
}

std::optional<TRequestText> SwitchParamText(int32_t tag, std::string_view arg, std::string_view value)
{
    const TSettingEntry* entry = SettingOfTag(tag);
    if (!entry)
        return std::nullopt;
    // A setting without an alternative code is always switched with its main code, whatever the
    // value. Otherwise only the value 1 selects the main code.
    const bool on = value == "1" || entry->AltCode.empty();
    return Operand(TRequestKind::Switch, TableText(on ? entry->Code : entry->AltCode), arg, {}, {});
}

TRequestText SendCommandText(int32_t tag, std::string_view arg)
{
    const bool inTable = tag >= FirstCommandTag && tag < FirstCommandTag + 100;
    // Tags 2011 to 2099 have no table entry; they fall back to the plain "AT" like any other tag.
    const bool known = inTable && tag - FirstCommandTag < static_cast<int32_t>(CommandTable.size());
    const std::string_view command = known
                                         ? TableText(CommandTable[static_cast<size_t>(tag - FirstCommandTag)])
                                         : TableText(CommandText(TagAt));
    return Finish(TRequestKind::Command, std::string(command) + std::string(arg), {}, arg, {});
}

} // namespace vexa
