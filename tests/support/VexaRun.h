#pragma once
// The real vexa program on its own quorvan-sim, each in a folder of its own: vexa runs from a copy
// there, so its settings file is that folder's and none of the build tree's changes what it does.
#include "tests/support/SimProcess.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace vexa {

class TVexaRun
{
public:
    enum class TBoxes
    {
        Console, // every box answered at once on standard error: OK, or Cancel (Retry for the silence box)
        Qt       // a real box, offscreen: nobody ever answers it
    };

    ~TVexaRun();

    // The device, at 230400 bit/s unless simArgs say otherwise, on DevicePath().
    bool StartDevice(const QStringList& simArgs = {});
    // vexa with these arguments, its current directory workDir (its own folder when empty).
    bool StartVexa(TBoxes boxes, const QStringList& args, const QString& workDir = {});

    // A link in the run's folder to the simulator's terminal, as a device's name under /dev/serial.
    QString DevicePath() const { return m_Dir.filePath(QStringLiteral("quorvan")); }
    QString SettingsPath() const { return m_Dir.filePath(QStringLiteral("vexa.INI")); }

    // Command lines the device has received so far.
    int Commands() const;
    // Waits until the device has seen at least `commands` command lines and the line has then been quiet.
    bool WaitFilled(int commands);
    // The device goes away for good once it has seen `commands` command lines, its name with it, as a
    // pulled adapter's: a Retry that opened the terminal's own name could meet another test's terminal,
    // as the number of a closed pseudo-terminal is soon given again.
    bool KillDeviceAfter(int commands);

    bool Running() const { return m_Vexa.state() == QProcess::Running; }
    qint64 Pid() const { return m_Vexa.processId(); }
    // The boxes vexa was asked so far, as it told them on standard error.
    QByteArrayList Boxes();

private:
    QString LogPath() const { return m_Dir.filePath(QStringLiteral("sim.log")); }

    QTemporaryDir m_Dir;
    TSimProcess m_Sim;
    QProcess m_Vexa;
    QByteArray m_Errors;
};

} // namespace vexa
