/*
 * Derives the name a user sees for a control from the form's naming scheme: the label whose name
 * follows from the control's name, a button's own text, or a row's column heading, with the
 * notebook page's caption in front. These names go into messages, into messages together with the
 * internal name, and into screen readers' accessible names. NameForScreenReaders sets those names
 * on every field, list, button and progress bar whose name does not contain _isRul.
 */
#include "editor/TControlNames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>

namespace vexa {

namespace {

const QString RowMark = QStringLiteral("_isRul");

QString PageCaption(const QWidget& control)
{
    // Climbs the parents until a widget is a page of a QTabWidget, that is, it sits in the tab
    // widget's inner QStackedWidget; that page's tab text, without its mnemonic ampersand, is the
    // caption.
    for (const QWidget* widget = &control; widget; widget = widget->parentWidget()) {
        const auto* pages = qobject_cast<const QStackedWidget*>(widget->parentWidget());
        const auto* notebook = pages ? qobject_cast<const QTabWidget*>(pages->parentWidget()) : nullptr;
        if (notebook)
            return notebook->tabText(notebook->indexOf(const_cast<QWidget*>(widget))).remove(u'&');
    }
    // A control on no tab page has no caption.
    return {};
}

QString LabelText(const QWidget& control, const QString& labelName)
{
    // Labels are looked up by name anywhere in the control's window.
    const auto* label = control.window()->findChild<const QLabel*>(labelName);
    QString text = label ? label->text().remove(u'&').trimmed() : QString();
    // A trailing colon is dropped, so '&Faktor:' becomes 'Faktor'.
    if (text.endsWith(u':'))
        text.chop(1);
    return text;
}

// The form's labels follow the controls' names: Edit_Port1_isMSN has Label_Port1MSN, a row's column
// (Edit_Amt_isRul2) its heading Label_RUL_Amt.
QString ControlLabel(const QWidget& control)
{
    const QString name = control.objectName();
    // For example, Edit_Port1_isMSN splits into the kind 'Edit' and the rest 'Port1_isMSN'.
    const QString kind = name.section(u'_', 0, 0);
    QString rest = name.section(u'_', 1);
    if (const auto row = rest.indexOf(RowMark); row >= 0) {
        const QString column = rest.left(row);
        const QString heading =
            LabelText(control, column == QLatin1String("RNU") ? QStringLiteral("Label_RNU")
                                                              : QStringLiteral("Label_RUL_") + column);
        return qobject_cast<const QLineEdit*>(&control) ? heading + QStringLiteral(", Ziel") : heading;
    }
    // The unit field stands beside its factor and has no label of its own.
    if (name.endsWith(QLatin1String("Einheit")))
        return LabelText(control, QStringLiteral("Label_") +
                                      rest.replace(QLatin1String("Einheit"), QLatin1String("Faktor"))) +
               QStringLiteral(", Einheit");
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
        button && !button->text().isEmpty())
        return button->text().remove(u'&');
    if (kind == QLatin1String("Label"))
        return LabelText(control, name);
    // A plain Edit_Zeit finds Label_Zeit.
    return LabelText(control, QStringLiteral("Label_") + rest.remove(QStringLiteral("_is")));
}

} // namespace

QString ShownName(const QWidget& control, const QString& msn)
{
    QString label = ControlLabel(control);
    // When no label text is found, the object name is used.
    if (label.isEmpty())
        label = control.objectName();
    if (!msn.isEmpty())
        label += u' ' + msn;
    const QString page = PageCaption(control);
    // For example, page 'Port1', label 'Rufnummer' and MSN '123' give 'Port1: Rufnummer 123'.
    return page.isEmpty() ? label : page + QStringLiteral(": ") + label;
}

QString ShownAndInternalName(const QWidget& control, const QString& msn)
{
    return QStringLiteral("%1 (%2)").arg(ShownName(control, msn), control.objectName());
}

QString AccessibleName(const QWidget& control, const QString& msn)
{
    const QString name = control.objectName();
    if (qobject_cast<const QAbstractButton*>(&control) && name.endsWith(QLatin1String("Summe"))) {
        // The button shows the amount; the page tells which sum it is ("Port1" is read "Port 1").
        static const QRegularExpression digits(QStringLiteral("(\\D)(\\d)"));
        return QStringLiteral("Summe ") + PageCaption(control).replace(digits, QStringLiteral("\\1 \\2"));
    }
    if (qobject_cast<const QProgressBar*>(&control))
        return QStringLiteral("Fortschritt");
    const QString label = ControlLabel(control);
    // Here the MSN leads, unlike the trailing MSN in ShownName.
    return msn.isEmpty() ? label : msn + QStringLiteral(": ") + label;
}

void NameForScreenReaders(QWidget& window)
{
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const bool named = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                           qobject_cast<QAbstractButton*>(control) || qobject_cast<QProgressBar*>(control);
        if (named && !control->objectName().contains(RowMark))
            control->setAccessibleName(AccessibleName(*control, {}));
    }
}

} // namespace vexa
