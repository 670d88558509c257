// vexactl against quorvan-sim: backup and restore, get and set, failures and conventions.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/support/CtlTesting.h"

using namespace vexa;

class TstVexactl : public QObject, private TCtlSimFixture
{
    Q_OBJECT

private slots:
    void cleanup() { m_Sim.Stop(); }

    // The main use: backup, factory reset, restore, backup again gives the same configuration.
    void backupFactoryResetRestoreRoundTrip()
    {
        StartSim();
        const QString before = Path("before.json");
        const TRun backup = Program(Device() + QStringList{"backup", "--with-code-word", before});
        QCOMPARE(backup.Exit, 0);
        const QJsonObject saved = Values(before);
        QVERIFY(saved.contains("forward.4711.external_target")); // forwarding rows are part of it
        QCOMPARE(saved.value("remote.code_word").toString().size(), 4);

        QCOMPARE(InProcess(Device() + QStringList{"factory-reset", "--yes"}).Exit, 0);
        // The device holds its factory settings: no own numbers, no area code, the code word 0000.
        QTRY_COMPARE(DeviceValue("9971"), QString("0000"));
        QCOMPARE(DeviceValue("99911/1"), QString());
        QCOMPARE(DeviceValue("99919"), QString());
        QCOMPARE(DeviceValue("9911/3"), QString("4"));
        QVERIFY(Program(Device() + QStringList{"backup", Path("reset.json")}).Exit == 0);
        const QJsonObject reset = Values(Path("reset.json"));
        QCOMPARE(reset.value("port1.msn").toString(), QString());
        QCOMPARE(reset.value("port3.permission").toString(), QString("4"));
        QVERIFY(!reset.contains("forward.4711.external_target"));

        // The dry run announces exactly what the restore then does, forwarding of the numbers it brings
        // back included, and tells a script that the device has drifted.
        const TRun dry =
            InProcess(Device() + QStringList{"--json", "restore", "--dry-run", "--exit-code", before});
        QCOMPARE(dry.Exit, 7);
        QCOMPARE(KeysWith(dry, "would be refused"), QStringList());
        const TRun restore = Program(Device() + QStringList{"restore", before});
        QCOMPARE(restore.Exit, 0);
        QStringList changed;
        for (const QString& line : restore.Out.split(u'\n'))
            if (line.contains(QRegularExpression("^\\S+ +changed ")))
                changed.append(line.section(u' ', 0, 0));
        QCOMPARE(KeysWith(dry, "would change"), changed);
        QVERIFY(restore.Out.contains(QRegularExpression("port1\\.msn +changed +\"\" -> 4711")));
        QVERIFY(restore.Out.contains(
            QRegularExpression("remote\\.code_word +changed +\\*\\*\\*\\* -> \\*\\*\\*\\*")));
        for (const QString& line : restore.Out.split(u'\n'))
            QVERIFY(!line.startsWith("remote.code_word") ||
                    !line.contains(saved.value("remote.code_word").toString()));

        QCOMPARE(Program(Device() + QStringList{"backup", "--with-code-word", Path("after.json")}).Exit, 0);
        QCOMPARE(Values(Path("after.json")), saved);

        // Again: everything is equal already, so nothing is written.
        const qsizetype writes = Writes().size();
        const TRun again = Program(Device() + QStringList{"--json", "restore", before});
        QCOMPARE(again.Exit, 0);
        QCOMPARE(Writes().size(), writes);
        for (const QJsonValue row : Rows(again))
            QCOMPARE(row.toObject().value("outcome").toString(), QString("unchanged"));
        QCOMPARE(InProcess(Device() + QStringList{"restore", "--dry-run", "--exit-code", before}).Exit, 0);
    }

    void dryRunWritesNothing()
    {
        StartSim();
        const QString file =
            WriteFile("dry.json", Q("{'format': 'vexactl backup', 'version': 1, 'values': {'port2.msn': "
                                    "'5551234', 'lcd.call_list': '0', 'forward.5551234.external': '1'}}"));
        const TRun run = InProcess(Device() + QStringList{"restore", "--dry-run", file});
        QCOMPARE(run.Exit, 0);
        QVERIFY(run.Out.contains(QRegularExpression("port2\\.msn +would change +4712 -> 5551234")));
        QVERIFY(run.Out.contains("3 would change"));
        QCOMPARE(Writes(), QStringList());
    }

