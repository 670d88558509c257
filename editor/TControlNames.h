#pragma once
// A control named as the user sees it: the page's caption, the control's label and, for a forwarding
// row, the MSN the row stands for ("Port1: Wählton", "RUL: Umleitung im Amt, Ziel 4712").
#include <QString>

class QWidget;

namespace vexa {

QString ShownName(const QWidget& control, const QString& msn);
// The shown name with the control's internal name after it, for messages a developer may be sent.
QString ShownAndInternalName(const QWidget& control, const QString& msn);
// The name a screen reader speaks for a control: its label without the page, a forwarding row's MSN
// first ("5551234: Umleitung im Amt"), a sum button after its page ("Summe Port 1").
QString AccessibleName(const QWidget& control, const QString& msn);
// Gives every control of the window, except the forwarding rows that wait for their MSN, its spoken name.
void NameForScreenReaders(QWidget& window);

} // namespace vexa
