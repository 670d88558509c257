/*
 * Writes a ser2net YAML configuration into a temporary folder and runs ser2net on it, offering the
 * given terminal on a loopback port. FreeLocalPort finds the port and Listening probes it with a
 * plain connect. Start returns only once ser2net accepts connections or has died, so a caller may
 * connect at once. The destructor calls Kill.
 */
#include "tests/support/Ser2netProcess.h"

#include "tests/support/SimProcess.h"

#include <QFile>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexa {

namespace {

// Limit in milliseconds, used both for the process to start and for the port to begin listening.
constexpr int StartMs = 10000;

sockaddr_in Loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Listening(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    // A successful connect is the only sign taken that ser2net accepts; the socket is closed
    // straight away either way.
    const bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

} // namespace

quint16 FreeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    quint16 port = 0;
    // Binding to port 0 lets the kernel choose a free port, read back with getsockname; any failed
    // step leaves 0, which Start treats as an error.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

TSer2netProcess::~TSer2netProcess()
{
    Kill();
}

bool TSer2netProcess::Start(const QString& terminal, TOffer offer)
{
    // The port is remembered in m_Port, so a restart after Kill reuses it and a Url taken earlier
    // stays valid.
    if (m_Port == 0)
        m_Port = FreeLocalPort();
    const QString config = m_Dir.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(config);
    if (m_Port == 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The device's rate is the client's to set; 9600 is only where the terminal starts. Set up as the
    // README recommends: the device's answers passed on at once.
    file.write(
        QStringLiteral("connection: &quorvan\n"
                       "  accepter: %1,tcp,127.0.0.1,%2\n"
                       "  connector: serialdev,%3,9600n81,local\n"
                       "  options:\n"
                       "    mdns: false\n"
                       "    chardelay: false\n")
            .arg(offer == TOffer::Rfc2217 ? QStringLiteral("telnet(rfc2217)") : QStringLiteral("telnet"))
            .arg(m_Port)
            .arg(terminal)
            .toLocal8Bit());
    file.close();
    m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithThisProcess(m_Process);
    // The pid file goes into the temporary folder with the configuration.
    m_Process.start(QStringLiteral("ser2net"),
                    {"-n", "-d", "-c", config, "-P", m_Dir.filePath(QStringLiteral("ser2net.pid"))});
    if (!m_Process.waitForStarted(StartMs))
        return false;
    // The wait also stops when ser2net exits, and the final state check turns that exit into
    // failure rather than success.
    return QTest::qWaitFor([this] { return Listening(m_Port) || m_Process.state() != QProcess::Running; },
                           StartMs) &&
           m_Process.state() == QProcess::Running;
}

void TSer2netProcess::Kill()
{
    if (m_Process.state() != QProcess::NotRunning) {
        m_Process.kill();
        m_Process.waitForFinished(5000);
    }
}

QString TSer2netProcess::Url() const
{
    return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_Port);
}

} // namespace vexa