    void refusedValueLeavesTheRestRestored()
    {
        StartSim({"--fault-refuse-writes", "9911/3"});
        const QString file = WriteFile(
            "refused.json", Q("{'format': 'vexactl backup', 'version': 1, 'values': {'port1.permission': "
                              "'1', 'port3.permission': '1', 'lcd.call_list': '0'}}"));
        const TRun run = InProcess(Device() + QStringList{"restore", file});
        QCOMPARE(run.Exit, 4);
        QVERIFY(run.Out.contains(QRegularExpression("port3\\.permission +refused +2 -> 1")));
        QVERIFY(run.Out.contains("2 changed, 1 refused"));
        QCOMPARE(Writes(), QStringList({"9911/1=1", "9911/3=1", "9955/2=0"}));
        QTRY_COMPARE(DeviceValue("9911/1"), QString("1"));
        QCOMPARE(DeviceValue("9911/3"), QString("2"));
        QCOMPARE(DeviceValue("9955/2"), QString("0"));
    }

    // A line that dies part way: what was done is listed, and running the restore again finishes it.
    void brokenOffRestoreFinishesOnSecondRun()
    {
        // Command lines 1 to 3 are the rate search's AT and the identification; 8 is the third key's read
        // when no safety backup is read first.
        StartSim({"--fault-silent-on", "8"});
        const QString file =
            WriteFile("broken.json",
                      Q("{'format': 'vexactl backup', 'version': 1, 'values': {'port1.msn': '4711', "
                        "'port2.msn': '5551234', 'port3.permission': '1', 'forward.5551234.external_target': "
                        "'0301234', 'forward.5551234.external': '1'}}"));
        const TRun first = InProcess(Device() + QStringList{"restore", "--no-backup", file});
        QCOMPARE(first.Exit, 6);
        QVERIFY(first.Out.contains(QRegularExpression("port2\\.msn +changed +4712 -> 5551234")));
        QVERIFY(!first.Out.contains("port3.permission"));
        QVERIFY(first.Err.contains("run the same command again to finish"));

        const TRun second = InProcess(Device() + QStringList{"restore", file});
        QCOMPARE(second.Exit, 0);
        QVERIFY(second.Out.contains("3 changed, 2 unchanged"));
        QTRY_COMPARE(DeviceValue("9911/3"), QString("1"));
        const QJsonObject forwarding =
            DeviceState().value("forwarding").toObject().value("5551234").toObject();
        QCOMPARE(forwarding.value("exchangeOn").toBool(), true);
        QCOMPARE(forwarding.value("exchangeTarget").toString(), QString("0301234"));
    }

    // Every kind of bad file ends with exit 5 before the device is even opened.
    void badFilesTouchNothing()
    {
        StartSim();
        const QList<QByteArray> files = {
            Q("{'format': 'vexactl backup', 'version': 1, 'values': {'port1.msn': '47"),
            Q("{'some': 'other program'}"),
            Q("{'format': 'vexactl backup', 'version': 7, 'values': {}}"),
            Q("{'format': 'vexactl backup', 'version': 1, 'values': {'port1.msn': '1', 'port7.msn': '2'}}"),
        };
        for (const QByteArray& bytes : files) {
            const QString file = WriteFile("bad.json", bytes);
            const TRun run = Program(Device() + QStringList{"restore", file});
            QCOMPARE(run.Exit, 5);
            QVERIFY2(run.Err.contains(file), qPrintable(run.Err));
        }
        QCOMPARE(Program(Device() + QStringList{"restore", Path("missing.json")}).Exit, 5);
        QCOMPARE(LinesReceived(), 0);
    }

