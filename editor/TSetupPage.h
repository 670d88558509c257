#pragma once
// The page "Setup": the serial device (another one chosen from the port list) and its rate, the refresh
// period of the charge sums, and the hidden dialog-language list that only keeps its setting.
#include "editor/TAnswerOwner.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QObject;
class QTimer;

namespace vexa {

class TBrowsedList;
class TControlBinding;
class TFormHandlers;
struct TRequest;
struct TWindowState;

class TSetupPage : public TAnswerOwner
{
public:
    // changePort: the window's way to go over to another port.
    TSetupPage(TWindowState& state, TControlBinding& binding, TFormHandlers& handlers, QTimer& sumTimer,
               QComboBox& rateList, std::function<void(const QString& port)> changePort);
    // The list outlives the page: its key filter must go with the page, not with the list.
    ~TSetupPage();

    void Label_ComDeviceOnSetupShow(QObject* sender);
    void Button_PortOnClick(QObject* sender);
    void Combo_BaudRateOnSetupShow(QObject* sender);
    void Combo_BaudRateOnItemSelect(QObject* sender, int index);
    void Combo_DlgSpracheOnSetupShow(QObject* sender);
    void Combo_DlgSpracheOnItemSelect(QObject* sender, int index);
    void Combo_RefreshOnSetupShow(QObject* sender);
    void Combo_RefreshOnItemSelect(QObject* sender, int index);

    void WMBaudRate(uint32_t rate);

    // The rate list: its answer is the end of a rate change.
    bool Owns(const QObject* control) const override;
    void WMRequestDone(const TRequest& request) override;

private:
    // The rate changes only when an item is chosen: Enter, or a pick from the opened list.
    void ChooseRate(int index);
    // The list shows the rate the line runs at.
    void ShowRate();

    TWindowState& m_State;
    TControlBinding& m_Binding;
    TFormHandlers& m_Handlers;
    QTimer& m_SumTimer;
    QComboBox& m_RateList;
    std::unique_ptr<TBrowsedList> m_RateKeys;
    std::function<void(const QString& port)> m_ChangePort;
};

} // namespace vexa
