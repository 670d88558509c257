#pragma once
// The telephone system's parameter codes as the device itself knows them: what each code holds, the form
// of its value and the operations it takes.
//
// The program keeps its own table of the same codes (link/). The two are written apart on purpose and
// must stay two: the simulator answers from this one, so a wrong code on either side shows as a refusal
// in the end-to-end tests instead of agreeing with itself. Never merge them or derive one from the other.
#include <array>
#include <cstdint>
#include <string_view>

namespace quorvansim {

namespace DeviceParams {

// Where a code's value lives in the device.
enum class THolds
{
    Value,          // a plain setting, kept under its code
    Msn,            // an own number; forwarding settings hang off it
    ChargeSum,      // a running sum, computed from units and the factor of the same Index
    ExchangeOn,     // per own number: forwarding in the public exchange
    ExchangeTarget, // per own number: its target
    LocalOn,        // per own number: forwarding over the second B channel
    LocalTarget,    // per own number: its target
    Suppress,       // per own number: caller number suppression
    AllForwardingOff,
};

// The form a written value must have.
enum class TForm
{
    None,      // not written
    DigitUpTo, // one digit from 0 to Limit
    Digits,    // 1 to Limit digits
    Flag,      // "0" or "1"
    CodeWord,  // Limit digits, sent twice in a row
    Number,    // up to Limit digits
    Text,      // up to Limit code page 850 characters, no double quote, no control character
    AreaCode,  // up to Limit digits and "*" (country and area code joined by "*")
};

// Operations: "code?" reads, "code=value" writes, "code" alone switches on, the alternate code alone
// deletes or switches off. Codes marked PerMsn take an own number right after the code.
enum TOps : uint8_t
{
    CanRead = 1,
    CanWrite = 2,
    CanSwitchOn = 4,
    CanAlternate = 8,
};

struct TParam
{
    std::string_view Code;
    std::string_view AltCode;
    THolds Holds;
    TForm Form;
    uint8_t Limit;
    uint8_t Ops;
    bool PerMsn;
    uint8_t Index; // factors and sums: port 1 to 4 as 0 to 3, the whole system as 4; 0 elsewhere
};

inline constexpr uint8_t System = 4;
inline constexpr uint8_t MsnLength = 12;
inline constexpr uint8_t TargetLength = 20;

using enum THolds;
using enum TForm;

inline constexpr std::array<TParam, 48> Params = {{
    // dialling permissions: ports 0 to 4 (4 = no restriction), the whole system 0 to 3
    {"9911/1", "", Value, DigitUpTo, 4, CanRead | CanWrite, false, 0},
    {"9911/2", "", Value, DigitUpTo, 4, CanRead | CanWrite, false, 0},
    {"9911/3", "", Value, DigitUpTo, 4, CanRead | CanWrite, false, 0},
    {"9911/4", "", Value, DigitUpTo, 4, CanRead | CanWrite, false, 0},
    {"9912", "", Value, DigitUpTo, 3, CanRead | CanWrite, false, 0},
    // cost of one charge unit, in hundredths of the currency
    {"99211/1", "", Value, Digits, 3, CanRead | CanWrite, false, 0},
    {"99211/2", "", Value, Digits, 3, CanRead | CanWrite, false, 1},
    {"99211/3", "", Value, Digits, 3, CanRead | CanWrite, false, 2},
    {"99211/4", "", Value, Digits, 3, CanRead | CanWrite, false, 3},
    {"99212", "", Value, Digits, 3, CanRead | CanWrite, false, System},
    // charge sums: read, or reset with the alternate code
    {"992211/1", "992221/1", ChargeSum, None, 0, CanRead | CanAlternate, false, 0},
    {"992211/2", "992221/2", ChargeSum, None, 0, CanRead | CanAlternate, false, 1},
    {"992211/3", "992221/3", ChargeSum, None, 0, CanRead | CanAlternate, false, 2},
    {"992211/4", "992221/4", ChargeSum, None, 0, CanRead | CanAlternate, false, 3},
    {"992212", "992222", ChargeSum, None, 0, CanRead | CanAlternate, false, System},
    // group call, dial tone, call waiting
    {"9952/1", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9952/2", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9952/3", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9952/4", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9953/1", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9953/2", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9953/3", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9954/1", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9954/2", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9954/3", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    // LCD items 0 to 6
    {"9955/0", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9955/1", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9955/2", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9955/3", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9955/4", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9955/5", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    {"9955/6", "", Value, Flag, 1, CanRead | CanWrite, false, 0},
    // remote-programming code word, LCD language, national ISDN variant
    {"9971", "", Value, CodeWord, 4, CanRead | CanWrite, false, 0},
    {"9972", "", Value, DigitUpTo, 6, CanRead | CanWrite, false, 0},
    {"9973", "", Value, DigitUpTo, 2, CanRead | CanWrite, false, 0},
    // own numbers; port 3 may carry letters (a text line to a terminal adapter)
    {"99911/1", "99901/1", Msn, Number, MsnLength, CanRead | CanWrite | CanAlternate, false, 0},
    {"99911/2", "99901/2", Msn, Number, MsnLength, CanRead | CanWrite | CanAlternate, false, 0},
    {"99911/3", "99901/3", Msn, Text, MsnLength, CanRead | CanWrite | CanAlternate, false, 0},
    {"99911/4", "99901/4", Msn, Number, MsnLength, CanRead | CanWrite | CanAlternate, false, 0},
    {"99912", "99902", Msn, Number, MsnLength, CanRead | CanWrite | CanAlternate, false, 0},
    {"99913", "99903", Value, Number, MsnLength, CanRead | CanWrite | CanAlternate, false,
     0}, // remote programming
    {"99919", "", Value, AreaCode, 12, CanRead | CanWrite, false, 0},
    // forwarding and number suppression, per own number
    {"995001/", "995000/", ExchangeOn, None, 0, CanRead | CanSwitchOn | CanAlternate, true, 0},
    {"995002/", "", ExchangeTarget, Number, TargetLength, CanRead | CanWrite, true, 0},
    {"995031/", "995030/", LocalOn, None, 0, CanRead | CanSwitchOn | CanAlternate, true, 0},
    {"995032/", "", LocalTarget, Number, TargetLength, CanRead | CanWrite, true, 0},
    {"", "99509", AllForwardingOff, None, 0, CanAlternate, false, 0},
    {"99511/", "99510/", Suppress, None, 0, CanRead | CanSwitchOn | CanAlternate, true, 0},
}};

// Switching one of these LCD items on switches the other off: they share a display line.
inline constexpr std::string_view LcdPairA = "9955/4";
inline constexpr std::string_view LcdPairB = "9955/6";

} // namespace DeviceParams

} // namespace quorvansim
