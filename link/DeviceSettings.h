#pragma once
// The device's settings in one catalogue: for each, the tag the window and the link know it by, its kind,
// vexactl's name for it and the values the device takes. A new setting is one row here (and its codes in
// the parameter table).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vexa {

enum class TSettingKind
{
    Choice,    // an item of a list, sent as its index ("0", "1", ...)
    Flag,      // "0" or "1", written with its code and the value
    Switch,    // "0" or "1", switched with the code (on) or the alternate code (off)
    Text,      // as typed; an empty value deletes where the parameter has an alternate code
    OwnNumber, // an own number (MSN): text, and the forwarding settings hang off it
    CodeWord,  // four digits, sent twice in a row; a secret
    Sum,       // a charge sum: read, or reset to zero; never part of a configuration
};

// What the device takes, as its window lets a user enter it: the items of a list (sent as their index),
// or the length and characters of a text. Neither for a flag, a switch or a sum.
struct TValueRule
{
    std::span<const std::string_view> Items;
    int MinLength = 0;
    int MaxLength = 0;
    bool DigitsOnly = false;

    constexpr bool Checks() const { return !Items.empty() || MaxLength > 0; }
};

struct TSettingEntry
{
    std::string_view Name; // vexactl's; for a forwarding setting the part after "forward.<MSN>."
    int32_t Tag;
    TSettingKind Kind;
    TValueRule Rule;
};

// In the order a restore writes them: own numbers before what hangs off them, and a forwarding target
// before its switch (the device forwards to the number it holds when forwarding goes on). Port 4 is the
// data port; "system" is the telephone system as a whole.
enum class TSetting
{
    GroupMsn,
    Port1Msn,
    Port2Msn,
    Port3Msn,
    Port4Msn,
    RemoteMsn,
    Port1Permission,
    Port2Permission,
    Port3Permission,
    Port4Permission,
    SystemPermission,
    Port1ChargeFactor,
    Port2ChargeFactor,
    Port3ChargeFactor,
    Port4ChargeFactor,
    SystemChargeFactor,
    Port1Charges,
    Port2Charges,
    Port3Charges,
    Port4Charges,
    SystemCharges,
    Port1GroupCall,
    Port2GroupCall,
    Port3GroupCall,
    Port4GroupCall,
    Port1DialTone,
    Port2DialTone,
    Port3DialTone,
    Port1CallWaiting,
    Port2CallWaiting,
    Port3CallWaiting,
    LcdForwarding,
    LcdAllMsns,
    LcdCallList,
    LcdChargeSum,
    LcdBChannels,
    LcdCallDisplay,
    LcdBChannelsCharges,
    LcdLanguage,
    IsdnVariant,
    SystemAreaCode,
    RemoteCodeWord,
    // Per own number: vexactl's "forward.<MSN>.<name>".
    ExternalTarget,
    External,
    LocalTarget,
    Local,
    Suppress,
};

inline constexpr std::size_t PlainSettingCount = static_cast<std::size_t>(TSetting::RemoteCodeWord) + 1;
inline constexpr std::size_t SettingCount = static_cast<std::size_t>(TSetting::Suppress) + 1;

namespace DeviceWords {
inline constexpr std::array<std::string_view, 5> PortPermissions = {"-", "halbamt", "vollamt", "national",
                                                                    "international"};
// The whole system has no "halbamt": its "vollamt" is item 1, a port's is item 2.
inline constexpr std::array<std::string_view, 4> SystemPermissions = {"-", "vollamt", "national",
                                                                      "international"};
inline constexpr std::array<std::string_view, 7> Languages = {
    "deutsch", "englisch", "französisch", "italienisch", "flämisch", "dänisch", "norwegisch"};
inline constexpr std::array<std::string_view, 3> Variants = {"ETSI", "Belgien", "Italien"};
} // namespace DeviceWords

