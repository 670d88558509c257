#pragma once
// The link's request operations in the window's terms: texts are converted to the device's code page
// here, so the window's parts never see a byte string.
#include <QString>
#include <cstdint>

class QWidget;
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

    TVexaComm& Link() { return m_Link; }

private:
    TVexaComm& m_Link;
};
