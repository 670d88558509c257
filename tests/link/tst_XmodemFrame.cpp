// The loader's block framing, fed bytes: no port.
#include <QTest>

#include "link/XmodemFrame.h"

using namespace vexa;

// Checks the pure helpers that size an image, frame its blocks, spot the loader question and
// report progress, without any port.
class TstXmodemFrame : public QObject
{
    Q_OBJECT

private slots:
    // PaddedSize rounds up to whole 1024-byte blocks: 1 gives 1024 and 1025 gives 2048.
    // SendableSize refuses an empty image and accepts 2097152 bytes, i.e. 2048 blocks; one byte
    // more pads to 2049 blocks and is refused.
    void paddedSizes()
    {
        QCOMPARE(PaddedSize(1), uint64_t{1024});
        QCOMPARE(PaddedSize(1024), uint64_t{1024});
        QCOMPARE(PaddedSize(1025), uint64_t{2048});
        QVERIFY(!SendableSize(PaddedSize(0)));
        QVERIFY(SendableSize(PaddedSize(2097152)));
        QVERIFY(!SendableSize(PaddedSize(2097153)));
    }

    // Each block is 1023 bytes of fill and a last byte of its own: 1024 equal bytes would always sum to 0.
    // The checksum is 1023 x fill + last, mod 256.
    void frames_data()
    {
        QTest::addColumn<uint32_t>("block");
        QTest::addColumn<char>("fill");
        QTest::addColumn<char>("last");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("complement");
        QTest::addColumn<int>("checksum");
        // Block 1: number 0x01, complement 0xFF - 0x01 = 0xFE; the checksum is 0x3FF + 0x11 =
        // 0x410, of which the low byte 0x10 is kept.
        QTest::newRow("first") << 1u << '\x01' << '\x11' << 0x01 << 0xFE << 0x10;        // 0x3FF + 0x11
        // Bytes above 0x7F must be summed as unsigned: 1023 x 0xFF = 0x3FB01, low byte 0x01.
        QTest::newRow("0xFF carries") << 2u << '\xFF' << '\x00' << 0x02 << 0xFD << 0x01; // 0x3FB01
        QTest::newRow("255") << 255u << '\x03' << '\x80' << 0xFF << 0x00 << 0x7D;        // 0xBFD + 0x80
        // The number byte is the block number mod 256, so block 256 sends 0x00 and complement
        // 0xFF, and block 257 sends 0x01 again.
        QTest::newRow("256 wraps") << 256u << '\x00' << '\xA5' << 0x00 << 0xFF << 0xA5;
        QTest::newRow("257") << 257u << '\x81' << '\x01' << 0x01 << 0xFE << 0x80; // 0x2037F + 0x01
    }

    void frames()
    {
        QFETCH(uint32_t, block);
        QFETCH(char, fill);
        QFETCH(char, last);
        QFETCH(int, number);
        QFETCH(int, complement);
        QFETCH(int, checksum);
        // Every byte outside the block under test is 0x55, so a frame built from the wrong slice
        // would not match. Block n covers bytes (n-1)*1024 to n*1024-1.
        std::string image(257 * BlockSize, '\x55');
        std::fill_n(image.begin() + (block - 1) * BlockSize, BlockSize - 1, fill);
        image[block * BlockSize - 1] = last;
        const std::string frame = BlockFrame(image, block);
        QCOMPARE(frame.size(), BlockFrameSize);
        QCOMPARE(frame[0], Stx);
        QCOMPARE(static_cast<uint8_t>(frame[1]), number);
        QCOMPARE(static_cast<uint8_t>(frame[2]), complement);
        QCOMPARE(frame.substr(3, BlockSize), std::string(BlockSize - 1, fill) + last);
        QCOMPARE(static_cast<uint8_t>(frame.back()), checksum);
    }

    void checksumIsTheSumOfTheData()
    {
        // This checks the first and last data positions: 0x10 + 0xF5 + 0x02 = 0x107.
        std::string image(BlockSize, '\0');
        image[0] = '\x10';
        image[1000] = '\xF5';
        image[1023] = '\x02';
        QCOMPARE(static_cast<uint8_t>(BlockFrame(image, 1).back()), 0x07); // 0x107 mod 256
    }

    void loaderQuestion_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("offered");
        QTest::newRow("upper") << QByteArray("ATUPX\r\r\nFirmware neu laden? (Y/N)\r\n") << true;
        QTest::newRow("lower") << QByteArray("\r\nladen? (y/n)") << true;
        // Each letter of "(y/n)" may be upper or lower case. Without the slash, or with no reply,
        // the loader is not offered.
        QTest::newRow("mixed") << QByteArray("(y/N)") << true;
        QTest::newRow("declined") << QByteArray("ATUPX\r\r\nERROR\r\n") << false;
        QTest::newRow("broken") << QByteArray("(Y N)") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }

    void loaderQuestion()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, offered);
        QCOMPARE(OffersLoader(answer.toStdString()), offered);
    }

    void percentPerBlock()
    {
        // Percent is truncated, not rounded: block 1 of 3 gives 33, and block 1 of a full
        // 2048-block image gives 0.
        QCOMPARE(BlockPercent(1, 3072), 33);
        QCOMPARE(BlockPercent(2, 3072), 66);
        QCOMPARE(BlockPercent(3, 3072), 100);
        QCOMPARE(BlockPercent(1, 1024), 100);
        QCOMPARE(BlockPercent(2048, MaxImageSize), 100);
        QCOMPARE(BlockPercent(1, MaxImageSize), 0);
    }
};

QTEST_GUILESS_MAIN(TstXmodemFrame)
#include "tst_XmodemFrame.moc"
