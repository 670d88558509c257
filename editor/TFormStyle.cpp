#include "editor/TFormStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>

namespace vexa {

void TFormStyle::Apply(QWidget* window)
{
    auto* style = new TFormStyle(QApplication::style()->name());
    style->setParent(window);
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        bar->setStyle(style);
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        list->setStyle(style);
        // The list's popup was made under the desktop's style, which hid its scroll bar.
        list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

TFormStyle::TFormStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

int TFormStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? size / 2 : size;
}

int TFormStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    // A menu-like popup ignores the list's limit of visible items.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace vexa
