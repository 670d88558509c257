// The stand-in device on a simulated clock: command lines, rates, restarts, the loader and faults.
#include "SimDevice.h"
#include "XmodemFrames.h"

#include <QTest>
#include <memory>

using namespace SimProtocol;

class TestSimDevice : public QObject
{
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void rateChange();
    void resetRestartsAtFactoryRate();
    void silentFaults();
    void questionAnsweredOtherwise();
    void upload();
    void brokenTransferLeavesAWaitingLoader();
    void stopAfterBlockFault();
    void versionFromImage();
    void chargesAreReproducible();
};

namespace {

constexpr TSimTiming Timing{1000, 3000, 1000};

std::unique_ptr<TSimDevice> Make(TSimFaults faults = {}, uint32_t rate = 9600, TSimState state = {})
{
    return std::make_unique<TSimDevice>(std::move(state), rate, Timing, std::move(faults), TChargeSim(0, 1));
}

// All bytes sent since the last call; every chunk must have gone out at `rate`.
std::string Out(TSimDevice& d, uint32_t rate)
{
    std::string all;
    for (const TOutChunk& c : d.TakeOutput()) {
        if (c.Rate != rate)
            qWarning("chunk at %u, expected %u", c.Rate, rate);
        all += c.Bytes;
    }
    return all;
}

std::string NakByte()
{
    return std::string(1, char(SimProtocol::Nak));
}
std::string AckByte()
{
    return std::string(1, char(SimProtocol::Ack));
}

} // namespace

void TestSimDevice::commands_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("AT") << QByteArray("AT\r") << QByteArray("AT\r\r\nOK\r\n");
    QTest::newRow("version") << QByteArray("ATI0\r")
                             << QByteArray("ATI0\r\r\nQuorvan Firmware V2.07\r\n\r\nOK\r\n");
    QTest::newRow("info") << QByteArray("ATI3\r")
                          << QByteArray("ATI3\r\r\nISDN-TK 3 a/b, 1 V.24\r\n\r\nOK\r\n");
    QTest::newRow("model") << QByteArray("ATI4\r") << QByteArray("ATI4\r\r\nQuorvan ISDN 3+1\r\n\r\nOK\r\n");
    QTest::newRow("B channels") << QByteArray("AT&HB\r")
                                << QByteArray("AT&HB\r\r\nB1: frei  B2: frei\r\n\r\nOK\r\n");
    QTest::newRow("D channel") << QByteArray("AT&HD\r")
                               << QByteArray("AT&HD\r\r\nD-Kanal: aktiv, Euro-ISDN\r\n\r\nOK\r\n");
    QTest::newRow("AT&F keeps") << QByteArray("AT&HP\"9912=1\"\rAT&F\rAT&HP\"9912?\"\r")
                                << QByteArray("AT&HP\"9912=1\"\r\r\n9912=1:1\r\n\r\nOK\r\nAT&F\r\r\nOK\r\n"
                                              "AT&HP\"9912?\"\r\r\n9912?:1\r\n\r\nOK\r\n");
    QTest::newRow("parameter") << QByteArray("AT&HP\"9911/1?\"\r")
                               << QByteArray("AT&HP\"9911/1?\"\r\r\n9911/1?:4\r\n\r\nOK\r\n");
    QTest::newRow("refusal") << QByteArray("AT&HP\"9911/1=9\"\r")
                             << QByteArray("AT&HP\"9911/1=9\"\r\r\n9911/1=9:?\r\n\r\nOK\r\n");
    QTest::newRow("unknown code") << QByteArray("AT&HP\"1234?\"\r")
                                  << QByteArray("AT&HP\"1234?\"\r\r\nERROR\r\n");
    QTest::newRow("no closing quote")
        << QByteArray("AT&HP\"9911/1?\r") << QByteArray("AT&HP\"9911/1?\r\r\nERROR\r\n");
    QTest::newRow("quote in value") << QByteArray("AT&HP\"99911/3=1\"2\"\r")
                                    << QByteArray("AT&HP\"99911/3=1\"2\"\r\r\nERROR\r\n");
    QTest::newRow("empty operand") << QByteArray("AT&HP\"\r") << QByteArray("AT&HP\"\r\r\nERROR\r\n");
    QTest::newRow("unknown command") << QByteArray("ATZ\r") << QByteArray("ATZ\r\r\nERROR\r\n");
    QTest::newRow("lower case") << QByteArray("at\r") << QByteArray("at\r\r\nERROR\r\n");
    QTest::newRow("rate not in table")
        << QByteArray("AT&HX14400\r") << QByteArray("AT&HX14400\r\r\nERROR\r\n");
    QTest::newRow("rate missing") << QByteArray("AT&HX\r") << QByteArray("AT&HX\r\r\nERROR\r\n");
    QTest::newRow("rate too long") << QByteArray("AT&HX0009600\r")
                                   << QByteArray("AT&HX0009600\r\r\nERROR\r\n");
    QTest::newRow("empty line") << QByteArray("\r") << QByteArray("\r");
    QTest::newRow("LF and NUL dropped") << QByteArray("\nA\0T\r", 5) << QByteArray("AT\r\r\nOK\r\n");
    QTest::newRow("overlong line") << QByteArray(300, 'A') + "\r" << QByteArray(256, 'A') + "\r\r\nERROR\r\n";
}

