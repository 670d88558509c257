#pragma once
// A modal box of one of the program's kinds, with its German title, picture and button captions.
#include "startup/Dialogs.h"

#include <QMessageBox>

class QPushButton;

namespace vexa {

class TMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    TMessageBox(TBoxKind kind, const QString& text, TButtonSet buttons, QWidget* parent = nullptr);

    // The button pressed; Cancel while none has been pressed (Escape or closing the box).
    TButton Answer() const { return m_Answer; }

protected:
    // Escape and the window's close button leave the box without pressing any of its buttons.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* AddButton(TButton button);

    TButton m_Answer = TButton::Cancel;
};

} // namespace vexa