namespace SettingRules {
inline constexpr TValueRule None{};
inline constexpr TValueRule PortPermission{DeviceWords::PortPermissions};
inline constexpr TValueRule SystemPermission{DeviceWords::SystemPermissions};
inline constexpr TValueRule ChargeFactor{{}, 1, 3, true};
inline constexpr TValueRule CodeWord{{}, 4, 4, true};
inline constexpr TValueRule Language{DeviceWords::Languages};
inline constexpr TValueRule Variant{DeviceWords::Variants};
inline constexpr TValueRule Number{{}, 0, 12, true};
// Port 3 may carry letters (a terminal adapter's number).
inline constexpr TValueRule LetteredNumber{{}, 0, 12, false};
// Country and area code, joined by "*".
inline constexpr TValueRule AreaCode{{}, 0, 12, false};
inline constexpr TValueRule Target{{}, 0, 20, true};
} // namespace SettingRules

// Indexed by TSetting.
inline constexpr std::array<TSettingEntry, SettingCount> Settings = [] {
    using enum TSettingKind;
    using namespace SettingRules;
    return std::array<TSettingEntry, SettingCount>{{
        {"group.msn", 1040, OwnNumber, Number},
        {"port1.msn", 1036, OwnNumber, Number},
        {"port2.msn", 1037, OwnNumber, Number},
        {"port3.msn", 1038, OwnNumber, LetteredNumber},
        {"port4.msn", 1039, OwnNumber, Number},
        {"remote.msn", 1041, Text, Number},
        {"port1.permission", 1000, Choice, PortPermission},
        {"port2.permission", 1001, Choice, PortPermission},
        {"port3.permission", 1002, Choice, PortPermission},
        {"port4.permission", 1003, Choice, PortPermission},
        {"system.permission", 1004, Choice, SystemPermission},
        {"port1.charge_factor", 1005, Text, ChargeFactor},
        {"port2.charge_factor", 1006, Text, ChargeFactor},
        {"port3.charge_factor", 1007, Text, ChargeFactor},
        {"port4.charge_factor", 1008, Text, ChargeFactor},
        {"system.charge_factor", 1009, Text, ChargeFactor},
        {"port1.charges", 1010, Sum, None},
        {"port2.charges", 1011, Sum, None},
        {"port3.charges", 1012, Sum, None},
        {"port4.charges", 1013, Sum, None},
        {"system.charges", 1014, Sum, None},
        {"port1.group_call", 1015, Flag, None},
        {"port2.group_call", 1016, Flag, None},
        {"port3.group_call", 1017, Flag, None},
        {"port4.group_call", 1018, Flag, None},
        {"port1.dial_tone", 1019, Flag, None},
        {"port2.dial_tone", 1020, Flag, None},
        {"port3.dial_tone", 1021, Flag, None},
        {"port1.call_waiting", 1023, Flag, None},
        {"port2.call_waiting", 1024, Flag, None},
        {"port3.call_waiting", 1025, Flag, None},
        {"lcd.forwarding", 1026, Flag, None},
        {"lcd.all_msns", 1027, Flag, None},
        {"lcd.call_list", 1028, Flag, None},
        {"lcd.charge_sum", 1029, Flag, None},
        {"lcd.b_channels", 1030, Flag, None},
        {"lcd.call_display", 1031, Flag, None},
        {"lcd.b_channels_charges", 1032, Flag, None},
        {"lcd.language", 1034, Choice, Language},
        {"isdn.variant", 1035, Choice, Variant},
        {"system.area_code", 1042, Text, AreaCode},
        {"remote.code_word", 1033, CodeWord, SettingRules::CodeWord},
        {"external_target", 1051, Text, Target},
        {"external", 1050, Switch, None},
        {"local_target", 1053, Text, Target},
        {"local", 1052, Switch, None},
        {"suppress", 1055, Switch, None},
    }};
}();

constexpr const TSettingEntry& SettingEntry(TSetting setting)
{
    return Settings[static_cast<std::size_t>(setting)];
}

// The settings without an argument, and those of one own number.
inline constexpr std::span<const TSettingEntry> PlainSettings{Settings.data(), PlainSettingCount};
inline constexpr std::span<const TSettingEntry> ForwardingSettings{Settings.data() + PlainSettingCount,
                                                                   SettingCount - PlainSettingCount};

} // namespace vexa
