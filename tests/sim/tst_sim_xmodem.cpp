// The loader's XMODEM receiver, fed byte by byte: 1024-byte STX blocks only.
#include "sim/SimProtocol.h"
#include "sim/XmodemReceiver.h"
#include "tests/sim/XmodemFrames.h"

#include <QTest>

using namespace quorvansim;

using namespace SimProtocol;

class TestSimXmodem : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void numbersWrapAfter255();
    void badStartsAreAnsweredOnceQuiet_data();
    void badStartsAreAnsweredOnceQuiet();
    void cancel();
    void forcedNaks();
};

// Feeds bytes; returns every answer byte the receiver gave.
static std::string Feed(TXmodemReceiver& r, const std::string& bytes)
{
    // Feed returns zero for a byte that needs no answer, so only non-zero answers are collected,
    // in the order they came.
    std::string answers;
    for (char c : bytes)
        if (const uint8_t a = r.Feed(static_cast<uint8_t>(c)))
            answers.push_back(static_cast<char>(a));
    return answers;
}

void TestSimXmodem::frames_data()
{
    QTest::addColumn<QByteArray>("after"); // a frame sent after a good block 1
    QTest::addColumn<char>("answer");
    QTest::addColumn<uint32_t>("accepted");

    const std::string good2 = XmodemFrame(2, BlockData(2));
    std::string badSum = good2;
    // Adds one to the frame's last byte, which the row names the checksum, and leaves the block
    // number and data as they were.
    badSum.back() = static_cast<char>(badSum.back() + 1);
    std::string badComplement = good2;
    // Index 1 of a frame holds the block number and index 2 its complement (see the 256 check
    // below), so zero there no longer complements block number 2.
    badComplement[2] = 0;
    std::string badData = good2;
    // Index 500 lies in the data, which starts after the three header bytes; flipping one bit
    // there leaves the sent checksum stale.
    badData[500] ^= 0x40;
    auto q = [](const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); };

    QTest::newRow("next block") << q(good2) << char(Ack) << 2u;
    QTest::newRow("bad checksum") << q(badSum) << char(Nak) << 1u;
    QTest::newRow("bad data") << q(badData) << char(Nak) << 1u;
    QTest::newRow("bad complement") << q(badComplement) << char(Nak) << 1u;
    // A repeat of block 1 is acknowledged but not stored, so the count stays at 1.
    QTest::newRow("duplicate") << q(XmodemFrame(1, BlockData(1))) << char(Ack) << 1u;
    // Block 3 arriving where block 2 is expected is refused.
    QTest::newRow("skipped block") << q(XmodemFrame(3, BlockData(3))) << char(Nak) << 1u;
}

void TestSimXmodem::frames()
{
    QFETCH(QByteArray, after);
    QFETCH(char, answer);
    QFETCH(uint32_t, accepted);
    TXmodemReceiver r;
    // Every row starts from one good block 1 acknowledged.
    QCOMPARE(Feed(r, XmodemFrame(1, BlockData(1))), std::string(1, char(Ack)));
    QCOMPARE(Feed(r, after.toStdString()), std::string(1, answer));
    QCOMPARE(r.BlocksAccepted(), accepted);
    // After a refusal the good block still goes in; the image holds exactly the accepted data.
    if (accepted == 1)
        QCOMPARE(Feed(r, XmodemFrame(2, BlockData(2))), std::string(1, char(Ack)));
    QCOMPARE(Feed(r, std::string(1, char(Eot))), std::string(1, char(Ack)));
    QCOMPARE(r.State(), TXmodemReceiver::TState::Done);
    // Refused, repeated and skipped frames leave nothing behind: only blocks 1 and 2 are in the
    // image.
    QCOMPARE(r.Image(), BlockData(1) + BlockData(2));
}

void TestSimXmodem::numbersWrapAfter255()
{
    TXmodemReceiver r;
    std::string expected;
    // 257 blocks push the one-byte number past 255: block 256 goes out as 0 with complement FF,
    // and block 257 as 1.
    for (uint32_t n = 1; n <= 257; ++n) {
        const std::string data = BlockData(n);
        const std::string frame = XmodemFrame(n, data);
        if (n == 256)
            QCOMPARE(frame.substr(1, 2), std::string("\x00\xFF", 2));
        // Block 257 carries the same number as block 1, yet it is taken as new data, not as a
        // repeat.
        QCOMPARE(Feed(r, frame), std::string(1, char(Ack)));
        expected += data;
    }
    Feed(r, std::string(1, char(Eot)));
    // The count of accepted blocks keeps going past 255.
    QCOMPARE(r.BlocksAccepted(), 257u);
    QCOMPARE(r.Image(), expected);
}

