/*
 * Tests the start-up routine end to end by running a copy of the probe program as a child process.
 * Each run is judged by its exit code, its printed values, its error output and the settings file
 * it leaves behind. Every test function starts from a fresh copy named telefon with no settings
 * file beside it. A separate test checks how the console dialogs answer when nobody is there to
 * click.
 */
#include "ConsoleDialogs.h"
#include "StartupConstants.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The start-up routine runs in a copy of a small probe program, so that a usage request may end
// the process and the settings file sits beside an executable of a chosen name.
class TStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void normalRunWritesBack_data();
    void normalRunWritesBack();
    void usageEndsWithoutSaving_data();
    void usageEndsWithoutSaving();
    void consoleAnswers_data();
    void consoleAnswers();

private:
    // Result of one child run; exitCode stays -1 when the child did not finish within ten seconds
    // or did not exit normally, so every check against 0 then fails.
    struct TRun
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    TRun Run(const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_exe;
    QString m_ini;
};

void TStartupTest::init()
{
    QVERIFY(m_dir.isValid());
    m_exe = m_dir.filePath(QStringLiteral("telefon"));
    // The copy's name has no extension, so the settings file is the full name with .INI appended:
    // telefon.INI.
    m_ini = m_exe + QStringLiteral(".INI");
    // QFile::copy does not overwrite, and a settings file left by an earlier row would change what
    // is read, so both are removed first.
    QFile::remove(m_exe);
    QFile::remove(m_ini);
    // VEXA_STARTUP_PROBE holds the path of the built probe program.
    QVERIFY(QFile::copy(QStringLiteral(VEXA_STARTUP_PROBE), m_exe));
}

TStartupTest::TRun TStartupTest::Run(const QStringList& arguments)
{
    QProcess process;
    process.start(m_exe, arguments);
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

    // Output fields, in order: port, currency, language, refresh index, trace switch, reset
    // switch. With no file, every field is a default and the saved file gets the default port.
    QTest::newRow("defaults") << QByteArray() << QStringList{} << QByteArray("COM2|Pf|deutsch|0|0|0\n")
                              << "COM2";
    // LANGUAGE is absent, so its default appears, and -r turns the reset switch on.
    QTest::newRow("file read") << QByteArray("[VEXA]\nPORT=COM5\nCURRENCY=DM\nREFRESH=3\n")
                               << QStringList{"-r"} << QByteArray("COM5|DM|deutsch|3|0|1\n") << "COM5";
    // com1 replaces the file's COM5 and is upper-cased, -Debug turns tracing on, and COM1 is what
    // gets saved.
    QTest::newRow("command line wins") << QByteArray("[VEXA]\nPORT=COM5\n") << QStringList{"com1", "-Debug"}
                                       << QByteArray("COM1|Pf|deutsch|0|1|0\n") << "COM1";
}

void TStartupTest::normalRunWritesBack()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, values);
    QFETCH(QString, storedPort);

    // A null row writes no file at all, which differs from writing an empty one.
    if (!settings.isNull()) {
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    const TRun run = Run(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, values);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    // QSettings reads the group VEXA and the key PORT back as the path VEXA/PORT.
    QSettings stored(m_ini, QSettings::IniFormat);
    QCOMPARE(stored.value("VEXA/PORT").toString(), storedPort);
}

void TStartupTest::usageEndsWithoutSaving_data()
{
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<QStringList>("arguments");

    // A usage request wins even when it follows a port name.
    QTest::newRow("COM1 /?") << true << QStringList{"COM1", "/?"};
    QTest::newRow("-helpme") << true << QStringList{"-helpme"};
    QTest::newRow("HELP without a file") << false << QStringList{"help"};
}

void TStartupTest::usageEndsWithoutSaving()
{
    QFETCH(bool, withSettings);
    QFETCH(QStringList, arguments);

    // REFRESH=abc stays in the file, so a byte-for-byte comparison shows that nothing was
    // rewritten.
    const QByteArray content = "[VEXA]\nPORT=COM5\nREFRESH=abc\n";
    if (withSettings) {
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const TRun run = Run(arguments);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.isEmpty(), run.out.constData()); // ended inside the start-up routine
    // The console dialogs print the caller's path, the text and the offered button on standard
    // error.
    QCOMPARE(QString::fromLocal8Bit(run.err),
             m_exe + QStringLiteral(": ") + startup::UsageText + QStringLiteral(" [Ok]\n"));
    // Without a file beforehand, none appears afterwards, since the usage path ends before saving.
    QCOMPARE(QFile::exists(m_ini), withSettings);
    if (withSettings) {
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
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
    // Unattended, the console dialogs never pick a file either.
    QCOMPARE(dialogs.ChooseFile(QString()), std::nullopt);
}

QTEST_GUILESS_MAIN(TStartupTest)
#include "tst_Startup.moc"
