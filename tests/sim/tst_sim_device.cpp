// The stand-in device on a simulated clock: command lines, rates, restarts, the loader and faults.
#include "sim/SimDevice.h"
#include "tests/sim/XmodemFrames.h"

#include <QTest>
#include <memory>

using namespace quorvansim;

using namespace SimProtocol;

// Drives the simulated device on a clock the test sets: every Feed and Tick carries a time in ms,
// and NextDeadline tells when the device next acts on its own.
class TestSimDevice : public QObject
{
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void overlongLineStoresNothing();
    void thinkTimeBeforeEveryReply();
    void rateChangeTakesEffectLater();
    void resetErasesAndRestartsAtFactoryRate();
    void silentFaults();
    void question();
    void upload();
    void yesWithCrIsABadFrame();
    void brokenTransferLeavesAWaitingLoader();
    void loaderLeftBeforeTheFirstBlock();
    void stopAfterBlockFault();
    void replyFaults_data();
    void replyFaults();
    void loaderFaults_data();
    void loaderFaults();
    void startupAndCallLines();
    void versionFromImage();
    void chargesAreReproducible();
};

namespace {

// Restart, loader time-out, NAK interval, frame time-out, rate switch, LCD settle, think time.
constexpr TSimTiming Timing{1000, 3000, 1000, 200, 50, 0, 0};

// Default device for the tests: 9600 baud, no faults, an empty state, the Timing above and a
// charge simulator seeded with 1. With think time and LCD settle at zero, replies carry no pause
// unless a fault adds one.
std::unique_ptr<TSimDevice> Make(TSimFaults faults = {}, uint32_t rate = 9600, TSimState state = {})
{
    return std::make_unique<TSimDevice>(std::move(state), rate, Timing, std::move(faults), TChargeSim(0, 1));
}

// All bytes sent since the last call, a pause shown as {+ms}; a chunk that went out at another rate than
// `rate` is marked {at rate}, so the comparison with the expected bytes fails.
std::string Out(TSimDevice& d, uint32_t rate)
{
    std::string all;
    for (const TOutChunk& c : d.TakeOutput()) {
        // Marking foreign-rate chunks, instead of dropping them, lets a test prove that bytes went
        // out at the rate it expects.
        if (c.Rate != rate)
            all += "{at " + std::to_string(c.Rate) + "}";
        if (c.DelayMs > 0)
            all += "{+" + std::to_string(c.DelayMs) + "}";
        all += c.Bytes;
    }
    return all;
}

// One-byte strings of the loader's NAK and ACK, for comparing its replies.
const std::string Nak1(1, char(Nak));
const std::string Ack1(1, char(Ack));

} // namespace

