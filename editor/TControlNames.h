#pragma once
// A control named as the user sees it: the page's caption, the control's label and, for a forwarding
// row, the MSN the row stands for ("Port1: Wählton", "RUL: Umleitung im Amt, Ziel 4712").
#include <QString>

class QWidget;

QString ShownName(const QWidget& control, const QString& msn);
// The shown name with the control's internal name after it, for messages a developer may be sent.
QString ShownAndInternalName(const QWidget& control, const QString& msn);
