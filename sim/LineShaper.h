#pragma once
// Line faults on the way out: noise lines, NUL bytes and answers cut into pieces.
#include "SimOptions.h"

#include <random>
#include <string>
#include <vector>

struct TPiece
{
    std::string Bytes;
    int64_t DelayMs = 0; // after the previous piece
};

class TLineShaper
{
public:
    TLineShaper(TLineFaults faults, uint64_t seed) : m_faults(faults), m_random(seed) {}

    std::vector<TPiece> Shape(const std::string& bytes);

private:
    std::string NoiseLine();

    TLineFaults m_faults;
    std::mt19937_64 m_random;
    uint64_t m_chunks = 0;
    uint64_t m_bytes = 0;
};