// Each row feeds raw bytes at time 0 and expects the echo of each line, CR included, followed by
// its reply.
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
    // AT&F answers OK yet leaves parameter 9912 at 1, as the read after it shows.
    QTest::newRow("AT&F keeps") << QByteArray("AT&HP\"9912=1\"\rAT&F\rAT&HP\"9912?\"\r")
                                << QByteArray("AT&HP\"9912=1\"\r\r\n9912=1:1\r\n\r\nOK\r\nAT&F\r\r\nOK\r\n"
                                              "AT&HP\"9912?\"\r\r\n9912?:1\r\n\r\nOK\r\n");
    QTest::newRow("parameter") << QByteArray("AT&HP\"9911/1?\"\r")
                               << QByteArray("AT&HP\"9911/1?\"\r\r\n9911/1?:4\r\n\r\nOK\r\n");
    // A refused value still ends with OK; only the part after the colon turns into "?".
    QTest::newRow("refusal") << QByteArray("AT&HP\"9911/1=9\"\r")
                             << QByteArray("AT&HP\"9911/1=9\"\r\r\n9911/1=9:?\r\n\r\nOK\r\n");
    // Row names count the whole line without its CR: AT&HP, two quotes and a 32-character operand
    // make 39 and are accepted; one digit more makes 40 and gives ERROR.
    QTest::newRow("39 characters") << QByteArray("AT&HP\"995002/4711=01234567890123456789\"\r")
                                   << QByteArray("AT&HP\"995002/4711=01234567890123456789\"\r\r\n"
                                                 "995002/4711=01234567890123456789:01234567890123456789\r\n"
                                                 "\r\nOK\r\n");
    QTest::newRow("40 characters") << QByteArray("AT&HP\"995002/4711=012345678901234567890\"\r")
                                   << QByteArray("AT&HP\"995002/4711=012345678901234567890\"\r\r\nERROR\r\n");
    QTest::newRow("unknown code") << QByteArray("AT&HP\"1234?\"\r")
                                  << QByteArray("AT&HP\"1234?\"\r\r\nERROR\r\n");
    QTest::newRow("no closing quote")
        << QByteArray("AT&HP\"9911/1?\r") << QByteArray("AT&HP\"9911/1?\r\r\nERROR\r\n");
    QTest::newRow("quote in value") << QByteArray("AT&HP\"99911/3=1\"2\"\r")
                                    << QByteArray("AT&HP\"99911/3=1\"2\"\r\r\nERROR\r\n");
    QTest::newRow("empty operand") << QByteArray("AT&HP\"\r") << QByteArray("AT&HP\"\r\r\nERROR\r\n");
    QTest::newRow("unknown command") << QByteArray("ATZ\r") << QByteArray("ATZ\r\r\nERROR\r\n");
    QTest::newRow("lower case") << QByteArray("at\r") << QByteArray("at\r\r\nERROR\r\n");
    QTest::newRow("trailing blank") << QByteArray("AT \r") << QByteArray("AT \r\r\nERROR\r\n");
    QTest::newRow("rate not in table")
        << QByteArray("AT&HX14400\r") << QByteArray("AT&HX14400\r\r\nERROR\r\n");
    QTest::newRow("rate missing") << QByteArray("AT&HX\r") << QByteArray("AT&HX\r\r\nERROR\r\n");
    QTest::newRow("rate leading zero")
        << QByteArray("AT&HX09600\r") << QByteArray("AT&HX09600\r\r\nERROR\r\n");
    // An empty line is only echoed, with no reply.
    QTest::newRow("empty line") << QByteArray("\r") << QByteArray("\r");
    // The CR ends the line and the LF stays behind as the first byte of the next one, so "\nAT" is
    // an unknown command.
    QTest::newRow("CR LF leaves an LF")
        << QByteArray("AT&F\r\nAT\r") << QByteArray("AT&F\r\r\nOK\r\n\nAT\r\r\nERROR\r\n");
    // The length is passed explicitly so the NUL survives in the QByteArray; inside the line it
    // keeps "A\0T" from being read as AT.
    QTest::newRow("NUL is a byte of the line")
        << QByteArray("A\0T\r", 4) << QByteArray("A\0T\r\r\nERROR\r\n", 13);
    // The echo stops at 255 bytes: 300 are fed, 255 come back, then ERROR.
    QTest::newRow("overlong line") << QByteArray(300, 'A') + "\r" << QByteArray(255, 'A') + "\r\r\nERROR\r\n";
}

void TestSimDevice::commands()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    auto d = Make();
    d->Feed(input.toStdString(), 0);
    QCOMPARE(QByteArray::fromStdString(Out(*d, 9600)), output);
}

void TestSimDevice::overlongLineStoresNothing()
{
    auto d = Make();
    d->Feed("AT&HP\"99911/2=47120\"\r", 0); // a five-digit own number makes the target write 40 long
    d->Feed("AT&HP\"995002/47120=01234567890123456789\"\r", 0);
    d->Feed("AT&HP\"995002/47120?\"\r", 0);
    const std::string out = Out(*d, 9600);
    // The write is refused, and the later read returns an empty value, so nothing was stored.
    QVERIFY2(out.find("\"\r\r\nERROR\r\n") != std::string::npos, out.c_str());
    QVERIFY2(out.ends_with("\r\n995002/47120?:\r\n\r\nOK\r\n"), out.c_str());
}

// With ThinkMs at 10, each reply is preceded by a 10 ms pause. The empty line between the commands
// only has its CR echoed, with no pause.
void TestSimDevice::thinkTimeBeforeEveryReply()
{
    TSimTiming timing = Timing;
    timing.ThinkMs = 10;
    TSimDevice d(TSimState{}, 9600, timing, {}, TChargeSim(0, 1));
    d.Feed("AT\r\rATI4\r", 0);
    QCOMPARE(Out(d, 9600), "{+10}AT\r\r\nOK\r\n\r{+10}ATI4\r\r\nQuorvan ISDN 3+1\r\n\r\nOK\r\n");
}

