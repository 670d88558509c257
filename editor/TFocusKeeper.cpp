#include "editor/TFocusKeeper.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace vexa {

TFocusKeeper::TFocusKeeper(QWidget& window, QTabWidget& notebook) : m_Window(window), m_Notebook(notebook)
{
    for (int i = 0; i < notebook.count(); ++i)
        notebook.widget(i)->installEventFilter(this);
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
        list->setFocusPolicy(Qt::StrongFocus);
        list->installEventFilter(this);
    }
    // A window shortcut, so no control (a list's search by letter, a parked focus) keeps the key.
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}}) {
        auto* shortcut = new QShortcut(keys, &window);
        QObject::connect(shortcut, &QShortcut::activated, this, [this, step] { TurnPage(step); });
    }
}

QWidget* TFocusKeeper::PageOf(const QWidget& control) const
{
    for (int i = 0; i < m_Notebook.count(); ++i)
        if (m_Notebook.widget(i)->isAncestorOf(&control))
            return m_Notebook.widget(i);
    return nullptr;
}

bool TFocusKeeper::ParkDisabledFocus()
{
    QWidget* control = m_Window.focusWidget();
    if (!control || control->isEnabled() || !control->isVisible())
        return false;
    QWidget* page = PageOf(*control);
    if (!page)
        return false;
    // The page takes no key itself; keys go on to the notebook (Ctrl+Tab) and the window.
    m_Waiting[page] = control;
    control->installEventFilter(this);
    page->setFocus(Qt::OtherFocusReason);
    return true;
}

QWidget* TFocusKeeper::TabNeighbour(QWidget& start, bool next) const
{
    for (QWidget* widget = next ? start.nextInFocusChain() : start.previousInFocusChain(); widget != &start;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
        const bool takesTab = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        if (takesTab && widget->isEnabled() && widget->isVisible() && widget->window() == &m_Window)
            return widget;
    }
    return nullptr;
}

bool TFocusKeeper::MoveOnFromParked(bool next)
{
    QWidget* page = m_Window.focusWidget();
    const auto waiting = m_Waiting.find(page);
    if (waiting == m_Waiting.end() || !waiting->second)
        return false;
    QWidget* control = waiting->second;
    if (QWidget* neighbour = TabNeighbour(*control, next)) {
        // The user moved on: the control does not take the focus back when its answer comes.
        m_Waiting.erase(waiting);
        Unwatch(*control);
        neighbour->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

void TFocusKeeper::FocusFirstControl()
{
    QWidget* page = m_Notebook.currentWidget();
    if (QWidget* first = page ? TabNeighbour(*page, true) : nullptr; first && page->isAncestorOf(first))
        first->setFocus(Qt::TabFocusReason);
}

void TFocusKeeper::Unwatch(QWidget& control)
{
    // A list keeps the filter for good: it guards the list against the wheel.
    if (!qobject_cast<QComboBox*>(&control))
        control.removeEventFilter(this);
}

void TFocusKeeper::Release(QWidget& control)
{
    std::erase_if(m_Waiting, [&](const auto& waiting) { return waiting.second == &control; });
    Unwatch(control);
    if (m_Window.focusWidget() == &control)
        if (QWidget* page = PageOf(control))
            page->setFocus(Qt::OtherFocusReason);
}

void TFocusKeeper::TurnPage(int step)
{
    if (!m_Notebook.isEnabled())
        return;
    const int count = m_Notebook.count();
    for (int page = m_Notebook.currentIndex(), pass = 0; pass < count; ++pass) {
        page = (page + step + count) % count;
        if (m_Notebook.isTabEnabled(page)) {
            m_Notebook.setCurrentIndex(page);
            return;
        }
    }
}

void TFocusKeeper::HandBack(const QWidget* page)
{
    const auto waiting = m_Waiting.find(page);
    if (waiting == m_Waiting.end())
        return;
    QWidget* control = waiting->second;
    if (!control) {
        m_Waiting.erase(waiting);
        return;
    }
    if (!control->isEnabled())
        return;
    // Enabled again: the page holds nothing more, whether the user stayed or moved on.
    m_Waiting.erase(waiting);
    Unwatch(*control);
    // The window's focus widget, not hasFocus(): a message box the control's handler showed may still
    // keep the window inactive.
    if (m_Window.focusWidget() == page && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

bool TFocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        // A list turned by a wheel passing over it would write a setting the user never chose.
        if (auto* list = qobject_cast<QComboBox*>(watched); list && !list->hasFocus()) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // A page turned back to while it held the focus: the control takes it if it can.
        if (auto* page = qobject_cast<QWidget*>(watched))
            HandBack(page);
        break;
    case QEvent::EnabledChange:
        for (const auto& [page, control] : m_Waiting) {
            if (control == watched) {
                HandBack(page);
                break;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace vexa
