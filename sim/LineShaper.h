#pragma once
// Line faults on the way out: noise lines, NUL bytes and answers cut into pieces.
#include "sim/SimOptions.h"

#include <random>
#include <string>
#include <vector>

namespace quorvansim {

struct TPiece
{
    std::string Bytes;
    int64_t DelayMs = 0; // after the previous piece
};

class TLineShaper
{
public:
    TLineShaper(TLineFaults faults, uint64_t seed) : m_Faults(faults), m_Random(seed) {}

    std::vector<TPiece> Shape(const std::string& bytes);

private:
    std::string NoiseLine();

    TLineFaults m_Faults;
    std::mt19937_64 m_Random;
    uint64_t m_Chunks = 0;
    uint64_t m_Bytes = 0;
};

} // namespace quorvansim
