/*
 * Answers boxes and file dialogs from the fronts of queues, recording each call first; an empty
 * queue yields Cancel or no file.
 */
#include "TScriptedDialogs.h"

TButton TScriptedDialogs::Ask(TBoxKind kind, const QString& text, TButtonSet buttons)
{
    Asked.push_back({kind, text, buttons});
    if (Answers.empty())
        return TButton::Cancel;
    const TButton answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::optional<QString> TScriptedDialogs::ChooseFile(const QString& lastFile)
{
    FileDialogsOpened.push_back(lastFile);
    if (Files.empty())
        return std::nullopt;
    // A queued nullopt is a cancelled dialog, consumed like a chosen file.
    const bool cancelled = !Files.front().has_value();
    const QString file = Files.front().value_or(QString());
    Files.pop_front();
    if (cancelled)
        return std::nullopt;
    return file;
}
