#pragma once
// The device loader's transfer format: XMODEM with 1024-byte blocks started by STX and the one-byte
// arithmetic checksum, started by the receiver's NAK. Pure functions over bytes; no port.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexa {

inline constexpr char Stx = 0x02;
inline constexpr char Eot = 0x04;
inline constexpr char Ack = 0x06;
inline constexpr char Nak = 0x15;
inline constexpr char LoaderYes = 'Y';                      // the answer to the loader's question
inline constexpr std::string_view LoaderQuestion = "(Y/N)"; // found in the upper-cased question
inline constexpr std::size_t LoaderReadChunk = 255;         // bytes taken from the port per read
inline constexpr std::size_t BlockSize = 1024;
inline constexpr std::size_t BlockFrameSize = BlockSize + 4; // STX, number, complement, data, checksum
inline constexpr uint64_t MaxImageSize = 2048 * BlockSize;
inline constexpr uint32_t LoaderSendings = 11;       // a block, or the EOT, is sent at most this often
inline constexpr uint32_t WaitingLoaderRate = 38400; // a loader left waiting talks at this rate
inline constexpr uint32_t MinUploadRate = 38400;     // below it an image takes too long for the loader

// The image size rounded up to whole blocks.
constexpr uint64_t PaddedSize(uint64_t size)
{
    return (size + BlockSize - 1) / BlockSize * BlockSize;
}

// A padded size the loader takes: at least one block, at most 2048.
constexpr bool SendableSize(uint64_t padded)
{
    return padded > 0 && padded <= MaxImageSize;
}

// The frame of block n (counted from 1) of a padded image.
std::string BlockFrame(std::string_view image, uint32_t n);

// The device's first answer to the loader command offers the transfer; the case of its letters does
// not matter.
bool OffersLoader(std::string_view answer);

// The share of the padded image sent once block n is accepted, in whole percent, truncated.
constexpr int BlockPercent(uint32_t n, uint64_t padded)
{
    return static_cast<int>(uint64_t{n} * BlockSize * 100 / padded);
}

} // namespace vexa
