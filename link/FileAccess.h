#pragma once
// The programs write and read their files through here. A file is written whole or not at all, each
// step checked, so the file it replaces stays as it was when the disk is full; a file is read only when
// it is a regular file of a bounded size, and opening it never blocks (a FIFO or a device in its place
// would hang the program or fill its memory).
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace vexa {

// What errno says, as people read it: "No space left on device".
QString ErrnoText(int error);

// A path opened without blocking, kept only when it is a regular file.
class TRegularFile
{
public:
    // flags: the access mode and O_APPEND, O_CREAT, O_NOFOLLOW as needed; mode: for a file created.
    TRegularFile(const std::string& path, int flags, mode_t mode = 0);
    ~TRegularFile();
    TRegularFile(const TRegularFile&) = delete;
    TRegularFile& operator=(const TRegularFile&) = delete;

    bool IsOpen() const { return m_Fd >= 0; }
    int Fd() const { return m_Fd; }
    // Gives the descriptor away: the caller closes it.
    int Release();
    int64_t Size() const { return m_Size; }
    // 0 when open; otherwise errno of the open, or NotAFile.
    int Error() const { return m_Error; }
    // Why it is not open, for a message: "No such file or directory", "not a regular file".
    QString ErrorText() const;

    // The error of a path that exists but is not a regular file (a folder, a FIFO, a device).
    static constexpr int NotAFile = -1;

private:
    int m_Fd = -1;
    int64_t m_Size = 0;
    int m_Error = 0;
};

// The whole regular file when it holds at most cap bytes; nothing, with the reason, otherwise.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 cap, QString& error);
// What an open stream (standard input, a pipe) gives up to its end, at most cap bytes; it may block.
std::optional<QByteArray> ReadStream(int fd, qint64 cap, QString& error);

// Writes bytes to a temporary file beside path and renames it over path, then syncs the folder so the
// new name survives a power cut; an existing file stays as it was on any failure. permissions: set
// before anything is written (the temporary file takes an existing file's otherwise). False, with the
// reason ("No space left on device"), when any step fails.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& error,
                    std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Writes all of bytes to fd; false with errno set when a write fails.
bool WriteAll(int fd, const char* bytes, std::size_t size);

} // namespace vexa
