#pragma once
// Builds XMODEM frames as a sender would, for feeding the loader in tests.
#include <cstdint>
#include <string>

namespace quorvansim {

inline std::string XmodemFrame(uint32_t block, const std::string& data)
{
    std::string frame(1, data.size() == 128 ? '\x01' : '\x02');
    frame += static_cast<char>(block & 0xFF);
    frame += static_cast<char>(0xFF - (block & 0xFF));
    frame += data;
    uint8_t sum = 0;
    for (char c : data)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    frame += static_cast<char>(sum);
    return frame;
}

inline std::string BlockData(uint32_t block, size_t size = 1024)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((block * 7 + i) & 0xFF);
    return data;
}

} // namespace quorvansim
