// vexactl as an installer uses it from scripts and cron: signals mid-run, one adapter carried from site
// to site, and the terse forms of output.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

#include "ctl/BackupFile.h"
#include "ctl/CtlOutput.h"
#include "ctl/DeviceIdentity.h"
#include "startup/PortProblem.h"
#include "tests/support/CtlTesting.h"

using namespace vexa;

class TstVexactlField : public QObject, private TCtlSimFixture
{
    Q_OBJECT

    // The real program, signalled once the simulator has received `lines` command lines.
    // times: how often the signal is sent, 100 ms apart (timeout(1) signals its child, then its process
    // group: the second may come once the first is handled).
    TRun Signalled(const QStringList& args, int signal, qsizetype lines, const QString& folder = {},
                   int times = 1)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral(VEXACTL), args);
        QElapsedTimer clock;
        clock.start();
        while (LinesReceived() < lines && clock.elapsed() < 60000)
            QTest::qWait(20);
        for (int i = 0; i < times; ++i) {
            if (i > 0)
                QTest::qWait(100);
            ::kill(static_cast<pid_t>(process.processId()), signal);
        }
        return Finished(process);
    }

    // A three-block image that names its version.
    QString Image(const char* name, const QByteArray& version) const
    {
        return WriteFile(name, "QVFW:" + version + '\0' + QByteArray(3000, '\x5A'));
    }

    // In process, with a waiting loader's NAK given time to come.
    TRun Update(const QStringList& args)
    {
        TCtlTiming timing = ShortTiming();
        timing.Link.LoaderAnswerDelay = std::chrono::milliseconds(300);
        TRun run;
        QTextStream out(&run.Out);
        QTextStream err(&run.Err);
        run.Exit = RunCtl(Device() + args, {QStringLiteral("COM99"), {}, {}}, out, err, false, timing);
        out.flush();
        err.flush();
        return run;
    }

    QStringList SafetyBackupFiles() const
    {
        return QDir(Path("data/vexa/backups")).entryList({"*.json"}, QDir::Files);
    }

