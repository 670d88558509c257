#include "ctl/CtlKeys.h"

#include <array>

#include "ctl/ValueRules.h"
#include "link/Cp850.h"
#include "link/ParamTable.h"

namespace {

using enum TKeyKind;

// Port 4 is the data port; "system" is the telephone system as a whole. Own numbers come first, so a
// restore sets them before the forwarding rows that name them.
constexpr std::array<TKeyName, 42> PlainTable = {{
    {"group.msn", 1040, OwnNumber},      {"port1.msn", 1036, OwnNumber},
    {"port2.msn", 1037, OwnNumber},      {"port3.msn", 1038, OwnNumber},
    {"port4.msn", 1039, OwnNumber},      {"remote.msn", 1041, Text},
    {"port1.permission", 1000, Choice},  {"port2.permission", 1001, Choice},
    {"port3.permission", 1002, Choice},  {"port4.permission", 1003, Choice},
    {"system.permission", 1004, Choice}, {"port1.charge_factor", 1005, Text},
    {"port2.charge_factor", 1006, Text}, {"port3.charge_factor", 1007, Text},
    {"port4.charge_factor", 1008, Text}, {"system.charge_factor", 1009, Text},
    {"port1.charges", 1010, Sum},        {"port2.charges", 1011, Sum},
    {"port3.charges", 1012, Sum},        {"port4.charges", 1013, Sum},
    {"system.charges", 1014, Sum},       {"port1.group_call", 1015, Flag},
    {"port2.group_call", 1016, Flag},    {"port3.group_call", 1017, Flag},
    {"port4.group_call", 1018, Flag},    {"port1.dial_tone", 1019, Flag},
    {"port2.dial_tone", 1020, Flag},     {"port3.dial_tone", 1021, Flag},
    {"port1.call_waiting", 1023, Flag},  {"port2.call_waiting", 1024, Flag},
    {"port3.call_waiting", 1025, Flag},  {"lcd.forwarding", 1026, Flag},
    {"lcd.all_msns", 1027, Flag},        {"lcd.call_list", 1028, Flag},
    {"lcd.charge_sum", 1029, Flag},      {"lcd.b_channels", 1030, Flag},
    {"lcd.call_display", 1031, Flag},    {"lcd.b_channels_charges", 1032, Flag},
    {"lcd.language", 1034, Choice},      {"isdn.variant", 1035, Choice},
    {"system.area_code", 1042, Text},    {"remote.code_word", 1033, CodeWord},
}};

// The target before its switch: the device forwards to the number it holds when forwarding goes on.
constexpr std::array<TKeyName, 5> ForwardingTable = {{
    {"external_target", 1051, Text},
    {"external", 1050, Switch},
    {"local_target", 1053, Text},
    {"local", 1052, Switch},
    {"suppress", 1055, Switch},
}};

constexpr std::string_view ForwardingPrefix = "forward.";

// The two B-channel display items share a line of the device's display.
constexpr std::array<int32_t, 2> DisplayPair = {1030, 1032};

QString Latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString DeviceCode(int32_t tag)
{
    return Latin(ParamEntry(tag).Code);
}

std::optional<TKey> ResolveName(const QString& text)
{
    for (const TKeyName& entry : PlainTable)
        if (text == Latin(entry.Name))
            return TKey{&entry, {}};
    const QString prefix = Latin(ForwardingPrefix);
    const qsizetype dot = text.lastIndexOf(u'.');
    if (!text.startsWith(prefix) || dot <= prefix.size())
        return std::nullopt;
    const std::optional<std::string> msn = ToCp850(text.mid(prefix.size(), dot - prefix.size()));
    for (const TKeyName& entry : ForwardingTable)
        if (msn && text.mid(dot + 1) == Latin(entry.Name))
            return TKey{&entry, *msn};
    return std::nullopt;
}

std::optional<TKey> ResolveCode(const QString& text)
{
    for (const TKeyName& entry : PlainTable)
        if (text == DeviceCode(entry.Tag))
            return TKey{&entry, {}};
    for (const TKeyName& entry : ForwardingTable) {
        const QString code = DeviceCode(entry.Tag);
        if (text.size() > code.size() && text.startsWith(code))
            if (const std::optional<std::string> msn = ToCp850(text.mid(code.size())))
                return TKey{&entry, *msn};
    }
    return std::nullopt;
}

bool IsForwarding(const TKeyName* entry)
{
    return entry >= ForwardingTable.data() && entry < ForwardingTable.data() + ForwardingTable.size();
}

} // namespace

QString TKey::Name() const
{
    if (IsForwarding(Entry))
        return Latin(ForwardingPrefix) + FromCp850(Arg) + u'.' + Latin(Entry->Name);
    return Latin(Entry->Name);
}

QString TKey::Code() const
{
    return DeviceCode(Entry->Tag) + FromCp850(Arg);
}

std::optional<TKey> ResolveKey(const QString& text)
{
    if (std::optional<TKey> key = ResolveName(text))
        return key;
    return ResolveCode(text);
}

std::vector<TKey> PlainKeys()
{
    std::vector<TKey> keys;
    for (const TKeyName& entry : PlainTable)
        keys.push_back({&entry, {}});
    return keys;
}

std::vector<TKey> ForwardingKeys(const std::string& msn)
{
    std::vector<TKey> keys;
    for (const TKeyName& entry : ForwardingTable)
        keys.push_back({&entry, msn});
    return keys;
}

std::optional<TKey> DisplayPartner(const TKey& key)
{
    for (std::size_t i = 0; i < DisplayPair.size(); ++i)
        if (key.Arg.empty() && key.Entry->Tag == DisplayPair[i])
            for (const TKeyName& entry : PlainTable)
                if (entry.Tag == DisplayPair[1 - i])
                    return TKey{&entry, {}};
    return std::nullopt;
}

QString FreshValue(const TKey& key)
{
    return key.Entry->Kind == Switch ? QStringLiteral("0") : QString();
}

bool IsConfiguration(TKeyKind kind)
{
    return kind != Sum;
}

QString ValuesTaken(const TKey& key)
{
    const QString rule = RuleText(key);
    switch (key.Entry->Kind) {
    case Choice:
        return rule;
    case Flag:
    case Switch:
        return QStringLiteral("0 or 1");
    case Text:
        return ParamEntry(key.Entry->Tag).AltCode.empty() ? rule : rule + QStringLiteral(", empty deletes");
    case OwnNumber:
        return QStringLiteral("own number, %1, empty deletes").arg(rule);
    case CodeWord:
        return rule + QStringLiteral(", secret");
    case Sum:
        return QStringLiteral("charge sum, read only");
    }
    return {};
}
