#include "startup/DialogTexts.h"

#include <QCoreApplication>

namespace vexa {

QString BoxTitle(TBoxKind kind, const QString& programPath)
{
    switch (kind) {
    case TBoxKind::Plain:
        return programPath;
    case TBoxKind::Warning:
        return QCoreApplication::translate("DialogTexts", "Warnung");
    case TBoxKind::Error:
        return QCoreApplication::translate("DialogTexts", "Fehler");
    case TBoxKind::Information:
        return QCoreApplication::translate("DialogTexts", "Information");
    case TBoxKind::Confirm:
        return QCoreApplication::translate("DialogTexts", "Bestätigen");
    case TBoxKind::Critical:
        return QCoreApplication::translate("DialogTexts", "Schwerer Fehler");
    }
    return programPath;
}

QString ButtonCaption(TButton button)
{
    switch (button) {
    case TButton::Ok:
        return QCoreApplication::translate("DialogTexts", "~Ok");
    case TButton::Cancel:
        return QCoreApplication::translate("DialogTexts", "Abbruch");
    case TButton::Yes:
        return QCoreApplication::translate("DialogTexts", "~Ja");
    case TButton::No:
        return QCoreApplication::translate("DialogTexts", "~Nein");
    case TButton::Abort:
        return QCoreApplication::translate("DialogTexts", "~Beenden");
    case TButton::Retry:
        return QCoreApplication::translate("DialogTexts", "~Wiederholen");
    case TButton::Ignore:
        return QCoreApplication::translate("DialogTexts", "~Ignorieren");
    case TButton::ChoosePort:
        return QCoreApplication::translate("DialogTexts", "~Anschluss wählen...");
    }
    return {};
}

QList<TButton> SetButtons(TButtonSet buttons)
{
    switch (buttons) {
    case TButtonSet::Ok:
        return {TButton::Ok};
    case TButtonSet::OkCancel:
        return {TButton::Ok, TButton::Cancel};
    case TButtonSet::YesNo:
        return {TButton::Yes, TButton::No};
    case TButtonSet::AbortRetryIgnore:
        return {TButton::Abort, TButton::Retry, TButton::Ignore};
    case TButtonSet::ChoosePortOk:
        return {TButton::ChoosePort, TButton::Ok};
    }
    return {};
}

TButton DefaultButton(TButtonSet buttons)
{
    switch (buttons) {
    case TButtonSet::Ok:
        return TButton::Ok;
    case TButtonSet::OkCancel:
        return TButton::Cancel;
    case TButtonSet::YesNo:
        return TButton::No;
    case TButtonSet::AbortRetryIgnore:
        return TButton::Retry;
    case TButtonSet::ChoosePortOk:
        return TButton::ChoosePort;
    }
    return TButton::Cancel;
}

} // namespace vexa
