#include "editor/TControlNames.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

const QString RowMark = QStringLiteral("_isRul");

QString PageCaption(const QWidget& control)
{
    for (const QWidget* widget = &control; widget; widget = widget->parentWidget()) {
        const auto* pages = qobject_cast<const QStackedWidget*>(widget->parentWidget());
        const auto* notebook = pages ? qobject_cast<const QTabWidget*>(pages->parentWidget()) : nullptr;
        if (notebook)
            return notebook->tabText(notebook->indexOf(const_cast<QWidget*>(widget))).remove(u'&');
    }
    return {};
}

QString LabelText(const QWidget& control, const QString& labelName)
{
    const auto* label = control.window()->findChild<const QLabel*>(labelName);
    QString text = label ? label->text().remove(u'&').trimmed() : QString();
    if (text.endsWith(u':'))
        text.chop(1);
    return text;
}

// The form's labels follow the controls' names: Edit_Port1_isMSN has Label_Port1MSN, a row's column
// (Edit_Amt_isRul2) its heading Label_RUL_Amt.
QString ControlLabel(const QWidget& control)
{
    const QString name = control.objectName();
    const QString kind = name.section(u'_', 0, 0);
    QString rest = name.section(u'_', 1);
    if (const auto row = rest.indexOf(RowMark); row >= 0) {
        const QString column = rest.left(row);
        const QString heading =
            LabelText(control, column == QLatin1String("RNU") ? QStringLiteral("Label_RNU")
                                                              : QStringLiteral("Label_RUL_") + column);
        return qobject_cast<const QLineEdit*>(&control) ? heading + QStringLiteral(", Ziel") : heading;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
        button && !button->text().isEmpty())
        return button->text().remove(u'&');
    if (kind == QLatin1String("Label"))
        return LabelText(control, name);
    return LabelText(control, QStringLiteral("Label_") + rest.remove(QStringLiteral("_is")));
}

} // namespace

QString ShownName(const QWidget& control, const QString& msn)
{
    QString label = ControlLabel(control);
    if (label.isEmpty())
        label = control.objectName();
    if (!msn.isEmpty())
        label += u' ' + msn;
    const QString page = PageCaption(control);
    return page.isEmpty() ? label : page + QStringLiteral(": ") + label;
}

QString ShownAndInternalName(const QWidget& control, const QString& msn)
{
    return QStringLiteral("%1 (%2)").arg(ShownName(control, msn), control.objectName());
}