void TestSimXmodem::badStartsAreAnsweredOnceQuiet_data()
{
    QTest::addColumn<QByteArray>("bytes"); // where a block should begin
    QTest::addColumn<bool>("afterBlock");  // sent after a good block 1 (else before any block)
    // A 128-byte block, which the receiver does not take.
    const std::string shortBlock = XmodemFrame(1, BlockData(1, 128));
    // The first 700 bytes of a 1024-byte block's frame, so the frame never completes.
    const std::string cut = XmodemFrame(1, BlockData(1)).substr(0, 700);
    QTest::newRow("128-byte SOH block") << QByteArray::fromStdString(shortBlock) << false;
    QTest::newRow("CR after Y") << QByteArray("\r") << false;
    // Byte 4 is the EOT value, sent here before any block was received.
    QTest::newRow("EOT before any block") << QByteArray("\x04") << false;
    QTest::newRow("block cut short") << QByteArray::fromStdString(cut) << false;
    QTest::newRow("noise between blocks") << QByteArray("xyz\r\n") << true;
    // A good block right after a bad start is swallowed with it.
    QTest::newRow("CR, then a block")
        << QByteArray::fromStdString("\r" + XmodemFrame(1, BlockData(1))) << false;
}

void TestSimXmodem::badStartsAreAnsweredOnceQuiet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, afterBlock);
    // Without afterBlock the next block expected is 1; with it, block 1 is acknowledged first and
    // block 2 is expected.
    TXmodemReceiver r;
    uint32_t next = 1;
    if (afterBlock) {
        QCOMPARE(Feed(r, XmodemFrame(1, BlockData(1))), std::string(1, char(Ack)));
        next = 2;
    }
    // Nothing is answered while bytes come; the NAK comes once the line is quiet.
    QCOMPARE(Feed(r, bytes.toStdString()), std::string());
    // After a bad start the receiver still counts itself inside a frame until the line goes quiet.
    QVERIFY(r.InFrame());
    QCOMPARE(r.Quiet(), Nak);
    // A second quiet spell gives no answer, so each bad start is answered with a single NAK.
    QCOMPARE(r.Quiet(), uint8_t(0));
    QCOMPARE(r.BlocksAccepted(), next - 1);
    // Once the NAK is given, the expected block goes in as usual.
    QCOMPARE(Feed(r, XmodemFrame(next, BlockData(next))), std::string(1, char(Ack)));
    QCOMPARE(r.BlocksAccepted(), next);
}

void TestSimXmodem::cancel()
{
    TXmodemReceiver r;
    QCOMPARE(Feed(r, XmodemFrame(1, BlockData(1))), std::string(1, char(Ack)));
    // Byte 0x18 is CAN; one alone gets no answer and does not end the transfer.
    QCOMPARE(Feed(r, "\x18"), std::string());
    QCOMPARE(r.State(), TXmodemReceiver::TState::Receiving);
    // Two more CANs end it, again with no answer.
    QCOMPARE(Feed(r, "\x18\x18"), std::string());
    QCOMPARE(r.State(), TXmodemReceiver::TState::Cancelled);
}

void TestSimXmodem::forcedNaks()
{
    TXmodemReceiver r;
    // Block 2 is refused three times before it is taken.
    r.SetForcedNaks(2, 3);
    Feed(r, XmodemFrame(1, BlockData(1)));
    const std::string block2 = XmodemFrame(2, BlockData(2));
    const std::string answers = Feed(r, block2 + block2 + block2 + block2);
    // 0x15 is NAK and 0x06 is ACK: three NAKs for the first three copies of block 2, then an ACK
    // for the fourth.
    QCOMPARE(answers, std::string("\x15\x15\x15\x06"));
    // The count survives a restart of the transfer only as what is left of it.
    r.Reset();
    // All three forced NAKs were used before the reset, so none are left and block 2 is
    // acknowledged at once.
    QCOMPARE(Feed(r, XmodemFrame(1, BlockData(1)) + block2), std::string("\x06\x06"));
}

QTEST_APPLESS_MAIN(TestSimXmodem)
#include "tst_sim_xmodem.moc"
