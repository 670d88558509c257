#pragma once
// A running quorvan-sim and a terminal opened on it, for the tests that go through a real pseudo-terminal.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

// The process started next ends when the test process ends, however that happens: a test killed at its
// time limit leaves nothing running behind it.
void EndWithThisProcess(QProcess& process);

class TSimProcess
{
public:
    ~TSimProcess();
    bool Start(const QStringList& args);
    // SIGTERM, then the exit code (-1 when it did not end normally).
    int Stop();
    const QString& Path() const { return m_path; }
    qint64 Pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_path;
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
    std::string Take() { return std::exchange(m_received, {}); }
    const std::string& Received() const { return m_received; }

private:
    int m_fd = -1;
    std::string m_received;
};