private slots:
    // Each test starts without safety backups: who they belong to is what several tests count.
    // Nor with a rate remembered from the test before: each meets the device as a first command does.
    void init()
    {
        QDir(Path("data/vexa/backups")).removeRecursively();
        QFile::remove(Path("cache/vexa/rates.json"));
    }

    // Stop() of a simulator never started would signal process 0: the test's own group.
    void cleanup()
    {
        if (m_Sim.Pid() > 0)
            m_Sim.Stop();
    }

    // SIGINT, SIGTERM and SIGHUP alike: the step under way is finished, what was done is listed, exit 6.
    void signalsStopAfterTheStepUnderWay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("out");  // a pattern in standard output
        QTest::addColumn<QString>("told"); // a pattern in standard error

        const QString backup = QStringLiteral("BACKUP");
        QTest::newRow("charges reset, SIGTERM")
            << QStringList{"charges", "--reset", "all", "--yes"} << SIGTERM << "port1\\.charges +reset +\\d"
            << "interrupted after [1-4] of 5 sums; run the same command again to finish";
        QTest::newRow("charges reset, SIGHUP")
            << QStringList{"charges", "--reset", "all", "--yes"} << SIGHUP << "port1\\.charges +reset +\\d"
            << "interrupted after [1-4] of 5 sums";
        // Killed outright, nothing is finished: still, every sum reset was printed before.
        QTest::newRow("charges reset, SIGKILL")
            << QStringList{"charges", "--reset", "all", "--yes"} << SIGKILL << "port1\\.charges +reset +\\d"
            << "^$";
        QTest::newRow("restore, SIGTERM")
            << QStringList{"restore", "--no-backup", backup} << SIGTERM << "group\\.msn +unchanged"
            << "interrupted after \\d+ of \\d+ settings";
        QTest::newRow("restore, SIGHUP")
            << QStringList{"restore", "--no-backup", backup} << SIGHUP << "group\\.msn +unchanged"
            << "interrupted after \\d+ of \\d+ settings";
        QTest::newRow("get, SIGTERM")
            << QStringList{"get",       "port1.msn", "port2.msn",        "port3.msn",
                           "port4.msn", "group.msn", "system.area_code", "lcd.call_list"}
            << SIGTERM << "port1\\.msn +ok +4711"
            << "interrupted after \\d of 7 keys; run the same command";
        QTest::newRow("set, SIGHUP") << QStringList{"set",
                                                    "port1.permission=1",
                                                    "port2.permission=1",
                                                    "port3.permission=1",
                                                    "port4.permission=1",
                                                    "lcd.call_list=0"}
                                     << SIGHUP << "port1\\.permission +ok +1"
                                     << "interrupted after \\d of 5 settings";
        QTest::newRow("backup, SIGTERM")
            << QStringList{"backup", Path("interrupted.json")} << SIGTERM << "^$"
            << "interrupted while the configuration was read; no backup was written";
        QTest::newRow("safety backup, SIGINT")
            << QStringList{"factory-reset", "--yes"} << SIGINT << "^$"
            << "interrupted while the safety backup was read; nothing was changed";
    }
    void signalsStopAfterTheStepUnderWay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, signal);
        QFETCH(QString, out);
        QFETCH(QString, told);
        const QString state = WriteFile("units.json", "{\"units\": [10, 20, 30, 40, 50]}");
        // Every answer comes late, so that the signal meets a command half done.
        StartSim({"--state", state, "--fault-echo-delay-ms", "150"});
        const QStringList device = Device() + QStringList{"--rate", "230400"};
        if (args.contains("BACKUP")) {
            QCOMPARE(Program(device + QStringList{"backup", Path("site.json")}).Exit, 0);
            args.replaceInStrings(QRegularExpression("^BACKUP$"), Path("site.json"));
        }
        // The identification and the first reads are over: the command is under way.
        const TRun run = Signalled(device + args, signal, LinesReceived() + 5);
        QVERIFY2(run.Exit == (signal == SIGKILL ? -1 : 6), qPrintable(run.Err));
        QVERIFY2(run.Out.contains(QRegularExpression(out, QRegularExpression::MultilineOption)),
                 qPrintable(run.Out));
        QVERIFY2(run.Err.contains(QRegularExpression(told)), qPrintable(run.Err));
        QVERIFY(!QFile::exists(Path("interrupted.json")));
        QCOMPARE(Received("AT&HU"), false); // the reset never came
        // No sum is wiped unseen: every reset the device received has its sum printed.
        const qsizetype resets = Writes().filter(QRegularExpression("^9922")).size();
        if (args.contains("charges"))
            QCOMPARE(run.Out.count(QRegularExpression(" reset +\\d+,\\d\\d")), resets);
    }

    // One request delivered twice in a short while, as timeout(1) does, is still one request.
    void signalSentTwiceIsOneRequest()
    {
        StartSim({"--fault-echo-delay-ms", "150"});
        const TRun run =
            Signalled(Device() + QStringList{"--rate", "230400", "get", "port1.msn", "port2.msn", "port3.msn",
                                             "port4.msn", "group.msn", "system.area_code", "lcd.call_list"},
                      SIGTERM, LinesReceived() + 5, {}, 2);
        QVERIFY2(run.Exit == 6, qPrintable(run.Err));
        QVERIFY2(run.Err.contains("run the same command again to finish"), qPrintable(run.Err));
    }

    // An update broken off by Ctrl+C leaves the loader waiting: said like a line loss, with the image's
    // whole path; other commands meet the waiting loader with their own exit code; the named command ends it.
    void interruptedUpdateNamesTheWayToFinish()
    {
        // The loader goes silent after the first block, as a slow line would be mid-transfer. Its question
        // must outlast the program's 2 s before it answers "Y".
        StartSim({"--fault-stop-after-block", "1", "--nak-interval-ms", "100", "--loader-timeout-ms", "4000",
                  "--frame-timeout-ms", "150"});
        const QString image = Image("image.bin", "Test 3.00");
        QProcess process;
        process.setWorkingDirectory(m_Dir.path());
        process.start(QStringLiteral(VEXACTL),
                      Device() + QStringList{"update", "--yes", "--no-backup", "image.bin"});
        QTRY_VERIFY_WITH_TIMEOUT(Received("<02><01><FE>QVFW:"), 60000);
        QTest::qWait(300);
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        QElapsedTimer clock;
        clock.start();
        const TRun run = Finished(process);
        QVERIFY2(run.Exit == 6, qPrintable(run.Err));
        QVERIFY(clock.elapsed() < 10000); // not after the link's 15 s wait for the block's answer
        const QString finish =
            QStringLiteral("finish with: vexactl --device %1 update --yes %2").arg(m_Sim.Path(), image);
        QVERIFY2(run.Err.contains("the transfer stopped after 1 of 3 blocks") && run.Err.contains(finish),
                 qPrintable(run.Err));

        QTest::qWait(4500); // the loader gives up on the transfer and waits for an image
        const TRun get = Update({"get", "port1.msn"});
        QVERIFY2(get.Exit == 8, qPrintable(get.Err));
        QVERIFY(get.Err.contains("loader waits for a firmware image"));
        const TRun finished = Update({"update", "--yes", image});
        QVERIFY2(finished.Exit == 0 && finished.Out.contains("finished the broken-off update"),
                 qPrintable(finished.Out + finished.Err));

        // After an update, --json names the new firmware as the device's, not the one it had.
        const TRun update =
            Update({"--json", "update", "--yes", "--no-backup", Image("next.bin", "Test 3.01")});
        QVERIFY2(update.Exit == 0, qPrintable(update.Err));
        const QJsonObject done = QJsonDocument::fromJson(update.Out.toUtf8()).object();
        QCOMPARE(done.value("firmware_before").toString(), QString("Test 3.00"));
        QCOMPARE(done.value("device").toObject().value("firmware").toString(), QString("Test 3.01"));
    }

    // A pulled adapter (the terminal's other end gone) is reported as such at once, not after the
    // 15 s the link waits for a silent device.
    void pulledAdapterIsReportedAtOnce()
    {
        StartSim({"--fault-echo-delay-ms", "150"});
        QProcess process;
        process.start(QStringLiteral(VEXACTL),
                      Device() + QStringList{"--rate", "230400", "backup", Path("gone.json")});
        QTRY_VERIFY_WITH_TIMEOUT(LinesReceived() >= 6, 60000);
        ::kill(static_cast<pid_t>(m_Sim.Pid()), SIGKILL);
        QElapsedTimer clock;
        clock.start();
        const TRun run = Finished(process);
        QVERIFY2(run.Exit == 6, qPrintable(run.Err));
        QVERIFY2(run.Err.contains("the port went away (adapter unplugged?)"), qPrintable(run.Err));
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!QFile::exists(Path("gone.json")));
    }

    // One adapter, two sites: the device on it says who it is by its own numbers, and only its own
    // safety backups are restored, compared with and pruned.
    void siteAThenSiteBOnTheSamePath()
    {
        StartSim();
        const QString change = WriteFile(
            "change.json", Q("{'format': 'vexactl backup', 'version': 1, 'values': {'lcd.call_list': '0'}}"));
        // Site A (own numbers 4711 and 4712): a restore leaves its safety backup.
        QCOMPARE(InProcess(Device() + QStringList{"restore", "--keep-backups", "1", change}).Exit, 0);
        QCOMPARE(SafetyBackupFiles().size(), 1);
        // Site B on the same path: other own numbers, another area code.
        QCOMPARE(InProcess(Device() +
                           QStringList{"set", "port1.msn=2222", "port2.msn=2223", "system.area_code=089"})
                     .Exit,
                 0);
        const qsizetype writes = Writes().size();
        const TRun last = InProcess(Device() + QStringList{"restore", "--last"});
        QCOMPARE(last.Exit, 5);
        QVERIFY2(
            last.Err.contains("no safety backup of this device (Quorvan ISDN 3+1, own numbers 2222, 2223)") &&
                last.Err.contains("own numbers 4711, 4712"),
            qPrintable(last.Err));
        QCOMPARE(Writes().size(), writes); // nothing written, no safety backup either
        QCOMPARE(SafetyBackupFiles().size(), 1);
        QCOMPARE(InProcess(Device() + QStringList{"diff", "--last"}).Exit, 5);

        // B's own backup is taken and pruned to one, and A's stays.
        QCOMPARE(InProcess(Device() + QStringList{"restore", "--keep-backups", "1", change}).Exit, 0);
        QCOMPARE(InProcess(Device() + QStringList{"restore", "--keep-backups", "1", change}).Exit, 0);
        QCOMPARE(SafetyBackupFiles().size(), 2);
        const TRun diff = InProcess(Device() + QStringList{"diff", "--last"});
        QVERIFY2(diff.Exit == 0, qPrintable(diff.Out + diff.Err));
        const TRun again = InProcess(Device() + QStringList{"--json", "restore", "--last"});
        QCOMPARE(again.Exit, 0);
        QCOMPARE(KeysWith(again, "changed"), QStringList());
        QCOMPARE(KeyValues(InProcess(Device() + QStringList{"get", "system.area_code"})),
                 QString("system.area_code=089\n"));

        // --any-device takes A's on purpose, once B's are gone.
        for (const QString& file : SafetyBackupFiles())
            if (Values(Path("data/vexa/backups/") + file).value("port1.msn").toString() == "2222")
                QFile::remove(Path("data/vexa/backups/") + file);
        const TRun taken =
            InProcess(Device() + QStringList{"restore", "--no-backup", "--last", "--any-device"});
        QCOMPARE(taken.Exit, 0);
        QCOMPARE(KeyValues(InProcess(Device() + QStringList{"get", "port1.msn"})),
                 QString("port1.msn=4711\n"));

        // backups lists the port's with their own numbers, and nothing for another port.
        const TRun listed = InProcess(Device() + QStringList{"backups"});
        QVERIFY2(listed.Out.contains("own numbers 4711,4712"), qPrintable(listed.Out));
        QVERIFY(InProcess({"--device", "/dev/ttyUSB7", "backups"})
                    .Out.startsWith("no safety backups of /dev/ttyUSB7"));
    }

    // Who a backup belongs to: what it records, or for a file from before, its own numbers.
    void identityOfABackup_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("device"); // model, then own numbers
        QTest::addColumn<bool>("same");

        const QByteArray model = "'model': 'Quorvan ISDN 3+1', ";
        const auto Q = [](const QByteArray& text) { return QByteArray(text).replace('\'', '"'); };
        QTest::newRow("recorded, one number shared")
            << Q("{'device': {" + model + "'own_numbers': ['4711', '4799']}, 'values': {}}")
            << QStringList{"Quorvan ISDN 3+1", "4711"} << true;
        QTest::newRow("recorded, none shared")
            << Q("{'device': {" + model + "'own_numbers': ['1111']}, 'values': {}}")
            << QStringList{"Quorvan ISDN 3+1", "2222"} << false;
        QTest::newRow("older file, by its values") << Q("{'device': {'model': 'Quorvan ISDN 3+1'}, 'values': "
                                                        "{'port1.msn': '1111', 'port2.msn': ''}}")
                                                   << QStringList{"Quorvan ISDN 3+1", "1111"} << true;
        QTest::newRow("another model")
            << Q("{'device': {'model': 'Quorvan ISDN 6', 'own_numbers': ['1111']}, "
                 "'values': {}}")
            << QStringList{"Quorvan ISDN 3+1", "1111"} << false;
        QTest::newRow("no numbers on either side")
            << Q("{'device': {" + model + "'own_numbers': []}, 'values': {}}")
            << QStringList{"Quorvan ISDN 3+1"} << true;
        QTest::newRow("numbers only in the backup")
            << Q("{'device': {" + model + "'own_numbers': ['1111']}, 'values': {}}")
            << QStringList{"Quorvan ISDN 3+1"} << false;
    }
    void identityOfABackup()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, device);
        QFETCH(bool, same);
        const QString path =
            WriteFile("identity.json", file.insert(1, vexa::Q("'format': 'vexactl backup', 'version': 1, ")));
        QString error;
        const std::optional<TBackup> backup = ReadBackupFile(path, error);
        QVERIFY2(backup, qPrintable(error));
        const TDeviceIdentity connected{device.front(), {}, device.mid(1)};
        QCOMPARE(TDeviceIdentity::FromBackup(*backup).SameDevice(connected), same);
    }

    // -D where no trace can be written: the command goes on, and says so.
    void traceThatCannotBeWrittenIsNamed()
    {
        StartSim();
        const TRun run = Program(Device() + QStringList{"-D", "get", "port1.msn"}, "/proc");
        QCOMPARE(run.Exit, 0);
        QVERIFY2(run.Err.contains("-D: Vexa.TRC cannot be written in /proc"), qPrintable(run.Err));
    }

    // A restore compares with what its safety backup just read, rather than reading every setting again.
    void restoreReadsTheDeviceOnce()
    {
        StartSim();
        QCOMPARE(InProcess(Device() + QStringList{"get", "port1.msn"}).Exit, 0); // the rate is known now
        qsizetype lines = LinesReceived();
        QCOMPARE(InProcess(Device() + QStringList{"backup", "--with-code-word", Path("all.json")}).Exit, 0);
        const qsizetype backup = LinesReceived() - lines;
        lines = LinesReceived();
        const TRun restore = InProcess(Device() + QStringList{"restore", Path("all.json")});
        QCOMPARE(restore.Exit, 0);
        QVERIFY(restore.Out.contains(
            QRegularExpression("^0 changed|^\\d+ unchanged$", QRegularExpression::MultilineOption)));
        QCOMPARE(LinesReceived() - lines, backup);
    }

    // A restore file of another model sends nothing unless asked; another firmware is only a note.
    void restoreOfAnotherModelStops()
    {
        StartSim();
        const QString file =
            WriteFile("other.json",
                      Q("{'format': 'vexactl backup', 'version': 1, 'device': {'model': 'Quorvan ISDN 6', "
                        "'firmware': 'Quorvan Firmware V1.00'}, 'values': {'system.area_code': '040'}}"));
        const TRun refused = InProcess(Device() + QStringList{"restore", file});
        QCOMPARE(refused.Exit, 5);
        QVERIFY2(refused.Err.contains("is a backup of a Quorvan ISDN 6"), qPrintable(refused.Err));
        QCOMPARE(Writes(), QStringList());
        QCOMPARE(SafetyBackupFiles(), QStringList());
        const TRun anyway = InProcess(Device() + QStringList{"restore", "--no-backup", "--any-device", file});
        QCOMPARE(anyway.Exit, 0);
        QVERIFY(anyway.Err.contains("the backup was taken of firmware Quorvan Firmware V1.00"));
        QCOMPARE(Writes().size(), 1);
    }

    // Output a script can use: bare values, tab-separated rows, unchanged values left alone.
    void outputForScripts()
    {
        StartSim({"--fault-refuse", "9911/2"});
        const TRun bare = InProcess(
            Device() + QStringList{"get", "--value", "port1.msn", "port2.permission", "system.area_code"});
        QCOMPARE(bare.Exit, 4);
        QCOMPARE(bare.Out, QString("4711\n\n030\n"));
        QVERIFY(bare.Err.contains("port2.permission: refused"));

        const TRun tabs = InProcess(
            Device() + QStringList{"--tsv", "get", "port1.msn", "port2.permission", "port1.charges"});
        QCOMPARE(tabs.Out.section(u'\n', 0, 1),
                 QString("port1.msn\t4711\tok\t\t\nport2.permission\t\trefused\t\t"));
        QVERIFY(tabs.Out.section(u'\n', 2, 2)
                    .contains(QRegularExpression("^port1\\.charges\t\\d+,\\d\\d\tok\t\t$")));

        // Sums as the device gives them in text, as numbers in JSON with vexa's currency beside.
        const TRun sums = InProcess(Device() + QStringList{"--json", "charges"}, {"COM99", {}, {}, "EUR"});
        const QJsonObject document = QJsonDocument::fromJson(sums.Out.toUtf8()).object();
        QCOMPARE(document.value("currency").toString(), QString("EUR"));
        QVERIFY(document.value("values").toArray().at(0).toObject().value("number").isDouble());

        // Equal already: one read, nothing sent, reported as unchanged.
        const qsizetype writes = Writes().size();
        const TRun equal =
            InProcess(Device() + QStringList{"--json", "set", "port1.msn=4711", "lcd.call_list=1"});
        QCOMPARE(equal.Exit, 0);
        QCOMPARE(KeysWith(equal, "unchanged"), (QStringList{"port1.msn", "lcd.call_list"}));
        QCOMPARE(QJsonDocument::fromJson(equal.Out.toUtf8()).object().value("changed").toInt(), 0);
        QCOMPARE(Writes().size(), writes);
        const TRun one =
            InProcess(Device() + QStringList{"--json", "set", "port1.msn=4711", "lcd.call_list=0"});
        QCOMPARE(QJsonDocument::fromJson(one.Out.toUtf8()).object().value("changed").toInt(), 1);
        QCOMPARE(Writes().size(), writes + 1);
        QCOMPARE(InProcess(Device() + QStringList{"set", "port1.msn=4711", "lcd.call_list=1"}).Err,
                 QString("1 changed, 1 unchanged\n"));

        // A read the device refuses is not known: the dry run says so rather than showing it empty.
        const QString file = WriteFile(
            "perm.json", Q("{'format': 'vexactl backup', 'version': 1, 'values': {'port2.permission': '4', "
                           "'port1.permission': '4'}}"));
        const TRun dry = InProcess(Device() + QStringList{"restore", "--dry-run", file});
        QVERIFY2(dry.Out.contains(QRegularExpression("port2\\.permission +would change +unknown -> 4")),
                 qPrintable(dry.Out));
        const TRun dryJson = InProcess(Device() + QStringList{"--json", "restore", "--dry-run", file});
        QVERIFY(Rows(dryJson).at(1).toObject().value("before").isNull());

        // --changed-only leaves the unchanged rows out, not the summary.
        QCOMPARE(InProcess(Device() + QStringList{"set", "port1.permission=4"}).Exit, 0);
        const TRun changed =
            InProcess(Device() + QStringList{"restore", "--no-backup", "--changed-only", file});
        QVERIFY(!changed.Out.contains("port1.permission"));
        QVERIFY(changed.Out.contains("1 unchanged"));
    }

    // Tab-separated fields keep one row a line and one field a column, whatever a value holds.
    void tabSeparatedFieldsAreEscaped()
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        TCtlOutput output(outStream, errStream, false, false);
        output.SetTabSeparated(true);
        output.Row({"a\tb", "c\\d", "e\nf\r", ""});
        output.Aside("3 changed");
        outStream.flush();
        QCOMPARE(out, QString("a\\tb\tc\\\\d\te\\nf\\r\t\n"));
        QCOMPARE(err, QString("3 changed\n"));
    }

    // No permission: the hint names what would let the user in, which joining a group does only when the
    // group may read and write the node.
    void permissionHintSaysWhatWouldHelp_data()
    {
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("notHint");
        QTest::newRow("dialout, 660") << 0660u << "dialout"
                                      << "sudo adduser $USER dialout"
                                      << "udev";
        QTest::newRow("root, 600") << 0600u << "root"
                                   << "mode 600, so only its owner may; a udev rule"
                                   << "adduser";
        QTest::newRow("dialout, 600") << 0600u << "dialout"
                                      << "MODE=\"0660\""
                                      << "adduser";
        QTest::newRow("uucp, 660") << 0660u << "uucp"
                                   << "a udev rule that gives it to group dialout"
                                   << "belongs to group dialout";
    }
    void permissionHintSaysWhatWouldHelp()
    {
        QFETCH(unsigned, mode);
        QFETCH(QString, group);
        QFETCH(QString, hint);
        QFETCH(QString, notHint);
        const TPortProblem problem = PermissionProblem(S_IFCHR | mode, group);
        QVERIFY2(problem.Message.contains(hint) && !problem.Message.contains(notHint),
                 qPrintable(problem.Message));
    }

    // A wrong command line: the reason and one line of usage, not the whole help.
    void usageErrorsAreShort_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 1 << "unknown command: frobnicate";
        QTest::newRow("--version with more")
            << QStringList{"--version", "extra"} << 1 << "--version takes no command or operand: extra";
        QTest::newRow("diff, bad rate")
            << QStringList{"--rate", "7", "diff"} << 2 << "--rate takes a line rate";
        QTest::newRow("json and tsv")
            << QStringList{"--json", "--tsv", "keys"} << 1 << "--json and --tsv are two forms of output";
        QTest::newRow("get, stray option")
            << QStringList{"get", "--bogus", "port1.msn"} << 1 << "unknown option: --bogus";
    }
    void usageErrorsAreShort()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, reason);
        const TRun run = Program(args);
        QCOMPARE(run.Exit, exit);
        QCOMPARE(run.Out, QString());
        QVERIFY2(run.Err.startsWith("vexactl: " + reason) && run.Err.count(u'\n') <= 2, qPrintable(run.Err));
    }
};

QTEST_GUILESS_MAIN(TstVexactlField)
#include "tst_VexactlField.moc"
