/*
 * Builds the XMODEM frame for one block of an image and recognises the device's offer of the
 * loader. Both functions work on bytes alone.
 */
#include "link/XmodemFrame.h"

#include <algorithm>

namespace vexa {

std::string BlockFrame(std::string_view image, uint32_t n)
{
    const std::string_view data = image.substr((n - 1) * BlockSize, BlockSize);
    std::string frame;
    frame.reserve(BlockFrameSize);
    frame.push_back(Stx);
    frame.push_back(static_cast<char>(n & 0xFF));
    // The block number wraps at 256 and is followed by its complement, e.g. block 257 gives 0x01
    // and 0xFE. The checksum below is the sum of the data bytes modulo 256.
    frame.push_back(static_cast<char>(0xFF - (n & 0xFF)));
    frame.append(data);
    uint8_t sum = 0;
    for (const char c : data)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    frame.push_back(static_cast<char>(sum));
    return frame;
}

bool OffersLoader(std::string_view answer)
{
    std::string upper(answer);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return upper.find(LoaderQuestion) != std::string::npos;
}

} // namespace vexa
