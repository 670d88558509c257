#include "link/SerialPort.h"
#include "startup/ConsoleDialogs.h"
#include "startup/StartupConstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace vexa;

// The start-up routine runs in a copy of a small probe program, so that a usage request may end
// the process and the settings file sits beside an executable of a chosen name.
class TStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void normalRunWritesBack_data();
    void normalRunWritesBack();
    void endsWithoutSaving_data();
    void endsWithoutSaving();
    void usableDeviceIsStored();
    void longDevicePathKept();
    void fatalEndReleasesThePort();
    void usageWithoutDisplay_data();
    void usageWithoutDisplay();
    void consoleAnswers_data();
    void consoleAnswers();

private:
    struct TRun
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // openLink: the probe also opens the link on the named device, as the window does; fatalEnd: it
    // then ends as on a fatal condition.
    TRun Run(const QStringList& arguments, bool openLink = false, bool fatalEnd = false);

    QTemporaryDir m_Dir;
    QString m_Exe;
    QString m_Ini;
};

void TStartupTest::init()
{
    QVERIFY(m_Dir.isValid());
    m_Exe = m_Dir.filePath(QStringLiteral("telefon"));
    m_Ini = m_Exe + QStringLiteral(".INI");
    QFile::remove(m_Exe);
    QFile::remove(m_Ini);
    QDir(m_Ini).removeRecursively(); // left by the case of a folder in the settings file's place
    QVERIFY(QFile::copy(QStringLiteral(VEXA_STARTUP_PROBE), m_Exe));
    // The copy stands in a build tree, where the settings file lies beside the program.
    QFile cache(m_Dir.filePath(QStringLiteral("CMakeCache.txt")));
    QVERIFY(cache.open(QIODevice::WriteOnly));
}

namespace {
// A pseudo-terminal pair whose terminal side stands in for a serial device.
struct TPseudoTerminal
{
    TPseudoTerminal()
    {
        char name[256] = {};
        if (openpty(&Master, &Slave, name, nullptr, nullptr) == 0)
            Path = QString::fromLocal8Bit(name);
    }
    ~TPseudoTerminal()
    {
        ::close(Slave);
        ::close(Master);
    }
    int Master = -1;
    int Slave = -1;
    QString Path;
};
} // namespace

TStartupTest::TRun TStartupTest::Run(const QStringList& arguments, bool openLink, bool fatalEnd)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (openLink)
        environment.insert(QStringLiteral("VEXA_PROBE_OPEN_LINK"), QStringLiteral("1"));
    if (fatalEnd)
        environment.insert(QStringLiteral("VEXA_PROBE_FATAL_END"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(m_Exe, arguments);
    TRun run;
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void TStartupTest::normalRunWritesBack_data()
{
    QTest::addColumn<QByteArray>("settings"); // null: no settings file yet
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("storedPort");

    QTest::newRow("defaults") << QByteArray() << QStringList{} << QByteArray("COM2|Pf|deutsch|0|0|0\n")
                              << "COM2";
    QTest::newRow("file read") << QByteArray("[VEXA]\nPORT=COM5\nCURRENCY=DM\nREFRESH=3\n")
                               << QStringList{"-r"} << QByteArray("COM5|DM|deutsch|3|0|1\n") << "COM5";
    QTest::newRow("command line wins") << QByteArray("[VEXA]\nPORT=COM5\n") << QStringList{"com1", "-Debug"}
                                       << QByteArray("COM1|Pf|deutsch|0|1|0\n") << "COM1";
}

void TStartupTest::normalRunWritesBack()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, values);
    QFETCH(QString, storedPort);

    if (!settings.isNull()) {
        QFile file(m_Ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    const TRun run = Run(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, values);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QSettings stored(m_Ini, QSettings::IniFormat);
    QCOMPARE(stored.value("VEXA/PORT").toString(), storedPort);
}

// A usage request, a device that cannot be used and a settings file that cannot be read each end the
// program inside the start-up, with their box told on standard error and the settings file untouched.
void TStartupTest::endsWithoutSaving_data()
{
    QTest::addColumn<QByteArray>("settings"); // the file's content; null: no file, "/": a folder of its name
    QTest::addColumn<QString>("device");      // a name in the test's folder, "held" for a terminal in use
    QTest::addColumn<QStringList>("arguments"); // "DEVICE" stands for the device's path
    QTest::addColumn<QString>("message");       // "EXE", "DEVICE" and "INI" stand for those paths
    QTest::addColumn<QString>("buttons");

    const QByteArray settings = "[VEXA]\nPORT=COM5\nREFRESH=abc\n";
    const QString usage = QStringLiteral("EXE: ") + startup::UsageText;
    const QString portError = QStringLiteral("Fehler: DEVICE") + startup::PortErrorSuffix;
    const QString ok = QStringLiteral("Ok");
    // Nobody is there to choose another port: the box is answered as closed, and the program ends.
    const QString otherPortOrOk = QStringLiteral("Anschluss wählen.../Ok");
    QTest::newRow("usage: COM1 /?") << settings << QString() << QStringList{"COM1", "/?"} << usage << ok;
    QTest::newRow("usage: -helpme") << settings << QString() << QStringList{"-helpme"} << usage << ok;
    QTest::newRow("usage: HELP without a file")
        << QByteArray() << QString() << QStringList{"help"} << usage << ok;
    QTest::newRow("port missing") << settings << "missing" << QStringList{"DEVICE"} << portError
                                  << otherPortOrOk;
    QTest::newRow("port no terminal")
        << settings << "plain-file" << QStringList{"DEVICE"} << portError << otherPortOrOk;
    QTest::newRow("port held by another program")
        << settings << "held" << QStringList{"DEVICE"} << portError << otherPortOrOk;
    // A network port says why; nobody listens on port 1 of this machine.
    QTest::newRow("network port refused")
        << settings << "rfc2217://127.0.0.1:1" << QStringList{"DEVICE"}
        << portError +
               QStringLiteral(":\nthe connection was refused (is ser2net running there, on that port?)")
        << otherPortOrOk;
    QTest::newRow("settings unreadable")
        << QByteArray("/") << QString() << QStringList{}
        << QStringLiteral("Fehler: INI") + startup::SettingsErrorSuffix << ok;
}

void TStartupTest::endsWithoutSaving()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, device);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QString, buttons);

    if (settings == "/") {
        QVERIFY(QDir().mkdir(m_Ini));
    } else if (!settings.isNull()) {
        QFile file(m_Ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    TPseudoTerminal terminal;
    TSerialPort holder(std::chrono::milliseconds(10), std::chrono::milliseconds(10));
    QString path = device.startsWith(QStringLiteral("rfc2217:")) ? device : m_Dir.filePath(device);
    if (device == QStringLiteral("held")) {
        path = terminal.Path;
        QVERIFY(holder.Open(path.toStdString()));
    } else if (device == QStringLiteral("plain-file")) {
        QFile plain(path);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    arguments.replaceInStrings(QStringLiteral("DEVICE"), path);
    message.replace(QStringLiteral("EXE"), m_Exe).replace(QStringLiteral("DEVICE"), path);
    message.replace(QStringLiteral("INI"), m_Ini);

    const TRun run = Run(arguments, !device.isEmpty());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.isEmpty(), run.out.constData()); // ended before the values were printed
    QCOMPARE(QString::fromLocal8Bit(run.err), message + QStringLiteral(" [%1]\n").arg(buttons));
    if (settings == "/") {
        QVERIFY(QFileInfo(m_Ini).isDir());
    } else if (settings.isNull()) {
        QVERIFY(!QFile::exists(m_Ini));
    } else {
        QFile file(m_Ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settings);
    }
}

void TStartupTest::usableDeviceIsStored()
{
    TPseudoTerminal terminal;
    QVERIFY(!terminal.Path.isEmpty());
    const TRun run = Run({terminal.Path}, true);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, (terminal.Path + QStringLiteral("|Pf|deutsch|0|0|0\n")).toLocal8Bit());
    QSettings stored(m_Ini, QSettings::IniFormat);
    QCOMPARE(stored.value("VEXA/PORT").toString(), terminal.Path);
}

