/*
 * Reads a recorded line log back into two totals: how many bytes the device sent, and how many
 * received command lines begin with AT. Each log line is split into time, direction and an escaped
 * chunk; received chunks are joined before being split at CR.
 */
#include "SimLog.h"

#include <QFile>

namespace {

// Unescapes one chunk of the record.
QByteArray Chunk(const QByteArray& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A '<' is an escape only when a '>' stands three places later; "<0D>" gives byte 0x0D,
        // and any other '<' is kept as it is.
        if (text[i] == '<' && i + 3 < text.size() && text[i + 3] == '>') {
            bytes += static_cast<char>(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

} // namespace

TLineTraffic ReadSimLog(const QString& path)
{
    TLineTraffic traffic;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return traffic;
    QByteArray received;
    for (const QByteArray& line : file.readAll().split('\n')) {
        qsizetype time = 0;
        while (time < line.size() && line[time] == ' ')
            ++time;
        const qsizetype mark = line.indexOf(' ', time);
        // Lines too short to hold a direction mark and the space after it, such as a blank last
        // line, are skipped.
        if (mark < 0 || mark + 2 >= line.size())
            continue;
        const QByteArray bytes = Chunk(line.mid(mark + 3));
        if (line[mark + 1] == '<')
            received += bytes;
        else
            traffic.BytesSent += static_cast<std::size_t>(bytes.size());
    }
    for (const QByteArray& command : received.split('\r'))
        if (command.startsWith("AT"))
            ++traffic.CommandLines;
    return traffic;
}
