#pragma once
// The stand-in device's own command texts, answers, control bytes, rates and defaults, written from the
// device's side (see DeviceParams.h for why they are not taken from the program's tables).
#include <array>
#include <cstdint>
#include <string_view>

namespace quorvansim {

namespace SimProtocol {

inline constexpr char Cr = '\r';
inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr std::string_view Ok = "OK";
inline constexpr std::string_view Error = "ERROR";
inline constexpr std::string_view Refused = "?";
inline constexpr size_t MaxCommandLine = 39; // characters before the CR; a longer line is answered ERROR
inline constexpr size_t EchoLimit = 255;     // characters of an overlong line kept for its echo

// Commands other than the parameter command.
inline constexpr std::string_view At = "AT";
inline constexpr std::string_view Identify = "ATI0"; // the firmware version line
inline constexpr std::string_view Info = "ATI3";
inline constexpr std::string_view Model = "ATI4";
inline constexpr std::string_view BChannels = "AT&HB";
inline constexpr std::string_view DChannel = "AT&HD";
inline constexpr std::string_view ParamCommand = "AT&HP\""; // then the operand and a closing quote
inline constexpr std::string_view FactoryReset = "AT&HU";
inline constexpr std::string_view RateCommand = "AT&HX"; // then the rate in decimal, no leading zero
inline constexpr std::string_view StartCommand = "AT&F";
inline constexpr std::string_view LoaderCommand = "ATUPX";

inline constexpr std::array<uint32_t, 11> Rates = {
    300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400,
};

inline constexpr std::string_view FactoryVersion = "Quorvan Firmware V2.07";
inline constexpr std::string_view ModelLine = "Quorvan ISDN 3+1";
inline constexpr std::string_view InfoLine = "ISDN-TK 3 a/b, 1 V.24";
inline constexpr std::string_view BChannelLine = "B1: frei  B2: frei";
inline constexpr std::string_view DChannelLine = "D-Kanal: aktiv, Euro-ISDN";
inline constexpr std::string_view LoaderQuestion = "Firmware neu laden? (Y/N)";
inline constexpr std::string_view LoaderQuestionLower = "Firmware neu laden? (y/n)";
inline constexpr std::string_view LoaderLocked = "Firmware-Laden gesperrt";
inline constexpr std::string_view CallLine = "RING 1: 0301234567"; // an unsolicited line while idle
// An image that begins with this tag names its own version line up to the first control byte.
inline constexpr std::string_view ImageVersionTag = "QVFW:";

inline constexpr char LoaderYes = 'Y';
inline constexpr uint8_t Stx = 0x02;
inline constexpr uint8_t Eot = 0x04;
inline constexpr uint8_t Ack = 0x06;
inline constexpr uint8_t Nak = 0x15;
inline constexpr uint8_t Can = 0x18;
inline constexpr char LoaderJunk = 'C'; // sent before each NAK of a waiting loader (fault)

inline constexpr uint32_t DefaultRate = 9600;
inline constexpr uint32_t ResetRate = 9600;   // the rate after a factory reset
inline constexpr uint32_t LoaderRate = 38400; // a loader left waiting by a broken transfer talks at this rate
inline constexpr int BitsPerByte = 10;

constexpr bool IsRate(uint32_t rate)
{
    for (uint32_t r : Rates)
        if (r == rate)
            return true;
    return false;
}

} // namespace SimProtocol

} // namespace quorvansim
