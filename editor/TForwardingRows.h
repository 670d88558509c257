#pragma once
// The page "RUL": five rows that follow the confirmed MSNs, the dimming of the row whose
// number is changing, and the button that switches all forwarding off.
#include "editor/TAnswerOwner.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;
class QPushButton;
class QWidget;

namespace vexa {

class TControlBinding;
struct TBinding;
struct TRequest;
struct TWindowState;

inline constexpr int RulRowCount = 5;

class TForwardingRows : public TAnswerOwner
{
public:
    // release takes the focus from a row control that comes to stand for another number, or none.
    TForwardingRows(TWindowState& state, TControlBinding& binding, QPushButton& allOff,
                    std::function<void(QWidget&)> release)
        : m_State(state), m_Binding(binding), m_AllOff(allOff), m_Release(std::move(release))
    {
    }

    void RulComponent_OnSetupShow(QObject* sender);
    void Button_RulAusOnClick(QObject* sender);

    // Disables the controls of the row that shows msn, while that number's change is on its way.
    void DisableRulRows(const QString& msn);
    // Lays the confirmed, non-empty MSNs onto the rows in the form's order; rows left over are hidden.
    void UpdateRulRows();
    // Empties and hides every row, until the MSNs are confirmed again.
    void HideAll() { HideFrom(0); }

    // The "alle aus" button; the row controls' answers are the binding's.
    bool Owns(const QObject* control) const override;
    void WMRequestDone(const TRequest& request) override;

private:
    // Empties and hides the rows from fromRow (0-based) on.
    void HideFrom(int fromRow);
    // The row control is about to stand for another number, or none: what the user began for the old
    // one is dropped, visibly, and the focus leaves it.
    void Unmean(QWidget& rowControl);

    TWindowState& m_State;
    TControlBinding& m_Binding;
    QPushButton& m_AllOff;
    std::function<void(QWidget&)> m_Release;
    // Each row's controls in form order: the MSN label, then the fields and boxes.
    std::array<std::vector<QWidget*>, RulRowCount> m_RowControls;
};

} // namespace vexa
