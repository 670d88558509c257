#pragma once
// The device's settings in one catalogue: for each, the tag the window and the link know it by, its
// parameter codes, its kind, vexactl's name for it, the values the device takes and the label the window
// shows. A new setting is one row here; the window's form holds a control with its tag, checked at start.
#include <QtGlobal>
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
    Clear,     // no value of its own: the alternate code alone clears what it names
};

// What the device takes, as its window lets a user enter it: the items of a list (sent as their index),
// or the length and characters of a text. Neither for a flag, a switch or a sum.
struct TValueRule
{
    std::span<const std::string_view> Items;
    int MinLength = 0;
    int MaxLength = 0;
    bool DigitsOnly = false;
    // The only characters the window lets a user type, where the device takes fewer than a text.
    std::string_view Allowed = {};

    constexpr bool Checks() const { return !Items.empty() || MaxLength > 0; }
};

struct TSettingEntry
{
    std::string_view Name; // vexactl's; for a forwarding setting the part after "forward.<MSN>."
    int32_t Tag;
    std::string_view Code;    // read, write, switch on; a forwarding code ends in "/" before the MSN
    std::string_view AltCode; // delete, reset, switch off; empty when the parameter has none
    TSettingKind Kind;
    TValueRule Rule;
    std::string_view
        Label; // as the window shows it, page first (UTF-8; the context "TSetting" translates it)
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
    // The window's "alle aus": every forwarding of every own number off. No vexactl key.
    AllForwardingOff,
};

inline constexpr std::size_t PlainSettingCount = static_cast<std::size_t>(TSetting::RemoteCodeWord) + 1;
inline constexpr std::size_t ForwardingSettingEnd = static_cast<std::size_t>(TSetting::Suppress) + 1;
inline constexpr std::size_t SettingCount = static_cast<std::size_t>(TSetting::AllForwardingOff) + 1;

namespace DeviceWords {
inline constexpr std::array<std::string_view, 5> PortPermissions = {
    QT_TRANSLATE_NOOP("TSetting", "-"), QT_TRANSLATE_NOOP("TSetting", "halbamt"),
    QT_TRANSLATE_NOOP("TSetting", "vollamt"), QT_TRANSLATE_NOOP("TSetting", "national"),
    QT_TRANSLATE_NOOP("TSetting", "international")};
// The whole system has no QT_TRANSLATE_NOOP("TSetting", "halbamt"): its QT_TRANSLATE_NOOP("TSetting",
// "vollamt") is item 1, a port's is item 2.
inline constexpr std::array<std::string_view, 4> SystemPermissions = {
    QT_TRANSLATE_NOOP("TSetting", "-"), QT_TRANSLATE_NOOP("TSetting", "vollamt"),
    QT_TRANSLATE_NOOP("TSetting", "national"), QT_TRANSLATE_NOOP("TSetting", "international")};
inline constexpr std::array<std::string_view, 7> Languages = {
    QT_TRANSLATE_NOOP("TSetting", "deutsch"),     QT_TRANSLATE_NOOP("TSetting", "englisch"),
    QT_TRANSLATE_NOOP("TSetting", "französisch"), QT_TRANSLATE_NOOP("TSetting", "italienisch"),
    QT_TRANSLATE_NOOP("TSetting", "flämisch"),    QT_TRANSLATE_NOOP("TSetting", "dänisch"),
    QT_TRANSLATE_NOOP("TSetting", "norwegisch")};
inline constexpr std::array<std::string_view, 3> Variants = {QT_TRANSLATE_NOOP("TSetting", "ETSI"),
                                                             QT_TRANSLATE_NOOP("TSetting", "Belgien"),
                                                             QT_TRANSLATE_NOOP("TSetting", "Italien")};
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
inline constexpr TValueRule AreaCode{{}, 0, 12, false, "0123456789*"};
inline constexpr TValueRule Target{{}, 0, 20, true};
} // namespace SettingRules

