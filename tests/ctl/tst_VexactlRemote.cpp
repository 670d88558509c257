// vexactl against quorvan-sim behind ser2net, as a device at a remote site is reached: the same commands
// over RFC 2217, the rate search for real (ser2net sets the simulator's terminal from the requests), and
// the network's own failures told apart.
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>
#include <csignal>
#include <thread>

#include "tests/support/CtlTesting.h"
#include "tests/support/Ser2netProcess.h"

using namespace vexa;

using namespace std::chrono_literals;

namespace {

// Bytes a network line must not change: telnet's IAC (0xFF) also doubled, CR before LF and NUL, NUL.
QByteArray AwkwardImage()
{
    QByteArray image("QVFW:Test 3.00\0", 15);
    const QByteArray awkward("\xFF\xFF\r\n\r\0\xFF\r\xFA\xF0\0\0", 12);
    while (image.size() < 3 * 1024)
        image += awkward;
    return image.left(3 * 1024);
}

} // namespace

class TstVexactlRemote : public QObject, private TCtlSimFixture
{
    Q_OBJECT

private:
    TSer2netProcess m_Server;

    QStringList Remote() const { return {"--device", m_Server.Url()}; }

    void Start(const QStringList& faults = {})
    {
        StartSim(faults);
        QVERIFY(m_Server.Start(m_Sim.Path()));
    }

    QByteArray ReceivedImage() const
    {
        QFile image(Path("received.bin"));
        return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
    }

    // An update in process with the loader's waits shortened, as in the local update tests.
    TRun Update(const QString& image)
    {
        TCtlTiming timing = ShortTiming();
        timing.Link.LoaderAnswerDelay = 300ms;
        TRun run;
        QTextStream out(&run.Out);
        QTextStream err(&run.Err);
        run.Exit = RunCtl(Remote() + QStringList{"update", "--yes", "--no-backup", image},
                          TCtlDefaults{QStringLiteral("COM99"), {}, {}}, out, err, false, timing);
        out.flush();
        err.flush();
        return run;
    }

private slots:
    void cleanup()
    {
        m_Server.Kill();
        m_Sim.Stop();
    }

    void getSetBackupRestore()
    {
        // Not the first rate tried: the search goes down the rates over the network until one answers.
        Start({"--rate", "38400"});
        const TRun backup = Program(Remote() + QStringList{"backup", Path("before.json")});
        QVERIFY2(backup.Exit == 0, qPrintable(backup.Err));
        const QJsonObject saved = Values(Path("before.json"));
        QVERIFY(saved.contains("port2.msn"));

        const TRun set = Program(Remote() + QStringList{"set", "port2.msn=0815", "9911/1=vollamt"});
        QVERIFY2(set.Exit == 0, qPrintable(set.Err));
        QCOMPARE(DeviceValue("99911/2"), QString("0815"));
        QCOMPARE(KeyValues(Program(Remote() + QStringList{"get", "port2.msn", "port1.permission"})),
                 QString("port2.msn=0815\nport1.permission=2\n"));

        const TRun restore = Program(Remote() + QStringList{"restore", Path("before.json")});
        QVERIFY2(restore.Exit == 0, qPrintable(restore.Err));
        QCOMPARE(DeviceValue("99911/2"), saved.value("port2.msn").toString());
        // The rate is remembered under the device's URL, and the safety backup names it.
        QFile rates(Path("cache/vexa/rates.json"));
        QVERIFY(rates.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(rates.readAll()).object().value(m_Server.Url()).toInteger(), 38400);
        QVERIFY(Program(Remote() + QStringList{"backups"}).Out.contains(m_Server.Url()));
    }

    // A transfer broken off part way over the network is finished by the same command, and the device
    // receives the image byte for byte.
    void updateIsExactAndResumable()
    {
        Start({"--image", Path("received.bin"), "--fault-stop-after-block", "1", "--loader-timeout-ms",
               "4000", "--frame-timeout-ms", "150", "--nak-interval-ms", "100"});
        const QByteArray image = AwkwardImage();
        const QString file = WriteFile("image.bin", image);
        const TRun broken = Update(file);
        QVERIFY2(broken.Exit == 6, qPrintable(broken.Out + broken.Err));
        QVERIFY(broken.Err.contains("stopped after 1 of 3 blocks") ||
                broken.Out.contains("stopped after 1 of 3 blocks"));
        // The loader asks again once the line has been quiet for its time-out.
        QTRY_VERIFY_WITH_TIMEOUT(DeviceState().value("loaderWaiting").toBool(), 15000);
        const TRun finished = Update(file);
        QVERIFY2(finished.Exit == 0, qPrintable(finished.Out + finished.Err));
        QCOMPARE(ReceivedImage(), image);
    }

    // The network's failures end at once, each with its reason, before any rate is tried.
    void unusableServers_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << QStringLiteral("rfc2217://127.0.0.1:%1").arg(FreeLocalPort())
                                 << "the connection was refused";
        QTest::newRow("no such host") << "rfc2217://no-such-host.invalid:2217"
                                      << "does not resolve";
        QTest::newRow("no port") << "rfc2217://127.0.0.1"
                                 << "rfc2217://HOST:PORT";
        QTest::newRow("plain telnet")
            << QString() << "does not accept rate changes: offer it with telnet(rfc2217)";
    }

    void unusableServers()
    {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        StartSim();
        if (device.isEmpty()) {
            QVERIFY(m_Server.Start(m_Sim.Path(), TSer2netProcess::TOffer::Telnet));
            device = m_Server.Url();
        }
        const TRun run = Program({"--device", device, "get", "port1.msn"});
        QCOMPARE(run.Exit, 2);
        QVERIFY2(run.Err.startsWith("vexactl: " + device + ": ") && run.Err.contains(reason),
                 qPrintable(run.Err));
        QCOMPARE(LinesReceived(), 0);
    }

    // ser2net ends while a request waits for its answer: as a pulled adapter, the command stops part way,
    // and once the server is back the same command finishes.
    void droppedConnection()
    {
        // The 4th command line, the first after the identification, goes unanswered.
        Start({"--fault-silent-on", "4"});
        std::thread killer([this, pid = m_Server.Pid()] {
            while (!TCtlSimFixture::Received(QStringLiteral("AT&HP\"99911/1?\"")))
                std::this_thread::sleep_for(5ms);
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        });
        const TRun lost = InProcess(Remote() + QStringList{"get", "port1.msn"});
        killer.join();
        m_Server.Kill();
        QCOMPARE(lost.Exit, 6);
        QVERIFY2(lost.Err.contains("run the same command again"), qPrintable(lost.Err));
        QVERIFY(m_Server.Start(m_Sim.Path()));
        const TRun again = InProcess(Remote() + QStringList{"get", "port1.msn"});
        QVERIFY2(again.Exit == 0, qPrintable(again.Err));
        QCOMPARE(KeyValues(again), QString("port1.msn=4711\n"));
    }
};

QTEST_GUILESS_MAIN(TstVexactlRemote)
#include "tst_VexactlRemote.moc"
