/*
 * Runs three vexa processes, each on its own simulated device, to measure idle CPU and peak
 * memory. The first is waited for until WaitFilled succeeds with commandsAtFilled; the other two
 * lose their device after half that count, one with Qt boxes and one with console boxes. Once all
 * are ready, each process's CPU time is read, the bench waits out the idle stretch, and each
 * difference becomes a row; the filled window's peak resident set becomes the last row.
 */
#include "ProcessBench.h"

#include "ProcessMemory.h"
#include "tests/support/VexaRun.h"

#include <QFile>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace vexa {

using namespace std::chrono_literals;

namespace {

constexpr double IdleCpuLimitSeconds = 0.1;
constexpr double RssLimitMiB = 48;
// The smoke run waits 2 s instead of 60 s against the same CPU limit.
constexpr std::chrono::seconds IdleStretch(60);
constexpr std::chrono::seconds SmokeIdleStretch(2);
// CPU time (user and system) the process has used so far, in seconds.
double CpuSeconds(qint64 pid)
{
    // Reads the Linux per-process stat file; returns -1 when it cannot be opened or has too few
    // fields.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which sits in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the split, index 0 is the state field, so user and system time (stat fields 14 and 15)
    // land at 11 and 12.
    constexpr int UserTime = 11;
    constexpr int SystemTime = 12;
    if (fields.size() <= SystemTime)
        return -1;
    // Clock ticks to seconds: 250 ticks at 100 ticks a second give 2.5 s.
    return static_cast<double>(fields[UserTime].toLongLong() + fields[SystemTime].toLongLong()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct TIdleCase
{
    QString What;
    std::unique_ptr<TVexaRun> Run;
    // Read just before the idle stretch; IdleRow subtracts it.
    double CpuBefore = 0;
};

TBenchRow IdleRow(const TIdleCase& idle, std::chrono::seconds stretch)
{
    // A stat file that is gone gives -1, which makes the difference negative unless the first read
    // failed too; Running also catches an ended process.
    const double used = CpuSeconds(idle.Run->Pid()) - idle.CpuBefore;
    if (!idle.Run->Running() || used < 0)
        return Unmeasured(idle.What, QStringLiteral("failed: vexa ended"));
    TBenchRow row;
    row.What = idle.What;
    row.Measured = QStringLiteral("%1 s CPU in %2 s").arg(used, 0, 'f', 2).arg(stretch.count());
    row.Limit = QStringLiteral("%1 s").arg(IdleCpuLimitSeconds);
    row.Ratio = used / IdleCpuLimitSeconds;
    // Strictly below the limit: exactly 0.1 s is not met.
    row.Met = used < IdleCpuLimitSeconds;
    return row;
}

} // namespace

std::vector<TBenchRow> ProcessBench(const TBenchOptions& options, int commandsAtFilled)
{
    const std::chrono::seconds stretch = options.Smoke ? SmokeIdleStretch : IdleStretch;
    const QString rssWhat = QStringLiteral("4 peak resident set, window filled");
    std::vector<TIdleCase> cases;
    cases.push_back(
        {QStringLiteral("2 idle CPU, window filled, refresh manuell"), std::make_unique<TVexaRun>()});
    cases.push_back(
        {QStringLiteral("2 idle CPU, line dead, silence box unanswered"), std::make_unique<TVexaRun>()});
    cases.push_back({QStringLiteral("2 idle CPU, line dead, every silence answered Retry"),
                     std::make_unique<TVexaRun>()});
    TVexaRun& filled = *cases[0].Run;
    const auto start = [](TVexaRun& run, TVexaRun::TBoxes boxes) {
        return run.StartDevice() && run.StartVexa(boxes, {run.DevicePath()});
    };
    // A non-positive count never starts anything; the starts run in order and stop at the first
    // failure, and one unmeasured row then stands for all cases.
    if (commandsAtFilled <= 0 || !start(filled, TVexaRun::TBoxes::Console) ||
        !start(*cases[1].Run, TVexaRun::TBoxes::Qt) || !start(*cases[2].Run, TVexaRun::TBoxes::Console))
        return {Unmeasured(QStringLiteral("2, 4 vexa processes"),
                           QStringLiteral("failed: vexa or the device did not start"))};
    // Both dead lines die in the middle of the start-up batch, with requests still queued.
    const bool ready = filled.WaitFilled(commandsAtFilled) &&
                       cases[1].Run->KillDeviceAfter(commandsAtFilled / 2) &&
                       cases[2].Run->KillDeviceAfter(commandsAtFilled / 2);
    if (!ready)
        return {Unmeasured(QStringLiteral("2, 4 vexa processes"),
                           QStringLiteral("failed: the window was not filled"))};
    // The peak is read once the window is filled, before the idle stretch.
    const double rss = PeakResidentMiB(QString::number(filled.Pid()));
    for (TIdleCase& idle : cases)
        idle.CpuBefore = CpuSeconds(idle.Run->Pid());
    // qWait keeps this process's own event loop running while the three processes sit idle.
    QTest::qWait(static_cast<int>(std::chrono::milliseconds(stretch).count()));

    std::vector<TBenchRow> rows;
    for (const TIdleCase& idle : cases)
        rows.push_back(IdleRow(idle, stretch));
    TBenchRow memory;
    memory.What = rssWhat;
    memory.Measured = QStringLiteral("%1 MiB").arg(rss, 0, 'f', 1);
    memory.Limit = QStringLiteral("%1 MiB").arg(RssLimitMiB);
    memory.Ratio = rss / RssLimitMiB;
    // A zero or negative reading is not met, although it is under the limit.
    memory.Met = rss > 0 && rss <= RssLimitMiB;
    rows.push_back(memory);
    return rows;
}

} // namespace vexa
