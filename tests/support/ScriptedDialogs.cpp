#include "tests/support/ScriptedDialogs.h"

namespace vexa {

TButton TScriptedDialogs::Ask(TBoxKind kind, const QString& text, TButtonSet buttons)
{
    m_Asked.append({kind, text, buttons});
    if (m_Answers.empty())
        return TButton::Cancel;
    const TButton answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

std::optional<QString> TScriptedDialogs::ChooseFile(const QString& lastFile)
{
    m_FileRequests.append(lastFile);
    if (m_Files.empty())
        return std::nullopt;
    // A cancelled choice is queued as a null string.
    const QString file = m_Files.front();
    m_Files.pop_front();
    return file.isNull() ? std::nullopt : std::optional<QString>(file);
}

} // namespace vexa