// Indexed by TSetting.
inline constexpr std::array<TSettingEntry, SettingCount> Settings = [] {
    using enum TSettingKind;
    using namespace SettingRules;
    return std::array<TSettingEntry, SettingCount>{{
        {"group.msn", 1040, "99912", "99902", OwnNumber, Number,
         QT_TRANSLATE_NOOP("TSetting", "Anlage: Sammelruf")},
        {"port1.msn", 1036, "99911/1", "99901/1", OwnNumber, Number,
         QT_TRANSLATE_NOOP("TSetting", "Port1: Rufnummer")},
        {"port2.msn", 1037, "99911/2", "99901/2", OwnNumber, Number,
         QT_TRANSLATE_NOOP("TSetting", "Port2: Rufnummer")},
        {"port3.msn", 1038, "99911/3", "99901/3", OwnNumber, LetteredNumber,
         QT_TRANSLATE_NOOP("TSetting", "Port3: Rufnummer")},
        {"port4.msn", 1039, "99911/4", "99901/4", OwnNumber, Number,
         QT_TRANSLATE_NOOP("TSetting", "PC: Rufnummer")},
        {"remote.msn", 1041, "99913", "99903", Text, Number,
         QT_TRANSLATE_NOOP("TSetting", "Anlage: Rufnummer")},
        {"port1.permission", 1000, "9911/1", "", Choice, PortPermission,
         QT_TRANSLATE_NOOP("TSetting", "Port1: Berechtigung")},
        {"port2.permission", 1001, "9911/2", "", Choice, PortPermission,
         QT_TRANSLATE_NOOP("TSetting", "Port2: Berechtigung")},
        {"port3.permission", 1002, "9911/3", "", Choice, PortPermission,
         QT_TRANSLATE_NOOP("TSetting", "Port3: Berechtigung")},
        {"port4.permission", 1003, "9911/4", "", Choice, PortPermission,
         QT_TRANSLATE_NOOP("TSetting", "PC: Berechtigung")},
        {"system.permission", 1004, "9912", "", Choice, SystemPermission,
         QT_TRANSLATE_NOOP("TSetting", "Anlage: Berechtigung")},
        {"port1.charge_factor", 1005, "99211/1", "", Text, ChargeFactor,
         QT_TRANSLATE_NOOP("TSetting", "Port1: Faktor")},
        {"port2.charge_factor", 1006, "99211/2", "", Text, ChargeFactor,
         QT_TRANSLATE_NOOP("TSetting", "Port2: Faktor")},
        {"port3.charge_factor", 1007, "99211/3", "", Text, ChargeFactor,
         QT_TRANSLATE_NOOP("TSetting", "Port3: Faktor")},
        {"port4.charge_factor", 1008, "99211/4", "", Text, ChargeFactor,
         QT_TRANSLATE_NOOP("TSetting", "PC: Faktor")},
        {"system.charge_factor", 1009, "99212", "", Text, ChargeFactor,
         QT_TRANSLATE_NOOP("TSetting", "Anlage: Faktor")},
        {"port1.charges", 1010, "992211/1", "992221/1", Sum, None,
         QT_TRANSLATE_NOOP("TSetting", "Port1: Summe")},
        {"port2.charges", 1011, "992211/2", "992221/2", Sum, None,
         QT_TRANSLATE_NOOP("TSetting", "Port2: Summe")},
        {"port3.charges", 1012, "992211/3", "992221/3", Sum, None,
         QT_TRANSLATE_NOOP("TSetting", "Port3: Summe")},
        {"port4.charges", 1013, "992211/4", "992221/4", Sum, None,
         QT_TRANSLATE_NOOP("TSetting", "PC: Summe")},
        {"system.charges", 1014, "992212", "992222", Sum, None,
         QT_TRANSLATE_NOOP("TSetting", "Anlage: Summe")},
        {"port1.group_call", 1015, "9952/1", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "Port1: Sammelruf")},
        {"port2.group_call", 1016, "9952/2", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "Port2: Sammelruf")},
        {"port3.group_call", 1017, "9952/3", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "Port3: Sammelruf")},
        {"port4.group_call", 1018, "9952/4", "", Flag, None, QT_TRANSLATE_NOOP("TSetting", "PC: Sammelruf")},
        {"port1.dial_tone", 1019, "9953/1", "", Flag, None, QT_TRANSLATE_NOOP("TSetting", "Port1: Wählton")},
        {"port2.dial_tone", 1020, "9953/2", "", Flag, None, QT_TRANSLATE_NOOP("TSetting", "Port2: Wählton")},
        {"port3.dial_tone", 1021, "9953/3", "", Flag, None, QT_TRANSLATE_NOOP("TSetting", "Port3: Wählton")},
        {"port1.call_waiting", 1023, "9954/1", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "Port1: Anklopfen")},
        {"port2.call_waiting", 1024, "9954/2", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "Port2: Anklopfen")},
        {"port3.call_waiting", 1025, "9954/3", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "Port3: Anklopfen")},
        {"lcd.forwarding", 1026, "9955/0", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "LCD: Rufumleitungen")},
        {"lcd.all_msns", 1027, "9955/1", "", Flag, None, QT_TRANSLATE_NOOP("TSetting", "LCD: alle MSNs")},
        {"lcd.call_list", 1028, "9955/2", "", Flag, None, QT_TRANSLATE_NOOP("TSetting", "LCD: Anrufliste")},
        {"lcd.charge_sum", 1029, "9955/3", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "LCD: Gebührensumme")},
        {"lcd.b_channels", 1030, "9955/4", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "LCD: B-Kanal-Belegung")},
        {"lcd.call_display", 1031, "9955/5", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "LCD: Anrufdarstellung")},
        {"lcd.b_channels_charges", 1032, "9955/6", "", Flag, None,
         QT_TRANSLATE_NOOP("TSetting", "LCD: B-Kanal + lfd. Gebühren")},
        {"lcd.language", 1034, "9972", "", Choice, Language, QT_TRANSLATE_NOOP("TSetting", "LCD: Sprache")},
        {"isdn.variant", 1035, "9973", "", Choice, Variant, QT_TRANSLATE_NOOP("TSetting", "Anlage: Kennung")},
        {"system.area_code", 1042, "99919", "", Text, AreaCode,
         QT_TRANSLATE_NOOP("TSetting", "Anlage: Vorwahl")},
        {"remote.code_word", 1033, "9971", "", CodeWord, SettingRules::CodeWord,
         QT_TRANSLATE_NOOP("TSetting", "Anlage: Code")},
        {"external_target", 1051, "995002/", "", Text, Target,
         QT_TRANSLATE_NOOP("TSetting", "RUL: Umleitung im Amt, Ziel")},
        {"external", 1050, "995001/", "995000/", Switch, None,
         QT_TRANSLATE_NOOP("TSetting", "RUL: Umleitung im Amt")},
        {"local_target", 1053, "995032/", "", Text, Target,
         QT_TRANSLATE_NOOP("TSetting", "RUL: Umleitung lokal, Ziel")},
        {"local", 1052, "995031/", "995030/", Switch, None,
         QT_TRANSLATE_NOOP("TSetting", "RUL: Umleitung lokal")},
        {"suppress", 1055, "99511/", "99510/", Switch, None, QT_TRANSLATE_NOOP("TSetting", "RUL: RNU")},
        {"", 1054, "", "99509", Clear, None, QT_TRANSLATE_NOOP("TSetting", "RUL: alle aus")},
    }};
}();

