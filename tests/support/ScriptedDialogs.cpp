/*
 * Answers dialog calls from queues filled in advance, and logs every request before answering, so
 * a call made after its queue ran dry is still on record.
 */
#include "tests/support/ScriptedDialogs.h"

namespace vexa {

TButton TScriptedDialogs::Ask(TBoxKind kind, const QString& text, TButtonSet buttons)
{
    m_Asked.append({kind, text, buttons});
    // An exhausted queue answers Cancel rather than failing the test, as a closed box would.
    if (m_Answers.empty())
        return TButton::Cancel;
    const TButton answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

namespace {

// A cancelled choice is queued as a null string.
std::optional<QString> Next(std::deque<QString>& queue)
{
    if (queue.empty())
        return std::nullopt;
    const QString next = queue.front();
    queue.pop_front();
    // A null string, never an empty one, marks a queued cancel, so an empty file name still comes
    // back as a chosen file.
    return next.isNull() ? std::nullopt : std::optional<QString>(next);
}

} // namespace

std::optional<QString> TScriptedDialogs::ChooseFile(const QString& lastFile)
{
    m_FileRequests.append(lastFile);
    return Next(m_Files);
}

std::optional<QString> TScriptedDialogs::ChoosePort(const QString& currentPort)
{
    m_PortRequests.append(currentPort);
    return Next(m_Ports);
}

} // namespace vexa
