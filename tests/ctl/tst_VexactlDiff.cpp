// vexactl diff, the safety backup before a command that changes much, and bringing the newest one back.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <map>

#include "tests/support/CtlTesting.h"

using namespace vexa;

namespace {

// The differences of a --json diff: key -> outcome, value on side a, value on side b.
std::map<QString, QStringList> Differences(const TRun& run)
{
    // Rows are keyed by setting name in a std::map, so the tests compare without depending on the
    // order of the "differences" array; a key that came twice would keep its last row, and a field
    // missing from a row becomes an empty string through toString().
    std::map<QString, QStringList> differences;
    const QJsonObject document = QJsonDocument::fromJson(run.Out.toUtf8()).object();
    for (const QJsonValue row : document.value("differences").toArray()) {
        const QJsonObject object = row.toObject();
        // The list is always outcome, side a, side b, in that order, which is how the checks below
        // write their expected lists, e.g. {"changed", "4711", "4799"}.
        differences[object.value("key").toString()] = {
            object.value("outcome").toString(), object.value("a").toString(), object.value("b").toString()};
    }
    return differences;
}

} // namespace

// Each test starts the simulator through the fixture's StartSim, runs vexactl with Device() naming
// its port, and then checks what vexactl printed and what reached the simulator (Writes,
// LinesReceived, Received); cleanup stops the simulator again.
class TstVexactlDiff : public QObject, private TCtlSimFixture
{
    Q_OBJECT

private:
    // The tests look for safety backups in this folder under the fixture's Path; init empties it,
    // so every count of backups starts at zero.
    QString SafetyFolder() const { return Path("data/vexa/backups"); }
    QStringList SafetyBackups() const
    {
        // Bare file names of regular *.json files only; callers put SafetyFolder() and '/' in
        // front when they need a path.
        return QDir(SafetyFolder()).entryList({QStringLiteral("*.json")}, QDir::Files);
    }

private slots:
    // Runs before every test function and every data row, so a backup left by an earlier row can't
    // be found by "--last" or counted by SafetyBackups.
    void init() { QDir(Path("data")).removeRecursively(); }
    void cleanup() { m_Sim.Stop(); }

