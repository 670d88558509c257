#pragma once
// The line format of the device's command interpreter.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexa {

inline constexpr char LineEnd = '\r';               // ends a command line; no LF is sent
inline constexpr std::size_t MaxCommandLength = 39; // characters before the CR the device accepts
inline constexpr std::size_t MaxLineLength = 255;   // a short string: longer answer lines are cut
inline constexpr std::size_t MaxAnswerLength = 40;  // characters of a value that reach Answer
inline constexpr std::size_t ReadChunk = 256;       // bytes taken from the port per read
inline constexpr std::size_t SearchReadChunk = 255; // bytes of the rate search's single read
inline constexpr std::size_t TableTextLength = 8;   // characters used of a table entry
inline constexpr std::string_view OkLine = "OK";
inline constexpr std::string_view SearchReply = "\r\nOK\r\n";
inline constexpr std::string_view RefusedAnswer = "?"; // the device's own refusal form
inline constexpr uint32_t RestartRate = 9600;          // the device talks at this rate after a restart

// A character that must never stand inside a command operand: a double quote ends the operand early,
// and a control character (below 0x20, or DEL) ends the line or edits it inside the device. Either
// would let typed text become a further command.
constexpr bool BreaksOperand(unsigned char c)
{
    return c == '"' || c < 0x20 || c == 0x7F;
}

} // namespace vexa
