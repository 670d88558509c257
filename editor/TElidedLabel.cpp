/*
 * Paints the text shortened in the middle to the contents width and, on a tool-tip event, shows
 * the whole text only when that shortened text differs from it. Painting and tip both go through
 * ShownText, so they follow the present width.
 */
#include "editor/TElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace vexa {

QString TElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize TElidedLabel::minimumSizeHint() const
{
    // The narrowest width is one ellipsis, so a layout may shrink the label down to "…".
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

bool TElidedLabel::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QLabel::event(event);
    if (ShownText() != text())
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    else
        QToolTip::hideText();
    // The tip event counts as handled either way, also when the tip is hidden because the text
    // fits.
    return true;
}

} // namespace vexa
