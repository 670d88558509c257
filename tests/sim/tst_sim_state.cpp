// The state file and the command line of the simulator.
#include "sim/SimOptions.h"
#include "sim/StateFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvansim;

class TestSimState : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void missingAndBrokenFiles();
    void options_data();
    void options();
};

// The state holds a text with a byte above 0x7F, an empty value, a forwarding entry for 4712 with
// 4711's removed, and a count above 32 bits. It also holds a firmware text, a waiting loader and a
// return rate. All of it must come back equal after a save and a load.
void TestSimState::roundTrip()
{
    QTemporaryDir dir;
    const TStateFile file(dir.filePath("state.json"));
    TSimState state;
    state.Config.Values["99911/3"] = "*31# \xe4";
    state.Config.Values["99911/4"] = "";
    state.Config.Forwarding["4712"] = TForwarding{true, "0301", false, "22", true};
    state.Config.Forwarding.erase("4711");
    state.Config.Units = {1, 2, 3, 4, 123456789012ULL};
    state.Firmware = "V3.00";
    state.LoaderWaiting = true;
    state.ReturnRate = 115200;
    QVERIFY(file.Save(state));
    QString error;
    // When Load returns nothing, the error text it filled in is shown as the failure message.
    const std::optional<TSimState> loaded = file.Load(&error);
    QVERIFY2(loaded, qPrintable(error));
    QVERIFY(*loaded == state);
    // Saving again replaces the file whole.
    state.LoaderWaiting = false;
    QVERIFY(file.Save(state));
    QVERIFY(*file.Load(&error) == state);
}

// A missing file and a broken one both load as nothing. The error text tells them apart: empty for
// a missing file, set for one that does not parse.
void TestSimState::missingAndBrokenFiles()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!TStateFile(dir.filePath("none.json")).Load(&error));
    QVERIFY(error.isEmpty());

    QFile broken(dir.filePath("broken.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The JSON ends right after a key, so parsing fails.
    broken.write("{\"values\": ");
    broken.close();
    QVERIFY(!TStateFile(broken.fileName()).Load(&error));
    QVERIFY(!error.isEmpty());

    // Keys an older file lacks keep the values of a first start.
    const std::optional<TSimState> partial = TStateFile::FromJson(R"({"values": {"9972": "5"}})");
    QVERIFY(partial);
    QCOMPARE(partial->Config.Values.at("9972"), "5");
    QCOMPARE(partial->Config.Values.at("99911/1"), "4711");
    QCOMPARE(partial->Firmware, std::string(SimProtocol::FactoryVersion));
    // A return rate outside the accepted rates, such as 14400, falls back to DefaultRate instead
    // of failing the load.
    QCOMPARE(TStateFile::FromJson(R"({"returnRate": 14400})")->ReturnRate, SimProtocol::DefaultRate);
}

// exitCode is what the parser hands back as the program's exit status: 0 for help and 2 for a
// rejected command line. -1 means options came back.
void TestSimState::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode"); // -1: parsed
    QTest::newRow("defaults") << QStringList{} << -1;
    // Every option appears once with its own value, so options can check that each value arrived
    // in its own field.
    QTest::newRow("everything") << QStringList{"--rate",
                                               "38400",
                                               "--link",
                                               "/tmp/q",
                                               "--state",
                                               "s",
                                               "--log",
                                               "l",
                                               "--pace",
                                               "--seed",
                                               "5",
                                               "--restart-ms",
                                               "100",
                                               "--loader-timeout-ms",
                                               "200",
                                               "--nak-interval-ms",
                                               "50",
                                               "--frame-timeout-ms",
                                               "70",
                                               "--rate-switch-ms",
                                               "80",
                                               "--lcd-settle-ms",
                                               "90",
                                               "--think-ms",
                                               "3",
                                               "--call-every-ms",
                                               "4000",
                                               "--startup-line",
                                               "bereit",
                                               "--fault-silent-on",
                                               "3",
                                               "--fault-silent-every",
                                               "4",
                                               "--fault-noise-every",
                                               "2",
                                               "--fault-nul-every",
                                               "9",
                                               "--fault-nul-lines",
                                               "6",
                                               "--fault-long-line",
                                               "7",
                                               "--fault-echo-delay-ms",
                                               "11",
                                               "--fault-answer-delay-ms",
                                               "12",
                                               "--fault-split",
                                               "2:20000",
                                               "--fault-late",
                                               "5:16000",
                                               "--fault-pieces",
                                               "--fault-ok-first",
                                               "--fault-near-miss",
                                               "--fault-refuse",
                                               "9911/1",
                                               "--fault-refuse",
                                               "9972",
                                               "--fault-refuse-writes",
                                               "9973",
                                               "--fault-confirm-other",
                                               "99919",
                                               "--fault-long-value",
                                               "99911/1",
                                               "--fault-error",
                                               "9912",
                                               "--fault-upload-locked",
                                               "--fault-question-lower",
                                               "--fault-no-start-nak",
                                               "--fault-loader-trailing",
                                               "--fault-loader-junk",
                                               "--fault-eot",
                                               "none",
                                               "--fault-nak-block",
                                               "2",
                                               "--fault-nak-times",
                                               "4",
                                               "--fault-stop-after-block",
                                               "3",
                                               "--fault-slow-restart-ms",
                                               "30000",
                                               "--calls-per-minute",
                                               "0.5",
                                               "--image",
                                               "i"}
                                << -1;
    QTest::newRow("help") << QStringList{"--help"} << 0;
    // 14400 is a number, but not one of the accepted rates. A state file with the same value gets
    // DefaultRate instead.
    QTest::newRow("rate not in table") << QStringList{"--rate", "14400"} << 2;
    QTest::newRow("rate not a number") << QStringList{"--rate", "fast"} << 2;
    QTest::newRow("unknown switch") << QStringList{"--turbo"} << 2;
    QTest::newRow("stray argument") << QStringList{"COM1"} << 2;
    QTest::newRow("negative calls") << QStringList{"--calls-per-minute", "-1"} << 2;
    // The NAK interval may be at most 2000 ms.
    QTest::newRow("NAK interval above 2 s") << QStringList{"--nak-interval-ms", "2001"} << 2;
    // Split and late faults need a line:milliseconds pair, and lines count from 1.
    QTest::newRow("pair without a time") << QStringList{"--fault-late", "3"} << 2;
    QTest::newRow("pair for line 0") << QStringList{"--fault-split", "0:100"} << 2;
    QTest::newRow("unknown EOT answer") << QStringList{"--fault-eot", "ack"} << 2;
}

