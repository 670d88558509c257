#pragma once
// A running quorvan-sim and a terminal opened on it, for the tests that go through a real pseudo-terminal.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace vexa {

// The process started next ends when the test process ends, however that happens: a test killed at its
// time limit leaves nothing running behind it.
void EndWithThisProcess(QProcess& process);

class TSimProcess
{
public:
    ~TSimProcess();
    bool Start(const QStringList& args);
    // SIGTERM, then the exit code (-1 when it did not end normally, or had ended before).
    int Stop();
    // Sends signal to the simulator while it runs; false when it has ended already.
    bool Signal(int signal);
    const QString& Path() const { return m_Path; }
    qint64 Pid() const { return m_Process.processId(); }

private:
    QProcess m_Process;
    QString m_Path;
};

class TTerminal
{
public:
    ~TTerminal();
    bool Open(const QString& path, unsigned speed);
    void Close();
    void SetSpeed(unsigned speed);
    void Send(const std::string& bytes);
    // Reads until the bytes received so far contain needle, or gives up after timeoutMs.
    bool ReadUntil(const std::string& needle, int timeoutMs = 5000);
    std::string Take() { return std::exchange(m_Received, {}); }
    const std::string& Received() const { return m_Received; }

private:
    int m_Fd = -1;
    std::string m_Received;
};

} // namespace vexa
