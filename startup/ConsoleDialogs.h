#pragma once
// Message boxes on standard error, for the time before the window exists and for command-line tools.
// Nobody is there to choose, so a box answers OK when that is its only button and Cancel otherwise,
// as if it had been closed: no destructive action goes ahead unattended. The port list is cancelled too.
#include "startup/Dialogs.h"

namespace vexa {

class TConsoleDialogs : public TDialogs
{
public:
    explicit TConsoleDialogs(QString programPath);

    TButton Ask(TBoxKind kind, const QString& text, TButtonSet buttons) override;
    std::optional<QString> ChooseFile(const QString& lastFile) override;
    std::optional<QString> ChoosePort(const QString& currentPort) override;

private:
    QString m_ProgramPath;
};

} // namespace vexa