// The OK for AT&HX57600 still goes out at 9600, and the switch falls due after the 50 ms
// rate-switch time. A line fed at 49 is answered at the old rate; from Tick(50) on, replies go out
// at 57600.
void TestSimDevice::rateChangeTakesEffectLater()
{
    auto d = Make();
    d->Feed("AT&HX57600\r", 0);
    QCOMPARE(Out(*d, 9600), "AT&HX57600\r\r\nOK\r\n");
    QCOMPARE(d->NextDeadline(), 50);
    d->Tick(49);
    QCOMPARE(d->Rate(), 9600u);
    d->Feed("AT\r", 49); // still answered at the old rate
    QCOMPARE(Out(*d, 9600), "AT\r\r\nOK\r\n");
    d->Tick(50);
    QCOMPARE(d->Rate(), 57600u);
    d->Feed("AT\r", 60);
    QCOMPARE(Out(*d, 57600), "AT\r\r\nOK\r\n");
}

// The device starts at 38400 with the demo config. AT&HU enters Restarting with a deadline of 100
// + 1000 = 1100. The AT fed at 500 during the restart gets no answer. At 1100 the rate falls back
// to 9600 and the startup line is sent.
void TestSimDevice::resetErasesAndRestartsAtFactoryRate()
{
    TSimFaults f;
    f.StartupLine = "Quorvan bereit";
    auto d = Make(f, 38400);
    QCOMPARE(d->State().Config, TSimConfig::Demo());
    d->Feed("AT&HP\"995001/4711\"\r", 0);
    // Taking the flag clears it, so the check after AT&HU only sees the change made by the reset.
    QVERIFY(d->TakeStateChanged());
    // Output is read and discarded, so the next comparison starts empty.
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
    QCOMPARE(Out(*d, 9600), "\r\nQuorvan bereit\r\n");
    // Erased: no own numbers, so no forwarding either; sums at zero; the permissions it ships with.
    QCOMPARE(d->State().Config, TSimConfig::Factory());
    QVERIFY(TSimConfig::Factory() != TSimConfig::Demo());
    // After the erase: the own number is empty, the forwarding read is refused with "?", the sum
    // is 0,00 and permission 9911/3 is 4.
    d->Feed("AT&HP\"99911/1?\"\rAT&HP\"995001/4711?\"\rAT&HP\"992212?\"\rAT&HP\"9911/3?\"\r", 1200);
    QCOMPARE(Out(*d, 9600), "AT&HP\"99911/1?\"\r\r\n99911/1?:\r\n\r\nOK\r\n"
                            "AT&HP\"995001/4711?\"\r\r\n995001/4711?:?\r\n\r\nOK\r\n"
                            "AT&HP\"992212?\"\r\r\n992212?:0,00\r\n\r\nOK\r\n"
                            "AT&HP\"9911/3?\"\r\r\n9911/3?:4\r\n\r\nOK\r\n");
}

void TestSimDevice::silentFaults()
{
    // Each case sets SilentOn and SilentEvery and lists, letter by letter, which of four counted
    // AT lines get an answer.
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
            d->Feed("\r\xf3\xa1\r", i); // empty lines and junk lines are not counted
            // The output of the empty and junk lines is discarded, so only the AT's reply decides
            // the letter.
            Out(*d, 9600);
            d->Feed("AT\r", i);
            answered += Out(*d, 9600) == "AT\r\r\nOK\r\n" ? 'y' : 'n';
        }
        QCOMPARE(answered, c.Answered);
    }
}

// ATUPX puts the device in Question mode. Any byte but "Y" leaves the question and starts a
// command line. A question asked at 100 lapses at 100 + 3000 = 3100, not one ms earlier.
void TestSimDevice::question()
{
    auto d = Make();
    d->Feed("ATUPX\r", 0);
    QCOMPARE(Out(*d, 9600), "ATUPX\r\r\nFirmware neu laden? (Y/N)\r\n");
    QCOMPARE(d->Mode(), TSimDevice::TMode::Question);
    d->Feed("AT\r", 10); // not "Y": the question is left and the byte starts a command line
    QCOMPARE(Out(*d, 9600), "AT\r\r\nOK\r\n");
    QCOMPARE(d->Mode(), TSimDevice::TMode::Command);
    // An unanswered question lapses after the loader time-out.
    d->Feed("ATUPX\r", 100);
    d->Tick(3099);
    QCOMPARE(d->Mode(), TSimDevice::TMode::Question);
    d->Tick(3100);
    QCOMPARE(d->Mode(), TSimDevice::TMode::Command);
    QVERIFY(!d->State().LoaderWaiting);
}