    // Exit 0 means no differences and exit 1 means some; wrong command lines use other codes (see
    // diffFailures), so a script can tell "different" from "failed".
    void diffOfDeviceAndBackups()
    {
        StartSim();
        const QString before = Path("before.json");
        // Saved with the code word so that a later "diff --with-code-word" has a value to compare
        // against.
        QCOMPARE(InProcess(Device() + QStringList{"backup", "--with-code-word", before}).Exit, 0);
        const TRun equal = InProcess(Device() + QStringList{"diff", before});
        QCOMPARE(equal.Exit, 0);
        QVERIFY2(equal.Out.startsWith("no differences between"), qPrintable(equal.Out));

        QCOMPARE(InProcess(Device() + QStringList{"set", "port3.permission=1"}).Exit, 0);
        const TRun one = InProcess(Device() + QStringList{"diff", before});
        QCOMPARE(one.Exit, 1);
        const QStringList lines = one.Out.split(u'\n', Qt::SkipEmptyParts);
        // Exactly one difference line and the summary line; SkipEmptyParts drops the empty piece
        // after the final newline.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains(QRegularExpression("^port3\\.permission +changed +2 -> 1$")));
        QVERIFY(lines[1].startsWith("1 settings differ from " + before + " to the device on "));

        // The code word only with --with-code-word, and never in the clear.
        const QString codeWord =
            Values(before).value("remote.code_word").toString() == "1357" ? "2468" : "1357";
        // The new code word is picked so that it always differs from the saved one: 2468 if the
        // backup holds 1357, otherwise 1357.
        QCOMPARE(InProcess(Device() + QStringList{"set", "remote.code_word=" + codeWord}).Exit, 0);
        // Exit 1 here still comes from port3.permission, which differs since the set above.
        QCOMPARE(InProcess(Device() + QStringList{"diff", before}).Exit, 1);
        const TRun secret = InProcess(Device() + QStringList{"diff", "--with-code-word", before});
        QCOMPARE(secret.Exit, 1);
        QVERIFY(secret.Out.contains(
            QRegularExpression("remote\\.code_word +changed +\\*\\*\\*\\* -> \\*\\*\\*\\*")));
        // Both sides are masked as ****, so the new code word must not appear anywhere in the
        // output.
        QVERIFY(!secret.Out.contains(codeWord));

        // Two backups with an own number changed: its forwarding is removed, the new number's added; the
        // device is not asked.
        QCOMPARE(InProcess(Device() + QStringList{"set", "port1.msn=4799"}).Exit, 0);
        const QString after = Path("after.json");
        QCOMPARE(InProcess(Device() + QStringList{"backup", after}).Exit, 0);
        // Snapshot of the lines the simulator received, to prove that comparing two files sends
        // nothing to the device.
        const qsizetype received = LinesReceived();
        const TRun files = InProcess(Device() + QStringList{"--json", "diff", before, after});
        QCOMPARE(files.Exit, 1);
        QCOMPARE(LinesReceived(), received);
        const std::map<QString, QStringList> differences = Differences(files);
        // 12 = port1.msn + port3.permission + the five forwarding settings of 4711 (removed) + the
        // five of 4799 (added), as the loop below checks.
        QCOMPARE(differences.size(), std::size_t{12});
        QCOMPARE(differences.at("port1.msn"), (QStringList{"changed", "4711", "4799"}));
        QCOMPARE(differences.at("port3.permission"), (QStringList{"changed", "2", "1"}));
        // A removed setting has an empty value on side b.
        QCOMPARE(differences.at("forward.4711.external_target"), (QStringList{"removed", "01701234567", ""}));
        QCOMPARE(differences.at("forward.4799.external").first(), QString("added"));
        for (const char* setting : {"external_target", "external", "local_target", "local", "suppress"}) {
            QVERIFY(differences.count(QStringLiteral("forward.4711.") + setting));
            QVERIFY(differences.count(QStringLiteral("forward.4799.") + setting));
        }
    }

    // A verdict only about what was read whole; a wrong command line is not "different".
    void diffFailures()
    {
        // Command lines 1 to 3 are the rate search's AT and the identification.
        StartSim({"--fault-silent-on", "10"});
        const QString file =
            WriteFile("small.json", Q("{'format': 'vexactl backup', 'version': 1, 'values': {'port1.msn': "
                                      "'4711'}}"));
        const TRun silent = InProcess(Device() + QStringList{"diff", file});
        QCOMPARE(silent.Exit, 6);
        QCOMPARE(silent.Out, QString());
        QVERIFY(silent.Err.contains("run the same command again"));

        const QString damaged =
            WriteFile("damaged.json", Q("{'format': 'vexactl backup', 'version': 1,\n'values"));
        const TRun bad = InProcess(Device() + QStringList{"diff", damaged, file});
        QCOMPARE(bad.Exit, 5);
        QVERIFY2(bad.Err.contains(damaged + ":2:"), qPrintable(bad.Err));
        // Three files or an unknown option are a wrong command line, exit 2, never the exit 1 of
        // "different".
        QCOMPARE(InProcess(Device() + QStringList{"diff", file, file, file}).Exit, 2);
        QCOMPARE(InProcess(Device() + QStringList{"diff", "--frobnicate", file}).Exit, 2);
        // Without a file the device is compared with its newest safety backup; init left none, so
        // exit 5 naming the port.
        const TRun none = InProcess(Device() + QStringList{"diff"});
        QCOMPARE(none.Exit, 5);
        QVERIFY(none.Err.contains("no safety backup of " + m_Sim.Path()));
        // Without Device() and with the empty second argument, as in the other test file's
        // no-device case, diff ends with 2 where get ended with 1.
        const TRun unconfigured = InProcess({"diff", file}, {});
        QCOMPARE(unconfigured.Exit, 2);
        QVERIFY(unconfigured.Err.contains("no device is configured"));
    }

