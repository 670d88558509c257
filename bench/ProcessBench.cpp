#include "ProcessBench.h"

#include "SimLog.h"
#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr double IdleCpuLimitSeconds = 0.1;
constexpr double RssLimitMiB = 48;
constexpr std::chrono::seconds IdleStretch(60);
constexpr std::chrono::seconds SmokeIdleStretch(2);
constexpr std::chrono::milliseconds Quiet(1500); // no byte on the line this long: the batch is over

// CPU time (user and system) the process has used so far, in seconds.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which sits in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int UserTime = 11;
    constexpr int SystemTime = 12;
    if (fields.size() <= SystemTime)
        return -1;
    return static_cast<double>(fields[UserTime].toLongLong() + fields[SystemTime].toLongLong()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The peak resident set of the process, in MiB.
double PeakRssMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

// vexa on its own quorvan-sim, from a copy in a folder of its own so that no settings file of the
// build tree changes what it does (refresh "manuell" is the default).
class TVexaRun
{
public:
    enum class TBoxes
    {
        Console, // every box answered at once on standard error: Retry for the silence box
        Qt       // a real box, offscreen: nobody ever answers it
    };

    ~TVexaRun()
    {
        if (m_Vexa.state() != QProcess::NotRunning) {
            m_Vexa.kill();
            m_Vexa.waitForFinished(5000);
        }
    }

    bool Start(TBoxes boxes)
    {
        const QString program = m_Dir.filePath(QStringLiteral("vexa"));
        if (!m_Dir.isValid() || !QFile::copy(QStringLiteral(VEXA_PROGRAM), program))
            return false;
        if (!m_Sim.Start({"--rate", "230400", "--calls-per-minute", "0", "--log", LogPath()}))
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (boxes == TBoxes::Console)
            environment.insert(QStringLiteral("VEXA_CONSOLE_DIALOGS"), QStringLiteral("1"));
        else
            environment.remove(QStringLiteral("VEXA_CONSOLE_DIALOGS"));
        m_Vexa.setProcessEnvironment(environment);
        m_Vexa.setWorkingDirectory(m_Dir.path());
        m_Vexa.setProcessChannelMode(QProcess::ForwardedChannels);
        m_Vexa.start(program, {m_Sim.Path()});
        return m_Vexa.waitForStarted(5000);
    }

    int Commands() const { return ReadSimLog(LogPath()).CommandLines; }

    // Waits until the device has seen `commands` command lines and the line has then been quiet.
    bool WaitFilled(int commands)
    {
        qint64 size = -1;
        auto quietSince = std::chrono::steady_clock::now();
        return QTest::qWaitFor(
            [&] {
                const qint64 now = QFileInfo(LogPath()).size();
                if (now != size) {
                    size = now;
                    quietSince = std::chrono::steady_clock::now();
                }
                return Commands() >= commands && std::chrono::steady_clock::now() - quietSince > Quiet;
            },
            60000);
    }

    // The device goes away for good in the middle of the start-up batch.
    bool KillDeviceAfter(int commands)
    {
        if (!QTest::qWaitFor([&] { return Commands() >= commands; }, 60000))
            return false;
        ::kill(static_cast<pid_t>(m_Sim.Pid()), SIGKILL);
        return true;
    }

    bool Running() const { return m_Vexa.state() == QProcess::Running; }
    qint64 Pid() const { return m_Vexa.processId(); }

private:
    QString LogPath() const { return m_Dir.filePath(QStringLiteral("sim.log")); }

    QTemporaryDir m_Dir;
    TSimProcess m_Sim;
    QProcess m_Vexa;
};

struct TIdleCase
{
    QString What;
    std::unique_ptr<TVexaRun> Run;
    double CpuBefore = 0;
};

TBenchRow IdleRow(const TIdleCase& idle, std::chrono::seconds stretch)
{
    const double used = CpuSeconds(idle.Run->Pid()) - idle.CpuBefore;
    if (!idle.Run->Running() || used < 0)
        return Unmeasured(idle.What, QStringLiteral("failed: vexa ended"));
    TBenchRow row;
    row.What = idle.What;
    row.Measured = QStringLiteral("%1 s CPU in %2 s").arg(used, 0, 'f', 2).arg(stretch.count());
    row.Limit = QStringLiteral("%1 s").arg(IdleCpuLimitSeconds);
    row.Ratio = used / IdleCpuLimitSeconds;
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
    if (commandsAtFilled <= 0 || !filled.Start(TVexaRun::TBoxes::Console) ||
        !cases[1].Run->Start(TVexaRun::TBoxes::Qt) || !cases[2].Run->Start(TVexaRun::TBoxes::Console))
        return {Unmeasured(QStringLiteral("2, 4 vexa processes"),
                           QStringLiteral("failed: vexa or the device did not start"))};
    // Both dead lines die in the middle of the start-up batch, with requests still queued.
    const bool ready = filled.WaitFilled(commandsAtFilled) &&
                       cases[1].Run->KillDeviceAfter(commandsAtFilled / 2) &&
                       cases[2].Run->KillDeviceAfter(commandsAtFilled / 2);
    if (!ready)
        return {Unmeasured(QStringLiteral("2, 4 vexa processes"),
                           QStringLiteral("failed: the window was not filled"))};
    const double rss = PeakRssMiB(filled.Pid());
    for (TIdleCase& idle : cases)
        idle.CpuBefore = CpuSeconds(idle.Run->Pid());
    QTest::qWait(static_cast<int>(std::chrono::milliseconds(stretch).count()));

    std::vector<TBenchRow> rows;
    for (const TIdleCase& idle : cases)
        rows.push_back(IdleRow(idle, stretch));
    TBenchRow memory;
    memory.What = rssWhat;
    memory.Measured = QStringLiteral("%1 MiB").arg(rss, 0, 'f', 1);
    memory.Limit = QStringLiteral("%1 MiB").arg(RssLimitMiB);
    memory.Ratio = rss / RssLimitMiB;
    memory.Met = rss > 0 && rss <= RssLimitMiB;
    rows.push_back(memory);
    return rows;
}
