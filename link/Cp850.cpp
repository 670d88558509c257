/*
 * Converts between Qt strings and code page 850 bytes through iconv, with UTF-8 in between;
 * ToCp850 fails on text the code page cannot hold, and FromCp850 falls back to an empty string.
 */
#include "link/Cp850.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace vexa {

namespace {

constexpr const char* CodePage = "CP850";

std::optional<std::string> Convert(const char* to, const char* from, std::string_view input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // UTF-8 to code page 850 never grows the text, and a code page 850 byte takes at most three
    // UTF-8 bytes, so the single iconv call never runs out of room.
    std::vector<char> out(input.size() * 4 + 4);
    // iconv's signature takes a non-const pointer, but it only reads the input.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A character without a counterpart or an incomplete sequence fails the whole conversion
    // rather than giving part of the text.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    return std::string(out.data(), out.size() - outLeft);
}

} // namespace

std::optional<std::string> ToCp850(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Convert(CodePage, "UTF-8", std::string_view(utf8.constData(), utf8.size()));
}

QString FromCp850(std::string_view bytes)
{
    // Every byte value is a character of code page 850, so this conversion cannot fail.
    const std::string utf8 = Convert("UTF-8", CodePage, bytes).value_or(std::string());
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace vexa
