// Many requests against quorvan-sim with the line faults a real device and cable show, all at once:
// every request completes exactly once, in queue order, with the right answer. The silences are
// answered Retry. VEXA_SOAK_REQUESTS sets the number of requests of the long run (for example 20000).
#include "LinkPeer.h"
#include "SimProcess.h"
#include "SoakSink.h"
#include "VexaComm.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int ShortRun = 2000;
constexpr int32_t MsnTag = 1036;        // own number of port 1
constexpr int32_t PermissionTag = 1000; // dialling permission of port 1, 0 to 4
constexpr int Permissions = 5;

struct TExpected
{
    std::string Command;
    std::string Answer;
};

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
        TLinkConfig config;
        config.DevicePath = sim.Path().toStdString();
        config.TraceEnabled = &trace;
        config.TracePath = dir.filePath(QStringLiteral("Vexa.TRC")).toStdString();
        config.Timing = ShortTiming();
        // The real rate search: an answer in pieces takes longer than the short one waits.
        const TLinkTiming real;
        config.Timing.RateSettle = real.RateSettle;
        config.Timing.SearchBitBudget = real.SearchBitBudget;
        config.Timing.SearchExtra = real.SearchExtra;
        auto link = TVexaComm::Create(config, sink);
        QVERIFY(link);

        // Each value is new, so an answer left over from an earlier request can never pass for this one.
        // Neighbours never share a key: the rest of a late reply may still arrive once the next request
        // is sent, and a line in another operation's form for the same key (a near miss) would then be
        // a well-formed answer to it, which no reader of the line can tell from a fresh one.
        std::vector<TExpected> expected;
        for (int i = 0; static_cast<int>(expected.size()) < requests; ++i) {
            const std::string msn = "7" + std::to_string(i);
            const std::string permission = std::to_string(i % Permissions);
            link->WriteParam(nullptr, MsnTag, "", msn);
            link->WriteParam(nullptr, PermissionTag, "", permission);
            link->ReadParam(nullptr, MsnTag, "");
            link->ReadParam(nullptr, PermissionTag, "");
            expected.push_back({"AT&HP\"99911/1=" + msn + "\"", msn});
            expected.push_back({"AT&HP\"9911/1=" + permission + "\"", permission});
            expected.push_back({"AT&HP\"99911/1?\"", msn});
            expected.push_back({"AT&HP\"9911/1?\"", permission});
        }
        link->Resume();

        std::size_t done = 0;
        int silences = 0;
        while (done < expected.size()) {
            std::optional<TLinkMessage> message = sink.Next(10s);
            QVERIFY2(message, qPrintable(QStringLiteral("stuck after %1 requests").arg(done)));
            if (message->Msg == WM_LINKERROR) {
                QCOMPARE(message->Mp1, intptr_t(0));
                ++silences;
                link->SetIgnoreChosen(false);
                link->Continue();
            } else if (message->Msg == WM_REQUESTDONE) {
                const TRequest& request = *message->Request;
                QVERIFY2(request.Command == expected[done].Command && request.Answer == expected[done].Answer,
                         qPrintable(QStringLiteral("request %1: %2 answered '%3', wanted %4 answered '%5'")
                                        .arg(done)
                                        .arg(QString::fromStdString(request.Command),
                                             QString::fromStdString(request.Answer),
                                             QString::fromStdString(expected[done].Command),
                                             QString::fromStdString(expected[done].Answer))));
                ++done;
            }
        }
        QVERIFY(silences >= static_cast<int>(expected.size()) / 100);
        // Nothing completes twice.
        for (std::optional<TLinkMessage> message; (message = sink.Next(config.Timing.ReadTimeout * 2));)
            QVERIFY(message->Msg != WM_REQUESTDONE);
        QVERIFY(trace);
    }
};

QTEST_GUILESS_MAIN(TstSoak)
#include "tst_Soak.moc"
