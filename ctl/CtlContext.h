#pragma once
// What every vexactl command gets: its options, its output and the way to the device.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "CtlOutput.h"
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
    ExitStoppedPartWay = 6, // stopped part way: run the same command again to finish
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
    // prepare: called before the device is searched.
    std::unique_ptr<TCtlLink> Connect(int& exitCode, const std::function<void(TCtlLink&)>& prepare = {});
    // The exit code and message for a link that stopped answering part way.
    int LinkLost();

private:
    const TCtlOptions& m_Options;
    TCtlOutput& m_Output;
    QString m_Command;
};
