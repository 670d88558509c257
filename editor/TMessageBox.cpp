#include "TMessageBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <vector>

namespace {
QString Title(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::Warning:
        return QStringLiteral("Warnung");
    case TBoxKind::Error:
        return QStringLiteral("Fehler");
    case TBoxKind::Information:
        return QStringLiteral("Information");
    case TBoxKind::Confirm:
        return QStringLiteral("Bestätigen");
    case TBoxKind::Critical:
        return QStringLiteral("Schwerer Fehler");
    case TBoxKind::Plain:
        break;
    }
    return QCoreApplication::applicationFilePath();
}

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

QString Caption(TButton button)
{
    switch (button) {
    case TButton::Ok:
        return QStringLiteral("&Ok");
    case TButton::Cancel:
        return QStringLiteral("Abbruch");
    case TButton::Yes:
        return QStringLiteral("&Ja");
    case TButton::No:
        return QStringLiteral("&Nein");
    case TButton::Abort:
        return QStringLiteral("&Beenden");
    case TButton::Retry:
        return QStringLiteral("&Wiederholen");
    case TButton::Ignore:
        return QStringLiteral("&Ignorieren");
    }
    return {};
}

std::vector<TButton> Buttons(TButtonSet set)
{
    switch (set) {
    case TButtonSet::Ok:
        return {TButton::Ok};
    case TButtonSet::OkCancel:
        return {TButton::Ok, TButton::Cancel};
    case TButtonSet::YesNo:
        return {TButton::Yes, TButton::No};
    case TButtonSet::AbortRetryIgnore:
        return {TButton::Abort, TButton::Retry, TButton::Ignore};
    }
    return {};
}
} // namespace

TMessageBox::TMessageBox(TBoxKind kind, const QString& text, TButtonSet buttons, QWidget* parent)
    : QMessageBox(parent)
{
    setWindowTitle(Title(kind));
    setIcon(Picture(kind));
    setText(text);
    for (TButton button : Buttons(buttons))
        AddButton(button);
}

void TMessageBox::AddButton(TButton button)
{
    // One role for all keeps the buttons in the order of their set, whatever the desktop's habit.
    QPushButton* pushButton = addButton(Caption(button), QMessageBox::ActionRole);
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
