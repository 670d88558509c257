#include "CtlBench.h"

#include "tests/support/SimProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr double SecondGetLimitSeconds = 1.0;
constexpr int RunWaitMs = 60000;
const QString FactoryRate = QStringLiteral("9600");

// The wall time of one vexactl run that printed the key, in seconds; a negative number, with what it
// said, when it failed.
double TimedGet(const QString& device, const QString& cacheFolder, QString& failure)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(VEXACTL), {"--device", device, "get", "port1.msn"});
    const bool done = process.waitForFinished(RunWaitMs) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0 && process.readAllStandardOutput().startsWith("port1.msn ");
    if (!done)
        failure = QString::fromLocal8Bit(process.readAllStandardError()).simplified();
    return done ? static_cast<double>(clock.nsecsElapsed()) / 1e9 : -1;
}

} // namespace

std::vector<TBenchRow> CtlBench(const TBenchOptions&)
{
    const QString first = QStringLiteral("6 vexactl get of one key at 9600 bit/s, first run (rate search)");
    const QString second =
        QStringLiteral("6 vexactl get of one key at 9600 bit/s, second run (rate remembered)");
    QTemporaryDir cache;
    TSimProcess sim;
    // Paced as a real line at the factory rate, with the device's own thinking time.
    if (!cache.isValid() || !sim.Start({"--rate", FactoryRate, "--pace", "--calls-per-minute", "0"}))
        return {Unmeasured(first + QStringLiteral(", second"),
                           QStringLiteral("failed: the device did not start"))};
    QString failure;
    const double searched = TimedGet(sim.Path(), cache.path(), failure);
    const double remembered = TimedGet(sim.Path(), cache.path(), failure);
    if (searched < 0 || remembered < 0)
        return {Unmeasured(first + QStringLiteral(", second"), QStringLiteral("failed: ") + failure)};
    TBenchRow searchRow;
    searchRow.What = first;
    searchRow.Measured = QStringLiteral("%1 s").arg(searched, 0, 'f', 2);
    searchRow.Limit = QStringLiteral("none");
    searchRow.Met = true;
    TBenchRow rememberedRow;
    rememberedRow.What = second;
    rememberedRow.Measured = QStringLiteral("%1 s").arg(remembered, 0, 'f', 2);
    rememberedRow.Limit = QStringLiteral("%1 s").arg(SecondGetLimitSeconds, 0, 'f', 1);
    rememberedRow.Ratio = remembered / SecondGetLimitSeconds;
    rememberedRow.Met = remembered <= SecondGetLimitSeconds;
    return {searchRow, rememberedRow};
}