// The program name goes first, as in argv. code is read only when parsing fails; otherwise it
// keeps the test's -1.
void TestSimState::options()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QString message;
    int code = -1;
    const std::optional<TSimOptions> o = ParseSimOptions(QStringList{"quorvan-sim"} + args, &message, &code);
    QCOMPARE(o ? -1 : code, exitCode);
    // The help text must mention each of these options.
    if (exitCode == 0)
        for (const char* name : {"--fault-stop-after-block", "--fault-split", "--fault-eot", "--startup-line",
                                 "--rate-switch-ms", "--fault-refuse-writes"})
            QVERIFY2(message.contains(name), name);
    // Rejected command lines end here, and an empty one must give the defaults checked below.
    if (!o || args.isEmpty()) {
        if (o) {
            QCOMPARE(o->Rate, 9600u);
            QCOMPARE(o->Timing.RestartMs, 5000);
            QCOMPARE(o->Timing.NakIntervalMs, 1000);
            QCOMPARE(o->Timing.RateSwitchMs, 50);
            QCOMPARE(o->Timing.ThinkMs, 0);
            QVERIFY(!o->Pace);
        }
        return;
    }
    // Only the everything row reaches this point, and each of its values must land in its own
    // field.
    QCOMPARE(o->Rate, 38400u);
    QCOMPARE(o->LinkPath, "/tmp/q");
    QCOMPARE(o->Seed, 5u);
    QVERIFY(o->Pace);
    QCOMPARE(o->Timing.RestartMs, 100);
    QCOMPARE(o->Timing.LoaderTimeoutMs, 200);
    QCOMPARE(o->Timing.NakIntervalMs, 50);
    QCOMPARE(o->Faults.SilentOn, 3u);
    QCOMPARE(o->Faults.SilentEvery, 4u);
    QCOMPARE(o->LineFaults.NoiseEvery, 2u);
    QCOMPARE(o->LineFaults.NulEvery, 9u);
    QVERIFY(o->LineFaults.Pieces);
    QCOMPARE(o->Timing.FrameTimeoutMs, 70);
    QCOMPARE(o->Timing.RateSwitchMs, 80);
    QCOMPARE(o->Timing.LcdSettleMs, 90);
    QCOMPARE(o->Timing.ThinkMs, 3);
    QCOMPARE(o->Faults.CallEveryMs, 4000);
    QCOMPARE(o->Faults.StartupLine, "bereit");
    QCOMPARE(o->Faults.NulLineEvery, 6u);
    QCOMPARE(o->Faults.LongLineOn, 7u);
    QCOMPARE(o->Faults.EchoDelayMs, 11);
    QCOMPARE(o->Faults.AnswerDelayMs, 12);
    QCOMPARE(o->Faults.Split.On, 2u);
    QCOMPARE(o->Faults.Split.Ms, 20000);
    QCOMPARE(o->Faults.Late.On, 5u);
    QCOMPARE(o->Faults.Late.Ms, 16000);
    QVERIFY(o->Faults.OkFirst && o->Faults.NearMiss);
    // Both --fault-refuse switches collect into one set.
    QCOMPARE(o->Faults.Params.Refused, (std::set<std::string>{"9911/1", "9972"}));
    QCOMPARE(o->Faults.Params.RefusedWrites, std::set<std::string>{"9973"});
    QCOMPARE(o->Faults.Params.ConfirmOther, std::set<std::string>{"99919"});
    QCOMPARE(o->Faults.Params.LongValue, std::set<std::string>{"99911/1"});
    QCOMPARE(o->Faults.ErrorFor, std::set<std::string>{"9912"});
    QVERIFY(o->Faults.UploadLocked && o->Faults.QuestionLower && o->Faults.NoStartNak);
    QVERIFY(o->Faults.LoaderTrailing && o->Faults.LoaderJunk);
    QVERIFY(o->Faults.EotAnswer == TEotAnswer::None);
    QCOMPARE(o->Faults.NakBlock, 2u);
    QCOMPARE(o->Faults.NakTimes, 4u);
    QCOMPARE(o->Faults.StopAfterBlock, 3u);
    QCOMPARE(o->Faults.SlowRestartMs, 30000);
    // 0.5 shows that the calls rate accepts fractions.
    QCOMPARE(o->CallsPerMinute, 0.5);
    QCOMPARE(o->ImagePath, "i");
}

QTEST_APPLESS_MAIN(TestSimState)
#include "tst_sim_state.moc"
