#pragma once
// What every vexactl command gets: its options, its output and the way to the device.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

#include "LinkTiming.h"

class TCtlLink;

// The documented exit codes.
enum TExitCode : int
{
    ExitDone = 0,
    ExitUsage = 1,
    ExitPortUnusable = 2,
    ExitNotFound = 3, // also: the device stopped answering part way
    ExitRefused = 4,
    ExitBadFile = 5,
};

// Text for people on standard output, or one JSON document; errors and progress on standard error.
class TCtlOutput
{
public:
    TCtlOutput(QTextStream& out, QTextStream& err, bool json, bool progressBar);
    bool Json() const { return m_Json; }
    void Line(const QString& text);
    void Error(const QString& text);
    void Document(const QJsonValue& value);
    // A bar redrawn in place on a terminal; elsewhere a line at each tenth.
    void Progress(const QString& phase, int percent);

private:
    QTextStream& m_Out;
    QTextStream& m_Err;
    bool m_Json;
    bool m_ProgressBar;
    QString m_Phase;
    int m_Shown = -1;
};

struct TCtlOptions
{
    QString Device;
    bool Trace = false;
    TLinkTiming Timing;
};

class TCtlContext
{
public:
    TCtlContext(const TCtlOptions& options, TCtlOutput& output, const QString& command)
        : m_Options(options), m_Output(output), m_Command(command)
    {
    }
    TCtlOutput& Out() { return m_Output; }
    const TCtlOptions& Options() const { return m_Options; }

    // Says what is wrong with the arguments (an unknown option, or their number) and gives ExitUsage.
    int UsageError(const QString& strayOption);
    // The port and the device's identification, as backups and --json output carry them.
    QJsonObject DeviceJson(const TCtlLink& link) const;

    // Opens the device and waits until it answers; on failure says why and gives the exit code.
    std::unique_ptr<TCtlLink> Connect(int& exitCode, const std::string& firmwareFile = {});
    // The exit code and message for a link that stopped answering part way.
    int LinkLost();

private:
    const TCtlOptions& m_Options;
    TCtlOutput& m_Output;
    QString m_Command;
};

// Takes a flag out of the arguments; true when it was there.
bool TakeFlag(QStringList& args, const QString& flag);
// Takes "--name VALUE" or "--name=VALUE" out of the arguments.
std::optional<QString> TakeValue(QStringList& args, const QString& name, bool& missing);
// The first argument that looks like an option, for the usage error; empty when there is none.
QString StrayOption(const QStringList& args);