    // The main use: a factory reset with its safety backup, and the settings brought back from it.
    void factoryResetAndRestoreLast()
    {
        StartSim();
        const QString before = Path("before.json");
        QCOMPARE(InProcess(Device() + QStringList{"backup", "--with-code-word", before}).Exit, 0);
        const TRun reset = Program(Device() + QStringList{"factory-reset", "--yes"});
        QCOMPARE(reset.Exit, 0);
        // One safety backup, the one the factory reset took, since init emptied the folder.
        const QStringList backups = SafetyBackups();
        QCOMPARE(backups.size(), 1);
        const QString safety = SafetyFolder() + u'/' + backups.front();
        QVERIFY2(reset.Out.startsWith("safety backup: " + safety + u'\n'), qPrintable(reset.Out));
        // 0x0077 covers all group and other bits of QFile::Permissions, so an empty result means
        // only the owner may read or write the backup and enter its folder.
        QCOMPARE(QFileInfo(safety).permissions() & 0x0077, QFile::Permissions());
        QCOMPARE(QFileInfo(SafetyFolder()).permissions() & 0x0077, QFile::Permissions());
        QCOMPARE(Values(safety), Values(before)); // whole, code word included
        QCOMPARE(InProcess(Device() + QStringList{"diff", "--with-code-word", before}).Exit, 1);
        // "--last" takes the newest safety backup as side a and the device as side b, hence 4711
        // on the left and the reset's empty number on the right.
        const TRun changed = InProcess(Device() + QStringList{"diff", "--last"});
        QCOMPARE(changed.Exit, 1);
        QVERIFY2(changed.Out.contains(QRegularExpression("^port1\\.msn +changed +4711 -> \"\"$",
                                                         QRegularExpression::MultilineOption)),
                 qPrintable(changed.Out));

        // The restore names the safety backup it brings back on its first line, before any result
        // rows.
        const TRun restore = InProcess(Device() + QStringList{"restore", "--last"});
        QCOMPARE(restore.Exit, 0);
        QVERIFY(restore.Out.startsWith("restoring " + safety + u'\n'));
        QCOMPARE(InProcess(Device() + QStringList{"diff", "--with-code-word", before}).Exit, 0);
        // QTRY_COMPARE retries until the simulator's state shows the restored number or QTest's
        // timeout passes.
        QTRY_COMPARE(DeviceValue("99911/1"), QString("4711"));
        // The restore's own safety backup, of the reset device, is no backup of this one now that it has its
        // own numbers again: the last of this device is the factory reset's, which it equals.
        QCOMPARE(InProcess(Device() + QStringList{"diff", "--last"}).Exit, 0);

        // The restore took its own safety backup, of the reset device: it is now the newest.
        const QJsonArray listed =
            QJsonDocument::fromJson(InProcess({"--json", "backups"}).Out.toUtf8()).array();
        // The list holds the restore's own safety backup first and the factory reset's second, so
        // it runs newest first; each entry carries the port and the device's firmware text.
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[1].toObject().value("file").toString(), safety);
        QCOMPARE(listed[0].toObject().value("port").toString(), m_Sim.Path());
        QVERIFY(listed[0].toObject().value("firmware").toString().contains("Firmware"));
    }

    // Nothing is changed without a safety backup that a restore would take.
    void failedSafetyBackupStopsTheChange_data()
    {
        // "FILE" is replaced in each command before it runs; the fault list is handed to the
        // simulator at start.
        QTest::addColumn<QStringList>("command"); // "FILE" stands for an image or a backup file
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("words");
        const QStringList update = {"update", "--yes", "FILE"};
        QTest::newRow("update, refused read")
            << update << QStringList{"--fault-refuse", "9911/3"} << 4 << "refused to read port3.permission";
        QTest::newRow("update, value never taken back")
            << update << QStringList{"--fault-long-value", "99919"} << 5 << "system.area_code: takes up to";
        QTest::newRow("update, silent")
            << update << QStringList{"--fault-silent-on", "10"} << 6 << "could not be taken";
        QTest::newRow("factory reset, refused read")
            << QStringList{"factory-reset", "--yes"} << QStringList{"--fault-refuse", "9911/3"} << 4
            << "refused to read port3.permission";
        QTest::newRow("restore, refused read")
            << QStringList{"restore", "FILE"} << QStringList{"--fault-refuse", "9911/3"} << 4
            << "refused to read port3.permission";
    }
    void failedSafetyBackupStopsTheChange()
    {
        QFETCH(QStringList, command);
        QFETCH(QStringList, fault);
        QFETCH(int, exit);
        QFETCH(QString, words);
        StartSim(fault);
        // An update gets a 3000-byte image of 'x', the other commands a backup file with a single
        // value.
        const QString file =
            command.first() == "update"
                ? WriteFile("image.bin", QByteArray(3000, 'x'))
                : WriteFile(
                      "one.json",
                      Q("{'format': 'vexactl backup', 'version': 1, 'values': {'lcd.call_list': '0'}}"));
        command.replaceInStrings(QRegularExpression("^FILE$"), file);
        const TRun run = InProcess(Device() + command);
        QCOMPARE(run.Exit, exit);
        QVERIFY2(run.Err.contains(words), qPrintable(run.Err));
        // Every failure points to --no-backup as the way to go on without a safety backup.
        QVERIFY(run.Err.contains("--no-backup"));
        // Only reads reached the device.
        QCOMPARE(Writes(), QStringList());
        // Beyond no writes, neither of these command lines reached the simulator, and no partial
        // safety backup is left in the folder.
        QVERIFY(!Received("ATUPX"));
        QVERIFY(!Received("AT&HU"));
        QCOMPARE(SafetyBackups(), QStringList());
    }

    void onlyTheNewestAreKept()
    {
        StartSim();
        const QString file = WriteFile(
            "one.json", Q("{'format': 'vexactl backup', 'version': 1, 'values': {'lcd.call_list': '0'}}"));
        QStringList taken;
        // Three restores each take one safety backup; with "--keep-backups 2" the third one prunes
        // the first.
        for (int i = 0; i < 3; ++i) {
            const TRun run =
                InProcess(Device() + QStringList{"--json", "restore", "--keep-backups", "2", file});
            QCOMPARE(run.Exit, 0);
            // The --json result reports the path of the safety backup it took.
            taken.append(
                QJsonDocument::fromJson(run.Out.toUtf8()).object().value("safety_backup").toString());
        }
        QCOMPARE(SafetyBackups().size(), 2);
        QVERIFY(!QFileInfo::exists(taken[0]));
        QVERIFY(QFileInfo::exists(taken[1]) && QFileInfo::exists(taken[2]));
        // The newest was taken of a device that already held the file's values, and still does.
        const TRun same = InProcess(Device() + QStringList{"diff", "--last"});
        QCOMPARE(same.Exit, 0);
        QVERIFY2(same.Out.startsWith("no differences between " + taken[2]), qPrintable(same.Out));
        // With --no-backup no safety backup is taken, so the count stays at 2.
        QCOMPARE(InProcess(Device() + QStringList{"restore", "--no-backup", file}).Exit, 0);
        QCOMPARE(SafetyBackups().size(), 2);
    }

    // Twenty of a device are kept unless told otherwise; another device's are never pruned.
    void pruningCountsEachDeviceAlone()
    {
        StartSim();
        const QString file = WriteFile(
            "one.json", Q("{'format': 'vexactl backup', 'version': 1, 'values': {'lcd.call_list': '0'}}"));
        // Returns the path the restore reports as its safety backup; the exit code is left
        // unchecked and the tests check that the file exists instead.
        const auto restore = [&](const QStringList& options) {
            const TRun run =
                InProcess(Device() + QStringList{"--json", "restore"} + options + QStringList{file});
            return QJsonDocument::fromJson(run.Out.toUtf8()).object().value("safety_backup").toString();
        };
        const QString newest = restore({});
        QVERIFY(QFileInfo::exists(newest));
        // Older backups of this device, and of another one, each a minute apart.
        QFile taken(newest);
        QVERIFY(taken.open(QIODevice::ReadOnly));
        const QJsonObject backup = QJsonDocument::fromJson(taken.readAll()).object();
        // The backup's own creation time, with milliseconds, is the base for the older names and
        // times below.
        const QDateTime created =
            QDateTime::fromString(backup.value("created").toString(), Qt::ISODateWithMs);
        QVERIFY(created.isValid());
        // Named as the safety backups are: files of other names are the user's and never pruned.
        const auto name = [&](const QString& site, int minutes) {
            // For minutes 1 this gives the name of a backup taken one minute earlier, with the
            // time in UTC in the compact form the format string spells out.
            return QStringLiteral("Quorvan_%1_%2.json")
                .arg(site, created.addSecs(-60 * minutes).toUTC().toString("yyyyMMdd'T'HHmmss'Z'"));
        };
        // Writes a copy of the new backup whose device port and creation time are replaced, so it
        // counts as an older backup of that port.
        const auto older = [&](const QString& name, const QString& port, int minutes) {
            QJsonObject copy = backup;
            QJsonObject device = copy.value("device").toObject();
            device.insert("port", port);
            copy.insert("device", device);
            copy.insert("created", created.addSecs(-60 * minutes).toString(Qt::ISODateWithMs));
            QFile out(SafetyFolder() + u'/' + name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QJsonDocument(copy).toJson());
        };
        // Twenty older backups of this device, one to twenty minutes old, and three of another
        // port.
        for (int minutes = 1; minutes <= 20; ++minutes)
            older(name("this", minutes), m_Sim.Path(), minutes);
        for (int minutes = 1; minutes <= 3; ++minutes)
            older(name("other", minutes), QStringLiteral("/dev/ttyOTHER"), minutes);

        // 22 of this device with the new one: the two oldest go.
        QVERIFY(QFileInfo::exists(restore({})));
        // Kept are the first restore's backup and this device's backups of minutes 1 to 18: with
        // the new one that makes 22, and the default of 20 drops minutes 19 and 20.
        QStringList expected = {newest.section(u'/', -1)};
        for (int minutes = 1; minutes <= 18; ++minutes)
            expected << name("this", minutes);
        for (int minutes = 1; minutes <= 3; ++minutes)
            expected << name("other", minutes);
        QStringList kept = SafetyBackups();
        // removeOne fails for any expected name that is missing, and what is left must be the
        // backup just taken.
        for (const QString& name : expected)
            QVERIFY2(kept.removeOne(name), qPrintable(name));
        QCOMPARE(kept.size(), 1); // the one just taken

        // Down to two of this device; the other port's three are untouched, so 2 + 3.
        const QString last = restore({"--keep-backups", "2"});
        QCOMPARE(SafetyBackups().size(), 2 + 3);
        // The two kept are the one just taken and the one from the previous restore, rebuilt here
        // from newest's folder and kept's remaining name.
        QVERIFY(QFileInfo::exists(last) &&
                QFileInfo::exists(newest.section(u'/', 0, -2) + u'/' + kept.first()));
    }
};

QTEST_GUILESS_MAIN(TstVexactlDiff)
#include "tst_VexactlDiff.moc"
