// The device's line dies in the middle of a request (the simulator is killed): the worker waits out
// each silence without using the processor, and once the device is back on the same path a Retry
// carries on where the link stopped, with no request lost or doubled.
#include "tests/support/SimProcess.h"
#include "tests/support/SoakLink.h"
#include "tests/support/TestLink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <ctime>

using namespace vexa;

using namespace std::chrono_literals;

namespace {

constexpr int Requests = 40;
constexpr std::size_t DoneBeforeDeath = 10;
constexpr int DeadSilences = 3;
constexpr int SlowSilences = 10;

std::chrono::duration<double> ProcessCpu()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

class TstDeadLine : public QObject
{
    Q_OBJECT

private slots:
    void deviceKilledThenBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quorvan"));
        // The answer comes a little after the echo, so the device dies with a request under way.
        const QStringList device = {"--link",
                                    path,
                                    "--state",
                                    dir.filePath(QStringLiteral("state.json")),
                                    "--rate",
                                    "38400",
                                    "--calls-per-minute",
                                    "0",
                                    "--fault-answer-delay-ms",
                                    "50"};
        auto sim = std::make_unique<TSimProcess>();
        QVERIFY(sim->Start(device));

        std::atomic<bool> trace = false;
        TSoakSink sink;
        const TLinkConfig config = TestLinkConfig(path.toStdString(), trace, SimTiming());
        auto link = TVexaComm::Create(config, sink);
        QVERIFY(link);
        const std::vector<TExpected> expected = QueueRounds(*link, Requests);
        link->Resume();

        std::size_t done = 0;
        std::string why;
        // Takes messages up to the next `msg`. While requests are to be answered, a silence is answered
        // Retry as a user would (a loaded machine, the device still starting), a few in a row at most.
        const auto take = [&]<class TMsg>() {
            for (int silences = 0;;) {
                std::optional<TLinkMessage> message = sink.Next(10s);
                if (!message)
                    return false;
                const auto* error = std::get_if<TLinkErrorMsg>(&*message);
                const bool silence = error && error->Error != TLinkError::NotFound;
                if (std::is_same_v<TMsg, TRequestDoneMsg> && silence && ++silences <= SlowSilences) {
                    link->SetIgnoreChosen(false);
                    link->Continue();
                    continue;
                }
                if (const auto* answered = std::get_if<TRequestDoneMsg>(&*message)) {
                    if (done >= expected.size() || !Matches(*answered->Request, expected[done], done, why))
                        return false;
                    ++done;
                }
                if (std::holds_alternative<TMsg>(*message))
                    return !error || silence;
            }
        };
        const auto takeAnswer = [&] { return take.template operator()<TRequestDoneMsg>(); };
        const auto takeSilence = [&] { return take.template operator()<TLinkErrorMsg>(); };
        while (done < DoneBeforeDeath)
            QVERIFY2(takeAnswer(), why.c_str());
        QVERIFY(sim->Signal(SIGKILL));
        sim.reset();
        // Its name goes with it, as a pulled adapter's: a Retry that opened it could meet another
        // test's terminal, as the number of a closed pseudo-terminal is soon given again.
        QVERIFY(QFile::remove(path));

        // Silence after silence on a dead line, each answered Retry: the worker sleeps through them.
        QVERIFY2(takeSilence(), why.c_str());
        const auto wallBefore = std::chrono::steady_clock::now();
        const auto cpuBefore = ProcessCpu();
        for (int i = 0; i < DeadSilences; ++i) {
            link->SetIgnoreChosen(false);
            link->Continue();
            QVERIFY2(takeSilence(), why.c_str());
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        QVERIFY2(ProcessCpu() - cpuBefore < wall / 2, "the worker spins on a dead line");
        const std::size_t doneWhileDead = done;
        QCOMPARE(doneWhileDead, DoneBeforeDeath);

        // The device is back on the same path: Retry opens it again and the queue is served on.
        sim = std::make_unique<TSimProcess>();
        QVERIFY(sim->Start(device));
        link->SetIgnoreChosen(false);
        link->Continue();
        while (done < expected.size())
            QVERIFY2(takeAnswer(), why.c_str());
        for (std::optional<TLinkMessage> message; (message = sink.Next(config.Timing.ReadTimeout * 2));)
            QVERIFY(!std::holds_alternative<TRequestDoneMsg>(*message));
    }
};

QTEST_GUILESS_MAIN(TstDeadLine)
#include "tst_DeadLine.moc"
