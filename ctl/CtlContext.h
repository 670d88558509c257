#pragma once
// What every vexactl command gets: its options, its output and the way to the device.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "ctl/CtlOutput.h"
#include "ctl/ExitCodes.h"
#include "link/LinkTiming.h"

namespace vexa {

class TCtlLink;

// The waits of vexactl: the link's, and the device's own settling of its display pair.
struct TCtlTiming
{
    TLinkTiming Link;
    std::chrono::milliseconds DisplaySettle{3000};
};

struct TCtlOptions
{
    QString Device;           // empty: none given and none configured
    bool DeviceGiven = false; // --device named it, rather than a default
    QString SettingsFile;     // where a default device would be configured
    QString Currency;         // of the charge sums: vexa\'s, from its settings file
    bool Trace = false;
    uint32_t Rate = 0;            // --rate: the only rate tried; 0 searches, the remembered rate first
    std::chrono::seconds Wait{0}; // --wait: how long a port in use is waited for
    TCtlTiming Timing;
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

    // Says that no device is given or configured and how to set one; gives ExitUsage.
    int NoDevice();
    // Opens the device and waits until it answers; on failure says why and gives the exit code.
    // prepare: called before the device is searched.
    std::unique_ptr<TCtlLink> Connect(int& exitCode, const std::function<void(TCtlLink&)>& prepare = {});
    // The exit code and message for a link that stopped answering part way.
    int LinkLost();
    // Whether a signal asked the command to stop (SIGINT, SIGTERM, SIGHUP): it stops at its next step.
    bool Interrupted() const;
    // Says how far the command got before the signal ("after 3 of 46 settings") and gives ExitStoppedPartWay.
    int StoppedBySignal(const QString& howFar);
    // Waits for the device to settle what a write changed besides the value written.
    void AwaitSettling() const;

    // Keeps the rate the device talks at for the next run.
    void RememberRate(const TCtlLink& link) const;

private:
    std::unique_ptr<TCtlLink> OpenPort(int& exitCode);
    // Whether the trace -D asked for can be written where it would go; warns when not.
    bool TraceWritable();
    // Finds the device on an open link: ExitDone, or the exit code with the reason said.
    int Search(TCtlLink& link);

    const TCtlOptions& m_Options;
    TCtlOutput& m_Output;
    const TCtlLink* m_Link = nullptr; // the one Connect opened, while the command holds it
    QString m_Command;
};

} // namespace vexa
