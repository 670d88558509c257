#pragma once
// The stand-in device's own texts, control bytes and defaults. Codes and rates come from ParamTable.h.
#include <cstdint>
#include <string_view>

#include "ParamTable.h"

namespace SimProtocol {

inline constexpr char Cr = '\r';
inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr std::string_view Ok = "OK";
inline constexpr std::string_view Error = "ERROR";
inline constexpr std::string_view Refused = "?";
inline constexpr std::string_view ParamCommand = CommandText(TagParam);
inline constexpr std::string_view RateCommand = CommandText(TagRateChange);

inline constexpr std::string_view FactoryVersion = "Quorvan Firmware V2.07";
inline constexpr std::string_view ModelLine = "Quorvan ISDN 3+1";
inline constexpr std::string_view InfoLine = "ISDN-TK 3 a/b, 1 V.24";
inline constexpr std::string_view BChannelLine = "B1: frei  B2: frei";
inline constexpr std::string_view DChannelLine = "D-Kanal: aktiv, Euro-ISDN";
inline constexpr std::string_view LoaderQuestion = "Firmware neu laden? (Y/N)";
// An image that begins with this tag names its own version line up to the first control byte.
inline constexpr std::string_view ImageVersionTag = "QVFW:";

inline constexpr char LoaderYes = 'Y';
inline constexpr uint8_t Soh = 0x01;
inline constexpr uint8_t Stx = 0x02;
inline constexpr uint8_t Eot = 0x04;
inline constexpr uint8_t Ack = 0x06;
inline constexpr uint8_t Nak = 0x15;
inline constexpr uint8_t Can = 0x18;

inline constexpr uint32_t DefaultRate = 9600;
inline constexpr uint32_t ResetRate = 9600;   // the rate after a factory reset
inline constexpr uint32_t LoaderRate = 38400; // a loader left waiting by a broken transfer talks at this rate
inline constexpr int BitsPerByte = 10;
inline constexpr size_t MaxCommandLine = 255;

} // namespace SimProtocol
