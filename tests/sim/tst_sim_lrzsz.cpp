// An XMODEM sender we did not write (sx of lrzsz) uploads into the simulator's loader.
#include "tests/support/SimProcess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <termios.h>
#include <thread>

using namespace vexa;

class TestSimLrzsz : public QObject
{
    Q_OBJECT
private slots:
    void upload_data();
    void upload();
};

// Each row gives the file size and the number of bytes the loader should store. For 3000 bytes, sx
// sends two 1024-byte blocks and leaves a 952-byte tail. Since 952 is above 896, that tail goes as
// a third 1024-byte block, so 3072 bytes arrive. A 1-byte file leaves a tail under 896, so the
// loader refuses the transfer.
void TestSimLrzsz::upload_data()
{
    QTest::addColumn<int>("size");
    // sx sends a tail of 896 bytes or fewer in 128-byte blocks, which the loader refuses; 0 = no image.
    QTest::addColumn<int>("sent");
    QTest::newRow("1 byte") << 1 << 0;
    QTest::newRow("3 blocks") << 3 * 1024 << 3 * 1024;
    QTest::newRow("3000 bytes") << 3000 << 3 * 1024;
}

void TestSimLrzsz::upload()
{
    QFETCH(int, size);
    QFETCH(int, sent);
    const QString sx = QStandardPaths::findExecutable("sx");
    QVERIFY2(!sx.isEmpty(), "sx is missing: tools/install-deps installs lrzsz");

    QTemporaryDir dir;
    QByteArray content(size, '\0');
    // Each byte depends on its offset, so a block stored at the wrong place or stored twice
    // changes the content compared at the end.
    for (int i = 0; i < size; ++i)
        content[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    QFile file(dir.filePath("image.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const QString received = dir.filePath("received.bin");

    TSimProcess sim;
    QVERIFY(sim.Start({"--image", received, "--nak-interval-ms", "200", "--frame-timeout-ms", "100",
                       "--restart-ms", "100", "--calls-per-minute", "0"}));
    TTerminal t; // kept open so the line keeps its mode while sx has it
    QVERIFY(t.Open(sim.Path(), B9600));
    t.Send("ATUPX\r");
    QVERIFY(t.ReadUntil("(Y/N)\r\n"));
    t.Send("Y");

    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedChannels);
    // sh runs sx with both its standard input and its output on the pseudo-terminal. The sx path,
    // the image file and the terminal path arrive as $0, $1 and $2, so none of them is read as
    // shell text.
    sender.start("sh",
                 {"-c", "exec \"$0\" -k -b -q \"$1\" <\"$2\" >\"$2\"", sx, file.fileName(), sim.Path()});
    QVERIFY(sender.waitForFinished(90000));
    // sx must succeed exactly in the rows that expect an image, and fail where the loader refuses.
    QCOMPARE(sender.exitCode() == 0, sent != 0);
    if (sent == 0) {
        QVERIFY(!QFile::exists(received));
        QCOMPARE(sim.Stop(), 0);
        return;
    }

    QByteArray image;
    // The image file may appear only after sx has exited, so opening is retried up to 500 times,
    // 10 ms apart, while it fails.
    for (int i = 0; i < 500 && image.isEmpty(); ++i) {
        QFile r(received);
        if (r.open(QIODevice::ReadOnly))
            image = r.readAll();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QCOMPARE(image.size(), sent);
    QCOMPARE(image.left(size), content);
    // The rest of the last block is padding of 0x1A bytes; for 3000 bytes that is 72 of them.
    QCOMPARE(image.mid(size), QByteArray(sent - size, '\x1a'));
    QCOMPARE(sim.Stop(), 0);
}

QTEST_APPLESS_MAIN(TestSimLrzsz)
#include "tst_sim_lrzsz.moc"
