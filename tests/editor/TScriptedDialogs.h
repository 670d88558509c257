#pragma once
// A stand-in for the program's boxes and file dialog: answers from a script, records every question.
#include "Dialogs.h"

#include <QString>
#include <deque>
#include <vector>

struct TAsked
{
    TBoxKind Kind;
    QString Text;
    TButtonSet Buttons;
};

class TScriptedDialogs : public TDialogs
{
public:
    // Answers in the order the boxes come; once used up, every box is closed without a button (Cancel).
    std::deque<TButton> Answers;
    // Choices of the file dialog in order; once used up, the dialog is cancelled.
    std::deque<std::optional<QString>> Files;

    std::vector<TAsked> Asked;
    // The last file each file dialog was opened with.
    std::vector<QString> FileDialogsOpened;

    TButton Ask(TBoxKind kind, const QString& text, TButtonSet buttons) override;
    std::optional<QString> ChooseFile(const QString& lastFile) override;
};
