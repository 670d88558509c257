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

class TFocusKeeper : public QObject
{
public:
    TFocusKeeper(QWidget& window, QTabWidget& notebook);

    // For the window's focusNextPrevChild: when Qt moves the focus only because the control holding it
    // was disabled, the focus is parked on the control's page instead; true when it was.
    bool ParkDisabledFocus();
    // Turns the notebook by one page either way, skipping disabled pages.
    void TurnPage(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parked control takes the focus back once it can, while its page still holds the focus.
    void HandBack(const QWidget* page);

    QWidget& m_Window;
    QTabWidget& m_Notebook;
    std::map<const QWidget*, QPointer<QWidget>> m_Waiting; // page -> the control it holds the focus for
};
