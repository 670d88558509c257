#include "SimProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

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
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool TSimProcess::Start(const QStringList& args)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithThisProcess(m_process);
    m_process.start(QStringLiteral(QUORVAN_SIM), args);
    if (!m_process.waitForStarted(5000))
        return false;
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(5000))
            return false;
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_path.isEmpty();
}

int TSimProcess::Stop()
{
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(5000) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

TTerminal::~TTerminal()
{
    Close();
}

bool TTerminal::Open(const QString& path, unsigned speed)
{
    m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    SetSpeed(speed);
    return true;
}

void TTerminal::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void TTerminal::SetSpeed(unsigned speed)
{
    termios t{};
    ::tcgetattr(m_fd, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, speed);
    ::tcsetattr(m_fd, TCSANOW, &t);
}

void TTerminal::Send(const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            return;
        at += static_cast<size_t>(n);
    }
}

bool TTerminal::ReadUntil(const std::string& needle, int timeoutMs)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(timeoutMs);
    while (m_received.find(needle) == std::string::npos) {
        const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{m_fd, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0)
            m_received.append(buf, static_cast<size_t>(n));
    }
    return true;
}
