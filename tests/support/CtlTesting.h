#pragma once
// Running vexactl against quorvan-sim in the tests: in process with short waits where the device's own
// waits would make a test slow, and the real program where its exit codes and files matter.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ctl/CtlMain.h"
#include "tests/support/SimProcess.h"

class QProcess;

namespace vexa {

struct TRun
{
    int Exit = -1;
    QString Out;
    QString Err;

    QString Said() const { return Out + Err; }
};

TCtlTiming ShortTiming();
// The rows of a table as KEY=VALUE lines.
QString KeyValues(const TRun& run);
// The "values" rows of a --json run.
QJsonArray Rows(const TRun& run);
// The keys of the JSON rows with this outcome.
QStringList KeysWith(const TRun& run, const QString& outcome);
TRun InProcess(const QStringList& args, const TCtlDefaults& defaults = {QStringLiteral("COM99"), {}, {}},
               const TCtlTiming& timing = ShortTiming());
TRun Finished(QProcess& process);
// The vexactl a test runs: the fixture's own copy, whose settings file is the fixture's (none unless a test
// writes one), so a developer's earlier vexa run cannot change what the tests see.
QString Vexactl();
TRun Program(const QStringList& args, const QString& folder = {});
// JSON written with single quotes, so the tests read without escapes.
QByteArray Q(const char* text);
// The "values" of a backup file.
QJsonObject Values(const QString& backupPath);

// A simulator and a folder of files for one test class; the user's cache and data folders are in it.
class TCtlSimFixture
{
protected:
    TCtlSimFixture();

    QString Path(const char* name) const { return m_Dir.filePath(QString::fromLatin1(name)); }
    // Starts the simulator at 230400 bit/s with quick restarts and display settling, logging to sim.log
    // and keeping its memory in state.json unless the faults name another state file.
    void StartSim(const QStringList& faults = {});
    // The parameter writes, switches and deletes the simulator received: operands without "?".
    QStringList Writes() const;
    // Every chunk the simulator received, at its rate or at another.
    qsizetype LinesReceived() const;
    // What the simulator holds, from its own state file: a value by its device code, the charge units.
    QString DeviceValue(const char* code) const;
    QJsonObject DeviceState() const;
    // Whether the simulator received a command line beginning with command.
    bool Received(const QString& command) const;
    QString WriteFile(const char* name, const QByteArray& bytes) const;
    QStringList Device() const { return {"--device", m_Sim.Path()}; }

    QTemporaryDir m_Dir;
    TSimProcess m_Sim;

private:
    QString Log() const;
    QString m_StatePath;
};

} // namespace vexa
