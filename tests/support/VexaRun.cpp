/*
 * Runs the vexa program against a simulator inside one temporary folder. StartDevice launches the
 * simulator with its log and device link in that folder, and StartVexa copies the program there
 * and starts it offscreen. Tests then follow progress through the simulator's log by counting AT
 * command lines, and read vexa's standard error to collect the boxes it reported.
 */
#include "tests/support/VexaRun.h"

#include "tests/support/SimLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <csignal>

namespace vexa {

namespace {
// WaitFilled also needs this silence after the count is reached, so a batch still being written is
// not cut short.
constexpr std::chrono::milliseconds Quiet(1500); // no byte on the line this long: the batch is over
constexpr int WaitMs = 60000;
} // namespace

TVexaRun::~TVexaRun()
{
    if (m_Vexa.state() != QProcess::NotRunning) {
        m_Vexa.kill();
        m_Vexa.waitForFinished(5000);
    }
}

bool TVexaRun::StartDevice(const QStringList& simArgs)
{
    return m_Dir.isValid() && m_Sim.Start(QStringList{"--rate", "230400", "--calls-per-minute", "0", "--log",
                                                      LogPath(), "--link", DevicePath()} +
                                          simArgs);
}

bool TVexaRun::StartVexa(TBoxes boxes, const QStringList& args, const QString& workDir)
{
    const QString program = m_Dir.filePath(QStringLiteral("vexa"));
    // QFile::copy does not overwrite an existing file, so StartVexa succeeds only once per run.
    if (!QFile::copy(QStringLiteral(VEXA_PROGRAM), program))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (boxes == TBoxes::Console)
        environment.insert(QStringLiteral("VEXA_CONSOLE_DIALOGS"), QStringLiteral("1"));
    else
        environment.remove(QStringLiteral("VEXA_CONSOLE_DIALOGS"));
    m_Vexa.setProcessEnvironment(environment);
    m_Vexa.setWorkingDirectory(workDir.isEmpty() ? m_Dir.path() : workDir);
    m_Vexa.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    EndWithThisProcess(m_Vexa);
    m_Vexa.start(program, args);
    return m_Vexa.waitForStarted(5000);
}

int TVexaRun::Commands() const
{
    return ReadSimLog(LogPath()).CommandLines;
}

bool TVexaRun::WaitFilled(int commands)
{
    qint64 size = -1;
    auto quietSince = std::chrono::steady_clock::now();
    return QTest::qWaitFor(
        [&] {
            // Any change in the log's size restarts the quiet clock; the first poll always does,
            // since size starts at -1.
            const qint64 now = QFileInfo(LogPath()).size();
            if (now != size) {
                size = now;
                quietSince = std::chrono::steady_clock::now();
            }
            return Commands() >= commands && std::chrono::steady_clock::now() - quietSince > Quiet;
        },
        WaitMs);
}

bool TVexaRun::KillDeviceAfter(int commands)
{
    if (!QTest::qWaitFor([&] { return Commands() >= commands; }, WaitMs))
        return false;
    // Both steps must succeed, so a simulator that has already ended makes this return false.
    return m_Sim.Signal(SIGKILL) && QFile::remove(DevicePath());
}

QByteArrayList TVexaRun::Boxes()
{
    // A box is told as "title: text [buttons]"; Qt's own warnings go there too.
    m_Errors += m_Vexa.readAllStandardError();
    QByteArrayList boxes;
    for (const QByteArray& line : m_Errors.split('\n'))
        if (line.endsWith(']') && line.contains(" ["))
            boxes << line;
    return boxes;
}

} // namespace vexa
