// vexactl never loses or damages a file: a full disk, unwritable output, odd files in the places it reads,
// a clock set back and a user's own files among the safety backups.
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/CtlTesting.h"

using namespace vexa;

namespace {

// How the real program is started: standard output to /dev/full, or files limited to a few bytes.
enum TPlace
{
    Normal,
    FullOutput,
    FullDisk,
};

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TstVexactlFiles : public QObject, private TCtlSimFixture
{
    Q_OBJECT

private:
    QString SafetyFolder() const { return Path("data/vexa/backups"); }

    // The program in the test's folder; one that hangs is ended and gives -1.
    TRun Run(const QStringList& args, TPlace place = Normal)
    {
        QProcess process;
        process.setWorkingDirectory(m_Dir.path());
        if (place == FullOutput)
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        if (place == FullDisk)
            process.setChildProcessModifier([] {
                ::signal(SIGXFSZ, SIG_IGN);
                const struct rlimit limit
                {
                    200, 200
                };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        process.start(QStringLiteral(VEXACTL), Device() + args);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return {-1, {}, QString::fromLocal8Bit(process.readAllStandardError())};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // A backup of the device as `vexactl backup` writes it.
    QByteArray Backup()
    {
        const QString path = Path("made.json");
        const TRun run = InProcess(Device() + QStringList{"backup", path});
        return run.Exit == 0 ? Contents(path) : QByteArray();
    }

private slots:
    void init()
    {
        QDir(Path("data")).removeRecursively();
        QDir(Path("cache")).removeRecursively();
        QDir(Path("shared")).removeRecursively();
        QFile::remove(Path("Vexa.TRC"));
    }
    void cleanup() { m_Sim.Stop(); }

    // A full disk leaves the file being replaced as it was and says why; the device is not changed.
    void fullDiskSaysWhyAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("words");
        QTest::newRow("backup over an old file")
            << QStringList{"backup", "old.json"} << "old.json: cannot be written: File too large";
        QTest::newRow("safety backup before a restore")
            << QStringList{"restore", "old.json"}
            << "the safety backup could not be taken: " + SafetyFolder() + "/";
    }
    void fullDiskSaysWhyAndKeepsTheOldFile()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, words);
        StartSim();
        const QByteArray old = Backup();
        QVERIFY(!old.isEmpty());
        WriteFile("old.json", old);
        QVERIFY(InProcess(Device() + QStringList{"get", "port1.msn"}).Exit == 0); // the rate is cached
        const qsizetype writes = Writes().size();

        const TRun run = Run(args, FullDisk);
        QVERIFY2(run.Exit == ExitBadFile, qPrintable(run.Err));
        QVERIFY2(run.Err.contains(words) && run.Err.contains("File too large"), qPrintable(run.Err));
        QCOMPARE(Contents(Path("old.json")), old);
        QCOMPARE(Writes().size(), writes);
        QCOMPARE(QDir(SafetyFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(m_Dir.path()).entryList({"old.json*", "*.json.*"}, QDir::Files),
                 QStringList{"old.json"});
    }

    // What a command prints is its answer: lost, the command fails, as coreutils and git do.
    void unwritableOutputFails_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("get") << QStringList{"get", "port1.msn"};
        QTest::newRow("get --json") << QStringList{"--json", "get", "port1.msn"};
        QTest::newRow("keys") << QStringList{"keys"};
        QTest::newRow("backups") << QStringList{"backups"};
        QTest::newRow("charges --reset") << QStringList{"charges", "--reset", "all", "--yes"};
        QTest::newRow("diff, equal") << QStringList{"diff", "made.json"};
        QTest::newRow("help") << QStringList{"--help"};
    }
    void unwritableOutputFails()
    {
        QFETCH(QStringList, args);
        StartSim();
        QVERIFY(!Backup().isEmpty());
        const TRun run = Run(args, FullOutput);
        QVERIFY2(run.Exit == ExitBadFile, qPrintable(run.Err));
        QVERIFY2(run.Err.endsWith("vexactl: standard output: cannot be written: No space left on device\n"),
                 qPrintable(run.Err));
    }

    // Only the names the safety backups were given count, ordered by the time in that name; the one
    // just written stays whatever else the folder holds.
    void pruningTakesOnlyOlderSafetyBackups()
    {
        StartSim();
        const QByteArray backup = Backup();
        QVERIFY(QDir().mkpath(SafetyFolder()));
        const QString mine = SafetyFolder() + QStringLiteral("/my-known-good.json");
        const QString future = SafetyFolder() + QStringLiteral("/Quorvan_x_20991231T235959Z.json");
        const QString past = SafetyFolder() + QStringLiteral("/Quorvan_x_20200101T000000Z.json");
        for (const QString& path : {mine, future, past}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A file dated later than now, as from a clock set back, dates the future one inside too.
            file.write(path == future ? QString::fromUtf8(backup)
                                            .replace(QRegularExpression("\"created\": \"[^\"]*\""),
                                                     "\"created\": \"2099-12-31T23:59:59Z\"")
                                            .toUtf8()
                                      : backup);
        }
        const TRun run =
            InProcess(Device() + QStringList{"--json", "restore", "--keep-backups", "2", Path("made.json")});
        QCOMPARE(run.Exit, 0);
        const QString taken =
            QJsonDocument::fromJson(run.Out.toUtf8()).object().value("safety_backup").toString();
        QVERIFY(QFileInfo::exists(taken));
        QVERIFY(QFileInfo::exists(mine));
        QVERIFY(QFileInfo::exists(future));
        QVERIFY(!QFileInfo::exists(past));

        const TRun listed = InProcess(Device() + QStringList{"backups"});
        QVERIFY2(!listed.Out.contains("my-known-good"), qPrintable(listed.Out));
        // Kept alone, the one just written stays although the future one sorts first.
        const TRun again =
            InProcess(Device() + QStringList{"--json", "restore", "--keep-backups", "1", Path("made.json")});
        QCOMPARE(again.Exit, 0);
        const QString newest =
            QJsonDocument::fromJson(again.Out.toUtf8()).object().value("safety_backup").toString();
        QCOMPARE(QDir(SafetyFolder()).entryList(QDir::Files),
                 (QStringList{"my-known-good.json", QFileInfo(newest).fileName()}));
    }

    // After the rename (or, for a new file, the link of the unnamed one) the folder is synced, so a power
    // cut cannot take the new name back.
    void renameIsFollowedByAFolderSync()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("needs strace");
        StartSim();
        QProcess process;
        process.setWorkingDirectory(m_Dir.path());
        // LeakSanitizer cannot work under ptrace and would fail the run of a sanitizer build.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        process.setProcessEnvironment(environment);
        process.start(strace, QStringList{"-f", "-e", "trace=rename,renameat,renameat2,linkat,openat,fsync",
                                          "-o", Path("strace.txt"), VEXACTL} +
                                  Device() + QStringList{"backup", "synced.json"});
        QVERIFY(process.waitForFinished(30000));
        const QString calls = QString::fromLocal8Bit(Contents(Path("strace.txt")));
        if (!calls.contains("+++ exited with"))
            QSKIP("strace cannot trace here");
        QCOMPARE(process.exitCode(), 0);
        const qsizetype rename =
            calls.indexOf(QRegularExpression("(rename|link)[a-z0-9]*\\(.*\"synced\\.json\".*\\) = 0"));
        QVERIFY2(rename >= 0, qPrintable(calls.right(2000)));
        const QRegularExpressionMatch folder =
            QRegularExpression("openat\\(AT_FDCWD, \"" + QRegularExpression::escape(m_Dir.path()) +
                               "\", O_RDONLY\\|O_CLOEXEC\\|O_DIRECTORY\\) = (\\d+)")
                .match(calls, rename);
        QVERIFY2(folder.hasMatch(), qPrintable(calls.mid(rename)));
        QVERIFY2(calls.indexOf(QRegularExpression("fsync\\(" + folder.captured(1) + "\\) += 0"),
                               folder.capturedEnd()) > 0,
                 qPrintable(calls.mid(rename)));
    }

