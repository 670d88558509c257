// quorvan-sim as a program on a pseudo-terminal.
#include "tests/sim/XmodemFrames.h"
#include "tests/support/SimProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <termios.h>
#include <thread>

using namespace quorvansim;
using namespace vexa;

class TestSimPty : public QObject
{
    Q_OBJECT
private slots:
    void answersOnlyAtItsRate();
    void readAtAWrongRateIsAnyBytes();
    void survivesReopenAndEndsOnSignal();
    void anEndedSimulatorIsNotSignalled();
    void waitingLoaderOutlivesTheSimulator();
    void pausesHoldTheRestBack();
    void lineFaults_data();
    void lineFaults();
};

namespace {

// Waits until the file holds the text; the simulator's log shows what it did with input we cannot see.
bool WaitForText(const QString& path, const QByteArray& text, qsizetype times = 1)
{
    for (int i = 0; i < 500; ++i) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().count(text) >= times)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

long CpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(')').last().split(' ');
    return fields.value(12).toLong() + fields.value(13).toLong(); // utime + stime
}

} // namespace

void TestSimPty::answersOnlyAtItsRate()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("log");
    TSimProcess sim;
    QVERIFY(sim.Start({"--rate", "19200", "--log", log, "--calls-per-minute", "0"}));
    TTerminal t;
    QVERIFY(t.Open(sim.Path(), B9600));
    t.Send("AT\r");
    QVERIFY(WaitForText(log, " ? AT<0D>")); // arrives as junk, and stays in the line buffer
    t.SetSpeed(B19200);
    t.Send("AT\r");
    QVERIFY(t.ReadUntil("ERROR\r\n"));
    QVERIFY(t.Take().ends_with("AT\r\r\nERROR\r\n"));
    t.Send("AT\r");
    QVERIFY(t.ReadUntil("OK\r\n"));
    QCOMPARE(t.Take(), "AT\r\r\nOK\r\n");
    // After a rate change the device answers at the new rate only; at the old one its bytes are junk.
    t.Send("AT&HX2400\r");
    QVERIFY(t.ReadUntil("OK\r\n"));
    t.Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the change takes effect after 50 ms
    t.Send("AT\r");
    QVERIFY(WaitForText(log, " ? AT<0D>", 2));
    t.SetSpeed(B2400);
    t.Send("\rAT\r"); // the empty line clears the junk
    QVERIFY(t.ReadUntil("OK\r\n"));
    QVERIFY(t.Take().ends_with("ERROR\r\nAT\r\r\nOK\r\n"));
    QCOMPARE(sim.Stop(), 0);
}

