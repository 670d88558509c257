/*
 * Writes each box as one line on standard error and picks the answer itself; the file and port
 * choosers always answer nothing.
 */
#include "startup/ConsoleDialogs.h"
#include "startup/DialogTexts.h"

#include <cstdio>

namespace vexa {

TConsoleDialogs::TConsoleDialogs(QString programPath) : m_ProgramPath(std::move(programPath)) {}

TButton TConsoleDialogs::Ask(TBoxKind kind, const QString& text, TButtonSet buttons)
{
    QStringList captions;
    for (TButton button : SetButtons(buttons))
        captions << ButtonCaption(button).remove(u'~');
    const QString box =
        QStringLiteral("%1: %2 [%3]\n").arg(BoxTitle(kind, m_ProgramPath), text, captions.join(u'/'));
    std::fputs(box.toLocal8Bit().constData(), stderr);
    return buttons == TButtonSet::Ok ? TButton::Ok : TButton::Cancel;
}

std::optional<QString> TConsoleDialogs::ChooseFile(const QString&)
{
    return std::nullopt;
}

std::optional<QString> TConsoleDialogs::ChoosePort(const QString&)
{
    return std::nullopt;
}
} // namespace vexa
