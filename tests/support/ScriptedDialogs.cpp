#include "ScriptedDialogs.h"

TButton TScriptedDialogs::Ask(TBoxKind kind, const QString& text, TButtonSet buttons)
{
    m_asked.append({kind, text, buttons});
    if (m_answers.empty())
        return TButton::Cancel;
    const TButton answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<QString> TScriptedDialogs::ChooseFile(const QString& lastFile)
{
    m_fileRequests.append(lastFile);
    if (m_files.empty())
        return std::nullopt;
    // A cancelled choice is queued as a null string.
    const QString file = m_files.front();
    m_files.pop_front();
    return file.isNull() ? std::nullopt : std::optional<QString>(file);
}
