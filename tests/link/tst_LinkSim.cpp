// The link end to end against quorvan-sim: the real worker, the real simulator, a real pseudo-terminal.
#include <QObject>
#include <QTest>
#include <atomic>

#include "link/DeviceSettings.h"
#include "link/ParamTable.h"
#include "link/VexaComm.h"
#include "tests/support/LinkPeer.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestLink.h"

using namespace vexa;

using namespace std::chrono_literals;

class TstLinkSim : public QObject
{
    Q_OBJECT

private:
    // Waits for the next completed request, failing the test when it does not come.
    static std::string Answer(TRecordingSink& sink)
    {
        std::optional<TRequestDoneMsg> done = sink.WaitFor<TRequestDoneMsg>();
        return done && done->Request ? done->Request->Answer : std::string("<none>");
    }

    // The link on the simulator, tracing off. The read time-out only bounds a failure, as the simulator
    // answers at once.
    static std::unique_ptr<TVexaComm> Connect(const TSimProcess& sim, TRecordingSink& sink)
    {
        static std::atomic<bool> trace = false;
        TLinkConfig config = TestLinkConfig(sim.Path().toStdString(), trace, SimTiming());
        config.Timing.ReadTimeout = 3s;
        return TVexaComm::Create(config, sink);
    }

private slots:
    void configuresTheSimulatedDevice()
    {
        TSimProcess sim;
        QVERIFY(sim.Start({"--rate", "19200", "--restart-ms", "50", "--calls-per-minute", "0"}));

        TRecordingSink sink;
        auto link = Connect(sim, sink);
        QVERIFY(link);

        link->SendCommand(nullptr, TagStart, "");
        link->SendCommand(nullptr, TagModel, "");
        link->WriteParam(nullptr, 1036, "", "0815");
        link->ReadParam(nullptr, 1036, "");
        link->WriteParam(nullptr, 1036, "", "");
        link->ReadParam(nullptr, 1000, "");
        link->WriteParam(nullptr, 1000, "", "9"); // outside the permissions the device knows
        link->SendCommand(nullptr, TagRateChange, "57600");
        link->ReadParam(nullptr, 1042, "");
        link->SendCommand(nullptr, TagReset, "");
        link->ReadParam(nullptr, 1036, "");
        link->Resume();

        QVERIFY(sink.WaitFor<TBaudRateMsg>(19200));
        QCOMPARE(Answer(sink), std::string("AT&F")); // the echo is the line before OK
        QVERIFY(QByteArray::fromStdString(Answer(sink)).contains("Quorvan"));
        QCOMPARE(Answer(sink), std::string("0815"));
        QCOMPARE(Answer(sink), std::string("0815"));
        QCOMPARE(Answer(sink), std::string(""));
        const std::string permission = Answer(sink);
        QVERIFY(!permission.empty() && permission != "?");
        QCOMPARE(Answer(sink), std::string("?"));

        QVERIFY(sink.WaitFor<TBaudRateMsg>(57600));
        QCOMPARE(Answer(sink), std::string("AT")); // the rate change completes on the "AT" at the new rate
        QCOMPARE(Answer(sink), std::string("030"));

        QVERIFY(sink.WaitFor<TBaudRateMsg>(9600)); // the device restarts at 9600 bit/s
        QCOMPARE(Answer(sink), std::string("AT"));
        QCOMPARE(Answer(sink), std::string("")); // the reset erased the own numbers
        link.reset();
        QCOMPARE(sim.Stop(), 0);
    }

    // The program's parameter table against the simulator's own description of the device: every code
    // is read, and written back in the form the program builds for it, and the device takes it.
    void everyParameterOfTheProgramIsTheDevices()
    {
        TSimProcess sim;
        QVERIFY(sim.Start({"--calls-per-minute", "0"}));
        TRecordingSink sink;
        auto link = Connect(sim, sink);
        QVERIFY(link);
        link->Resume();
        QVERIFY(sink.WaitFor<TBaudRateMsg>(9600));

        const std::string msn = "4711"; // an own number of the simulator's first start
        for (const TSettingEntry& e : Settings) {
            if (e.Code.empty())
                continue;
            const int32_t tag = e.Tag;
            const bool perMsn = e.Code.back() == '/';
            const std::string arg = perMsn ? msn : std::string();
            link->ReadParam(nullptr, tag, arg);
            const std::string value = Answer(sink);
            QVERIFY2(value != "?", qPrintable(QString::number(tag)));
            const bool isSum = e.Kind == TSettingKind::Sum; // charge sums are reset, never written
            if (perMsn && !e.AltCode.empty())
                link->SwitchParam(nullptr, tag, arg, value);
            else if (tag == CodeWordTag)
                link->WriteParam(nullptr, tag, arg, value + value); // the window sends it twice
            else
                link->WriteParam(nullptr, tag, arg, isSum ? std::string() : value);
            QCOMPARE(Answer(sink), isSum ? std::string("0,00") : value);
        }
        // All forwarding off: the alternate code alone.
        link->WriteParam(nullptr, SettingEntry(TSetting::AllForwardingOff).Tag, "", "");
        QCOMPARE(Answer(sink), std::string("0"));
        link.reset();
        QCOMPARE(sim.Stop(), 0);
    }
};

QTEST_GUILESS_MAIN(TstLinkSim)
#include "tst_LinkSim.moc"
