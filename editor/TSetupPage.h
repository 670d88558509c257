#pragma once
// The page "Setup": the serial device and its rate, the refresh period of the charge sums, and the
// hidden dialog-language list that only keeps its setting.
#include <cstdint>

class QObject;
class QTimer;
class TControlBinding;
class TFormHandlers;
struct TWindowState;

class TSetupPage
{
public:
    TSetupPage(TWindowState& state, TControlBinding& binding, TFormHandlers& handlers, QTimer& sumTimer)
        : m_State(state), m_Binding(binding), m_Handlers(handlers), m_SumTimer(sumTimer)
    {
    }

    void Label_ComDeviceOnSetupShow(QObject* sender);
    void Combo_BaudRateOnSetupShow(QObject* sender);
    void Combo_BaudRateOnItemSelect(QObject* sender, int index);
    void Combo_DlgSpracheOnSetupShow(QObject* sender);
    void Combo_DlgSpracheOnItemSelect(QObject* sender, int index);
    void Combo_RefreshOnSetupShow(QObject* sender);
    void Combo_RefreshOnItemSelect(QObject* sender, int index);

    void WMBaudRate(QObject* rateList, uint32_t rate);

private:
    TWindowState& m_State;
    TControlBinding& m_Binding;
    TFormHandlers& m_Handlers;
    QTimer& m_SumTimer;
};
