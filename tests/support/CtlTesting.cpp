/*
 * Helpers for tests that run vexactl against the simulator and read back what it printed and
 * stored. InProcess calls RunCtl with string-backed streams and short timings, while Program and
 * Finished start the real executable; both fill the same TRun with exit code and output.
 * KeyValues, Rows and KeysWith parse a TRun's output as a table or as JSON, and Values reads a
 * backup file. The fixture constructor points the XDG folders at its temporary folder and copies
 * the program there, so Vexactl returns that copy afterwards. DeviceState and DeviceValue read the
 * state path that StartSim sets, so StartSim comes first.
 */
#include "tests/support/CtlTesting.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

namespace vexa {

using namespace std::chrono_literals;

// Starts from the default TCtlTiming and shortens only the link waits and DisplaySettle; every
// field not assigned here keeps its default.
TCtlTiming ShortTiming()
{
    TCtlTiming timing;
    timing.Link.ReadTimeout = 3s; // only the broken-off restore waits it out
    timing.Link.RequestDelay = 1ms;
    timing.Link.LoaderAnswerDelay = 10ms;
    timing.Link.RestartStep = 10ms; // 25 s of restart in 1 s; the simulator restarts in less
    timing.Link.SearchBitBudget = 2400;
    timing.Link.SearchExtra = 30ms;
    timing.DisplaySettle = 100ms; // the simulator settles its display pair in 20 ms
    return timing;                // RateSettle stays: the simulator takes a new rate 50 ms after its OK
}

QString KeyValues(const TRun& run)
{
    QString lines;
    // The first whitespace-free token is the key, the second token is skipped, and the rest is the
    // value: "P1   ok   42 kB" gives "P1=42 kB\n". A line that starts with a space does not match
    // and is dropped.
    static const QRegularExpression row(QStringLiteral("^(\\S+) +\\S+ +(.*)$"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(run.Out); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        lines += match.captured(1) + u'=' + match.captured(2) + u'\n';
    }
    return lines;
}

QJsonArray Rows(const TRun& run)
{
    // Output that is not JSON, or has no "values" array, gives an empty array, because Qt then
    // yields an empty object and an undefined value.
    return QJsonDocument::fromJson(run.Out.toUtf8()).object().value("values").toArray();
}

QStringList KeysWith(const TRun& run, const QString& outcome)
{
    QStringList keys;
    for (const QJsonValue row : Rows(run))
        if (row.toObject().value("outcome").toString() == outcome)
            keys.append(row.toObject().value("key").toString());
    return keys;
}

TRun InProcess(const QStringList& args, const TCtlDefaults& defaults, const TCtlTiming& timing)
{
    TRun run;
    QTextStream out(&run.Out);
    QTextStream err(&run.Err);
    // The streams write into run.Out and run.Err directly.
    run.Exit = RunCtl(args, defaults, out, err, false, timing);
    // QTextStream buffers its writes, so without these flushes the returned strings could miss the
    // last output.
    out.flush();
    err.flush();
    return run;
}

TRun Finished(QProcess& process)
{
    process.waitForFinished(120000);
    // A crash, or any exit that is not normal, reports -1 instead of the meaningless exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

namespace {
// Starts as the build's program path; the fixture constructor replaces it with its own copy when
// the copy succeeds.
QString g_Vexactl = QStringLiteral(VEXACTL);
}

QString Vexactl()
{
    return g_Vexactl;
}

TRun Program(const QStringList& args, const QString& folder)
{
    QProcess process;
    // An empty folder keeps the test process's own working directory.
    process.setWorkingDirectory(folder);
    process.start(Vexactl(), args);
    return Finished(process);
}

QByteArray Q(const char* text)
{
    // Every single quote becomes a double quote, so Q("{'a': 1}") gives {"a": 1}; text written
    // this way cannot contain an apostrophe.
    return QByteArray(text).replace('\'', '"');
}

QJsonObject Values(const QString& backupPath)
{
    QFile file(backupPath);
    file.open(QIODevice::ReadOnly);
    // A missing or unreadable file reads as empty data, which gives an empty object.
    return QJsonDocument::fromJson(file.readAll()).object().value("values").toObject();
}

TCtlSimFixture::TCtlSimFixture()
{
    // The remembered rates and the safety backups of this run only, for the program and in process alike.
    qputenv("XDG_CACHE_HOME", Path("cache").toLocal8Bit());
    qputenv("XDG_DATA_HOME", Path("data").toLocal8Bit());
    // No device from the developer's shell or settings: vexactl runs from this folder, where vexa's
    // settings file is this folder's vexa.INI, and the configuration folder is this folder's too.
    qunsetenv("VEXA_DEVICE");
    qputenv("XDG_CONFIG_HOME", Path("config").toLocal8Bit());
    // QFile::copy fails when the target already exists or the source is missing; g_Vexactl then
    // keeps the build path.
    if (QFile::copy(QStringLiteral(VEXACTL), Path("vexactl")))
        g_Vexactl = Path("vexactl");
}

void TCtlSimFixture::StartSim(const QStringList& faults)
{
    QFile::remove(Path("sim.log"));
    // The faults are appended after these arguments, so the simulator reads them last.
    QStringList args = {"--rate",       "230400",       "--calls-per-minute", "0",
                        "--restart-ms", "300",          "--lcd-settle-ms",    "20",
                        "--log",        Path("sim.log")};
    // A test that names its own state file keeps that file as prepared, for example a waiting
    // loader. With faults {"--state", "s.json"}, m_StatePath is "s.json" and no second --state is
    // added. Otherwise state.json is deleted first, so each start begins with an empty memory.
    const qsizetype state = faults.indexOf(QStringLiteral("--state"));
    m_StatePath = state >= 0 ? faults.value(state + 1) : Path("state.json");
    if (state < 0) {
        QFile::remove(m_StatePath);
        args << "--state" << m_StatePath;
    }
    // On failure, QVERIFY marks the test failed and returns from StartSim.
    QVERIFY(m_Sim.Start(args + faults));
}

QJsonObject TCtlSimFixture::DeviceState() const
{
    QFile file(m_StatePath);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString TCtlSimFixture::DeviceValue(const char* code) const
{
    // A code the state does not hold gives an empty string.
    return DeviceState().value("values").toObject().value(QLatin1String(code)).toString();
}

QString TCtlSimFixture::Log() const
{
    QFile log(Path("sim.log"));
    log.open(QIODevice::ReadOnly);
    // Latin-1 maps every byte to a character, so no log byte can fail to decode.
    return QString::fromLatin1(log.readAll());
}

QStringList TCtlSimFixture::Writes() const
{
    QStringList writes;
    // Because the operand may contain no "?", reads are left out: `< AT&HP"P1=5"` gives "P1=5",
    // while `< AT&HP"P1?"` does not match at all.
    static const QRegularExpression received(QStringLiteral("< AT&HP\"([^\"?]*)\""));
    for (auto it = received.globalMatch(Log()); it.hasNext();)
        writes.append(it.next().captured(1));
    return writes;
}

qsizetype TCtlSimFixture::LinesReceived() const
{
    // "<" at the simulator's rate, "?" at another.
    static const QRegularExpression received(QStringLiteral("^ *\\d+ [<?] "),
                                             QRegularExpression::MultilineOption);
    // Counts log lines of the form "  12 < ..." or "  12 ? ...": optional spaces, a number, then
    // the direction mark.
    return Log().count(received);
}

bool TCtlSimFixture::Received(const QString& command) const
{
    // A substring test, so "AT" also counts when only "AT&F" was received.
    return Log().contains(QStringLiteral(" < ") + command);
}

QString TCtlSimFixture::WriteFile(const char* name, const QByteArray& bytes) const
{
    QFile file(Path(name));
    // Truncate replaces whatever an earlier call wrote; the return value is the full path.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return file.fileName();
}

} // namespace vexa