// "Y" at 100 brings a NAK at once, then one every 1000 ms: at 1100 and 2100, never at 1099.
void TestSimDevice::upload()
{
    auto d = Make({}, 19200);
    d->Feed("ATUPX\r", 0);
    Out(*d, 19200);
    d->Feed("Y", 100);
    QCOMPARE(Out(*d, 19200), Nak1);
    QVERIFY(d->State().LoaderWaiting); // from "Y" on only the loader is left
    d->Tick(1099);
    QCOMPARE(Out(*d, 19200), "");
    d->Tick(1100);
    d->Tick(2100);
    QCOMPARE(Out(*d, 19200), Nak1 + Nak1);

    // 16 header bytes, 2984 fill bytes and 72 NULs make 3072 bytes, exactly three blocks; the
    // version is read from the header up to its newline.
    const std::string image = "QVFW:V3.00 test\n" + std::string(2984, 'x') + std::string(72, '\0');
    for (uint32_t n = 1; n <= 3; ++n) {
        d->Feed(XmodemFrame(n, image.substr((n - 1) * 1024, 1024)), 2200 + n);
        QCOMPARE(Out(*d, 19200), Ack1);
    }
    // No NAK once the blocks come, and a wait shorter than the time-out breaks nothing.
    d->Tick(5000);
    QCOMPARE(Out(*d, 19200), "");
    // EOT is acknowledged, the device restarts, and the image is handed out through TakeNewImage.
    d->Feed("\x04", 5100);
    QCOMPARE(Out(*d, 19200), Ack1);
    QCOMPARE(d->Mode(), TSimDevice::TMode::Restarting);
    QCOMPARE(d->TakeNewImage().value_or(""), image);
    QCOMPARE(d->State().Firmware, "V3.00 test");
    QVERIFY(!d->State().LoaderWaiting);
    // The restart ends at 5100 + 1000 = 6100, still at 19200, the rate in use before the upload.
    d->Tick(6100);
    QCOMPARE(d->Rate(), 19200u);
    d->Feed("ATI0\r", 6200);
    QCOMPARE(Out(*d, 19200), "ATI0\r\r\nV3.00 test\r\n\r\nOK\r\n");
}

void TestSimDevice::yesWithCrIsABadFrame()
{
    auto d = Make();
    d->Feed("ATUPX\r", 0);
    Out(*d, 9600);
    // The NAK comes from the "Y"; the CR after it is taken as the start of a frame.
    d->Feed("Y\r", 100);
    QCOMPARE(Out(*d, 9600), Nak1);
    // The sender takes that NAK as the start: its block is swallowed with the CR, then refused.
    d->Feed(XmodemFrame(1, BlockData(1)), 110);
    // The swallowed frame is refused when the 200 ms frame time-out from 110 expires, at 310.
    d->Tick(309);
    QCOMPARE(Out(*d, 9600), "");
    d->Tick(310);
    QCOMPARE(Out(*d, 9600), Nak1);
    d->Feed(XmodemFrame(1, BlockData(1)), 320);
    QCOMPARE(Out(*d, 9600), Ack1);
}

