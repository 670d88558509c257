// The remembered rates: shared by every vexactl on the machine, so merged under a lock, and never a
// reason to hang on an odd file in the cache's place.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "ctl/RateCache.h"

using namespace vexa;

class TstRateCache : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    QString CacheFile() const { return m_Dir.filePath(QStringLiteral("vexa/rates.json")); }

private slots:
    void init()
    {
        qputenv("XDG_CACHE_HOME", m_Dir.path().toLocal8Bit());
        QDir(m_Dir.filePath(QStringLiteral("vexa"))).removeRecursively();
    }

    // Each writer merges into what the others wrote meanwhile: no entry is lost.
    void parallelWritersKeepEveryEntry()
    {
        constexpr int Writers = 8;
        for (const uint32_t rate : {9600u, 38400u, 230400u}) {
            std::vector<std::thread> writers;
            for (int i = 0; i < Writers; ++i)
                writers.emplace_back([i, rate] {
                    QString error;
                    RememberRate(QStringLiteral("/dev/ttyUSB%1").arg(i), rate, error);
                });
            for (std::thread& writer : writers)
                writer.join();
            for (int i = 0; i < Writers; ++i) {
                QString problem;
                QCOMPARE(RememberedRate(QStringLiteral("/dev/ttyUSB%1").arg(i), problem), rate);
                QCOMPARE(problem, QString());
            }
        }
    }

    // An odd file in the cache's place is reported, neither read nor replaced.
    void oddCacheFileIsLeftAlone_data()
    {
        QTest::addColumn<bool>("fifo"); // or a link to /dev/zero
        QTest::newRow("fifo") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void oddCacheFileIsLeftAlone()
    {
        QFETCH(bool, fifo);
        QVERIFY(QDir().mkpath(m_Dir.filePath(QStringLiteral("vexa"))));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(CacheFile()).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), CacheFile()));
        QString problem;
        QCOMPARE(RememberedRate(QStringLiteral("/dev/ttyUSB0"), problem), 0u);
        QCOMPARE(problem, CacheFile() + QStringLiteral(": cannot be read: not a regular file"));
        QString error;
        QVERIFY(!RememberRate(QStringLiteral("/dev/ttyUSB0"), 9600, error));
        QCOMPARE(error, problem);
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(CacheFile()).constData(), &info), 0);
        QVERIFY(fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode));
    }
};

QTEST_GUILESS_MAIN(TstRateCache)
#include "tst_RateCache.moc"
