#include "TDeviceRequests.h"

#include "Cp850.h"
#include "VexaComm.h"

namespace {
// The fields take only what code page 850 carries. Should a text get past them all the same, a NUL in
// its place makes the link refuse the request, so the user is told rather than a character lost.
std::string Wire(const QString& text)
{
    return ToCp850(text).value_or(std::string(1, '\0'));
}
} // namespace

void TDeviceRequests::ReadParam(QObject* sender, int32_t tag, const QString& arg)
{
    m_Link.ReadParam(sender, tag, Wire(arg));
}

void TDeviceRequests::WriteParam(QObject* sender, int32_t tag, const QString& arg, const QString& value)
{
    m_Link.WriteParam(sender, tag, Wire(arg), Wire(value));
}

void TDeviceRequests::SwitchParam(QObject* sender, int32_t tag, const QString& arg, const QString& value)
{
    m_Link.SwitchParam(sender, tag, Wire(arg), Wire(value));
}

void TDeviceRequests::SendCommand(QObject* sender, int32_t tag, const QString& arg)
{
    m_Link.SendCommand(sender, tag, Wire(arg));
}
