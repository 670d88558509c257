/*
 * Maps the dialog enums to their German box titles and button captions, gives the buttons of each
 * set in the order shown, and names each set's default button. Each switch has a case for every
 * enumerator, so the return after a switch only runs for a value outside its enum.
 */
#include "startup/DialogTexts.h"

#include <QCoreApplication>
namespace vexa {

QString BoxTitle(TBoxKind kind, const QString& programPath)
{
    switch (kind) {
    case TBoxKind::Plain:
        return programPath;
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
    }
    // A value outside the enum falls back to the program's path, like a plain box.
    return programPath;
}

QString ButtonCaption(TButton button)
{
    switch (button) {
    case TButton::Ok:
        return QStringLiteral("~Ok");
    case TButton::Cancel:
        return QStringLiteral("Abbruch");
    case TButton::Yes:
        return QStringLiteral("~Ja");
    case TButton::No:
        return QStringLiteral("~Nein");
    case TButton::Abort:
        return QStringLiteral("~Beenden");
    case TButton::Retry:
        return QStringLiteral("~Wiederholen");
    case TButton::Ignore:
        return QStringLiteral("~Ignorieren");
    case TButton::ChoosePort:
        // Only this caption goes through Qt's translation, under the context "TDialogs"; every
        // other caption is fixed text.
        return QCoreApplication::translate("TDialogs", "~Anschluss wählen...");
    }
    // A button outside the enum gets an empty caption.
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
    // A set outside the enum shows no buttons.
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
    // A set outside the enum falls back to Cancel, the same answer as closing the box.
    return TButton::Cancel;
}

} // namespace vexa
