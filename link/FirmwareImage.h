#pragma once
// The firmware image file: whether the device's loader can be given it, and its bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vexa {

// Why an image file cannot be sent.
enum TImageFault
{
    ImageMissing = 1, // no such file
    ImageNotAFile,    // a directory, a FIFO, a device ...
    ImageUnreadable,  // no read permission, a read error, or no memory for it
    ImageLocked,      // another program holds it locked for writing
    ImageEmpty,
    ImageTooLarge // more than the loader takes
};

// What keeps the file from being sent; nothing when it can be sent. Reads none of its bytes.
std::optional<TImageFault> CheckImage(const std::string& path);

// The whole image padded with zero bytes to whole blocks, or why it cannot be sent.
std::variant<std::string, TImageFault> LoadImage(const std::string& path);

} // namespace vexa
