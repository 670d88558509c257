#include "ctl/RateCache.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

#include "link/FileAccess.h"
#include "link/ParamTable.h"

namespace vexa {

namespace {

// A few dozen ports fit many times over; anything larger is not the cache.
constexpr qint64 CacheSizeLimit = 64 * 1024;
// Another vexactl holds the lock only while it merges one entry.
constexpr auto LockWait = std::chrono::seconds(5);
constexpr auto LockRetry = std::chrono::milliseconds(10);

QString CacheFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/vexa/rates.json");
}

// An empty object for a missing cache; nothing, with the reason, for one that cannot be read.
std::optional<QJsonObject> Rates(QString& problem)
{
    QString error;
    const std::optional<QByteArray> bytes = ReadRegularFile(CacheFile(), CacheSizeLimit, error);
    if (bytes)
        return QJsonDocument::fromJson(*bytes).object(); // a damaged cache is rebuilt
    if (QFileInfo(CacheFile()).exists() || QFileInfo(CacheFile()).isSymLink()) {
        problem = CacheFile() + QStringLiteral(": cannot be read: ") + error;
        return std::nullopt;
    }
    return QJsonObject();
}

// The cache's lock, beside it: the cache itself is replaced by a rename and cannot carry one.
class TCacheLock
{
public:
    explicit TCacheLock(QString& error)
        : m_File(QFile::encodeName(CacheFile() + QStringLiteral(".lock")).toStdString(),
                 O_RDWR | O_CREAT | O_NOFOLLOW, 0600)
    {
        if (!m_File.IsOpen()) {
            error = CacheFile() + QStringLiteral(".lock: cannot be opened: ") + m_File.ErrorText();
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + LockWait;
        while (::flock(m_File.Fd(), LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                error = CacheFile() + QStringLiteral(".lock: cannot be locked: ") + ErrnoText(errno);
                return;
            }
            std::this_thread::sleep_for(LockRetry);
        }
        m_Held = true;
    }
    bool Held() const { return m_Held; }

private:
    TRegularFile m_File; // closing it drops the lock
    bool m_Held = false;
};

} // namespace

bool IsLineRate(qint64 rate)
{
    return std::find(RateTable.begin() + FirstRateIndex, RateTable.end(), rate) != RateTable.end();
}

uint32_t RememberedRate(const QString& device, QString& problem)
{
    const qint64 rate = Rates(problem).value_or(QJsonObject()).value(device).toInteger();
    return IsLineRate(rate) ? static_cast<uint32_t>(rate) : 0;
}

bool RememberRate(const QString& device, uint32_t rate, QString& error)
{
    QString ignored;
    if (Rates(ignored).value_or(QJsonObject()).value(device).toInteger() == rate)
        return true;
    if (!QDir().mkpath(QFileInfo(CacheFile()).path())) {
        error = QFileInfo(CacheFile()).path() + QStringLiteral(": the cache folder cannot be created");
        return false;
    }
    const TCacheLock lock(error);
    if (!lock.Held())
        return false;
    std::optional<QJsonObject> rates = Rates(error);
    if (!rates)
        return false;
    rates->insert(device, static_cast<qint64>(rate));
    QString reason;
    if (!WriteWholeFile(CacheFile(), QJsonDocument(*rates).toJson(), reason)) {
        error = CacheFile() + QStringLiteral(": cannot be written: ") + reason;
        return false;
    }
    return true;
}

} // namespace vexa