    void getAndSetByNameAndCode()
    {
        StartSim();
        const TRun set =
            Program(Device() + QStringList{"set", "port2.msn=0815", "9911/1=vollamt", "9971=4321"});
        QCOMPARE(set.Exit, 0);
        QVERIFY(set.Out.contains(QRegularExpression("port2\\.msn +ok +0815")));
        QVERIFY(set.Out.contains(QRegularExpression("remote\\.code_word +ok +\\*\\*\\*\\*")));
        // The device takes a new code word only when it comes twice.
        QCOMPARE(Writes(), QStringList({"99911/2=0815", "9911/1=2", "9971=43214321"}));
        QTRY_COMPARE(DeviceValue("9971"), QString("4321"));
        QCOMPARE(DeviceValue("99911/2"), QString("0815"));
        QCOMPARE(DeviceValue("9911/1"), QString("2"));
        const TRun get =
            Program(Device() + QStringList{"get", "99911/2", "port1.permission", "remote.code_word"});
        QCOMPARE(get.Exit, 0);
        QCOMPARE(KeyValues(get), QString("port2.msn=0815\nport1.permission=2\nremote.code_word=****\n"));
        QCOMPARE(KeyValues(Program(Device() + QStringList{"get", "--with-code-word", "remote.code_word"})),
                 QString("remote.code_word=4321\n"));

        const TRun json = Program(Device() + QStringList{"--json", "get", "forward.4711.external_target"});
        const QJsonObject document = QJsonDocument::fromJson(json.Out.toUtf8()).object();
        QCOMPARE(document.value("values").toArray().at(0).toObject().value("code").toString(),
                 QString("995002/4711"));
        QVERIFY(document.value("device").toObject().value("model").toString().contains("Quorvan"));

        const TRun refused = Program(Device() + QStringList{"set", "99919=49-30", "lcd.call_list=0"});
        QCOMPARE(refused.Exit, 4);
        QVERIFY(
            refused.Out.contains(QRegularExpression("system\\.area_code +refused +\\S+ \\(wanted 49-30\\)")));
        QVERIFY(refused.Out.contains(QRegularExpression("lcd\\.call_list +ok +0")));

        QCOMPARE(Program({"--device", Path("no-such-port"), "get", "port1.msn"}).Exit, 2);
        QCOMPARE(Program({"get", "--help"}).Exit, 0);
    }

