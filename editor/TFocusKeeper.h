#pragma once
// Keeps keys and wheel turns with the control the user chose. Qt hands the focus of a control that is
// disabled to the next control, so the key meant for the waiting control would change another setting.
// Instead the focus waits on the control's page itself, which takes no key, and returns when the
// control is enabled again, unless the user has moved on meanwhile. A list takes the wheel only when it
// has the focus; Ctrl+Tab and Ctrl+Shift+Tab turn the notebook's pages from anywhere in the window.
#include <QObject>
#include <QPointer>
#include <map>

class QTabWidget;
class QWidget;

namespace vexa {

class TFocusKeeper : public QObject
{
public:
    TFocusKeeper(QWidget& window, QTabWidget& notebook);

    // For the window's focusNextPrevChild: when Qt moves the focus only because the control holding it
    // was disabled, the focus is parked on the control's page instead; true when it was.
    bool ParkDisabledFocus();
    // For the window's focusNextPrevChild: Tab and Shift+Tab from a parked focus move on from the
    // control it waits for, as they would from the control itself; true when the focus was parked.
    bool MoveOnFromParked(bool next);
    // The focus to the first control of the notebook's page, once the notebook takes keys.
    void FocusFirstControl();
    // The control no longer stands for what the user chose: the focus leaves it for its page and does
    // not come back to it.
    void Release(QWidget& control);
    // Turns the notebook by one page either way, skipping disabled pages.
    void TurnPage(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parked control takes the focus back once it can, while its page still holds the focus.
    void HandBack(const QWidget* page);
    // The control is no longer waited for.
    void Unwatch(QWidget& control);
    QWidget* PageOf(const QWidget& control) const;
    // The next control from start on that Tab (or Shift+Tab) would give the focus to; nothing if none.
    QWidget* TabNeighbour(QWidget& start, bool next) const;

    QWidget& m_Window;
    QTabWidget& m_Notebook;
    std::map<const QWidget*, QPointer<QWidget>> m_Waiting; // page -> the control it holds the focus for
};

} // namespace vexa
