#pragma once
// Binds controls to device parameters: registration, the generic handlers that send a user's change,
// the answers written back into the controls, and the forwarding rows that follow the MSN fields.
#include "TWindowState.h"

#include <QString>

class QLineEdit;
class QPushButton;
class TFormHandlers;
struct TRequest;

class TControlBinding
{
public:
    TControlBinding(TWindowState& state, TFormHandlers& handlers, QPushButton& defaultButton)
        : m_State(state), m_Handlers(handlers), m_DefaultButton(defaultButton)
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

    // The answer steps for fields, lists, check boxes and labels; false for any other sender.
    bool WMRequestDone(const TRequest& request);

    void DisableRulRows(const QString& msn);
    void UpdateRulRows();
    // Empties and hides the forwarding rows from fromRow (0-based) on.
    void HideRulRows(int fromRow);

private:
    // The record of an enabled field whose text differs from its confirmed value; nothing otherwise.
    TBinding* ChangedField(QLineEdit& field);
    // A request the link would not send: the user learns which field and why.
    void ReportRefused(const QWidget& control, const TRequest& request);
    // After a refused write the device's own value is read back; a refused read leaves the control off.
    void ReadBackAfterRefusal(QWidget* control, const TBinding& binding, const TRequest& request);
    void EnableWhenAnswered(QWidget& control);
    void ShowEditAnswer(QWidget* field, TBinding& binding, const QString& answer);

    TWindowState& m_State;
    TFormHandlers& m_Handlers;
    QPushButton& m_DefaultButton;
};
