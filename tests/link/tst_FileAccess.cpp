// The one way files are written and read: whole or not at all, and never hanging on an odd file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sys/stat.h>

#include "link/FileAccess.h"
#include "link/TraceFile.h"
#include "tests/support/FileSizeLimit.h"

using namespace vexa;

namespace {

// A file that cannot be opened reads back as a marker text that no test expects as contents.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TstFileAccess : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;

    // All files live in the object's temporary folder, which is removed together with the object.
    QString Path(const char* name) const { return m_Dir.filePath(QString::fromLatin1(name)); }

private slots:
    // A full disk leaves the old file as it was, says why, and leaves no temporary file behind.
    void fullDiskKeepsTheOldFile_data()
    {
        // Each limit is below the 300 bytes the write needs, ranging from nothing at all to one
        // byte short.
        QTest::addColumn<int>("size");
        QTest::newRow("nothing fits") << 0;
        QTest::newRow("part fits") << 100;
        QTest::newRow("all but the last byte fits") << 299;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, size);
        const QString path = Path("old.json");
        QString error;
        QVERIFY(WriteWholeFile(path, "old contents\n", error));
        {
            // The limit's object ends with this block, so the checks below read the file without
            // any limit.
            const TFileSizeLimit full(static_cast<rlim_t>(size));
            QVERIFY(!WriteWholeFile(path, QByteArray(300, 'x'), error));
        }
        // "File too large" is the system's message for a write beyond the file size limit, passed
        // through unchanged.
        QCOMPARE(error, QStringLiteral("File too large"));
        QCOMPARE(Contents(path), QByteArray("old contents\n"));
        // Only the old file is left in the folder, so the failed write removed its temporary file.
        QCOMPARE(QDir(m_Dir.path()).entryList(QDir::Files), QStringList{"old.json"});
    }

    void writtenWholeWithPermissions()
    {
        const QString path = Path("secret.json");
        QString error;
        QVERIFY(WriteWholeFile(path, "1234", error, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(Contents(path), QByteArray("1234"));
        // 0x0077 covers Qt's group and other permission bits; none of them may be set.
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
    }

    // Odd files are refused at once: nothing blocks, nothing fills the memory.
    void readsOnlyRegularFilesUpToTheCap_data()
    {
        QTest::addColumn<QString>("kind");
        // Besides the empty case, the texts are the exact reasons ReadRegularFile must give.
        QTest::addColumn<QString>("error"); // empty: read
        QTest::newRow("fifo") << "fifo"
                              << "not a regular file";
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory";
        // 1001 bytes is one over the cap of 1000 passed to ReadRegularFile below.
        QTest::newRow("one byte over the cap") << "large"
                                               << "larger than 1000 bytes";
        QTest::newRow("exactly the cap") << "cap"
                                         << "";
    }
    void readsOnlyRegularFilesUpToTheCap()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        const QString path = m_Dir.filePath(kind);
        QString why;
        // For "missing" nothing is created. The link to /dev/zero points at a device that never
        // ends, so it has to be refused before any read.
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind != u"missing")
            QVERIFY(WriteWholeFile(path, QByteArray(kind == u"large" ? 1001 : 1000, 'x'), why));
        const std::optional<QByteArray> read = ReadRegularFile(path, 1000, why);
        // A read succeeds exactly when no error is expected, and a file of exactly the cap is
        // returned whole.
        QCOMPARE(read.has_value(), error.isEmpty());
        QCOMPARE(why, error);
        if (read)
            QCOMPARE(read->size(), 1000);
    }

    // The trace is written the same way: a FIFO in its place or a full disk stops it, with the reason.
    void traceStopsWithTheReason_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fifo in its place") << true << "not a regular file";
        QTest::newRow("full disk") << false << "File too large";
    }
    void traceStopsWithTheReason()
    {
        QFETCH(bool, fifo);
        QFETCH(QString, reason);
        const QString path = fifo ? Path("fifo.TRC") : Path("full.TRC");
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // The trace gets the flag's address, and a failure has to clear it, which turns tracing
        // off.
        std::atomic<bool> enabled = true;
        TTraceFile trace(&enabled, path.toStdString());
        {
            // Ten bytes is less than the line written below, so the write cannot fit on the
            // "disk".
            const TFileSizeLimit full(10);
            trace.Open();
            trace.WriteLine("AT&HP\"9911/1?\" and more than ten bytes");
        }
        QVERIFY(!enabled);
        // The failure text is path, ": cannot be written: " and the reason. A second take returns
        // nothing, so each failure is reported only once.
        QCOMPARE(TakeTraceFailure(), path.toStdString() + ": cannot be written: " + reason.toStdString());
        QCOMPARE(TakeTraceFailure(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TstFileAccess)
#include "tst_FileAccess.moc"
