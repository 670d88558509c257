// vexactl update against quorvan-sim, as an installer meets it: every way it can end, with the exit code,
// what the user is told, and how many transfers reached the device's loader.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sys/stat.h>
#include <thread>

#include "ctl/CtlMain.h"
#include "tests/support/CtlTesting.h"
#include "tests/support/SimProcess.h"

using namespace vexa;

using namespace std::chrono_literals;

namespace {

enum TImage
{
    GoodImage,    // three blocks that name their version
    TooLarge,     // 2 MiB and one byte
    EmptyImage,   // no byte
    Fifo,         // a FIFO nobody writes
    VanishedImage // good when checked, gone once the device has been found
};

TCtlTiming UpdateTiming()
{
    TCtlTiming timing;
    timing.Link.ReadTimeout = 3s;
    timing.Link.RequestDelay = 1ms;
    timing.Link.LoaderAnswerDelay = 300ms; // a waiting loader's NAK comes within it
    timing.Link.RestartStep = 10ms;        // 25 s of restart in 1 s; the simulator restarts in less
    timing.Link.SearchBitBudget = 2400;
    timing.Link.SearchExtra = 30ms;
    return timing; // RateSettle stays: the simulator takes a new rate 50 ms after its OK
}

} // namespace

class TstVexactlUpdate : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    TSimProcess m_Sim;

    QString Path(const char* name) const { return m_Dir.filePath(QString::fromLatin1(name)); }

    QByteArray Log() const
    {
        QFile log(Path("sim.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    // Transfers that reached the loader: the first block's frame as the device received it (block 257
    // carries the same number, but not the image's first bytes).
    int Transfers() const { return int(Log().count("< <02><01><FE>QVFW:")); }

    QString MakeImage(TImage kind) const
    {
        const QString path = Path(kind == Fifo ? "image.fifo" : "image.bin");
        QFile::remove(path);
        if (kind == Fifo)
            return mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
        QByteArray bytes;
        if (kind == TooLarge)
            bytes = QByteArray(2 * 1024 * 1024 + 1, '\x5A');
        else if (kind != EmptyImage)
            bytes = QByteArray("QVFW:Test 3.00\0", 15) + QByteArray(3000, '\x5A');
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // A rate among the row's switches comes last and wins. The loader breaks a transfer off only after
    // vexactl has given up on a block's answer: broken off sooner, it would send its NAKs at its own
    // rate into that wait, where junk can pass for an ACK.
    bool StartSim(bool waitingLoader, const QStringList& switches = {})
    {
        QFile::remove(Path("sim.log"));
        QFile::remove(Path("state.json"));
        QFile::remove(Path("received.bin"));
        QFile state(Path("state.json"));
        if (waitingLoader && (!state.open(QIODevice::WriteOnly) ||
                              state.write(R"({"loaderWaiting": true, "returnRate": 230400})") < 0))
            return false;
        state.close();
        // A remembered rate's "AT" reaches a waiting loader as a bad frame: it answers NAK after the
        // frame time-out, which must fall inside the link's shortened wait for that NAK.
        return m_Sim.Start(QStringList{"--rate", "230400", "--calls-per-minute", "0", "--restart-ms", "300",
                                       "--nak-interval-ms", "100", "--loader-timeout-ms", "4000",
                                       "--frame-timeout-ms", "150", "--state", Path("state.json"), "--log",
                                       Path("sim.log"), "--image", Path("received.bin")} +
                           switches);
    }

    // The last image the device took whole, as it received it; empty when it took none.
    QByteArray Received() const
    {
        QFile image(Path("received.bin"));
        return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
    }

    TRun Ctl(const QStringList& args)
    {
        return InProcess(args, TCtlDefaults{QStringLiteral("COM99"), {}, {}}, UpdateTiming());
    }

    TRun Update(const QString& image, bool removeOnceFound = false)
    {
        // Removes the image once the device has received its first byte: after vexactl's own check,
        // long before the upload (the identification's answer comes a second late).
        std::atomic<bool> done = false;
        std::thread remover;
        if (removeOnceFound)
            remover = std::thread([&] {
                while (!done && !Log().contains(" < "))
                    std::this_thread::sleep_for(5ms);
                QFile::remove(image);
            });
        // The safety backup before an update has its own test; here it would only slow the 600 bit/s row.
        const TRun run = Ctl({"--device", m_Sim.Path(), "update", "--yes", "--no-backup", image});
        done = true;
        if (remover.joinable())
            remover.join();
        return run;
    }

private slots:
    // Rates remembered between runs, and any backup, stay in this test's folder.
    void initTestCase()
    {
        qputenv("XDG_CACHE_HOME", Path("cache").toLocal8Bit());
        qputenv("XDG_DATA_HOME", Path("data").toLocal8Bit());
    }

    void cleanup() { m_Sim.Stop(); }

    // Other commands that meet a waiting loader say so, and name the command that finishes the update.
    void waitingLoaderIsNamed()
    {
        QVERIFY(StartSim(true));
        const QString finish = QStringLiteral("vexactl --device %1 update --yes IMAGE").arg(m_Sim.Path());
        const TRun detect = Ctl({"--json", "detect", m_Sim.Path()});
        QCOMPARE(detect.Exit, 3);
        QVERIFY2(detect.Said().contains("\"loader waiting\""), qPrintable(detect.Said()));
        const TRun text = Ctl({"detect", m_Sim.Path()});
        QVERIFY2(text.Said().contains("loader waits for a firmware image") && text.Said().contains(finish),
                 qPrintable(text.Said()));
        const TRun get = Ctl({"--device", m_Sim.Path(), "get", "port1.msn"});
        QCOMPARE(get.Exit, 8);
        QVERIFY2(get.Said().contains(finish), qPrintable(get.Said()));
        QCOMPARE(Transfers(), 0);
    }

    void update_data()
    {
        QTest::addColumn<QStringList>("sim");   // the simulator's switches
        QTest::addColumn<bool>("waiting");      // a broken-off update left the loader waiting
        QTest::addColumn<int>("image");         // TImage
        QTest::addColumn<int>("exit");          // of the first run
        QTest::addColumn<QStringList>("words"); // what the first run says
        QTest::addColumn<int>("transfers");     // reaching the loader in the first run
        QTest::addColumn<int>("again");         // exit of the same command run again; -1: not run
        QTest::addColumn<bool>("taken");        // the device took the whole image in the first run

        const QString finish = QStringLiteral("update --yes ");
        QTest::newRow("good image") << QStringList() << false << int(GoodImage) << 0
                                    << QStringList{"transfer 100%", "firmware now:    Test 3.00"} << 1 << -1
                                    << true;
        QTest::newRow("2 MiB and one byte")
            << QStringList() << false << int(TooLarge) << 5
            << QStringList{"larger than 2097152 bytes", "nothing"} << 0 << -1 << false;
        QTest::newRow("empty file") << QStringList() << false << int(EmptyImage) << 5
                                    << QStringList{"empty", "nothing was sent"} << 0 << -1 << false;
        QTest::newRow("FIFO") << QStringList() << false << int(Fifo) << 5
                              << QStringList{"not a regular file", "nothing was sent"} << 0 << -1 << false;
        QTest::newRow("vanished file")
            << QStringList{"--fault-late", "2:1000"} << false << int(VanishedImage) << 5
            << QStringList{"no such file", "the device is unchanged"} << 0 << -1 << false;
        QTest::newRow("declined by the device")
            << QStringList{"--fault-upload-locked"} << false << int(GoodImage) << 4
            << QStringList{"declined", "the device is unchanged"} << 0 << -1 << false;
        QTest::newRow("broken, then finished by the same command")
            << QStringList{"--fault-stop-after-block", "1"} << false << int(GoodImage) << 6
            << QStringList{"stopped after 1 of 3 blocks", "loader waits", finish} << 1 << 0 << false;
        QTest::newRow("end never acknowledged")
            << QStringList{"--fault-eot", "none"} << false << int(GoodImage) << 6
            << QStringList{"never acknowledged the end", "firmware Test 3.00", finish} << 1 << -1 << true;
        QTest::newRow("waiting loader, good image")
            << QStringList() << true << int(GoodImage) << 0
            << QStringList{"transfer 100%", "finished the broken-off update", "firmware now:    Test 3.00"}
            << 1 << -1 << true;
        QTest::newRow("waiting loader, bad image")
            << QStringList() << true << int(EmptyImage) << 5 << QStringList{"empty", "nothing was sent"} << 0
            << -1 << false;
        QTest::newRow("waiting loader, broken again")
            << QStringList{"--fault-stop-after-block", "1"} << true << int(GoodImage) << 6
            << QStringList{"stopped after 1 of 3 blocks", "loader waits", finish} << 1 << 0 << false;
        QTest::newRow("device at 600 bit/s")
            << QStringList{"--rate", "600"} << false << int(GoodImage) << 0
            << QStringList{"rate raised from 600 to 38400 bit/s", "firmware now:    Test 3.00"} << 1 << -1
            << true;
        // Command lines 1 to 3 are the search's "AT" and the identification; the 4th asks for the rate.
        QTest::newRow("rate not raised")
            << QStringList{"--rate", "600", "--fault-silent-on", "4"} << false << int(GoodImage) << 4
            << QStringList{"did not take that rate from 600 bit/s", "nothing was sent"} << 0 << -1 << false;
    }

    void update()
    {
        QFETCH(QStringList, sim);
        QFETCH(bool, waiting);
        QFETCH(int, image);
        QFETCH(int, exit);
        QFETCH(QStringList, words);
        QFETCH(int, transfers);
        QFETCH(int, again);
        QFETCH(bool, taken);

        QVERIFY(StartSim(waiting, sim));
        const QString file = MakeImage(image == VanishedImage ? GoodImage : TImage(image));
        QVERIFY(!file.isEmpty());
        QFile source(file);
        // The image as the device must receive it: the file's bytes, then zeros to whole blocks.
        const QByteArray sent = image == GoodImage && source.open(QIODevice::ReadOnly)
                                    ? source.readAll().leftJustified(3 * 1024, '\0')
                                    : QByteArray();

        QElapsedTimer clock;
        clock.start();
        const TRun run = Update(file, image == VanishedImage);
        qInfo("%s: exit %d after %lld ms", QTest::currentDataTag(), run.Exit, clock.elapsed());
        QVERIFY2(run.Exit == exit, qPrintable(run.Said()));
        for (const QString& word : words)
            QVERIFY2(run.Said().contains(word), qPrintable(word + QStringLiteral(" not in: ") + run.Said()));
        QCOMPARE(Transfers(), transfers);
        QCOMPARE(Received(), taken ? sent : QByteArray());
        if (image != GoodImage && image != VanishedImage)
            QVERIFY(!Log().contains(" < ")); // refused before the port was opened

        if (again >= 0) {
            // The command it names, with this device and image, finishes the job.
            QVERIFY(run.Said().contains(
                QStringLiteral("vexactl --device %1 update --yes %2").arg(m_Sim.Path(), file)));
            // The loader asks again once the line has been quiet for its time-out.
            const qsizetype naks = Log().count("<15>");
            QTRY_VERIFY_WITH_TIMEOUT(Log().count("<15>") > naks, 15000);
            const TRun second = Update(file);
            QVERIFY2(second.Exit == again, qPrintable(second.Said()));
            QVERIFY(second.Said().contains("firmware now:    Test 3.00"));
            QCOMPARE(Transfers(), transfers + 1);
            QCOMPARE(Received(), sent);
        }
    }
};

QTEST_GUILESS_MAIN(TstVexactlUpdate)
#include "tst_VexactlUpdate.moc"
