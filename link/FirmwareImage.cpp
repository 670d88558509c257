#include "link/FirmwareImage.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <unistd.h>

#include "link/FileAccess.h"
#include "link/XmodemFrame.h"

namespace vexa {

namespace {

// The image opened for reading as a regular file, without blocking (a FIFO in its place would hold the
// worker there for good), and share-locked while open, so other programs may read it
// but a writer that locks cannot change it under the transfer.
class TImageFile
{
public:
    explicit TImageFile(const std::string& path) : m_File(path, O_RDONLY)
    {
        const int error = m_File.Error();
        if (error == ENOENT || error == ENOTDIR)
            m_Fault = ImageMissing;
        else if (error == TRegularFile::NotAFile)
            m_Fault = ImageNotAFile;
        else if (error != 0)
            m_Fault = ImageUnreadable;
        else if (::flock(m_File.Fd(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            m_Fault = ImageLocked; // a file system without locks is read unlocked
        else if (m_File.Size() == 0)
            m_Fault = ImageEmpty;
        else if (!SendableSize(PaddedSize(uint64_t(m_File.Size()))))
            m_Fault = ImageTooLarge;
        else
            m_Size = uint64_t(m_File.Size());
    }
    TImageFile(const TImageFile&) = delete;
    TImageFile& operator=(const TImageFile&) = delete;

    const std::optional<TImageFault>& Fault() const { return m_Fault; }

    // The file's bytes followed by zero bytes up to whole blocks.
    std::variant<std::string, TImageFault> Read() const
    {
        std::string image;
        try {
            image.assign(PaddedSize(m_Size), '\0');
        } catch (const std::bad_alloc&) {
            return ImageUnreadable;
        }
        for (std::size_t done = 0; done < m_Size;) {
            const ssize_t n = ::read(m_File.Fd(), image.data() + done, m_Size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return ImageUnreadable; // a read error, or the file was cut short meanwhile
            done += static_cast<std::size_t>(n);
        }
        return image;
    }

private:
    TRegularFile m_File; // closing it also drops the lock
    uint64_t m_Size = 0;
    std::optional<TImageFault> m_Fault;
};

} // namespace

std::optional<TImageFault> CheckImage(const std::string& path)
{
    return TImageFile(path).Fault();
}

std::variant<std::string, TImageFault> LoadImage(const std::string& path)
{
    const TImageFile file(path);
    if (file.Fault())
        return *file.Fault();
    return file.Read();
}

} // namespace vexa
