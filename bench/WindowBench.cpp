#include "WindowBench.h"

#include "EventClock.h"
#include "tests/support/LiveWindow.h"
#include "tests/support/Ser2netProcess.h"
#include "tests/support/SimLog.h"

#include <QPushButton>

namespace vexa {

using namespace std::chrono_literals;

namespace {

using Seconds = std::chrono::duration<double>;

constexpr uint32_t BenchRate = 230400;
constexpr double BitsPerByte = 10;
constexpr double StartupRatioLimit = 1.10;
constexpr double RemoteStartupLimit = 1.15;
constexpr double LatenessLimitMs = 50;
constexpr int BurstSize = 200;
constexpr int SmokeBurstSize = 20;

// The device at the benchmark's rate, taking every byte's line time, with no thinking time of its own:
// what is left is the protocol's waits and the program's overhead.
const QStringList PacedDevice = {"--rate", QString::number(BenchRate), "--pace", "--think-ms", "0"};

// What the protocol forces between the window's showing and its last start-up answer: the look for a
// waiting loader at its rate (when the link made it), the rate search's one step at the device's rate,
// the pause before every request, and the line time of every byte. A pseudo-terminal hands the
// program's own bytes over at once, and only the simulator's replies take their line time, so only
// those count.
Seconds StartupFloor(const TLinkTiming& timing, bool loaderCheck, int requests, const TLineTraffic& traffic)
{
    const auto bytes = static_cast<double>(traffic.BytesSent);
    const Seconds check = loaderCheck ? Seconds(2 * timing.RateSettle + timing.LoaderAnswerDelay) : Seconds{};
    return check + timing.RateSettle + 2 * timing.SearchWait(BenchRate) + requests * timing.RequestDelay +
           Seconds(bytes * BitsPerByte / BenchRate);
}

QString InSeconds(Seconds seconds)
{
    return QStringLiteral("%1 s").arg(seconds.count(), 0, 'f', 3);
}

TBenchRow LatenessRow(const QString& what, const TLatenessProbe& probe)
{
    TBenchRow row;
    row.What = what;
    const double p99 = probe.Percentile99();
    row.Measured = QStringLiteral("p99 %1 ms (%2 ticks)").arg(p99, 0, 'f', 1).arg(probe.Samples());
    row.Limit = QStringLiteral("%1 ms").arg(LatenessLimitMs);
    row.Ratio = p99 / LatenessLimitMs;
    row.Met = p99 < LatenessLimitMs;
    return row;
}

QList<QPushButton*> SumButtons(const TLive& live)
{
    QList<QPushButton*> buttons;
    for (QPushButton* button : live.Window->findChildren<QPushButton*>())
        if (button->property("handlers").toString() == QStringLiteral("S"))
            buttons << button;
    return buttons;
}

} // namespace

std::vector<TBenchRow> StartupBench(const TBenchOptions&, int& commandsAtFilled)
{
    const QString what = QStringLiteral("1 start-up to a filled window (230400 bit/s, paced)");
    const TLinkTiming timing;
    TEventClock clock;
    TLive live;
    live.SetTiming(timing);
    if (!live.Start(PacedDevice) || !live.WaitFilled())
        return {Unmeasured(what, QStringLiteral("failed: the window was not filled"))};
    const TLineTraffic traffic = ReadSimLog(live.LogPath());
    commandsAtFilled = traffic.CommandLines;
    const Seconds measured = clock.LastAnswer() - clock.Shown();
    // The look for a waiting loader switches to the loader's rate before the search begins.
    const bool loaderCheck = clock.Rates().size() > 1 && clock.Rates().front() != BenchRate;
    const Seconds floor = StartupFloor(timing, loaderCheck, clock.Answers(), traffic);

    TBenchRow row;
    row.What = what;
    row.Measured = QStringLiteral("%1 (%2 requests, %3 bytes from the device)")
                       .arg(InSeconds(measured))
                       .arg(clock.Answers())
                       .arg(traffic.BytesSent);
    row.Limit = QStringLiteral("floor %1 × %2").arg(InSeconds(floor)).arg(StartupRatioLimit);
    row.Ratio = measured / floor;
    row.Met = row.Ratio <= StartupRatioLimit;
    return {row};
}

// From the window's showing to its last start-up answer, the device reached through server if given.
std::optional<Seconds> FillTime(TSer2netProcess* server)
{
    TEventClock clock;
    TLive live;
    live.SetTiming(TLinkTiming{});
    if (server)
        live.Front = [server](const QString& terminal) {
            return server->Start(terminal) ? server->Url() : QString();
        };
    if (!live.Start(PacedDevice) || !live.WaitFilled())
        return std::nullopt;
    return clock.LastAnswer() - clock.Shown();
}

std::vector<TBenchRow> RemoteStartupBench(const TBenchOptions&)
{
    const QString what =
        QStringLiteral("1 start-up fill over RFC 2217 (ser2net) against local (230400 bit/s)");
    TSer2netProcess server;
    const std::optional<Seconds> local = FillTime(nullptr);
    const std::optional<Seconds> remote = FillTime(&server);
    if (!local || !remote)
        return {Unmeasured(what, QStringLiteral("failed: the window was not filled"))};
    TBenchRow row;
    row.What = what;
    row.Measured = QStringLiteral("%1 against %2").arg(InSeconds(*remote), InSeconds(*local));
    row.Limit = QStringLiteral("local × %1").arg(RemoteStartupLimit);
    row.Ratio = *remote / *local;
    row.Met = row.Ratio <= RemoteStartupLimit;
    return {row};
}

std::vector<TBenchRow> ResponsivenessBench(const TBenchOptions& options, int commandsAtFilled)
{
    const QString burstWhat = QStringLiteral("3 event-loop lateness, burst of %1 requests")
                                  .arg(options.Smoke ? SmokeBurstSize : BurstSize);
    const QString silenceWhat = QStringLiteral("3 event-loop lateness, silence of the device");
    const int burst = options.Smoke ? SmokeBurstSize : BurstSize;
    TLinkTiming timing;
    if (options.Smoke)
        timing.ReadTimeout = 1s;
    // The device stays silent on the first command after the burst.
    const int silentOn = commandsAtFilled + burst + 1;
    TEventClock clock;
    TLive live;
    live.SetTiming(timing);
    if (commandsAtFilled <= 0 ||
        !live.Start(PacedDevice + QStringList{"--fault-silent-on", QString::number(silentOn)}) ||
        !live.WaitFilled())
        return {Unmeasured(burstWhat, QStringLiteral("failed: the window was not filled")),
                Unmeasured(silenceWhat, QStringLiteral("not measured"))};
    const QList<QPushButton*> sums = SumButtons(live);
    const int perClick = static_cast<int>(sums.size());
    const int first = clock.Answers();
    const auto answered = [&](int count) {
        return QTest::qWaitFor([&] { return clock.Answers() >= count; }, 120000);
    };

    TLatenessProbe probe;
    probe.Start();
    for (int queued = 0; queued < burst; queued += perClick)
        sums.front()->click();
    const int afterBurst = first + (burst + perClick - 1) / perClick * perClick;
    const bool burstDone = answered(afterBurst);
    probe.Stop();
    std::vector<TBenchRow> rows = {burstDone
                                       ? LatenessRow(burstWhat, probe)
                                       : Unmeasured(burstWhat, QStringLiteral("failed: answers missing"))};

    live.Dialogs.QueueAnswer(TButton::Retry);
    probe.Start();
    sums.front()->click();
    const bool asked = QTest::qWaitFor([&] { return !live.Dialogs.Asked().isEmpty(); },
                                       static_cast<int>((timing.ReadTimeout + 10s) / 1ms));
    probe.Stop();
    const bool silenceDone = asked && answered(afterBurst + perClick);
    rows.push_back(silenceDone
                       ? LatenessRow(silenceWhat, probe)
                       : Unmeasured(silenceWhat, QStringLiteral("failed: no silence, or answers missing")));
    return rows;
}

} // namespace vexa
