#include "link/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

namespace {

// Folders whose file system cannot sync them say so; the rename is as safe as it can be made there.
bool SyncFolder(const QString& folder, int& error)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    error = errno;
    ::close(fd);
    return synced;
}

} // namespace

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

TRegularFile::TRegularFile(const std::string& path, int flags, mode_t mode)
{
    m_Fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (m_Fd < 0) {
        // Only a FIFO without a reader or a device without its driver says ENXIO.
        m_Error = errno == ENXIO ? NotAFile : errno;
        return;
    }
    struct stat info;
    if (::fstat(m_Fd, &info) != 0)
        m_Error = errno;
    else if (!S_ISREG(info.st_mode))
        m_Error = NotAFile;
    else
        m_Size = info.st_size;
    if (m_Error != 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
}

TRegularFile::~TRegularFile()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
}

int TRegularFile::Release()
{
    const int fd = m_Fd;
    m_Fd = -1;
    return fd;
}

QString TRegularFile::ErrorText() const
{
    return m_Error == NotAFile ? QStringLiteral("not a regular file") : ErrnoText(m_Error);
}

std::optional<QByteArray> ReadStream(int fd, qint64 cap, QString& error)
{
    QByteArray bytes;
    constexpr qint64 Chunk = 64 * 1024;
    for (;;) {
        const qint64 done = bytes.size();
        // One byte past the cap tells a file of exactly cap bytes from a larger one.
        const qint64 want = std::min(Chunk, cap + 1 - done);
        try {
            bytes.resize(done + want);
        } catch (const std::bad_alloc&) {
            error = ErrnoText(ENOMEM);
            return std::nullopt;
        }
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<std::size_t>(want));
        if (n < 0 && errno == EINTR) {
            bytes.resize(done);
            continue;
        }
        if (n < 0) {
            error = ErrnoText(errno);
            return std::nullopt;
        }
        bytes.resize(done + n);
        if (n == 0)
            return bytes;
        if (bytes.size() > cap) {
            error = QStringLiteral("larger than %1 bytes").arg(cap);
            return std::nullopt;
        }
    }
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 cap, QString& error)
{
    const TRegularFile file(QFile::encodeName(path).toStdString(), O_RDONLY);
    if (!file.IsOpen()) {
        error = file.ErrorText();
        return std::nullopt;
    }
    if (file.Size() > cap) {
        error = QStringLiteral("larger than %1 bytes").arg(cap);
        return std::nullopt;
    }
    return ReadStream(file.Fd(), cap, error);
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& error,
                    std::optional<QFileDevice::Permissions> permissions)
{
    // Unbuffered: a buffered QSaveFile can report the commit as good after a write that failed.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                   (!permissions || file.setPermissions(*permissions));
    // A short write is no error yet; the next one says why the rest does not fit.
    for (qint64 done = 0; written && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        written = n > 0;
        done += std::max<qint64>(n, 0);
    }
    if (!written || !file.commit()) {
        error = file.errorString(); // the temporary file goes with the object, the old file stays
        return false;
    }
    int syncError = 0;
    if (!SyncFolder(QFileInfo(path).absolutePath(), syncError)) {
        error = ErrnoText(syncError);
        return false;
    }
    return true;
}

bool WriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace vexa
