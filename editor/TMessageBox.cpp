#include "editor/TMessageBox.h"

#include "startup/DialogTexts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>

namespace vexa {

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

// Some texts end a line with LF CR; shown as written, the pair would leave an empty line.
QString WithSingleLineBreaks(QString text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\n\r|\r\n|\r"));
    return text.replace(lineBreak, QStringLiteral("\n"));
}

} // namespace

TMessageBox::TMessageBox(TBoxKind kind, const QString& text, TButtonSet buttons, QWidget* parent)
    : QMessageBox(parent)
{
    setWindowTitle(BoxTitle(kind, QCoreApplication::applicationFilePath()));
    setIcon(Picture(kind));
    setText(WithSingleLineBreaks(text));
    const TButton preferred = DefaultButton(buttons);
    for (TButton button : SetButtons(buttons)) {
        QPushButton* pushButton = AddButton(button);
        if (button == preferred)
            setDefaultButton(pushButton);
    }
}

QPushButton* TMessageBox::AddButton(TButton button)
{
    // One role for all keeps the buttons in the order of their set, whatever the desktop's habit.
    QPushButton* pushButton = addButton(ButtonCaption(button).replace(u'~', u'&'), QMessageBox::ActionRole);
    connect(pushButton, &QPushButton::clicked, this, [this, button] { m_Answer = button; });
    return pushButton;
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

} // namespace vexa