// Block 1 is acknowledged at 10 and nothing follows. At 3010, 3000 ms later, the device turns into
// a waiting loader at 38400 and sends a NAK.
void TestSimDevice::brokenTransferLeavesAWaitingLoader()
{
    auto d = Make({}, 19200);
    d->Feed("ATUPX\rY", 0);
    d->Feed(XmodemFrame(1, BlockData(1)), 10);
    Out(*d, 19200);
    d->Tick(3009);
    QCOMPARE(d->Rate(), 19200u);
    d->Tick(3010);
    QCOMPARE(d->Rate(), 38400u);
    QCOMPARE(Out(*d, 38400), Nak1);
    d->Feed("AT\r", 3100); // the loader understands no commands: a bad frame
    // The bad "AT" frame is answered at 3300 after the frame time-out, and again at 4300 by the
    // NAK interval.
    d->Tick(3300);
    d->Tick(4300);
    QCOMPARE(Out(*d, 38400), Nak1 + Nak1);
    // One Tick after a long gap sends a single NAK, and the next NAK is due 1000 ms after that
    // tick, at 10000.
    d->Tick(9000); // a waiting loader keeps asking and never breaks off again
    QCOMPARE(Out(*d, 38400), Nak1);
    QCOMPARE(d->NextDeadline(), 10000);

    // The same after the simulator itself was restarted with the saved state.
    auto again = Make({}, 9600, d->State());
    QCOMPARE(again->Mode(), TSimDevice::TMode::Loader);
    QCOMPARE(again->Rate(), 38400u);
    again->Tick(0);
    QCOMPARE(Out(*again, 38400), Nak1);
    again->Feed(XmodemFrame(1, BlockData(1)) + "\x04", 50);
    QCOMPARE(Out(*again, 38400), Ack1 + Ack1);
    again->Tick(1050);
    QCOMPARE(again->Rate(), 19200u);
    QVERIFY(!again->State().LoaderWaiting);
}

void TestSimDevice::loaderLeftBeforeTheFirstBlock()
{
    auto d = Make();
    d->Feed("ATUPX\r", 0);
    Out(*d, 9600);
    d->Feed("Y", 100);
    QVERIFY(d->TakeStateChanged());
    d->Tick(1100);
    d->Tick(2100);
    // NAKs go out at 100, 1100 and 2100. With no block, the loader time-out runs out at 3100, and
    // the device becomes a waiting loader at 38400 that keeps 9600 as ReturnRate.
    QCOMPARE(Out(*d, 9600), Nak1 + Nak1 + Nak1);
    d->Tick(3099);
    QCOMPARE(d->Rate(), 9600u);
    d->Tick(3100);
    QCOMPARE(d->Rate(), 38400u);
    QCOMPARE(Out(*d, 38400), Nak1);
    QVERIFY(d->State().LoaderWaiting);
    QCOMPARE(d->State().ReturnRate, 9600u);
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
    // With StopAfterBlock at 2, blocks 1 and 2 are acknowledged and the third gets no answer.
    for (uint32_t n = 1; n <= 3; ++n) {
        d->Feed(XmodemFrame(n, BlockData(n)), n);
        acks += Out(*d, 9600);
    }
    QCOMPARE(acks, Ack1 + Ack1);
    d->Tick(3003);
    // After the loader time-out, the device waits as a loader at 38400.
    QCOMPARE(Out(*d, 38400), Nak1);
    // The fault fires once: the resumed transfer goes through.
    d->Feed(XmodemFrame(1, BlockData(1)) + XmodemFrame(2, BlockData(2)) + XmodemFrame(3, BlockData(3)) +
                "\x04",
            3100);
    QCOMPARE(Out(*d, 38400), Ack1 + Ack1 + Ack1 + Ack1);
}

