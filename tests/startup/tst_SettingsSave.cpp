// Saving the settings on a full disk: the old file stays as it was, not cut to what fitted.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "startup/SettingsFile.h"
#include "startup/StartupValues.h"
#include "tests/support/FileSizeLimit.h"

using namespace vexa;

class TstSettingsSave : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("room"); // bytes beyond the old file's size that still fit
        QTest::newRow("no room") << 0;
        QTest::newRow("room for most of it") << 44;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, room);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("vexa.INI"));
        const QByteArray old = "[VEXA]\nPORT=COM1\nCURRENCY=DM\nLANGUAGE=deutsch\nREFRESH=2\n";
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        TStartupValues values;
        QVERIFY(LoadSettings(values, ini));
        values.PortName = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        values.CurrencyText = QStringLiteral("Euro and a long currency text");
        {
            const TFileSizeLimit full(static_cast<rlim_t>(old.size() + room));
            SaveSettings(values, ini);
        }
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }
};

QTEST_GUILESS_MAIN(TstSettingsSave)
#include "tst_SettingsSave.moc"
