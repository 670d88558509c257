// The real vexa program on the offscreen platform, its boxes answered on standard error: the trace of
// a start against quorvan-sim, and the end when no device answers.
#include "tests/support/SimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <pty.h>
#include <unistd.h>

using namespace vexa;

namespace {

// A copy of the program in its own folder, so that its settings file is the test's own.
class TProgram
{
public:
    // Must be called before Start. The copy puts the settings file, m_Exe plus ".INI", inside this
    // test's own folder. It fails if the folder is invalid or the copy cannot be made.
    bool Prepare()
    {
        m_Exe = m_Dir.filePath(QStringLiteral("vexa"));
        return m_Dir.isValid() && QFile::copy(QStringLiteral(VEXA_PROGRAM), m_Exe);
    }

    void Start(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VEXA_CONSOLE_DIALOGS"), QStringLiteral("1"));
        m_Process.setProcessEnvironment(env);
        // Trace() looks for Vexa.TRC in this same folder, so the working directory is set to it.
        m_Process.setWorkingDirectory(m_Dir.path());
        EndWithThisProcess(m_Process);
        m_Process.start(m_Exe, arguments);
    }

    QString Settings() const { return m_Exe + QStringLiteral(".INI"); }
    QString Trace() const { return m_Dir.filePath(QStringLiteral("Vexa.TRC")); }
    QProcess& Process() { return m_Process; }

private:
    QTemporaryDir m_Dir;
    QString m_Exe;
    QProcess m_Process;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestVexaProgram : public QObject
{
    Q_OBJECT

private slots:
    void traceHoldsTheStartupBatch()
    {
        TSimProcess sim;
        QVERIFY(sim.Start({"--rate", "19200", "--calls-per-minute", "0"}));
        TProgram vexa;
        QVERIFY(vexa.Prepare());
        vexa.Start({"-D", sim.Path()});
        // The forwarding rows are read last, once the MSNs are known.
        QVERIFY(
            QTest::qWaitFor([&] { return ReadAll(vexa.Trace()).contains("> AT&HP\"99511/4712?\""); }, 60000));
        vexa.Process().kill();
        vexa.Process().waitForFinished();

        const QByteArray trace = ReadAll(vexa.Trace());
        QVERIFY(trace.startsWith("---"));
        QVERIFY(trace.contains("VEXA.EXE 1.0 trace file"));
        QVERIFY(trace.contains("\r\nRahmen\r\n> AT&F\r\n< AT&F\r\n< OK\r\n"));
        QVERIFY(trace.contains("\r\nLabel_Modell\r\n> ATI4\r\n"));
        QVERIFY(trace.contains("\r\nEdit_Port1_isMSN\r\n> AT&HP\"99911/1?\"\r\n"));
        QVERIFY(trace.contains("\r\nLabel_Version\r\n> ATI0\r\n"));
        // The version query must appear in the trace before the query containing 995002/4711?.
        QVERIFY(trace.indexOf("ATI0") < trace.indexOf("995002/4711?"));
        QVERIFY(!QFile::exists(vexa.Settings())); // killed: nothing saved
    }

    void silentDeviceEndsWithoutSaving()
    {
        int master = -1;
        int slave = -1;
        char name[128] = {};
        // The terminal side is closed right away. The program opens it by name, and nothing is
        // ever written from the master side, so no device answers.
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        ::close(slave);
        TProgram vexa;
        QVERIFY(vexa.Prepare());
        const QByteArray settings = "[VEXA]\nPORT=COM2\nCURRENCY=EUR\nLANGUAGE=deutsch\nREFRESH=3\n";
        QFile file(vexa.Settings());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size());
        file.close();

        vexa.Start({QString::fromLatin1(name)});
        QVERIFY(vexa.Process().waitForFinished(60000));
        ::close(master);
        QCOMPARE(vexa.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(vexa.Process().exitCode(), 0);
        QVERIFY(vexa.Process().readAllStandardError().contains("QuorVan nicht gefunden"));
        // The settings file must be byte for byte the same as before the start.
        QCOMPARE(ReadAll(vexa.Settings()), settings);
    }
};

QTEST_GUILESS_MAIN(TestVexaProgram)
#include "tst_VexaProgram.moc"
