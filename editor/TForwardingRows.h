#pragma once
// The page "RUL": five rows that follow the confirmed MSNs, their chains, the dimming of the row whose
// number is changing, and the button that switches all forwarding off.
#include "editor/TAnswerOwner.h"

#include <QString>
#include <array>
#include <cstdint>

class QObject;
class QPushButton;
class QWidget;
class TControlBinding;
struct TRequest;
struct TWindowState;

inline constexpr int RulRowCount = 5;

class TForwardingRows : public TAnswerOwner
{
public:
    TForwardingRows(TWindowState& state, TControlBinding& binding, QPushButton& allOff)
        : m_State(state), m_Binding(binding), m_AllOff(allOff)
    {
    }

    void RulComponent_OnSetupShow(QObject* sender);
    void Button_RulAusOnClick(QObject* sender);

    // Disables the controls of the row that shows msn, while that number's change is on its way.
    void DisableRulRows(const QString& msn);
    // Lays the confirmed, non-empty MSNs onto the rows in bound-chain order; rows left over are hidden.
    void UpdateRulRows();
    // Empties and hides every row, until the MSNs are confirmed again.
    void HideAll() { HideFrom(0); }

    // The "alle aus" button; the row controls' answers are the binding's.
    bool Owns(const QObject* control) const override;
    void WMRequestDone(const TRequest& request) override;

private:
    // Empties and hides the rows from fromRow (0-based) on.
    void HideFrom(int fromRow);

    TWindowState& m_State;
    TControlBinding& m_Binding;
    QPushButton& m_AllOff;
    std::array<QWidget*, RulRowCount> m_RulFirst{};
    std::array<QWidget*, RulRowCount> m_RulLast{};
};
