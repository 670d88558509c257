#pragma once
// Binds controls to device parameters: registration, the generic handlers that send a user's change,
// and the answers written back into the controls.
#include "editor/TAnswerOwner.h"
#include "editor/TWindowState.h"

#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class TFormHandlers;
struct TRequest;

// What the binding tells about the MSN fields, for whoever follows the numbers.
struct TMsnReports
{
    // The device confirmed an MSN field's value.
    std::function<void()> MsnConfirmed;
    // An MSN field's change is on its way: its old number is about to go.
    std::function<void(const QString& oldMsn)> MsnDeparting;
};

class TControlBinding : public TAnswerOwner
{
public:
    TControlBinding(TWindowState& state, TFormHandlers& handlers, QPushButton& defaultButton, TMsnReports msn)
        : m_State(state), m_Handlers(handlers), m_DefaultButton(defaultButton), m_Msn(std::move(msn))
    {
    }

    TBinding& BindControl(QWidget* control);
    // Queues the request that brings the control's value: a parameter read, or a program item's command.
    void RequestValue(QWidget* control, const TBinding& binding);
    void InitComponent_OnSetupShow(QObject* sender);
    void Edit_OnChange(QObject* sender);
    void Edit_OnExit(QObject* sender);
    void Edit_CodewortOnExit(QObject* sender);
    void Edit_OnScan(QObject* sender, int& key);
    void Combo_OnItemSelect(QObject* sender, int index);
    void CheckBox_OnClick(QObject* sender);
    void Default_OnEnter(QObject* sender);

    // Every bound control whose answer no page part takes: the fields, lists, check boxes and labels.
    bool Owns(const QObject* control) const override;
    void WMRequestDone(const TRequest& request) override;

    // A control that has its answer is enabled, unless a newer request for it is still on its way.
    void EnableWhenAnswered(QWidget& control);

private:
    // The record of an enabled field whose text differs from its confirmed value; nothing otherwise.
    TBinding* ChangedField(QLineEdit& field);
    // A request the link would not send: the user learns which field and why.
    void ReportRefused(const QWidget& control, const TRequest& request);
    // After a refused write the device's own value is read back; a refused read leaves the control off.
    void ReadBackAfterRefusal(QWidget* control, const TBinding& binding, const TRequest& request);
    void ShowEditAnswer(QWidget* field, TBinding& binding, const QString& answer);

    TWindowState& m_State;
    TFormHandlers& m_Handlers;
    QPushButton& m_DefaultButton;
    TMsnReports m_Msn;
};
