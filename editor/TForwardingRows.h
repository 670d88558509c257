#pragma once
// The page "RUL": five rows that follow the confirmed MSNs, and the button that switches all
// forwarding off. Filling the rows from the MSN fields is the control binding's.
#include <QString>
#include <cstdint>

class QLineEdit;
class QObject;
class TControlBinding;
struct TWindowState;

class TForwardingRows
{
public:
    TForwardingRows(TWindowState& state, TControlBinding& binding) : m_State(state), m_Binding(binding) {}

    void RulComponent_OnSetupShow(QObject* sender);
    void Button_RulAusOnClick(QObject* sender);

    // A target field takes only as many digits as fit, with its row's MSN, into one command line.
    static void FitTarget(QLineEdit& field, int32_t tag, const QString& msn);

private:
    TWindowState& m_State;
    TControlBinding& m_Binding;
};
