#include "tests/support/SimProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace vexa {

void EndWithThisProcess(QProcess& process)
{
    // Started from the test's main thread, whose end is the test's end.
    process.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the test ended before the signal was set up
            ::_exit(1);
    });
}

TSimProcess::~TSimProcess()
{
    if (m_Process.state() != QProcess::NotRunning) {
        m_Process.kill();
        m_Process.waitForFinished(5000);
    }
}

bool TSimProcess::Start(const QStringList& args)
{
    m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithThisProcess(m_Process);
    m_Process.start(QStringLiteral(QUORVAN_SIM), args);
    if (!m_Process.waitForStarted(5000))
        return false;
    while (!m_Process.canReadLine())
        if (!m_Process.waitForReadyRead(5000))
            return false;
    m_Path = QString::fromLocal8Bit(m_Process.readLine()).trimmed();
    return !m_Path.isEmpty();
}

int TSimProcess::Stop()
{
    if (!Signal(SIGTERM) || !m_Process.waitForFinished(5000) ||
        m_Process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_Process.exitCode();
}

bool TSimProcess::Signal(int signal)
{
    // The id of a process that has ended is 0, and a signal to 0 goes to the test's whole process group:
    // an end not yet noticed (no event loop runs in some tests) is looked for first.
    m_Process.waitForFinished(0);
    const auto pid = static_cast<pid_t>(m_Process.processId());
    return m_Process.state() == QProcess::Running && pid > 0 && ::kill(pid, signal) == 0;
}

TTerminal::~TTerminal()
{
    Close();
}

bool TTerminal::Open(const QString& path, unsigned speed)
{
    m_Fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_Fd < 0)
        return false;
    SetSpeed(speed);
    return true;
}

void TTerminal::Close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}

void TTerminal::SetSpeed(unsigned speed)
{
    termios t{};
    ::tcgetattr(m_Fd, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, speed);
    ::tcsetattr(m_Fd, TCSANOW, &t);
}

void TTerminal::Send(const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(m_Fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            return;
        at += static_cast<size_t>(n);
    }
}

bool TTerminal::ReadUntil(const std::string& needle, int timeoutMs)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(timeoutMs);
    while (m_Received.find(needle) == std::string::npos) {
        const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{m_Fd, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(m_Fd, buf, sizeof buf);
        if (n > 0)
            m_Received.append(buf, static_cast<size_t>(n));
    }
    return true;
}

} // namespace vexa