constexpr const TSettingEntry& SettingEntry(TSetting setting)
{
    return Settings[static_cast<std::size_t>(setting)];
}

// The settings without an argument, and those of one own number: vexactl's keys.
inline constexpr std::span<const TSettingEntry> PlainSettings{Settings.data(), PlainSettingCount};
inline constexpr std::span<const TSettingEntry> ForwardingSettings{Settings.data() + PlainSettingCount,
                                                                   ForwardingSettingEnd - PlainSettingCount};

// Each tag and each code names one setting.
static_assert([] {
    for (std::size_t i = 0; i < Settings.size(); ++i)
        for (std::size_t j = i + 1; j < Settings.size(); ++j)
            if (Settings[i].Tag == Settings[j].Tag ||
                (!Settings[i].Code.empty() && Settings[i].Code == Settings[j].Code))
                return false;
    return true;
}());

// The setting a tag stands for; nothing for a tag no setting has.
constexpr const TSettingEntry* SettingOfTag(int32_t tag)
{
    for (const TSettingEntry& entry : Settings)
        if (entry.Tag == tag)
            return &entry;
    return nullptr;
}

// The remote-programming code word: never written to the trace in the clear.
inline constexpr int32_t CodeWordTag = SettingEntry(TSetting::RemoteCodeWord).Tag;

} // namespace vexa