    // Wrong keys and values are refused before anything is sent.
    void badArgumentsSendNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown key") << QStringList{"get", "port9.msn"};
        QTest::newRow("flag as a word") << QStringList{"set", "port1.dial_tone=on"};
        QTest::newRow("line too long")
            << QStringList{"set", "forward.471147114711.external_target=" + QString(20, '1')};
        QTest::newRow("set without value") << QStringList{"set", "port1.msn"};
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        QTest::newRow("own number too long")
            << QStringList{"get", "forward." + QString(30, '1') + ".local_target"};
        QTest::newRow("reset unconfirmed") << QStringList{"factory-reset"};
    }
    void badArgumentsSendNothing()
    {
        QFETCH(QStringList, args);
        StartSim();
        const TRun run = Program(Device() + args);
        QCOMPARE(run.Exit, 1);
        QVERIFY(!run.Err.isEmpty());
        QCOMPARE(LinesReceived(), 0);
    }

    // A sum the device would not show is not reset: nobody saw what would be lost.
    void unreadSumIsNotReset()
    {
        const QString state = WriteFile("units.json", "{\"units\": [10, 20, 30, 40, 50]}");
        StartSim({"--state", state, "--fault-refuse", "992211/2"});
        const TRun reset = InProcess(Device() + QStringList{"--json", "charges", "--reset", "all", "--yes"});
        QCOMPARE(Writes(), QStringList({"992221/1", "992221/3", "992221/4", "992222"}));
        QCOMPARE(reset.Exit, 4);
        QTRY_COMPARE(DeviceState().value("units").toArray(), QJsonArray({0, 20, 0, 0, 0}));
        QVERIFY(Rows(reset).at(1).toObject().value("note").toString().contains("not reset"));
    }

    // Results that must say what the device really did, not what was asked of it.
    void resultsSayWhatTheDeviceDid()
    {
        const QString state = WriteFile("units.json", "{\"units\": [10, 20, 30, 40, 50]}");
        StartSim({"--state", state});
        // A reset wipes counters someone bills from: only with --yes, and only after they were shown.
        QCOMPARE(InProcess(Device() + QStringList{"charges", "--reset", "all"}).Exit, 1);
        QCOMPARE(LinesReceived(), 0);
        const TRun reset = InProcess(Device() + QStringList{"--json", "charges", "--reset", "2", "--yes"});
        QCOMPARE(reset.Exit, 0);
        // 20 units of port 2 at the factor of 12 Pf the device holds, shown before the reset.
        const QJsonObject port2 = Rows(reset).at(1).toObject();
        QCOMPARE(port2.value("outcome").toString(), QString("reset"));
        QCOMPARE(port2.value("device").toString(), QString("2,40"));
        QCOMPARE(port2.value("number").toDouble(), 2.4);
        QCOMPARE(Rows(reset).at(2).toObject().value("outcome").toString(), QString("ok"));
        QCOMPARE(Writes(), QStringList({"992221/2"}));
        QTRY_COMPARE(DeviceState().value("units").toArray(), QJsonArray({10, 0, 30, 40, 50}));

        // Both display items of the pair on: the device keeps one, and the set says so.
        const TRun pair =
            InProcess(Device() + QStringList{"set", "lcd.b_channels=1", "lcd.b_channels_charges=1"});
        QCOMPARE(pair.Exit, 4);
        QVERIFY(
            pair.Out.contains(QRegularExpression("lcd\\.b_channels +refused +0 \\(wanted 1\\) +\\(the device "
                                                 "switched it off")));
        QVERIFY(pair.Out.contains(QRegularExpression("lcd\\.b_channels_charges +ok +1\\n")));
        // One of them on: the other, switched off by the device, is shown too.
        const TRun one = InProcess(Device() + QStringList{"set", "lcd.b_channels=1"});
        QCOMPARE(one.Exit, 0);
        QVERIFY(one.Out.contains(
            QRegularExpression("lcd\\.b_channels_charges +ok +0 +\\(switched off by the device")));

        // A new own number takes the old number's forwarding with it.
        const TRun msn = InProcess(Device() + QStringList{"set", "port1.msn=4799"});
        QCOMPARE(msn.Exit, 0);
        QVERIFY(msn.Out.contains("(forwarding of 4711 removed by the device)"));

        // A refused row names both what was wanted and what the device holds.
        const TRun refused = InProcess(Device() + QStringList{"--json", "set", "99919=49-30"});
        QCOMPARE(refused.Exit, 4);
        const QJsonObject row = Rows(refused).at(0).toObject();
        QCOMPARE(row.value("wanted").toString(), QString("49-30"));
        QCOMPARE(row.value("device"),
                 Rows(InProcess(Device() + QStringList{"--json", "get", "system.area_code"}))
                     .at(0)
                     .toObject()
                     .value("device"));
    }

    // Every failure says what is wrong and ends with its own exit code; only a rate the device does not
    // hear has asked it anything, and nothing reaches a terminal another program holds.
    void failuresSayWhatIsWrong_data()
    {
        QTest::addColumn<QStringList>("args"); // "SIM" stands for the simulator's port
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("asks"); // whether the device is asked: only at a rate it does not hear
        QTest::newRow("missing") << QStringList{"--device", "/dev/no-such-port", "get", "port1.msn"} << 2
                                 << "/dev/no-such-port: no such device" << false;
        QTest::newRow("folder") << QStringList{"--device", "/dev", "get", "port1.msn"} << 2 << "is a folder"
                                << false;
        QTest::newRow("plain file") << QStringList{"--device", "/etc/hostname", "get", "port1.msn"} << 2
                                    << "is a plain file" << false;
        QTest::newRow("no terminal") << QStringList{"--device", "/dev/null", "get", "port1.msn"} << 2
                                     << "is not a terminal" << false;
        QTest::newRow("in use") << QStringList{"--device", "LOCKED", "get", "port1.msn"} << 2
                                << QString("in use by PID %1").arg(getpid()) << false;
        QTest::newRow("too long") << QStringList{"--device", "SIM", "set",
                                                 "forward.471147114711.external_target=" + QString(20, '1')}
                                  << 1 << "too long for the device's command line: 47 characters, at most 39"
                                  << false;
        QTest::newRow("double quote") << QStringList{"--device", "SIM", "set", "port3.msn=a\"b"} << 1
                                      << "port3.msn: the value holds a double quote" << false;
        QTest::newRow("past the list")
            << QStringList{"--device", "SIM", "set", "port1.permission=7"} << 1
            << "port1.permission: takes an item of its list (0 -, 1 halbamt" << false;
        QTest::newRow("code word of 5") << QStringList{"--device", "SIM", "set", "9971=12345"} << 1
                                        << "remote.code_word: takes exactly 4 digits" << false;
        QTest::newRow("wrong rate") << QStringList{"--device", "SIM", "--rate", "9601", "get", "port1.msn"}
                                    << 1 << "--rate takes a line rate" << false;
        QTest::newRow("silent rate") << QStringList{"--device", "SIM", "--rate", "9600", "get", "port1.msn"}
                                     << 3 << "no Quorvan answers at 9600 bit/s" << true;
        QTest::newRow("reset unconfirmed")
            << QStringList{"--device", "SIM", "charges", "--reset", "all"} << 1 << "needs --yes" << false;
    }
    void failuresSayWhatIsWrong()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, words);
        QFETCH(bool, asks);
        StartSim();
        // A terminal with the lock a running vexa or vexactl holds on its port.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        const QString locked = QString::fromLatin1(ptsname(master));
        const int holder = ::open(qPrintable(locked), O_RDWR | O_NOCTTY);
        QVERIFY(holder >= 0 && flock(holder, LOCK_EX | LOCK_NB) == 0);
        args.replaceInStrings(QRegularExpression("^SIM$"), m_Sim.Path());
        args.replaceInStrings(QRegularExpression("^LOCKED$"), locked);
        const TRun run = InProcess(args);
        // Whatever was written to the held terminal waits on its other side.
        char byte = 0;
        QVERIFY(::fcntl(master, F_SETFL, O_NONBLOCK) == 0);
        const ssize_t written = ::read(master, &byte, 1);
        ::close(holder);
        ::close(master);
        QCOMPARE(run.Exit, exit);
        QVERIFY2(run.Err.contains(words), qPrintable(run.Err));
        QCOMPARE(written, -1);
        QCOMPARE(LinesReceived() > 0, asks);
    }

    // A port another program holds is waited for with --wait, as long as it says.
    void busyPortIsWaitedFor()
    {
        StartSim();
        const int holder = ::open(qPrintable(m_Sim.Path()), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(holder >= 0 && flock(holder, LOCK_EX | LOCK_NB) == 0);
        QProcess process;
        process.setReadChannel(QProcess::StandardError);
        process.start(Vexactl(), Device() + QStringList{"--wait", "60", "get", "port1.msn"});
        QVERIFY(process.waitForReadyRead(30000));
        QVERIFY(process.readAllStandardError().contains(QString("in use by PID %1").arg(getpid()).toUtf8()));
        ::close(holder);
        const TRun run = Finished(process);
        QVERIFY2(run.Exit == 0, qPrintable(run.Err));
        QCOMPARE(KeyValues(run), QString("port1.msn=4711\n"));
    }

    void conventions()
    {
        StartSim();
        QVERIFY(Program({"--version"}).Out.startsWith("vexactl "));
        const TRun help = Program({"help", "restore"});
        QCOMPARE(help.Exit, 0);
        QVERIFY(help.Out.contains("--exit-code"));
        QVERIFY(help.Out.contains("Device: none configured"));
        const TRun typo = Program({"--devic", m_Sim.Path(), "get", "port1.msn"});
        QCOMPARE(typo.Exit, 1);
        QVERIFY(typo.Err.contains("unknown option: --devic"));
        const TRun none = InProcess({"get", "port1.msn"}, {});
        QCOMPARE(none.Exit, 1);
        QVERIFY(none.Err.contains("no device is configured"));

        // The device from the environment; "--" lets a file name begin with "-".
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEXA_DEVICE", m_Sim.Path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_Dir.path());
        process.start(Vexactl(), {"backup", "--", "-odd.json"});
        QCOMPARE(Finished(process).Exit, 0);
        QVERIFY(Values(Path("-odd.json")).contains("port1.msn"));

        // "-" is standard output for a backup and standard input for a restore and a code word.
        const TRun toOutput = Program(Device() + QStringList{"backup", "-"});
        QCOMPARE(toOutput.Exit, 0);
        QVERIFY(toOutput.Err.contains("written to standard output"));
        const QJsonObject saved = QJsonDocument::fromJson(toOutput.Out.toUtf8()).object();
        QCOMPARE(saved.value("values").toObject(), Values(Path("-odd.json")));
        QProcess restore;
        restore.start(Vexactl(), Device() + QStringList{"restore", "-"});
        restore.write(toOutput.Out.toUtf8());
        restore.closeWriteChannel();
        QCOMPARE(Finished(restore).Exit, 0);
        QProcess codeWord;
        codeWord.start(Vexactl(), Device() + QStringList{"set", "--code-word-file", "-"});
        codeWord.write("8642\n");
        codeWord.closeWriteChannel();
        QCOMPARE(Finished(codeWord).Exit, 0);
        QCOMPARE(KeyValues(Program(Device() + QStringList{"get", "--with-code-word", "remote.code_word"})),
                 QString("remote.code_word=8642\n"));

        // A folder that cannot take the file is found before the device is read.
        const qsizetype received = LinesReceived();
        const TRun nowhere = Program(Device() + QStringList{"backup", Path("nowhere/backup.json")});
        QCOMPARE(nowhere.Exit, 5);
        QVERIFY(nowhere.Err.contains("does not exist"));
        QCOMPARE(LinesReceived(), received);
    }

    // The rate a device last answered at is tried first with one "AT"; a stale one falls back to the search.
    void rememberedRateSkipsTheSearch()
    {
        StartSim();
        QCOMPARE(InProcess(Device() + QStringList{"get", "port1.msn"}).Exit, 0);
        const qsizetype before = LinesReceived();
        QCOMPARE(Program(Device() + QStringList{"get", "port1.msn"}).Exit, 0);
        QCOMPARE(LinesReceived() - before, 4); // "AT", the two identification lines, the read

        const QString cache = Path("cache/vexa/rates.json");
        QFile file(cache);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject rates = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QCOMPARE(rates.value(m_Sim.Path()).toInt(), 230400);
        rates.insert(m_Sim.Path(), 9600);
        WriteFile("cache/vexa/rates.json", QJsonDocument(rates).toJson());
        QCOMPARE(Program(Device() + QStringList{"get", "port1.msn"}).Exit, 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value(m_Sim.Path()).toInt(), 230400);
    }

    // Ctrl+C stops a restore at the next setting, with the list of what it did.
    void interruptedRestoreSaysHowFar()
    {
        StartSim();
        const QString before = Path("interrupted.json");
        QCOMPARE(Program(Device() + QStringList{"backup", before}).Exit, 0);
        QCOMPARE(InProcess(Device() + QStringList{"factory-reset", "--yes"}).Exit, 0);
        const qsizetype writes = Writes().size();
        QProcess process;
        process.start(Vexactl(), Device() + QStringList{"restore", before});
        QTRY_VERIFY_WITH_TIMEOUT(Writes().size() > writes, 60000);
        QVERIFY(process.processId() > 0); // still running: a signal to 0 would reach the test's group
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        const TRun first = Finished(process);
        QCOMPARE(first.Exit, 6);
        QVERIFY(first.Out.contains(QRegularExpression("port1\\.msn +changed")));
        QVERIFY2(
            first.Err.contains(QRegularExpression("interrupted after \\d+ of \\d+ settings; run the same "
                                                  "command again")),
            qPrintable(first.Err));
        QCOMPARE(Program(Device() + QStringList{"restore", before}).Exit, 0);
    }

    void detectFindsTheDeviceAmongOthers()
    {
        StartSim();
        // A terminal nobody answers on: usable, but no device.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        const QString silent = QString::fromLatin1(ptsname(master));

        const TRun run = InProcess({"--json", "detect", silent, "/dev/null", m_Sim.Path(), Path("none")});
        QCOMPARE(run.Exit, 0);
        const QJsonArray found = QJsonDocument::fromJson(run.Out.toUtf8()).array();
        QCOMPARE(found.size(), 4);
        QCOMPARE(found[0].toObject().value("result").toString(), QString("no answer"));
        QCOMPARE(found[1].toObject().value("result").toString(), QString("not usable"));
        QCOMPARE(found[2].toObject().value("result").toString(), QString("found"));
        QCOMPARE(found[2].toObject().value("rate").toInt(), 230400);
        QVERIFY(found[2].toObject().value("model").toString().contains("Quorvan"));
        QCOMPARE(found[3].toObject().value("result").toString(), QString("not usable"));

        QCOMPARE(InProcess({"detect", silent}).Exit, 3);
        QCOMPARE(InProcess({"detect", "/dev/null"}).Exit, 2);
        ::close(master);
    }
};

QTEST_GUILESS_MAIN(TstVexactl)
#include "tst_Vexactl.moc"