void TStartupTest::longDevicePathKept()
{
    const QString path = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    QCOMPARE(Run({path}).exitCode, 0);
    const TRun next = Run({});
    QCOMPARE(next.exitCode, 0);
    QCOMPARE(next.out, (path + QStringLiteral("|Pf|deutsch|0|0|0\n")).toLocal8Bit());
}

// A bridge keeps its terminal when the program ends: a lock left on it would shut out the next start.
void TStartupTest::fatalEndReleasesThePort()
{
    TPseudoTerminal terminal;
    QVERIFY(!terminal.Path.isEmpty());
    const TRun run = Run({terminal.Path}, true, true);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.startsWith("Schwerer Fehler: "), run.err.constData());
    int exclusive = 1;
    QCOMPARE(ioctl(terminal.Slave, TIOCGEXCL, &exclusive), 0);
    QCOMPARE(exclusive, 0);
}

void TStartupTest::usageWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Qt takes its own options with their values out of the command line; the scan must still see them.
    QTest::newRow("after a Qt option") << QStringList{"-style", "/?"};
    QTest::newRow("plain") << QStringList{"-help"};
}

void TStartupTest::usageWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    const QString program = m_Dir.filePath(QStringLiteral("vexa"));
    QFile::remove(program);
    QVERIFY(QFile::copy(QStringLiteral(VEXA_PROGRAM), program));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
             program + QStringLiteral(": ") + startup::UsageText + QStringLiteral(" [Ok]\n"));
}

void TStartupTest::consoleAnswers_data()
{
    QTest::addColumn<TButtonSet>("buttons");
    QTest::addColumn<TButton>("answer");

    // Unattended, nothing but a lone OK is ever agreed to.
    QTest::newRow("Ok") << TButtonSet::Ok << TButton::Ok;
    QTest::newRow("OkCancel") << TButtonSet::OkCancel << TButton::Cancel;
    QTest::newRow("YesNo") << TButtonSet::YesNo << TButton::Cancel;
    QTest::newRow("AbortRetryIgnore") << TButtonSet::AbortRetryIgnore << TButton::Cancel;
}

void TStartupTest::consoleAnswers()
{
    QFETCH(TButtonSet, buttons);
    QFETCH(TButton, answer);
    TConsoleDialogs dialogs(QStringLiteral("vexa"));
    QCOMPARE(dialogs.Ask(TBoxKind::Confirm, QStringLiteral("Wirklich?"), buttons), answer);
    QCOMPARE(dialogs.ChooseFile(QString()), std::nullopt);
}

QTEST_GUILESS_MAIN(TStartupTest)
#include "tst_Startup.moc"
