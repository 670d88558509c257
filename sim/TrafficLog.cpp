/*
 * Appends each chunk of line traffic to a text file as one line holding the time, the direction
 * and the bytes, with non-printable bytes written as <HH>.
 */
#include "sim/TrafficLog.h"

namespace quorvansim {

TTrafficLog::~TTrafficLog()
{
    if (m_File)
        std::fclose(m_File);
}

bool TTrafficLog::Open(const std::string& path)
{
    m_File = std::fopen(path.c_str(), "a");
    return m_File != nullptr;
}

std::string TTrafficLog::Escape(const std::string& bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // '<' is escaped too, so every '<' in the log starts an escape; e.g. CR gives <0D> and '<'
        // gives <3C>.
        if (b >= 0x20 && b < 0x7F && b != '<') {
            text.push_back(c);
        } else {
            text += '<';
            text += Hex[b >> 4];
            text += Hex[b & 0xF];
            text += '>';
        }
    }
    return text;
}

void TTrafficLog::Write(int64_t nowMs, char direction, const std::string& bytes)
{
    if (!m_File)
        return;
    std::fprintf(m_File, "%10lld %c %s\n", static_cast<long long>(nowMs), direction, Escape(bytes).c_str());
    // Flushed after each line so the log is complete up to the last chunk if the process is
    // killed.
    std::fflush(m_File);
}

} // namespace quorvansim