void TestSimDevice::replyFaults_data()
{
    QTest::addColumn<QByteArray>("fault");
    // Each row names one fault and the exact output it turns the three replies into. Faults given
    // with the number 2 act on the second reply, the read of 9972.
    QTest::addColumn<QByteArray>("output"); // of AT, a read of 9972 and ATI4, in this order
    const QByteArray at = "AT\r\r\nOK\r\n";
    const QByteArray read = "AT&HP\"9972?\"\r\r\n9972?:0\r\n\r\nOK\r\n";
    const QByteArray model = "ATI4\r\r\nQuorvan ISDN 3+1\r\n\r\nOK\r\n";
    QTest::newRow("none") << QByteArray() << at + read + model;
    QTest::newRow("ok first") << QByteArray("ok-first")
                              << at + "AT&HP\"9972?\"\r\r\nOK\r\n\r\n9972?:0\r\n" + model;
    QTest::newRow("near miss")
        << QByteArray("near-miss")
        << at + "AT&HP\"9972?\"\r\r\nok\r\n\r\n9972:1\r\n\r\n?x\r\n\r\n9972?:0\r\n\r\nOK\r\n" + model;
    QTest::newRow("error") << QByteArray("error") << at + "AT&HP\"9972?\"\r\r\nERROR\r\n" + model;
    // A line of three NULs appears before the read's reply.
    QTest::newRow("NUL lines") << QByteArray("nul-lines") << at + QByteArray("\0\0\0\r\n", 5) + read + model;
    QTest::newRow("long line") << QByteArray("long-line")
                               << at + QByteArray(300, '#') + "\r\n" + read + model;
    // An echo delay pauses before each echo; an answer delay pauses between the echo and the
    // reply.
    QTest::newRow("echo delay") << QByteArray("echo-delay")
                                << "{+40}" + at + "{+40}" + read + "{+40}" + model;
    QTest::newRow("answer delay") << QByteArray("answer-delay")
                                  << QByteArray(
                                         "AT\r{+40}\r\nOK\r\nAT&HP\"9972?\"\r{+40}\r\n9972?:0\r\n\r\nOK\r\n"
                                         "ATI4\r{+40}\r\nQuorvan ISDN 3+1\r\n\r\nOK\r\n");
    // split breaks the second reply after "9972" with a 900 ms pause; late holds back the whole
    // second output, echo included, by 900 ms.
    QTest::newRow("split") << QByteArray("split")
                           << at + "AT&HP\"9972?\"\r\r\n9972{+900}?:0\r\n\r\nOK\r\n" + model;
    QTest::newRow("late") << QByteArray("late") << at + "{+900}" + read + model;
}

void TestSimDevice::replyFaults()
{
    QFETCH(QByteArray, fault);
    QFETCH(QByteArray, output);
    TSimFaults f;
    f.OkFirst = fault == "ok-first";
    f.NearMiss = fault == "near-miss";
    if (fault == "error")
        f.ErrorFor = {"9972"};
    f.NulLineEvery = fault == "nul-lines" ? 2 : 0;
    f.LongLineOn = fault == "long-line" ? 2 : 0;
    f.EchoDelayMs = fault == "echo-delay" ? 40 : 0;
    f.AnswerDelayMs = fault == "answer-delay" ? 40 : 0;
    if (fault == "split")
        f.Split = {2, 900};
    if (fault == "late")
        f.Late = {2, 900};
    auto d = Make(f);
    d->Feed("AT\rAT&HP\"9972?\"\rATI4\r", 0);
    QCOMPARE(QByteArray::fromStdString(Out(*d, 9600)), output);
}

void TestSimDevice::loaderFaults_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QByteArray>("question"); // the reply to ATUPX
    QTest::addColumn<QByteArray>("afterYes"); // then "Y", one block and EOT
    const QByteArray ask = "ATUPX\r\r\nFirmware neu laden? (Y/N)\r\n";
    const QByteArray nak(1, char(Nak));
    const QByteArray ack(1, char(Ack));
    QTest::newRow("none") << QByteArray() << ask << nak + ack + ack;
    QTest::newRow("locked") << QByteArray("locked")
                            << QByteArray("ATUPX\r\r\nFirmware-Laden gesperrt\r\n\r\nERROR\r\n")
                            << QByteArray("Y\r\r\nERROR\r\n"); // "Y" then begins a command line
    QTest::newRow("lower case") << QByteArray("lower")
                                << QByteArray("ATUPX\r\r\nFirmware neu laden? (y/n)\r\n") << nak + ack + ack;
    // Without the start NAK, the block and the EOT are still acknowledged.
    QTest::newRow("no start NAK") << QByteArray("no-start-nak") << ask << ack + ack;
    QTest::newRow("trailing") << QByteArray("trailing") << ask << nak + "\r\n" + ack + "\r\n" + ack + "\r\n";
    QTest::newRow("junk before NAK") << QByteArray("junk") << ask << "C" + nak + ack + ack;
    // eot-nak answers the EOT with a NAK; eot-none sends nothing for it.
    QTest::newRow("EOT NAK") << QByteArray("eot-nak") << ask << nak + ack + nak;
    QTest::newRow("EOT unanswered") << QByteArray("eot-none") << ask << nak + ack;
}