void TestSimDevice::commands()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    auto d = Make();
    d->Feed(input.toStdString(), 0);
    QCOMPARE(QByteArray::fromStdString(Out(*d, 9600)), output);
}

void TestSimDevice::rateChange()
{
    auto d = Make();
    d->Feed("AT&HX57600\r", 0);
    // The OK still goes out at the old rate; everything after at the new one.
    QCOMPARE(Out(*d, 9600), "AT&HX57600\r\r\nOK\r\n");
    QCOMPARE(d->Rate(), 57600u);
    d->Feed("AT\r", 10);
    QCOMPARE(Out(*d, 57600), "AT\r\r\nOK\r\n");
}

void TestSimDevice::resetRestartsAtFactoryRate()
{
    auto d = Make({}, 38400);
    d->Feed("AT&HP\"9972=3\"\r", 0);
    QVERIFY(d->TakeStateChanged());
    Out(*d, 38400);
    d->Feed("AT&HU\r", 100);
    QCOMPARE(Out(*d, 38400), "AT&HU\r\r\nOK\r\n");
    QCOMPARE(d->Mode(), TSimDevice::TMode::Restarting);
    QCOMPARE(d->NextDeadline(), 1100);
    QVERIFY(d->TakeStateChanged());
    d->Feed("AT\r", 500);
    d->Tick(1099);
    QCOMPARE(Out(*d, 38400), "");
    QCOMPARE(d->Rate(), 38400u);
    d->Tick(1100);
    QCOMPARE(d->Rate(), 9600u);
    d->Feed("AT&HP\"9972?\"\r", 1200);
    QCOMPARE(Out(*d, 9600), "AT&HP\"9972?\"\r\r\n9972?:0\r\n\r\nOK\r\n");
    QCOMPARE(d->State().Config, TSimConfig::Factory());
}

void TestSimDevice::silentFaults()
{
    struct
    {
        uint32_t On, Every;
        std::string Answered; // one letter per AT: y answered, n silent
    } cases[] = {{2, 0, "ynyy"}, {0, 2, "ynyn"}, {1, 3, "nyny"}};
    for (const auto& c : cases) {
        TSimFaults f;
        f.SilentOn = c.On;
        f.SilentEvery = c.Every;
        auto d = Make(f);
        std::string answered;
        for (int i = 0; i < 4; ++i) {
            d->Feed("\rAT\r", i); // empty lines are not counted
            answered += Out(*d, 9600) == "\rAT\r\r\nOK\r\n" ? 'y' : 'n';
        }
        QCOMPARE(answered, c.Answered);
    }
}

void TestSimDevice::questionAnsweredOtherwise()
{
    auto d = Make();
    d->Feed("ATUPX\r", 0);
    const std::string question = Out(*d, 9600);
    QVERIFY(question.starts_with("ATUPX\r\r\n"));
    QVERIFY(question.find("(Y/N)") != std::string::npos);
    QCOMPARE(d->Mode(), TSimDevice::TMode::Question);
    d->Feed("AT\r", 10); // not "Y": the loader is left and the byte starts a command line
    QCOMPARE(Out(*d, 9600), "AT\r\r\nOK\r\n");
    QCOMPARE(d->Mode(), TSimDevice::TMode::Command);
}

