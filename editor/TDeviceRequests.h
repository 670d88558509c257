#pragma once
// The link's request operations in the window's terms: texts are converted to the device's code page
// here, so the window's parts never see a byte string. It also counts the requests each control still
// waits for.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <unordered_map>

class QObject;
class TVexaComm;

class TDeviceRequests
{
public:
    explicit TDeviceRequests(TVexaComm& link) : m_Link(link) {}

    void ReadParam(QObject* sender, int32_t tag, const QString& arg);
    void WriteParam(QObject* sender, int32_t tag, const QString& arg, const QString& value);
    void SwitchParam(QObject* sender, int32_t tag, const QString& arg, const QString& value);
    void SendCommand(QObject* sender, int32_t tag, const QString& arg);

    // A request for sender has been answered.
    void Answered(const QObject* sender);
    // Whether a request queued for sender is still unanswered (or was dropped with Ignore).
    bool Waiting(const QObject* sender) const;

    // The rates the link can switch the line to, lowest first, as the rate list shows them.
    QStringList Rates() const;
    // The image file the device's loader is given; set before the upload is asked for.
    void SetFirmwareFile(const QString& path);
    // Lets the worker that waits for the user's answer go on.
    void Continue();

private:
    void Queued(const QObject* sender, bool queued);

    TVexaComm& m_Link;
    std::unordered_map<const QObject*, int> m_Waiting;
};
