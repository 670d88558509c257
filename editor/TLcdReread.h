#pragma once
// Switching on one of the two B-channel display options can change the other inside the device: three
// seconds after such a switch is confirmed, both are read again.
#include "editor/TAnswerOwner.h"

class QCheckBox;
class QObject;
class QTimer;

namespace vexa {

class TControlBinding;
struct TRequest;
struct TWindowState;

class TLcdReread : public TAnswerOwner
{
public:
    TLcdReread(TWindowState& state, TControlBinding& binding, QTimer& timer, QCheckBox& lcd4, QCheckBox& lcd6)
        : m_State(state), m_Binding(binding), m_Timer(timer), m_Lcd4(lcd4), m_Lcd6(lcd6)
    {
    }

    void Timer_LCDOnTimer(QObject* sender);

    // The two check boxes: each takes its answer as any bound check box, and a confirmed switch-on of
    // either option (re)starts the timer.
    bool Owns(const QObject* control) const override;
    void WMRequestDone(const TRequest& request) override;

private:
    TWindowState& m_State;
    TControlBinding& m_Binding;
    QTimer& m_Timer;
    QCheckBox& m_Lcd4;
    QCheckBox& m_Lcd6;
};

} // namespace vexa
