#include "CtlBench.h"

#include "tests/support/SimProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace vexa {

namespace {

constexpr double SecondGetLimitSeconds = 1.0;
// A restore that finds everything equal read the device twice (10.9 s): once for its safety backup,
// once to compare. It compares with the safety backup's reads now, which is about half.
constexpr double NoOpRestoreLimitSeconds = 7.0;
constexpr int RunWaitMs = 60000;
const QString FactoryRate = QStringLiteral("9600");

// The wall time of one vexactl run whose output began as expected, in seconds; a negative number, with
// what it said, when it failed. Its remembered rates and safety backups stay in folder.
double TimedRun(const QStringList& args, const QString& folder, const QByteArray& expected, QString& failure)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(VEXACTL), args);
    const bool done = process.waitForFinished(RunWaitMs) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0 && process.readAllStandardOutput().startsWith(expected);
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
    const QStringList get{"--device", sim.Path(), "get", "port1.msn"};
    const double searched = TimedRun(get, cache.path(), "port1.msn ", failure);
    const double remembered = TimedRun(get, cache.path(), "port1.msn ", failure);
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

    const QString restoreWhat = QStringLiteral(
        "6 vexactl restore at 9600 bit/s finding every setting equal (safety backup included)");
    const QString file = cache.filePath(QStringLiteral("equal.json"));
    if (TimedRun({"--device", sim.Path(), "backup", "--with-code-word", file}, cache.path(), "", failure) < 0)
        return {searchRow, rememberedRow, Unmeasured(restoreWhat, QStringLiteral("failed: ") + failure)};
    const double restore =
        TimedRun({"--device", sim.Path(), "restore", file}, cache.path(), "safety backup: ", failure);
    if (restore < 0)
        return {searchRow, rememberedRow, Unmeasured(restoreWhat, QStringLiteral("failed: ") + failure)};
    TBenchRow restoreRow;
    restoreRow.What = restoreWhat;
    restoreRow.Measured = QStringLiteral("%1 s").arg(restore, 0, 'f', 2);
    restoreRow.Limit = QStringLiteral("%1 s").arg(NoOpRestoreLimitSeconds, 0, 'f', 1);
    restoreRow.Ratio = restore / NoOpRestoreLimitSeconds;
    restoreRow.Met = restore <= NoOpRestoreLimitSeconds;
    return {searchRow, rememberedRow, restoreRow};
}

} // namespace vexa
