#pragma once
// The program's boxes and its file dialog as real, modal Qt dialogs.
#include "startup/Dialogs.h"

class QWidget;

namespace vexa {

class TQtDialogs : public TDialogs
{
public:
    // The boxes open over parent, or in the middle of the screen while there is no window.
    explicit TQtDialogs(QWidget* parent = nullptr) : m_Parent(parent) {}

    TButton Ask(TBoxKind kind, const QString& text, TButtonSet buttons) override;
    std::optional<QString> ChooseFile(const QString& lastFile) override;
    std::optional<QString> ChoosePort(const QString& currentPort) override;

private:
    QWidget* m_Parent;
};

} // namespace vexa
