#pragma once
// The page "RUL": five rows that follow the confirmed MSNs, their chains, the dimming of the row whose
// number is changing, and the button that switches all forwarding off.
#include <QString>
#include <array>
#include <cstdint>

class QObject;
class QWidget;
class TControlBinding;
struct TWindowState;

inline constexpr int RulRowCount = 5;

class TForwardingRows
{
public:
    TForwardingRows(TWindowState& state, TControlBinding& binding) : m_State(state), m_Binding(binding) {}

    void RulComponent_OnSetupShow(QObject* sender);
    void Button_RulAusOnClick(QObject* sender);

    // Disables the controls of the row that shows msn, while that number's change is on its way.
    void DisableRulRows(const QString& msn);
    // Lays the confirmed, non-empty MSNs onto the rows in bound-chain order; rows left over are hidden.
    void UpdateRulRows();
    // Empties and hides every row, until the MSNs are confirmed again.
    void HideAll() { HideFrom(0); }

private:
    // Empties and hides the rows from fromRow (0-based) on.
    void HideFrom(int fromRow);

    TWindowState& m_State;
    TControlBinding& m_Binding;
    std::array<QWidget*, RulRowCount> m_RulFirst{};
    std::array<QWidget*, RulRowCount> m_RulLast{};
};
