/*
 * Filters a combo box's events while its popup is closed. Return or Enter calls choose with the
 * current index, and browsing keys and the wheel move the shown item with m_Browsing set. Losing
 * focus, unless it goes to the popup, calls restore; every other event passes through unchanged.
 */
#include "editor/TBrowsedList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>

namespace vexa {

TBrowsedList::TBrowsedList(QComboBox& list, std::function<void(int)> choose, std::function<void()> restore)
    : m_List(list), m_Choose(std::move(choose)), m_Restore(std::move(restore))
{
    list.installEventFilter(this);
}

bool TBrowsedList::Open() const
{
    return m_List.view() && m_List.view()->isVisible();
}

bool TBrowsedList::eventFilter(QObject* watched, QEvent* event)
{
    // With the popup open the filter lets every event through untouched.
    if (watched != &m_List || Open())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_Choose(m_List.currentIndex());
            return true;
        }
        // Space, F4 and Alt+Down open the list; Tab and the page keys go on.
        const bool browses = (key->key() >= Qt::Key_Home && key->key() <= Qt::Key_PageDown) ||
                             (!key->text().isEmpty() && key->text() != QLatin1String(" ") &&
                              key->text().front().isPrint() && !(key->modifiers() & Qt::ControlModifier));
        if (!browses || key->modifiers() & Qt::AltModifier)
            return false;
        [[fallthrough]];
    }
    case QEvent::Wheel: {
        // Set only around the list's own handling, so an item change raised inside it can be told
        // apart as browsing.
        m_Browsing = true;
        // The list itself moves its item, without a second pass through this filter.
        static_cast<QObject&>(m_List).event(event);
        m_Browsing = false;
        return true;
    }
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_Restore();
        return false;
    default:
        return false;
    }
}

} // namespace vexa
