/*
 * Converts each request's texts to code page 850 with Wire and hands them to the link, then
 * records one entry per queued request in m_Waiting under its sender, marked as a fetch (read or
 * command) or a change (write or switch). Answered removes the oldest entry of a sender, so
 * Waiting, Fetching, Idle and Pending read only this map and stay in step as answers arrive in
 * queue order.
 */
#include "editor/TDeviceRequests.h"

#include "link/Cp850.h"
#include "link/ParamTable.h"
#include "link/VexaComm.h"

#include <QFile>
#include <algorithm>

namespace vexa {

namespace {
// The fields take only what code page 850 carries. Should a text get past them all the same, a NUL in
// its place makes the link refuse the request, so the user is told rather than a character lost.
std::string Wire(const QString& text)
{
    // The whole text is replaced by one NUL byte, not just the character that could not be
    // converted.
    return ToCp850(text).value_or(std::string(1, '\0'));
}
} // namespace

void TDeviceRequests::ReadParam(QObject* sender, int32_t tag, const QString& arg)
{
    // The link's result says whether the request was queued; only a queued request is counted, so
    // no entry waits for an answer that will not come.
    Queued(sender, m_Link.ReadParam(sender, tag, Wire(arg)), TKind::Fetch);
}

void TDeviceRequests::WriteParam(QObject* sender, int32_t tag, const QString& arg, const QString& value)
{
    Queued(sender, m_Link.WriteParam(sender, tag, Wire(arg), Wire(value)), TKind::Change);
}

void TDeviceRequests::SwitchParam(QObject* sender, int32_t tag, const QString& arg, const QString& value)
{
    Queued(sender, m_Link.SwitchParam(sender, tag, Wire(arg), Wire(value)), TKind::Change);
}

void TDeviceRequests::SendCommand(QObject* sender, int32_t tag, const QString& arg)
{
    // The command is counted as a fetch whatever the link returns, so Fetching reports its control
    // as having no value until the answer.
    m_Link.SendCommand(sender, tag, Wire(arg));
    Queued(sender, true, TKind::Fetch);
}

QStringList TDeviceRequests::Rates() const
{
    QStringList rates;
    // Both ends are included: a minimum index of 2 and a maximum of 4 give three rates.
    for (uint32_t index = m_Link.MinRateIndex(); index <= m_Link.MaxRateIndex(); ++index)
        rates << QString::number(RateTable[index]);
    return rates;
}

void TDeviceRequests::SetFirmwareFile(const QString& path)
{
    // encodeName gives the path in the local file-name encoding, not code page 850, since it names
    // a file on this machine.
    m_Link.SetFirmwareFile(QFile::encodeName(path).toStdString());
}

void TDeviceRequests::Continue()
{
    m_Link.Continue();
}

void TDeviceRequests::Queued(const QObject* sender, bool queued, TKind kind)
{
    if (queued)
        m_Waiting[sender].push_back(kind);
}

void TDeviceRequests::Answered(const QObject* sender)
{
    const auto waiting = m_Waiting.find(sender);
    // An answer for a sender with nothing counted changes nothing.
    if (waiting == m_Waiting.end())
        return;
    // The front is the oldest request, the one just answered.
    waiting->second.pop_front();
    // An emptied queue is removed, so Idle and Waiting can test presence alone.
    if (waiting->second.empty())
        m_Waiting.erase(waiting);
}

qsizetype TDeviceRequests::Pending() const
{
    qsizetype pending = 0;
    // Senders waiting for 2 and 1 answers give 3.
    for (const auto& [sender, kinds] : m_Waiting)
        pending += static_cast<qsizetype>(kinds.size());
    return pending;
}

bool TDeviceRequests::Waiting(const QObject* sender) const
{
    return m_Waiting.contains(sender);
}

bool TDeviceRequests::Fetching(const QObject* sender) const
{
    const auto waiting = m_Waiting.find(sender);
    return waiting != m_Waiting.end() &&
           std::ranges::find(waiting->second, TKind::Fetch) != waiting->second.end();
}

} // namespace vexa