void TestSimDevice::loaderFaults()
{
    QFETCH(QByteArray, fault);
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, afterYes);
    TSimFaults f;
    f.UploadLocked = fault == "locked";
    f.QuestionLower = fault == "lower";
    f.NoStartNak = fault == "no-start-nak";
    f.LoaderTrailing = fault == "trailing";
    f.LoaderJunk = fault == "junk";
    f.EotAnswer = fault == "eot-nak"    ? TEotAnswer::Nak
                  : fault == "eot-none" ? TEotAnswer::None
                                        : TEotAnswer::Ack;
    auto d = Make(f);
    d->Feed("ATUPX\r", 0);
    QCOMPARE(QByteArray::fromStdString(Out(*d, 9600)), question);
    // 10 header bytes and 1014 bytes of 0x1A make one full 1024-byte block; the version ends where
    // the 0x1A fill begins.
    const std::string image = "QVFW:V9.00" + std::string(1014, '\x1a');
    d->Feed("Y", 100);
    if (fault == "locked") {
        // Upload is locked, so the CR completes "Y" as a command line, which is echoed and
        // refused.
        d->Feed("\r", 100);
        QCOMPARE(QByteArray::fromStdString(Out(*d, 9600)), afterYes);
        return;
    }
    d->Feed(XmodemFrame(1, image) + "\x04", 110);
    QCOMPARE(QByteArray::fromStdString(Out(*d, 9600)), afterYes);
    // The image is taken whatever the EOT's answer was.
    QCOMPARE(d->Mode(), TSimDevice::TMode::Restarting);
    QCOMPARE(d->State().Firmware, "V9.00");
}

// With CallEveryMs at 500, the ring line comes at 500, not 499. The "AT" typed at 600 holds back
// the ring due at 1000. Once the line ends at 1200, the next ring comes 500 ms later, at 1700.
void TestSimDevice::startupAndCallLines()
{
    TSimFaults f;
    f.CallEveryMs = 500;
    auto d = Make(f);
    d->Tick(499);
    QCOMPARE(Out(*d, 9600), "");
    QCOMPARE(d->NextDeadline(), 500);
    d->Tick(500);
    QCOMPARE(Out(*d, 9600), "\r\nRING 1: 0301234567\r\n");
    // Only while idle: a line being typed holds it back.
    d->Feed("AT", 600);
    d->Tick(1200);
    QCOMPARE(Out(*d, 9600), "");
    d->Feed("\r", 1200);
    d->Tick(1699);
    QCOMPARE(Out(*d, 9600), "AT\r\r\nOK\r\n");
    d->Tick(1700);
    QCOMPARE(Out(*d, 9600), "\r\nRING 1: 0301234567\r\n");
}

void TestSimDevice::versionFromImage()
{
    // The version is the header text up to the 0x1A fill. Images without a header get a version
    // that depends on their content and differs from FactoryVersion; a bare header still gives a
    // non-empty value.
    QCOMPARE(TSimDevice::VersionOf("QVFW:V9.99\x1a\x1a"), "V9.99");
    const std::string a = TSimDevice::VersionOf(std::string(1024, 'a'));
    const std::string b = TSimDevice::VersionOf(std::string(1024, 'b'));
    QVERIFY(a != b);
    QVERIFY(a != std::string(FactoryVersion));
    QVERIFY(!TSimDevice::VersionOf("QVFW:").empty());
}

void TestSimDevice::chargesAreReproducible()
{
    // Ten minutes of one-second ticks with a charge simulator of the given seed. The same seed
    // must give the same units and another seed different ones.
    auto run = [](uint64_t seed) {
        TSimDevice d(TSimState{}, 9600, Timing, {}, TChargeSim(6, seed));
        for (int64_t t = 0; t <= 600000; t += 1000)
            d.Tick(t);
        return d.State().Config.Units;
    };
    const auto a = run(7);
    QCOMPARE(run(7), a);
    QVERIFY(run(8) != a);
    const auto demo = TSimConfig::Demo().Units;
    uint64_t added = 0;
    // Units are added on top of the demo values: the growth of the per-port sums must be positive
    // and equal the growth of the system sum.
    for (size_t p = 0; p < PortCount; ++p)
        added += a[p] - demo[p];
    QVERIFY(added > 0);
    QCOMPARE(a[SystemSum] - demo[SystemSum], added);
}

QTEST_APPLESS_MAIN(TestSimDevice)
#include "tst_sim_device.moc"
