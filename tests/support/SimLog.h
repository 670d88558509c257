#pragma once
// Reads quorvan-sim's record of the line (--log): one chunk a line, "<ms> <direction> <bytes>", with
// bytes outside printable ASCII and '<' written as <XX>.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vexa {

struct TLineTraffic
{
    std::size_t BytesSent = 0; // by the device
    int CommandLines = 0;      // received lines beginning with AT
    // A firmware transfer as the device saw it: from the first block's first byte to the device's
    // acknowledgement of the EOT; nothing when the record holds no whole transfer.
    std::optional<int64_t> TransferMs;
};

TLineTraffic ReadSimLog(const QString& path);

} // namespace vexa
