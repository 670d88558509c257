/*
 * Turns each outgoing chunk into timed pieces. Every NoiseEvery-th chunk is preceded by a noise
 * line, and a NUL follows every NulEvery-th byte, counted across chunks. With Pieces set, the
 * result is cut into pieces of 1 to 4 bytes sent 1 to 15 ms apart. The counters and the seeded
 * generator carry over from call to call.
 */
#include "sim/LineShaper.h"

namespace quorvansim {

namespace {
constexpr size_t MaxPiece = 4;
constexpr int64_t MaxPieceGapMs = 15;
// Printable characters that can never form "OK" or a parameter answer.
constexpr std::string_view NoiseAlphabet = "#%&*+-~^_|";
} // namespace

std::string TLineShaper::NoiseLine()
{
    std::uniform_int_distribution<size_t> length(3, 20);
    std::uniform_int_distribution<size_t> pick(0, NoiseAlphabet.size() - 1);
    std::string line = "\r\n";
    for (size_t n = length(m_Random); n > 0; --n)
        line.push_back(NoiseAlphabet[pick(m_Random)]);
    return line + "\r\n";
}

std::vector<TPiece> TLineShaper::Shape(const std::string& bytes)
{
    std::string out;
    ++m_Chunks;
    if (m_Faults.NoiseEvery != 0 && m_Chunks % m_Faults.NoiseEvery == 0)
        out = NoiseLine();
    for (char c : bytes) {
        out.push_back(c);
        if (m_Faults.NulEvery != 0 && ++m_Bytes % m_Faults.NulEvery == 0)
            out.push_back('\0');
    }
    if (!m_Faults.Pieces)
        return {TPiece{out, 0}};
    std::vector<TPiece> pieces;
    std::uniform_int_distribution<size_t> size(1, MaxPiece);
    std::uniform_int_distribution<int64_t> gap(1, MaxPieceGapMs);
    for (size_t at = 0; at < out.size();) {
        const size_t n = std::min(size(m_Random), out.size() - at);
        // The first piece goes out without delay; e.g. 10 bytes may become pieces of 3, 4 and 3
        // bytes with two gaps.
        pieces.push_back({out.substr(at, n), pieces.empty() ? 0 : gap(m_Random)});
        at += n;
    }
    return pieces;
}

} // namespace quorvansim
