#pragma once
// ser2net offering a terminal on 127.0.0.1 at a free port, as a device at a remote site is reached.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vexa {

class TSer2netProcess
{
public:
    enum class TOffer
    {
        Rfc2217, // telnet(rfc2217): the client sets the line
        Telnet,  // plain telnet, a common set-up that takes no rate change
    };

    ~TSer2netProcess();
    // Picks a free port the first time; a start after Kill offers the same port again.
    bool Start(const QString& terminal, TOffer offer = TOffer::Rfc2217);
    // Ends ser2net at once, every connection with it, as a dropped network does.
    void Kill();
    // rfc2217://127.0.0.1:PORT
    QString Url() const;
    quint16 Port() const { return m_Port; }
    // For a kill from another thread, where the process object must not be touched; Kill() then reaps it.
    qint64 Pid() const { return m_Process.processId(); }

private:
    QTemporaryDir m_Dir;
    QProcess m_Process;
    quint16 m_Port = 0;
};

// A port on 127.0.0.1 nobody listens on just now.
quint16 FreeLocalPort();

} // namespace vexa
