// The loader's block framing, fed bytes: no port.
#include <QTest>

#include "link/XmodemFrame.h"

class TstXmodemFrame : public QObject
{
    Q_OBJECT

private slots:
    void paddedSizes()
    {
        QCOMPARE(PaddedSize(1), uint64_t{1024});
        QCOMPARE(PaddedSize(1024), uint64_t{1024});
        QCOMPARE(PaddedSize(1025), uint64_t{2048});
        QVERIFY(!SendableSize(PaddedSize(0)));
        QVERIFY(SendableSize(PaddedSize(2097152)));
        QVERIFY(!SendableSize(PaddedSize(2097153)));
    }

    void frames_data()
    {
        QTest::addColumn<uint32_t>("block");
        QTest::addColumn<char>("fill");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("complement");
        QTest::addColumn<int>("checksum");
        QTest::newRow("first") << 1u << '\x01' << 0x01 << 0xFE << 0x00; // 1024 x 1
        QTest::newRow("all 0xFF sum to 0") << 2u << '\xFF' << 0x02 << 0xFD << 0x00;
        QTest::newRow("255") << 255u << '\x03' << 0xFF << 0x00 << 0x00;
        QTest::newRow("256 wraps") << 256u << '\x00' << 0x00 << 0xFF << 0x00;
        QTest::newRow("257") << 257u << '\x81' << 0x01 << 0xFE << 0x00; // 1024 x 0x81 = 0x20400
    }

    void frames()
    {
        QFETCH(uint32_t, block);
        QFETCH(char, fill);
        QFETCH(int, number);
        QFETCH(int, complement);
        QFETCH(int, checksum);
        std::string image(257 * BlockSize, '\x55');
        std::fill_n(image.begin() + (block - 1) * BlockSize, BlockSize, fill);
        const std::string frame = BlockFrame(image, block);
        QCOMPARE(frame.size(), BlockFrameSize);
        QCOMPARE(frame[0], Stx);
        QCOMPARE(static_cast<uint8_t>(frame[1]), number);
        QCOMPARE(static_cast<uint8_t>(frame[2]), complement);
        QCOMPARE(frame.substr(3, BlockSize), std::string(BlockSize, fill));
        QCOMPARE(static_cast<uint8_t>(frame.back()), checksum);
    }

    void checksumIsTheSumOfTheData()
    {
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
