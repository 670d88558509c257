#pragma once
// The link's request operations in the window's terms: texts are converted to the device's code page
// here, so the window's parts never see a byte string. It also counts the requests each control still
// waits for.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <unordered_map>

class QObject;

namespace vexa {

class TVexaComm;

class TDeviceRequests
{
public:
    explicit TDeviceRequests(TVexaComm& link) : m_Link(link) {}

    void ReadParam(QObject* sender, int32_t tag, const QString& arg);
    void WriteParam(QObject* sender, int32_t tag, const QString& arg, const QString& value);
    void SwitchParam(QObject* sender, int32_t tag, const QString& arg, const QString& value);
    void SendCommand(QObject* sender, int32_t tag, const QString& arg);

    // The oldest request for sender has been answered (or dropped with Ignore).
    void Answered(const QObject* sender);
    // Whether a request queued for sender is still unanswered.
    bool Waiting(const QObject* sender) const;
    // Whether a read or a command for sender is still unanswered: its control has no value to show yet.
    bool Fetching(const QObject* sender) const;
    // Nothing queued is still unanswered.
    bool Idle() const { return m_Waiting.empty(); }
    // How many queued requests are still unanswered.
    qsizetype Pending() const;

    // The rates the link can switch the line to, lowest first, as the rate list shows them.
    QStringList Rates() const;
    // The image file the device's loader is given; set before the upload is asked for.
    void SetFirmwareFile(const QString& path);
    // Lets the worker that waits for the user's answer go on.
    void Continue();

private:
    // The link serves its queue in order, so each sender's requests are answered in the order queued.
    enum class TKind
    {
        Fetch,
        Change
    };
    void Queued(const QObject* sender, bool queued, TKind kind);

    TVexaComm& m_Link;
    std::unordered_map<const QObject*, std::deque<TKind>> m_Waiting;
};

} // namespace vexa
