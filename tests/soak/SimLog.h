#pragma once
// Reads quorvan-sim's record of the line (--log): one chunk a line, "<ms> <direction> <bytes>", with
// bytes outside printable ASCII and '<' written as <XX>.
#include <QString>
#include <cstddef>

struct TLineTraffic
{
    std::size_t BytesSent = 0; // by the device
    int CommandLines = 0;      // received lines beginning with AT
};

TLineTraffic ReadSimLog(const QString& path);
