// The firmware transfer end to end: the real worker against quorvan-sim's loader and its faults, and
// against lrzsz's receiver, which we did not write.
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "link/FirmwareImage.h"
#include "link/ParamTable.h"
#include "link/VexaComm.h"
#include "link/XmodemFrame.h"
#include "tests/support/LinkPeer.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestLink.h"

using namespace vexa;

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::vector<intptr_t>)

namespace {

QByteArray TestImage(int size)
{
    QByteArray content(size, '\0');
    for (int i = 0; i < size; ++i)
        content[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return content;
}

QByteArray Padded(const QByteArray& content)
{
    return content + QByteArray(static_cast<qsizetype>(PaddedSize(content.size())) - content.size(), '\0');
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TLinkTiming UploadTiming()
{
    TLinkTiming timing = SimTiming();
    timing.ReadTimeout = 1500ms;
    timing.LoaderAnswerDelay = 300ms; // the question follows the echo at once: both are there by then
    timing.RestartSeconds = 1;
    timing.RestartStep = 25ms; // 100 ms in all: longer than the simulated restart
    return timing;
}

// One link with its trace on one quorvan-sim, in a scratch directory.
struct TSimRig
{
    bool Start(QStringList simArgs, const TLinkTiming& timing = UploadTiming())
    {
        simArgs << "--rate" << QString::number(SimRate) << "--calls-per-minute"
                << "0"
                << "--restart-ms"
                << "50"
                << "--nak-interval-ms"
                << "200"
                << "--frame-timeout-ms"
                << "200"
                << "--loader-timeout-ms"
                << "2000"
                << "--image" << Received();
        if (!Dir.isValid() || !Sim.Start(simArgs))
            return false;
        TLinkConfig config =
            TestLinkConfig(Sim.Path().toStdString(), Trace, timing, Dir.filePath("Vexa.TRC").toStdString());
        config.FirstRate = FirstRate;
        Link = TVexaComm::Create(config, Sink);
        return Link != nullptr;
    }

    // A loader left waiting by a break talks at 38400 bit/s: at any other rate its NAKs would reach
    // the link as junk, which now and then reads as an ACK.
    static constexpr uint32_t SimRate = 38400;
    // The link tries the device's rate first, as vexactl does with the rate it remembers: a device
    // that answers needs no search. 0: the window's start, which searches.
    uint32_t FirstRate = SimRate;

    QString WriteImage(const QByteArray& content)
    {
        const QString path = Dir.filePath("image.bin");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    QString Received() const { return Dir.filePath("received.bin"); }
    QByteArray TraceText() const { return ReadFile(Dir.filePath("Vexa.TRC")); }

    std::vector<intptr_t> Taken(uint32_t msg) const
    {
        std::vector<intptr_t> values;
        for (const auto& [m, mp1] : Sink.Taken())
            if (m == msg)
                values.push_back(mp1);
        return values;
    }

    QTemporaryDir Dir;
    TSimProcess Sim;
    std::atomic<bool> Trace = true;
    TRecordingSink Sink;
    std::unique_ptr<TVexaComm> Link; // destroyed first: stops the worker before the device goes
};

// A waiting loader as a broken transfer leaves it: the simulator's saved state.
bool WriteWaitingLoader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(R"({"loaderWaiting": true, "returnRate": 38400})") > 0;
}

// Stands between the link and lrzsz's rx: answers the loader command with the question itself, and on
// "Y" starts rx behind socat and relays both ways from then on.
class TRxRelay
{
public:
    explicit TRxRelay(const QString& dir) : m_Dir(dir)
    {
        std::array<char, 128> name{};
        openpty(&m_Master, &m_Slave, name.data(), nullptr, nullptr);
        termios raw{};
        tcgetattr(m_Slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_Slave, TCSANOW, &raw);
        m_SlavePath = name.data();
        m_Socat.setWorkingDirectory(dir);
        m_Socat.setProcessChannelMode(QProcess::ForwardedChannels);
        m_Socat.start("socat",
                      {"PTY,link=" + dir + "/tty,rawer,wait-slave", "EXEC:'rx -X -b -y -q received.bin'"});
        m_Thread = std::thread(&TRxRelay::Run, this);
    }

    ~TRxRelay()
    {
        m_Stop = true;
        m_Thread.join();
        if (m_Rx >= 0)
            close(m_Rx);
        close(m_Master);
        close(m_Slave);
        if (m_Socat.state() != QProcess::NotRunning) {
            m_Socat.kill();
            m_Socat.waitForFinished(5000);
        }
    }

    const std::string& SlavePath() const { return m_SlavePath; }
    // socat's exit code, which is rx's: 0 when it received the file whole.
    int Finish()
    {
        if (!m_Socat.waitForFinished(20000))
            return -1;
        return m_Socat.exitCode();
    }

private:
    void Run()
    {
        std::string line;
        std::array<char, 4096> buffer{};
        while (!m_Stop) {
            std::array<pollfd, 2> fds{{{m_Master, POLLIN, 0}, {m_Rx, POLLIN, 0}}};
            if (poll(fds.data(), m_Rx >= 0 ? 2 : 1, 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const ssize_t n = read(m_Master, buffer.data(), buffer.size());
                if (n > 0 && m_Rx >= 0) {
                    WriteAll(m_Rx, buffer.data(), static_cast<std::size_t>(n));
                    m_EotSent = buffer[static_cast<std::size_t>(n - 1)] == Eot;
                }
                for (ssize_t i = 0; n > 0 && m_Rx < 0 && i < n; ++i)
                    Command(buffer[static_cast<std::size_t>(i)], line);
            }
            if (m_Rx >= 0 && (fds[1].revents & POLLIN)) {
                const ssize_t n = read(m_Rx, buffer.data(), buffer.size());
                if (n > 0)
                    WriteAll(m_Master, buffer.data(), static_cast<std::size_t>(n));
                // rx ends once it has acknowledged the EOT; the device's command mode is back.
                if (n > 0 && m_EotSent && buffer[static_cast<std::size_t>(n - 1)] == Ack) {
                    close(m_Rx);
                    m_Rx = -1;
                    m_Asked = false;
                }
            }
        }
    }

    void Command(char c, std::string& line)
    {
        if (c == LoaderYes && line.empty() && m_Asked) {
            // rx starts once the far end of socat's terminal is opened, and begins with NAK.
            for (int i = 0; i < 500 && m_Rx < 0; ++i) {
                m_Rx = open((m_Dir + "/tty").toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
                if (m_Rx < 0)
                    std::this_thread::sleep_for(10ms);
            }
            termios raw{};
            tcgetattr(m_Rx, &raw);
            cfmakeraw(&raw);
            tcsetattr(m_Rx, TCSANOW, &raw);
            return;
        }
        if (c != '\r') {
            line.push_back(c);
            return;
        }
        m_Asked = line == "ATUPX";
        const std::string answer = m_Asked ? "\r\nFirmware laden? (Y/N)\r\n" : "\r\nOK\r\n";
        line.clear();
        WriteAll(m_Master, answer.data(), answer.size());
    }

    static void WriteAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t n = write(fd, data, size);
            if (n <= 0)
                return;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    QString m_Dir;
    int m_Master = -1;
    int m_Slave = -1;
    int m_Rx = -1;
    bool m_Asked = false;
    bool m_EotSent = false;
    std::string m_SlavePath;
    QProcess m_Socat;
    std::atomic<bool> m_Stop = false;
    std::thread m_Thread;
};

} // namespace

class TstLinkUpload : public QObject
{
    Q_OBJECT

private slots:
    void uploadAgainstTheLoader_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("size");     // -1: no file; -2: a directory; -3: a FIFO with no writer
        QTest::addColumn<int>("accepted"); // blocks the program counted as taken; -1: no block was sent
        QTest::addColumn<bool>("taken");   // the device received the padded image
        QTest::addColumn<bool>("restart"); // the loader was asked for the image: restart wait
        QTest::addColumn<QString>("then"); // the "AT" after it: "ok", "asked" (silence) or "" (not awaited)
        QTest::addColumn<int>("eots");
        QTest::addColumn<int>("second"); // sendings of the second block; -1: not looked at

        QTest::addColumn<int>("result"); // WM_FIRMRESULT: how the upload ended, and its detail
        QTest::addColumn<int>("detail");

        QTest::newRow("one byte") << QStringList() << 1 << 1 << true << true << "ok" << 1 << -1
                                  << int(UploadDone) << 1;
        QTest::newRow("three blocks")
            << QStringList() << 3000 << 3 << true << true << "ok" << 1 << 1 << int(UploadDone) << 3;
        QTest::newRow("2048 blocks") << QStringList() << 2097152 << 2048 << true << true << "ok" << 1 << -1
                                     << int(UploadDone) << 2048;
        QTest::newRow("question in lower case") << QStringList{"--fault-question-lower"} << 1024 << 1 << true
                                                << true << "ok" << 1 << -1 << int(UploadDone) << 1;
        QTest::newRow("a letter before each start NAK")
            << QStringList{"--fault-loader-junk"} << 1024 << 1 << true << true << "ok" << 1 << -1
            << int(UploadDone) << 1;
        QTest::newRow("a block refused three times")
            << QStringList{"--fault-nak-block", "2", "--fault-nak-times", "3"} << 3072 << 3 << true << true
            << "ok" << 1 << 4 << int(UploadDone) << 3;
        QTest::newRow("an ACK to the eleventh sending still ends the transfer")
            << QStringList{"--fault-nak-block", "2", "--fault-nak-times", "10"} << 3072 << 1 << false << true
            << "asked" << 0 << 11 << int(UploadBroken) << 1;
        QTest::newRow("a block refused eleven times")
            << QStringList{"--fault-nak-block", "2", "--fault-nak-times", "11"} << 3072 << 1 << false << true
            << "asked" << 0 << 11 << int(UploadBroken) << 1;
        // The device restarts at once after its NAK, so the second EOT meets silence.
        QTest::newRow("EOT refused") << QStringList{"--fault-eot", "nak"} << 1024 << 1 << true << true << "ok"
                                     << 2 << -1 << int(UploadEotUnanswered) << 1;
        QTest::newRow("EOT never answered") << QStringList{"--fault-eot", "none"} << 1024 << 1 << true << true
                                            << "ok" << 1 << -1 << int(UploadEotUnanswered) << 1;
        QTest::newRow("loader declined") << QStringList{"--fault-upload-locked"} << 1024 << -1 << false
                                         << false << "ok" << 0 << -1 << int(UploadDeclined) << 0;
        QTest::newRow("no start NAK") << QStringList{"--fault-no-start-nak"} << 1024 << -1 << false << true
                                      << "asked" << 0 << -1 << int(UploadBroken) << 0;
        // Each NAK is followed by CR LF, so no read ends in NAK; afterwards the loader chatters complete
        // lines, and the "AT" is still asked about once its answer is overdue.
        QTest::newRow("CR LF after every NAK")
            << QStringList{"--fault-loader-trailing"} << 1024 << -1 << false << true << "asked" << 0 << -1
            << int(UploadBroken) << 0;
        QTest::newRow("loader falls silent") << QStringList{"--fault-stop-after-block", "1"} << 3072 << 1
                                             << false << true << "asked" << 0 << -1 << int(UploadBroken) << 1;
        QTest::newRow("no file") << QStringList() << -1 << -1 << false << false << "ok" << 0 << -1
                                 << int(UploadFileFault) << int(ImageMissing);
        QTest::newRow("a directory") << QStringList() << -2 << -1 << false << false << "ok" << 0 << -1
                                     << int(UploadFileFault) << int(ImageNotAFile);
        // Opened without waiting for a writer, and refused as no plain file.
        QTest::newRow("a FIFO") << QStringList() << -3 << -1 << false << false << "ok" << 0 << -1
                                << int(UploadFileFault) << int(ImageNotAFile);
        QTest::newRow("empty file") << QStringList() << 0 << -1 << false << false << "ok" << 0 << -1
                                    << int(UploadFileFault) << int(ImageEmpty);
        QTest::newRow("one byte over 2 MiB") << QStringList() << 2097153 << -1 << false << false << "ok" << 0
                                             << -1 << int(UploadFileFault) << int(ImageTooLarge);
    }

    void uploadAgainstTheLoader()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, size);
        QFETCH(int, accepted);
        QFETCH(bool, taken);
        QFETCH(bool, restart);
        QFETCH(QString, then);
        QFETCH(int, eots);
        QFETCH(int, second);
        QFETCH(int, result);
        QFETCH(int, detail);

        TSimRig rig;
        QVERIFY(rig.Start(faults));
        const QByteArray content = TestImage(std::max(size, 0));
        const QString fifo = rig.Dir.filePath("fifo.bin");
        QVERIFY(size != -3 || mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString file = size == -1   ? rig.Dir.filePath("missing.bin")
                             : size == -2 ? rig.Dir.path()
                             : size == -3 ? fifo
                                          : rig.WriteImage(content);
        rig.Link->SetFirmwareFile(file.toStdString());
        QObject button;
        button.setObjectName("Button_FirmUpload");
        rig.Link->SendCommand(&button, TagUpload, "");
        rig.Link->Resume();

        if (accepted >= 0) {
            QVERIFY(rig.Sink.WaitFor<TFirmProgressMsg>(2, 30s));
            QVERIFY(rig.Link->Uploading());
        }
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(2, 30s));
        QVERIFY(!rig.Link->Uploading());
        if (then == "asked") {
            // The waiting loader's NAKs end no line: the "AT" meets silence and the user is asked.
            const auto silence = rig.Sink.WaitFor<TLinkErrorMsg>(0, 10s);
            QVERIFY(silence);
            QCOMPARE(silence->Sender, &button);
        } else if (then == "ok") {
            const auto done = rig.Sink.WaitFor<TRequestDoneMsg>(std::nullopt, 10s);
            QVERIFY(done && done->Request);
            QCOMPARE(done->Request->Sender, &button);
        }
        rig.Link.reset();

        // Red only once the image is loaded, green at the end; the bar moves once per accepted block.
        const bool loaded = size > 0 && size <= int(MaxImageSize);
        std::vector<intptr_t> lamps;
        std::vector<intptr_t> phases;
        std::vector<intptr_t> bar;
        std::vector<std::pair<intptr_t, intptr_t>> results;
        for (const auto& [msg, mp1, mp2] : rig.Sink.Posted()) {
            if (msg == WM_LAMP && mp1 >= 2)
                lamps.push_back(mp1);
            if (msg == WM_FIRMRESULT && lamps.size() == (loaded ? 2 : 1)) // after the green lamp
                results.emplace_back(mp1, mp2);
            if (msg == WM_FIRMPROGRESS && mp1 != 0)
                phases.push_back(mp1);
            if (msg == WM_FIRMPROGRESS && mp1 == 0 && phases == std::vector<intptr_t>{2})
                bar.push_back(mp2);
        }
        QCOMPARE(lamps, loaded ? (std::vector<intptr_t>{3, 2}) : (std::vector<intptr_t>{2}));
        QCOMPARE(results, (std::vector<std::pair<intptr_t, intptr_t>>{{result, detail}}));
        std::vector<intptr_t> expectedPhases;
        if (accepted >= 0)
            expectedPhases.push_back(2);
        if (restart)
            expectedPhases.push_back(3);
        QCOMPARE(phases, expectedPhases);
        std::vector<intptr_t> expectedBar;
        for (int n = 1; n <= accepted; ++n)
            expectedBar.push_back(BlockPercent(n, PaddedSize(size)));
        QCOMPARE(bar, expectedBar);

        const QByteArray trace = rig.TraceText();
        QCOMPARE(int(trace.count("> \x04\r\n")), eots);
        if (second >= 0)
            QCOMPARE(int(trace.count(" {2}\r\n")), second);
        QCOMPARE(trace.contains("> Y\r\n"), accepted >= 0 || restart);
        // The loader is asked only for an image that could be loaded.
        QCOMPARE(trace.contains("> ATUPX\r\n"), loaded);
        QCOMPARE(QFile::exists(rig.Received()), taken);
        if (taken)
            QCOMPARE(ReadFile(rig.Received()), Padded(content));
    }

    // A loader left waiting by a broken transfer is found at start-up; the window names the file and the
    // transfer starts again from the first block. A first byte that is not NAK finds no loader.
    void waitingLoaderAtStart_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("found");
        QTest::newRow("NAK") << QStringList() << true;
        QTest::newRow("a letter before each NAK") << QStringList{"--fault-loader-junk"} << false;
    }

