/*
 * Parses the simulator's line record into chunks of timestamp, direction and unescaped bytes. From
 * these it sums the bytes the device sent and counts received AT command lines after splitting on
 * the protocol's Cr byte. It also measures a firmware transfer from the first received chunk
 * starting with STX to the device's ACK after a lone EOT.
 */
#include "tests/support/SimLog.h"

#include "sim/SimProtocol.h"

#include <QFile>
#include <vector>

namespace vexa {

namespace {

struct TChunk
{
    int64_t Ms = 0;
    bool Received = false; // by the device
    QByteArray Bytes;
};

// Unescapes the bytes of one chunk.
QByteArray Unescape(const QByteArray& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is exactly '<', two hex digits and '>', so '<0D>' becomes byte 13; a '<'
        // without '>' three places on is copied unchanged.
        if (text[i] == '<' && i + 3 < text.size() && text[i + 3] == '>') {
            bytes += static_cast<char>(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

std::vector<TChunk> Chunks(const QString& path)
{
    std::vector<TChunk> chunks;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return chunks;
    for (const QByteArray& line : file.readAll().split('\n')) {
        qsizetype time = 0;
        while (time < line.size() && line[time] == ' ')
            ++time;
        const qsizetype mark = line.indexOf(' ', time);
        // Lines too short to hold a direction mark and the space after it are skipped, including
        // the empty piece after the final newline.
        if (mark < 0 || mark + 2 >= line.size())
            continue;
        chunks.push_back(
            {line.mid(time, mark - time).toLongLong(), line[mark + 1] == '<', Unescape(line.mid(mark + 3))});
    }
    return chunks;
}

std::optional<int64_t> TransferMs(const std::vector<TChunk>& chunks)
{
    using namespace quorvansim::SimProtocol;
    std::optional<int64_t> start;
    bool eot = false;
    for (const TChunk& chunk : chunks) {
        // Only the first received chunk starting with STX starts the clock; later blocks leave it
        // unchanged.
        if (chunk.Received && !start && chunk.Bytes.startsWith(static_cast<char>(Stx)))
            start = chunk.Ms;
        // The sender writes its EOT alone, after the last block's acknowledgement.
        eot |= start && chunk.Received && chunk.Bytes == QByteArray(1, static_cast<char>(Eot));
        // The transfer ends at the first chunk sent by the device that contains ACK once EOT was
        // seen; without both, no duration is given.
        if (eot && !chunk.Received && chunk.Bytes.contains(static_cast<char>(Ack)))
            return chunk.Ms - *start;
    }
    return std::nullopt;
}

} // namespace

TLineTraffic ReadSimLog(const QString& path)
{
    TLineTraffic traffic;
    const std::vector<TChunk> chunks = Chunks(path);
    QByteArray received;
    for (const TChunk& chunk : chunks) {
        if (chunk.Received)
            received += chunk.Bytes;
        else
            traffic.BytesSent += static_cast<std::size_t>(chunk.Bytes.size());
    }
    for (const QByteArray& command : received.split(quorvansim::SimProtocol::Cr))
        if (command.startsWith("AT"))
            ++traffic.CommandLines;
    traffic.TransferMs = TransferMs(chunks);
    return traffic;
}

} // namespace vexa