    // Odd files where vexactl reads or appends are refused with the reason; nothing hangs.
    void oddFilesAreRefused_data()
    {
        QTest::addColumn<QString>("place"); // the file made odd, below the test's folder
        QTest::addColumn<bool>("fifo");     // or a link to /dev/zero
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("words");
        const QString odd = "cannot be read: not a regular file";
        QTest::newRow("rate cache as fifo")
            << "cache/vexa/rates.json" << true << QStringList{"get", "port1.msn"} << 0 << odd;
        QTest::newRow("rate cache as /dev/zero")
            << "cache/vexa/rates.json" << false << QStringList{"get", "port1.msn"} << 0 << odd;
        QTest::newRow("restore from /dev/zero")
            << "zero.json" << false << QStringList{"restore", "--dry-run", "zero.json"} << 5 << odd;
        QTest::newRow("safety backup as /dev/zero")
            << "data/vexa/backups/Quorvan_x_20200101T000000Z.json" << false << QStringList{"backups"} << 0
            << "no safety backups";
        QTest::newRow("code word file from /dev/zero")
            << "zero.txt" << false << QStringList{"set", "--code-word-file", "zero.txt"} << 1
            << "remote.code_word";
        QTest::newRow("trace as fifo") << "Vexa.TRC" << true << QStringList{"-D", "get", "port1.msn"} << 0
                                       << "(not a regular file); no trace is kept";
    }
    void oddFilesAreRefused()
    {
        QFETCH(QString, place);
        QFETCH(bool, fifo);
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, words);
        StartSim();
        const QString path = m_Dir.filePath(place);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        const TRun run = Run(args);
        QVERIFY2(run.Exit == exit, qPrintable(run.Err));
        QVERIFY2((run.Err + run.Out).contains(words), qPrintable(run.Err + run.Out));
    }

    // A backups folder that is someone's own, behind a link, keeps its mode; the user is told.
    void foreignFolderKeepsItsMode()
    {
        StartSim();
        QVERIFY(QDir().mkpath(Path("shared")));
        QVERIFY(QFile::setPermissions(Path("shared"), QFileDevice::Permissions(0x7755)));
        QVERIFY(QDir().mkpath(Path("data/vexa")));
        QVERIFY(QFile::link(Path("shared"), SafetyFolder()));
        QVERIFY(!Backup().isEmpty());
        const TRun run = InProcess(Device() + QStringList{"restore", Path("made.json")});
        QCOMPARE(run.Exit, 0);
        QVERIFY2(
            run.Err.contains(": the safety backup folder is open to other users (mode 0755), left as it is"),
            qPrintable(run.Err));
        QCOMPARE(QFileInfo(Path("shared")).permissions(), QFileDevice::Permissions(0x7755));
        QCOMPARE(QDir(Path("shared")).entryList(QDir::Files).size(), 1);
    }

    // Raised for an update, the rate is remembered: the next command starts at once.
    void raisedRateIsRemembered()
    {
        StartSim({"--rate", "9600"});
        const QString image =
            WriteFile("image.bin", QByteArray("QVFW:Test 3.00\0", 15) + QByteArray(3000, '\x5A'));
        const TRun update = InProcess(Device() + QStringList{"update", "--yes", "--no-backup", image});
        QVERIFY2(update.Exit == 0, qPrintable(update.Err));
        QVERIFY(update.Out.contains("rate raised from 9600 to 38400 bit/s"));
        const QJsonObject rates = QJsonDocument::fromJson(Contents(Path("cache/vexa/rates.json"))).object();
        QCOMPARE(rates.value(m_Sim.Path()).toInt(), 38400);
    }

    // The port listing is no termios port: listing them leaves this process's standard input open.
    void portsLeaveStandardInputOpen()
    {
        StartSim(); // cleanup() stops it: stopping none would signal the whole process group
        QCOMPARE(InProcess({"ports"}).Exit, 0);
        QVERIFY(::fcntl(STDIN_FILENO, F_GETFD) != -1);
    }
};

QTEST_GUILESS_MAIN(TstVexactlFiles)
#include "tst_VexactlFiles.moc"
