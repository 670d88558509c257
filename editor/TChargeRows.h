#pragma once
// The five charge rows: the sum buttons, the reset buttons, the currency fields that
// all show the one currency text, and the periodic refresh of the sums.
#include "editor/TAnswerOwner.h"

#include <QList>

class QLineEdit;
class QObject;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace vexa {

class TControlBinding;
class TFormHandlers;
struct TRequest;
struct TWindowState;

class TChargeRows : public TAnswerOwner
{
public:
    TChargeRows(TWindowState& state, TControlBinding& binding, TFormHandlers& handlers, QTimer& sumTimer,
                QTabWidget& notebook, QList<QPushButton*> resetButtons)
        : m_State(state), m_Binding(binding), m_Handlers(handlers), m_SumTimer(sumTimer),
          m_Notebook(notebook), m_ResetButtons(std::move(resetButtons))
    {
    }

    void Button_SummeOnSetupShow(QObject* sender);
    void Button_SummeOnClick(QObject* sender);
    void Button_NullOnClick(QObject* sender);
    void Edit_EinheitOnSetupShow(QObject* sender);
    void Edit_EinheitOnExit(QObject* sender);
    void Edit_EinheitOnScan(QObject* sender, int key);

    // The sum buttons and the reset buttons.
    bool Owns(const QObject* control) const override;
    void WMRequestDone(const TRequest& request) override;

private:
    void ShowSum(QPushButton& button);
    void RestartTimer();

    TWindowState& m_State;
    TControlBinding& m_Binding;
    TFormHandlers& m_Handlers;
    QTimer& m_SumTimer;
    QTabWidget& m_Notebook;
    QList<QPushButton*> m_ResetButtons;
    QList<QLineEdit*> m_CurrencyFields;
    // The sum buttons in set-up order.
    QList<QPushButton*> m_SumButtons;
};

} // namespace vexa
