/*
 * Checks two startup helpers through data rows. ScanArguments turns command words into a usage
 * request, an optional port name, and trace and reset flags. DevicePath maps a port name to the
 * path to open.
 */
#include "startup/ArgumentScan.h"
#include "startup/PortName.h"

#include <QTest>

using namespace vexa;

class TArgumentScanTest : public QObject
{
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void devicePath_data();
    void devicePath();
};

void TArgumentScanTest::scan_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("usage");
    // A null QString stands for an absent port name, which is compared against has_value below.
    QTest::addColumn<QString>("port"); // null: no device name given
    QTest::addColumn<bool>("trace");
    QTest::addColumn<bool>("reset");

    const QString longName = QStringLiteral("/dev/serial/by-id/usb-0403_6001-if00-port0-abcdefg");
    // Confirms that the name really is 50 characters long, so the row tests a name of exactly that
    // length kept whole.
    QCOMPARE(longName.size(), 50);

    QTest::newRow("nothing") << QStringList{} << false << QString() << false << false;
    // Names of the form COM1 to COM99 are upper-cased whatever case was typed.
    QTest::newRow("com1 upper-cased") << QStringList{"com1"} << false << "COM1" << false << false;
    QTest::newRow("Com12") << QStringList{"Com12"} << false << "COM12" << false << false;
    // When several names are given, the last one counts.
    QTest::newRow("last name wins") << QStringList{"COM1", "COM3"} << false << "COM3" << false << false;
    QTest::newRow("-d") << QStringList{"-d"} << false << QString() << true << false;
    QTest::newRow("-debug") << QStringList{"-debug"} << false << QString() << true << false;
    // "-rd" sets the reset flag but not the trace flag.
    QTest::newRow("-rd resets only") << QStringList{"-rd"} << false << QString() << false << true;
    QTest::newRow("-x ignored") << QStringList{"-x"} << false << QString() << false << false;
    // Options and the name may come in any order, and option letters match in either case.
    QTest::newRow("all together") << QStringList{"-R", "com4", "-D"} << false << "COM4" << true << true;
    // "/d" is not taken as an option: it becomes the port name unchanged.
    QTest::newRow("/d kept as typed") << QStringList{"/d"} << false << "/d" << false << false;
    QTest::newRow("path kept as typed")
        << QStringList{"/dev/ttyUSB0"} << false << "/dev/ttyUSB0" << false << false;
    QTest::newRow("50 characters whole") << QStringList{longName} << false << longName << false << false;
    // COM100 and COM0 fall outside 1 to 99, so they are kept as typed, lower case included.
    QTest::newRow("com100 is a path") << QStringList{"com100"} << false << "com100" << false << false;
    QTest::newRow("com0 is a path") << QStringList{"com0"} << false << "com0" << false << false;
    // "/?" asks for usage even when a valid name came before it.
    QTest::newRow("COM1 /? stops") << QStringList{"COM1", "/?", "-d"} << true << QString() << false << false;
    QTest::newRow("-helpme") << QStringList{"-helpme"} << true << QString() << false << false;
    // "Help" in any case, even inside a device path, asks for usage.
    QTest::newRow("help inside a path") << QStringList{"/dev/Help"} << true << QString() << false << false;
    // A '?' anywhere in a word asks for usage.
    QTest::newRow("? after options") << QStringList{"-d", "x?y"} << true << QString() << false << false;
}

void TArgumentScanTest::scan()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, usage);
    QFETCH(QString, port);
    QFETCH(bool, trace);
    QFETCH(bool, reset);

    const TArgumentScan scan = ScanArguments(arguments);
    QCOMPARE(scan.UsageWanted, usage);
    // A usage request ends the program, so nothing else of the scan matters then.
    if (usage)
        return;
    QCOMPARE(scan.PortName.has_value(), !port.isNull());
    if (scan.PortName)
        QCOMPARE(*scan.PortName, port);
    QCOMPARE(scan.TraceEnabled, trace);
    QCOMPARE(scan.ResetAtStart, reset);
}

void TArgumentScanTest::devicePath_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("path");

    // COMn maps to /dev/ttyS with n minus one: COM1 gives ttyS0 and COM99 gives ttyS98, in any
    // case.
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("com2 any case") << "com2"
                                   << "/dev/ttyS1";
    QTest::newRow("COM99") << "COM99"
                           << "/dev/ttyS98";
    // Any name that is not COM followed by 1 to 99 without a leading zero is returned unchanged.
    QTest::newRow("COM100") << "COM100"
                            << "COM100";
    QTest::newRow("COM0") << "COM0"
                          << "COM0";
    QTest::newRow("COM01") << "COM01"
                           << "COM01";
    QTest::newRow("COM1X") << "COM1X"
                           << "COM1X";
    QTest::newRow("COM") << "COM"
                         << "COM";
    // Paths, whether absolute or relative, pass through as given.
    QTest::newRow("USB adapter") << "/dev/ttyUSB0"
                                 << "/dev/ttyUSB0";
    QTest::newRow("relative") << "ttyS0"
                              << "ttyS0";
}

void TArgumentScanTest::devicePath()
{
    QFETCH(QString, portName);
    QFETCH(QString, path);
    QCOMPARE(DevicePath(portName), path);
}

QTEST_GUILESS_MAIN(TArgumentScanTest)
#include "tst_ArgumentScan.moc"
