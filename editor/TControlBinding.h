#pragma once
// Binds controls to device parameters: registration, the generic handlers that send a user's change,
// and the answers written back into the controls.
#include "editor/TAnswerOwner.h"
#include "editor/TWindowState.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <unordered_map>
#include <vector>

class QLineEdit;
class QPushButton;
class QWidget;

namespace vexa {

class TFormHandlers;
class TStatusNote;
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
    TControlBinding(TWindowState& state, TFormHandlers& handlers, QPushButton& defaultButton,
                    TStatusNote& note, TMsnReports msn)
        : m_State(state), m_Handlers(handlers), m_DefaultButton(defaultButton), m_Note(note),
          m_Msn(std::move(msn))
    {
    }

    TBinding& BindControl(QWidget* control);
    // The record of a bound control; nothing for a control that has none.
    TBinding* BindingOf(const QObject* control);
    const TBinding* BindingOf(const QObject* control) const;
    // The controls bound by InitComponent_OnSetupShow, in form order (not the forwarding rows').
    const std::vector<QWidget*>& BoundControls() const { return m_Bound; }
    // While off (a firmware page restart), a confirmed MSN rebuilds no forwarding row.
    void FollowMsns(bool follow) { m_FollowMsns = follow; }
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

    // A control that has its answer is enabled, unless a newer read for it is still on its way.
    void EnableWhenAnswered(QWidget& control);
    // The request on the line for control was dropped (Ignore): the user's newest wish goes now.
    void RequestDropped(QWidget& control);
    // The requests the link would not send since the last report, in one box; when the link is idle.
    void ReportUnsent();
    // A control that stops meaning what the user edited (its forwarding row moves to another number or
    // goes): the unsent edit and the wish are dropped, with a note naming what was dropped.
    void DropEdit(QWidget& control);
    // The control stands for another setting now: it shows nothing until that one's value comes, so
    // no value of the old one is shown, or sent, as the new one's.
    void ForgetValue(QWidget& control);

private:
    // The value the control's newest change carries: the wish, the change on the line, or the confirmed one.
    static const QString& Latest(const TBinding& binding);
    // The record of an enabled field whose text differs from the newest value; nothing otherwise.
    TBinding* ChangedField(QLineEdit& field);
    // The user chose value: it is sent now, or as the wish once the control's request is answered.
    void Change(QWidget& control, TBinding& binding, const QString& value);
    void Send(QWidget& control, TBinding& binding, const QString& value);
    // A request the link would not send: kept for the next report, with the field and the reason.
    void NoteUnsent(const QWidget& control, const TBinding& binding, const TRequest& request);
    // After a refused write the device's own value is read back; a refused read leaves the control off.
    void ReadBackAfterRefusal(QWidget* control, const TBinding& binding, const TRequest& request);
    void ShowAnswer(QWidget& control, TBinding& binding, const QString& answer);
    // The value as the control shows it: a list's item, a box's state, a field's text.
    static QString Shown(const QWidget& control, const QString& value);

    TWindowState& m_State;
    TFormHandlers& m_Handlers;
    QPushButton& m_DefaultButton;
    TStatusNote& m_Note;
    TMsnReports m_Msn;
    QStringList m_Unsent;
    std::unordered_map<const QObject*, TBinding> m_Bindings;
    std::vector<QWidget*> m_Bound;
    bool m_FollowMsns = true;
};

} // namespace vexa
