#include "TMessageBox.h"

#include "DialogTexts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {
QMessageBox::Icon Picture(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::Warning:
        return QMessageBox::Warning;
    case TBoxKind::Error:
    case TBoxKind::Critical:
        return QMessageBox::Critical;
    case TBoxKind::Information:
        return QMessageBox::Information;
    case TBoxKind::Confirm:
        return QMessageBox::Question;
    case TBoxKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

TMessageBox::TMessageBox(TBoxKind kind, const QString& text, TButtonSet buttons, QWidget* parent)
    : QMessageBox(parent)
{
    setWindowTitle(BoxTitle(kind, QCoreApplication::applicationFilePath()));
    setIcon(Picture(kind));
    setText(text);
    for (TButton button : SetButtons(buttons))
        AddButton(button);
}

void TMessageBox::AddButton(TButton button)
{
    // One role for all keeps the buttons in the order of their set, whatever the desktop's habit.
    QPushButton* pushButton = addButton(ButtonCaption(button).replace(u'~', u'&'), QMessageBox::ActionRole);
    if (buttons().size() == 1)
        setDefaultButton(pushButton);
    connect(pushButton, &QPushButton::clicked, this, [this, button] { m_Answer = button; });
}

void TMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void TMessageBox::closeEvent(QCloseEvent* event)
{
    // QMessageBox refuses to close without an escape button, or counts closing as pressing it.
    QDialog::closeEvent(event);
}
