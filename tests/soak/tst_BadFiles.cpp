// The real program with files it cannot use as they are: it runs on, as if they were fine or absent.
#include "tests/support/VexaRun.h"

#include <QFile>
#include <QTest>

using namespace vexa;

namespace {

// The start-up batch of the device's demo data is longer than this; the line then goes quiet.
constexpr int StartupCommands = 40;
constexpr qsizetype HugeSettings = 10 * 1024 * 1024;

} // namespace

class TstBadFiles : public QObject
{
    Q_OBJECT

private slots:
    // 10 MB of junk after the keys: the device named in the file is still found.
    void hugeSettingsFile()
    {
        TVexaRun run;
        QVERIFY(run.StartDevice());
        QFile settings(run.SettingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        QByteArray junk;
        for (const QByteArray line = "junk ]]== \x80\xfe\x01 line\n"; junk.size() < HugeSettings;)
            junk += line;
        settings.write("[VEXA]\nPORT=" + run.DevicePath().toLocal8Bit() + "\n" + junk);
        settings.close();
        QVERIFY(run.StartVexa(TVexaRun::TBoxes::Console, {}));
        QVERIFY(run.WaitFilled(StartupCommands));
        QVERIFY(run.Running());
        QCOMPARE(run.Boxes(), QByteArrayList());
    }

    // -D where no file can be made (not even by root): tracing goes off without a word.
    void traceInAFolderNobodyWrites()
    {
        TVexaRun run;
        QVERIFY(run.StartDevice());
        QVERIFY(run.StartVexa(TVexaRun::TBoxes::Console, {"-D", run.DevicePath()}, QStringLiteral("/proc")));
        QVERIFY(run.WaitFilled(StartupCommands));
        QVERIFY(run.Running());
        QCOMPARE(run.Boxes(), QByteArrayList());
        QVERIFY(!QFile::exists(QStringLiteral("/proc/Vexa.TRC")));
    }
};

QTEST_GUILESS_MAIN(TstBadFiles)
#include "tst_BadFiles.moc"