void TestSimPty::readAtAWrongRateIsAnyBytes()
{
    TSimProcess sim;
    QVERIFY(
        sim.Start({"--rate", "19200", "--call-every-ms", "20", "--seed", "7", "--calls-per-minute", "0"}));
    TTerminal t;
    QVERIFY(t.Open(sim.Path(), B9600));
    QVERIFY(t.ReadUntil(std::string(200, 'x'), 1000) || t.Received().size() >= 100);
    const std::string& got = t.Received();
    QVERIFY(got.find("RING") == std::string::npos);
    // Control bytes and high bytes alike: a client must not trust what it reads at a wrong rate.
    QVERIFY(std::any_of(got.begin(), got.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
    QVERIFY(
        std::any_of(got.begin(), got.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    QCOMPARE(sim.Stop(), 0);
}

void TestSimPty::survivesReopenAndEndsOnSignal()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("quorvan");
    TSimProcess sim;
    QVERIFY(sim.Start({"--link", link}));
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.Path());
    for (int round = 0; round < 3; ++round) {
        TTerminal t;
        QVERIFY(t.Open(link, B9600));
        t.Send("ATI4\r");
        QVERIFY2(t.ReadUntil("OK\r\n"), t.Received().c_str());
        QVERIFY(t.Received().find("Quorvan") != std::string::npos);
    }
    // Nobody has the terminal open now: the simulator must wait, not spin on the hang-up.
    const long before = CpuTicks(sim.Pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const long used = CpuTicks(sim.Pid()) - before;
    QVERIFY2(used < 30, qPrintable(QString::number(used)));
    QCOMPARE(sim.Stop(), 0);
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

// A simulator that crashed has no process id left: stopping it must not signal the test's own group.
void TestSimPty::anEndedSimulatorIsNotSignalled()
{
    TSimProcess sim;
    QVERIFY(sim.Start({}));
    QVERIFY(sim.Signal(SIGKILL));
    QTRY_VERIFY(!sim.Signal(0));
    QCOMPARE(sim.Stop(), -1);
}

void TestSimPty::waitingLoaderOutlivesTheSimulator()
{
    QTemporaryDir dir;
    const QString state = dir.filePath("state.json");
    const QStringList args{"--state",      state, "--loader-timeout-ms", "300", "--nak-interval-ms", "100",
                           "--restart-ms", "100", "--calls-per-minute",  "0"};
    {
        TSimProcess sim;
        QVERIFY(sim.Start(args));
        TTerminal t;
        QVERIFY(t.Open(sim.Path(), B9600));
        t.Send("ATUPX\r");
        QVERIFY(t.ReadUntil("(Y/N)\r\n"));
        t.Send("Y");
        QVERIFY(t.ReadUntil("\x15"));
        t.Take();
        t.Send(XmodemFrame(1, BlockData(1)));
        QVERIFY(t.ReadUntil("\x06"));
        t.SetSpeed(B38400); // the transfer breaks off; the loader then asks at 38400
        t.Take();
        QVERIFY(t.ReadUntil("\x15"));
        QCOMPARE(sim.Stop(), 0);
    }
    TSimProcess sim;
    QVERIFY(sim.Start(args));
    TTerminal t;
    QVERIFY(t.Open(sim.Path(), B38400));
    QVERIFY(t.ReadUntil("\x15"));
    t.Send(XmodemFrame(1, std::string("QVFW:V4.01\0", 11) + std::string(1013, '\x1a')));
    t.Send("\x04");
    QVERIFY(t.ReadUntil("\x06\x06"));
    t.SetSpeed(B9600); // back at the rate it had before the loader
    t.Take();
    bool answered = false;
    for (int i = 0; i < 50 && !answered; ++i) { // the device restarts for a moment and ignores us meanwhile
        t.Send("ATI0\r");
        answered = t.ReadUntil("OK\r\n", 100);
    }
    QVERIFY(answered);
    QVERIFY(t.Received().find("\r\nV4.01\r\n") != std::string::npos);
    QCOMPARE(sim.Stop(), 0);
}

void TestSimPty::pausesHoldTheRestBack()
{
    // Only lower bounds: a pause can only grow on a busy machine.
    TSimProcess sim;
    QVERIFY(sim.Start({"--fault-split", "1:400", "--fault-late", "2:400", "--calls-per-minute", "0"}));
    TTerminal t;
    QVERIFY(t.Open(sim.Path(), B9600));
    t.Send("ATI4\r");
    QVERIFY(t.ReadUntil("\r\nQuorvan "));
    QVERIFY(!t.ReadUntil("OK\r\n", 200));
    QVERIFY(t.ReadUntil("OK\r\n"));
    QCOMPARE(t.Take(), "ATI4\r\r\nQuorvan ISDN 3+1\r\n\r\nOK\r\n");
    t.Send("AT\r");
    QVERIFY(!t.ReadUntil("A", 200));
    t.Send("AT\r"); // the retry's reply queues behind the late one
    QVERIFY(t.ReadUntil("OK\r\nAT\r\r\nOK\r\n"));
    QCOMPARE(t.Take(), "AT\r\r\nOK\r\nAT\r\r\nOK\r\n");
    QCOMPARE(sim.Stop(), 0);
}

void TestSimPty::lineFaults_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected"); // what ATI4 gives, after taking NULs or noise out as shown
    const QByteArray plain("ATI4\r\r\nQuorvan ISDN 3+1\r\n\r\nOK\r\n");
    QTest::newRow("pieces") << QStringList{"--fault-pieces"} << plain;
    QTest::newRow("NUL bytes") << QStringList{"--fault-nul-every", "1"} << plain;
    QTest::newRow("noise") << QStringList{"--fault-noise-every", "1"} << plain;
    QTest::newRow("refused") << QStringList{"--fault-refuse", "9911/1"} << plain;
}

void TestSimPty::lineFaults()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, expected);
    TSimProcess sim;
    QVERIFY(sim.Start(args + QStringList{"--seed", "3", "--calls-per-minute", "0"}));
    TTerminal t;
    QVERIFY(t.Open(sim.Path(), B9600));
    t.Send("ATI4\r");
    QVERIFY(t.ReadUntil(args.first() == "--fault-nul-every" ? std::string("O\0K\0\r\0\n\0", 8) : "OK\r\n"));
    std::string got = t.Take();
    if (args.first() == "--fault-nul-every") {
        QCOMPARE(got.size(), 2 * static_cast<size_t>(expected.size()));
        std::erase(got, '\0');
    }
    if (args.first() == "--fault-noise-every") {
        QVERIFY(got.starts_with("\r\n"));
        const size_t end = got.find("\r\n", 2);
        QVERIFY(end > 4 && got.substr(2, end - 2).find_first_not_of("#%&*+-~^_|") == std::string::npos);
        got.erase(0, end + 2);
    }
    QCOMPARE(QByteArray::fromStdString(got), expected);
    if (args.first() == "--fault-refuse") {
        t.Send("AT&HP\"9911/1?\"\r");
        QVERIFY(t.ReadUntil("OK\r\n"));
        QVERIFY(t.Received().find("\r\n9911/1?:?\r\n") != std::string::npos);
    }
    QCOMPARE(sim.Stop(), 0);
}

QTEST_APPLESS_MAIN(TestSimPty)
#include "tst_sim_pty.moc"
