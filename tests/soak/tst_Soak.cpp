// Many requests against quorvan-sim with the line faults a real device and cable show, all at once:
// every request completes exactly once, in queue order, with the right answer. The silences are
// answered Retry. VEXA_SOAK_REQUESTS sets the number of requests of the long run (for example 20000).
#include "link/VexaComm.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SoakLink.h"
#include "tests/support/TestLink.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vexa;

using namespace std::chrono_literals;

namespace {

constexpr int ShortRun = 2000;
int Requests()
{
    const int wanted = qEnvironmentVariableIntValue("VEXA_SOAK_REQUESTS");
    return wanted > 0 ? wanted : ShortRun;
}

} // namespace

class TstSoak : public QObject
{
    Q_OBJECT

private slots:
    void everyRequestOnceInOrder_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("requests");
        const QStringList common = {"--fault-noise-every",
                                    "7",
                                    "--fault-nul-lines",
                                    "5",
                                    "--fault-ok-first",
                                    "--fault-near-miss",
                                    "--fault-late",
                                    "50:600",
                                    "--fault-split",
                                    "80:600",
                                    "--fault-answer-delay-ms",
                                    "1",
                                    "--fault-silent-every",
                                    "100"};
        QTest::newRow("line faults") << common << Requests();
        // Pieces with gaps make every answer slow: a twentieth of the run is enough to cover them.
        QTest::newRow("line faults, answers in pieces")
            << (common + QStringList{"--fault-pieces"}) << Requests() / 20;
    }

    void everyRequestOnceInOrder()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, requests);
        QTemporaryDir dir;
        TSimProcess sim;
        QVERIFY(
            sim.Start(QStringList{"--rate", "38400", "--calls-per-minute", "0", "--seed", "13"} + faults));

        std::atomic<bool> trace = true;
        TSoakSink sink;
        TLinkConfig config = TestLinkConfig(sim.Path().toStdString(), trace, SimTiming(),
                                            dir.filePath(QStringLiteral("Vexa.TRC")).toStdString());
        // Shorter than the late and split replies' 600 ms, so that they meet a Retry.
        config.Timing.ReadTimeout = 400ms;
        auto link = TVexaComm::Create(config, sink);
        QVERIFY(link);

        const std::vector<TExpected> expected = QueueRounds(*link, requests);
        link->Resume();

        std::size_t done = 0;
        int silences = 0;
        while (done < expected.size()) {
            std::optional<TLinkMessage> message = sink.Next(10s);
            QVERIFY2(message, qPrintable(QStringLiteral("stuck after %1 requests").arg(done)));
            if (const auto* error = std::get_if<TLinkErrorMsg>(&*message)) {
                QCOMPARE(error->Error, TLinkError::Silence);
                ++silences;
                link->SetIgnoreChosen(false);
                link->Continue();
            } else if (const auto* answered = std::get_if<TRequestDoneMsg>(&*message)) {
                std::string why;
                QVERIFY2(Matches(*answered->Request, expected[done], done, why), why.c_str());
                ++done;
            }
        }
        QVERIFY(silences >= static_cast<int>(expected.size()) / 100);
        // Nothing completes twice.
        for (std::optional<TLinkMessage> message; (message = sink.Next(config.Timing.ReadTimeout * 2));)
            QVERIFY(!std::holds_alternative<TRequestDoneMsg>(*message));
        QVERIFY(trace);
    }
};

QTEST_GUILESS_MAIN(TstSoak)
#include "tst_Soak.moc"