    void waitingLoaderAtStart()
    {
        QFETCH(QStringList, faults);
        QFETCH(bool, found);
        TSimRig rig;
        rig.FirstRate = 0;
        const QString state = rig.Dir.filePath("state.json");
        QVERIFY(WriteWaitingLoader(state));
        QVERIFY(rig.Start(faults << "--state" << state));
        rig.Link->Resume();
        if (!found) {
            QVERIFY(rig.Sink.WaitFor<TLinkErrorMsg>(1, 30s)); // nothing but the loader on the line
            QVERIFY(!QFile::exists(rig.Received()));
            const auto lamps = rig.Taken(WM_LAMP);
            QCOMPARE(lamps, (std::vector<intptr_t>{1, 0}));
            return;
        }

        QVERIFY(rig.Sink.WaitFor<TFirmFileMsg>(std::nullopt, 10s));
        const QByteArray content = TestImage(5000);
        rig.Link->SetFirmwareFile(rig.WriteImage(content).toStdString());
        rig.Link->Continue();
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(2, 30s));
        // The search follows and finds the restarted device at the rate it had before the break.
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0, 30s));
        rig.Link->SendCommand(nullptr, TagVersion, "");
        const auto version = rig.Sink.WaitFor<TRequestDoneMsg>(std::nullopt, 10s);
        QVERIFY(version && version->Request);
        QVERIFY(!version->Request->Answer.empty());
        rig.Link.reset();

        const std::vector<intptr_t> lamps = rig.Taken(WM_LAMP);
        QCOMPARE(std::vector<intptr_t>(lamps.begin(), lamps.begin() + 8),
                 (std::vector<intptr_t>{1, 0, 1, 3, 0, 1, 2, 0}));
        QCOMPARE(rig.Taken(WM_BAUDRATE).front(), 38400);
        QCOMPARE(ReadFile(rig.Received()), Padded(content));
        QVERIFY(rig.TraceText().contains("\r\n! ResumeUpload\r\n< \x15\r\n"));
    }

    void lrzszReceivesTheImage_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("1 byte") << 1;
        QTest::newRow("1 block") << 1024;
        QTest::newRow("1025 bytes") << 1025;
        QTest::newRow("300 KiB and a bit") << 300 * 1024 + 17;
        QTest::newRow("2048 blocks, numbers wrap") << 2048 * 1024;
    }

    void lrzszReceivesTheImage()
    {
        QFETCH(int, size);
        QVERIFY2(!QStandardPaths::findExecutable("rx").isEmpty(),
                 "rx is missing: tools/install-deps installs lrzsz");
        QVERIFY2(!QStandardPaths::findExecutable("socat").isEmpty(),
                 "socat is missing: tools/install-deps installs it");
        QTemporaryDir dir;
        const QByteArray content = TestImage(size);
        QFile file(dir.filePath("image.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        TRxRelay relay(dir.path());
        std::atomic<bool> trace = false;
        TRecordingSink sink;
        TLinkConfig config = TestLinkConfig(relay.SlavePath(), trace, UploadTiming());
        config.Timing.ReadTimeout = 5s; // rx answers the EOT only after a second of quiet
        auto link = TVexaComm::Create(config, sink);
        QVERIFY(link);
        link->SetFirmwareFile(file.fileName().toStdString());
        link->SendCommand(nullptr, TagUpload, "");
        link->Resume();
        QVERIFY(sink.WaitFor<TLampMsg>(2, 120s));
        QVERIFY(sink.WaitFor<TRequestDoneMsg>(std::nullopt, 10s));
        QCOMPARE(relay.Finish(), 0);
        link.reset();
        QCOMPARE(ReadFile(dir.filePath("received.bin")), Padded(content));
    }
};

QTEST_GUILESS_MAIN(TstLinkUpload)
#include "tst_LinkUpload.moc"