void TestSimDevice::upload()
{
    auto d = Make({}, 19200);
    d->Feed("ATUPX\r", 0);
    Out(*d, 19200);
    d->Feed("Y", 100);
    QCOMPARE(Out(*d, 19200), NakByte());
    d->Tick(1099);
    QCOMPARE(Out(*d, 19200), "");
    d->Tick(1100);
    d->Tick(2100);
    QCOMPARE(Out(*d, 19200), NakByte() + NakByte());

    const std::string image = "QVFW:V3.00 test\n" + std::string(2984, 'x') + std::string(72, '\0');
    for (uint32_t n = 1; n <= 3; ++n) {
        d->Feed(XmodemFrame(n, image.substr((n - 1) * 1024, 1024)), 2200 + n);
        QCOMPARE(Out(*d, 19200), AckByte());
    }
    // No NAK once the blocks come, and a wait shorter than the time-out breaks nothing.
    d->Tick(4000);
    QCOMPARE(Out(*d, 19200), "");
    d->Feed("\x04", 4100);
    QCOMPARE(Out(*d, 19200), AckByte());
    QCOMPARE(d->Mode(), TSimDevice::TMode::Restarting);
    QCOMPARE(d->TakeNewImage().value_or(""), image);
    QCOMPARE(d->State().Firmware, "V3.00 test");
    QVERIFY(!d->State().LoaderWaiting);
    d->Tick(5100);
    QCOMPARE(d->Rate(), 19200u);
    d->Feed("ATI0\r", 5200);
    QCOMPARE(Out(*d, 19200), "ATI0\r\r\nV3.00 test\r\n\r\nOK\r\n");
}

void TestSimDevice::brokenTransferLeavesAWaitingLoader()
{
    auto d = Make({}, 19200);
    d->Feed("ATUPX\rY", 0);
    d->Feed(XmodemFrame(1, BlockData(1)), 10);
    Out(*d, 19200);
    QVERIFY(d->State().LoaderWaiting);
    d->Tick(3009);
    QCOMPARE(d->Rate(), 19200u);
    d->Tick(3010);
    QCOMPARE(d->Rate(), 38400u);
    QCOMPARE(Out(*d, 38400), NakByte());
    d->Feed("AT\r", 3100); // the loader understands no commands
    d->Tick(4010);
    QCOMPARE(Out(*d, 38400), NakByte());

    // The same after the simulator itself was restarted with the saved state.
    auto again = Make({}, 9600, d->State());
    QCOMPARE(again->Mode(), TSimDevice::TMode::Loader);
    QCOMPARE(again->Rate(), 38400u);
    again->Tick(0);
    QCOMPARE(Out(*again, 38400), NakByte());
    again->Feed(XmodemFrame(1, BlockData(1)) + "\x04", 50);
    QCOMPARE(Out(*again, 38400), AckByte() + AckByte());
    again->Tick(1050);
    QCOMPARE(again->Rate(), 19200u);
    QVERIFY(!again->State().LoaderWaiting);
}

void TestSimDevice::stopAfterBlockFault()
{
    TSimFaults f;
    f.StopAfterBlock = 2;
    auto d = Make(f);
    d->Feed("ATUPXY", 0);
    d->Feed("\r", 0); // "ATUPX" + CR must end the line first: this is an ordinary unknown command
    QVERIFY(Out(*d, 9600).ends_with("ERROR\r\n"));
    d->Feed("ATUPX\rY", 0);
    Out(*d, 9600);
    std::string acks;
    for (uint32_t n = 1; n <= 3; ++n) {
        d->Feed(XmodemFrame(n, BlockData(n)), n);
        acks += Out(*d, 9600);
    }
    QCOMPARE(acks, AckByte() + AckByte());
    d->Tick(3002);
    QCOMPARE(Out(*d, 38400), NakByte());
    // The fault fires once: the resumed transfer goes through.
    d->Feed(XmodemFrame(1, BlockData(1)) + XmodemFrame(2, BlockData(2)) + XmodemFrame(3, BlockData(3)) +
                "\x04",
            3100);
    QCOMPARE(Out(*d, 38400), AckByte() + AckByte() + AckByte() + AckByte());
}

void TestSimDevice::versionFromImage()
{
    QCOMPARE(TSimDevice::VersionOf("QVFW:V9.99\x1a\x1a"), "V9.99");
    const std::string a = TSimDevice::VersionOf(std::string(1024, 'a'));
    const std::string b = TSimDevice::VersionOf(std::string(1024, 'b'));
    QVERIFY(a != b);
    QVERIFY(a != std::string(FactoryVersion));
    QVERIFY(!TSimDevice::VersionOf("QVFW:").empty());
}

void TestSimDevice::chargesAreReproducible()
{
    auto run = [](uint64_t seed) {
        TSimDevice d(TSimState{}, 9600, Timing, {}, TChargeSim(6, seed));
        for (int64_t t = 0; t <= 600000; t += 1000)
            d.Tick(t);
        return d.State().Config.Units;
    };
    const auto a = run(7);
    QCOMPARE(run(7), a);
    QVERIFY(run(8) != a);
    const auto factory = TSimConfig::Factory().Units;
    uint64_t added = 0;
    for (size_t p = 0; p < PortCount; ++p)
        added += a[p] - factory[p];
    QVERIFY(added > 0);
    QCOMPARE(a[SystemSum] - factory[SystemSum], added);
}

QTEST_APPLESS_MAIN(TestSimDevice)
#include "tst_sim_device.moc"
