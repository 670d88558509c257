#pragma once
// Switching on one of the two B-channel display options can change the other inside the device: three
// seconds after such a switch is confirmed, both are read again.
class QCheckBox;
class QObject;
class QTimer;
struct TRequest;
struct TWindowState;

class TLcdReread
{
public:
    TLcdReread(TWindowState& state, QTimer& timer, QCheckBox& lcd4, QCheckBox& lcd6)
        : m_State(state), m_Timer(timer), m_Lcd4(lcd4), m_Lcd6(lcd6)
    {
    }

    // After a check box took its answer: a confirmed switch-on of either option (re)starts the timer.
    void AnswerTaken(const TRequest& request);
    void Timer_LCDOnTimer(QObject* sender);

private:
    TWindowState& m_State;
    QTimer& m_Timer;
    QCheckBox& m_Lcd4;
    QCheckBox& m_Lcd6;
};
