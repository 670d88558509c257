/*
 * Keeps one TBinding per bound control, keyed by the control, and moves each value between control
 * and device through the request queue. Set-up binds a control, disables it and requests its
 * value. The edit, list and check-box handlers turn a user's change into a write, or into a wish
 * held back while the control still has a request on the line. WMRequestDone takes each answer,
 * notes refusals and unsent requests, sends a pending wish, and otherwise shows the answer and
 * enables the control. A value moves through Wish, Sent and Value, and Latest reads the newest of
 * them.
 */
#include "editor/TControlBinding.h"

#include "editor/TControlNames.h"
#include "editor/TDeviceRequests.h"
#include "editor/TFormHandlers.h"
#include "editor/TStatusNote.h"
#include "link/Cp850.h"
#include "link/LineFormat.h"
#include "link/LinkMessages.h"
#include "link/ParamTable.h"
#include "startup/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vexa {

namespace {

// A field whose name ends in this is an MSN field.
const QString MsnSuffix = QStringLiteral("_isMSN");

// Lists and check boxes keep only an answer's first character, which is their index or flag digit.
QString FirstCharacter(const QString& answer)
{
    return answer.left(1);
}

// Red marks text that differs from the confirmed value; otherwise the application's text colour
// for this field comes back.
void SetTextColour(QLineEdit& field, bool edited)
{
    QPalette palette = field.palette();
    palette.setColor(QPalette::Text,
                     edited ? QColor(255, 0, 0) : QApplication::palette(&field).color(QPalette::Text));
    field.setPalette(palette);
}

} // namespace

TBinding& TControlBinding::BindControl(QWidget* control)
{
    // operator[] inserts the record on the first bind; a control bound again starts over with a
    // fresh record.
    TBinding& binding = m_Bindings[control];
    binding = TBinding{};
    binding.Tag = control->property("tag").toInt();
    m_Handlers.ClearSetupShow(control);
    return binding;
}

TBinding* TControlBinding::BindingOf(const QObject* control)
{
    const auto found = m_Bindings.find(control);
    return found == m_Bindings.end() ? nullptr : &found->second;
}

const TBinding* TControlBinding::BindingOf(const QObject* control) const
{
    const auto found = m_Bindings.find(control);
    return found == m_Bindings.end() ? nullptr : &found->second;
}

void TControlBinding::InitComponent_OnSetupShow(QObject* sender)
{
    auto* control = &SenderAs<QWidget>(sender);
    TBinding& binding = BindControl(control);
    // The control stays off until its answer comes and ShowAnswer enables it.
    control->setEnabled(false);
    binding.IsMsn = qobject_cast<QLineEdit*>(control) && control->objectName().endsWith(MsnSuffix);
    RequestValue(control, binding);
    m_Bound.push_back(control);
}

void TControlBinding::RequestValue(QWidget* control, const TBinding& binding)
{
    // Tags below FirstCommandTag are parameters to read; the others name commands whose answer is
    // the value.
    if (binding.Tag < FirstCommandTag)
        m_State.Requests->ReadParam(control, binding.Tag, QString());
    else
        m_State.Requests->SendCommand(control, binding.Tag, QString());
}

void TControlBinding::Edit_OnChange(QObject* sender)
{
    auto* field = &SenderAs<QLineEdit>(sender);
    if (const TBinding* binding = BindingOf(field))
        SetTextColour(*field, field->text() != binding->Value);
}

const QString& TControlBinding::Latest(const TBinding& binding)
{
    // For example, with no wish but a sent '5' over a confirmed '3', the newest value is '5'.
    return binding.Wish ? *binding.Wish : binding.Sent ? *binding.Sent : binding.Value;
}

TBinding* TControlBinding::ChangedField(QLineEdit& field)
{
    TBinding* binding = BindingOf(&field);
    // A disabled field never counts as changed, so its text is not sent.
    return binding && field.text() != Latest(*binding) && field.isEnabled() ? binding : nullptr;
}

void TControlBinding::Change(QWidget& control, TBinding& binding, const QString& value)
{
    // A hidden forwarding row stands for no number: nothing it holds can be sent.
    if (value == Latest(binding) || (binding.InRow && (binding.Arg.isEmpty() || control.isHidden())))
        return;
    // While a request is still on the line, the value waits as the wish, replacing any older wish;
    // the answer handler sends it.
    if (m_State.Requests->Waiting(&control)) {
        binding.Wish = value;
        return;
    }
    Send(control, binding, value);
}

void TControlBinding::Send(QWidget& control, TBinding& binding, const QString& value)
{
    // A direct send supersedes any wish; Sent stays set until the write's answer or a drop clears
    // it.
    binding.Wish.reset();
    binding.Sent = value;
    if (auto* field = qobject_cast<QLineEdit*>(&control)) {
        // Typing after this point is a new edit, which the answer must not overwrite.
        field->setModified(false);
        // A field written twice (the code word) sends its value doubled, so '1234' goes as
        // '12341234'.
        m_State.Requests->WriteParam(field, binding.Tag, binding.Arg,
                                     binding.WrittenTwice ? value + value : value);
        // The MSN's old confirmed number is reported before the device replaces it.
        if (binding.IsMsn)
            m_Msn.MsnDeparting(binding.Value);
    } else if (binding.Arg.isEmpty() || !qobject_cast<QCheckBox*>(&control)) {
        m_State.Requests->WriteParam(&control, binding.Tag, QString(), value);
    } else {
        m_State.Requests->SwitchParam(&control, binding.Tag, binding.Arg, value);
    }
}

void TControlBinding::Edit_OnExit(QObject* sender)
{
    auto* field = &SenderAs<QLineEdit>(sender);
    if (TBinding* binding = ChangedField(*field))
        Change(*field, *binding, field->text());
}

void TControlBinding::Edit_CodewortOnExit(QObject* sender)
{
    auto* field = &SenderAs<QLineEdit>(sender);
    if (TBinding* binding = ChangedField(*field)) {
        // From now on every write of this field goes doubled.
        binding->WrittenTwice = true;
        Change(*field, *binding, field->text());
    }
}

void TControlBinding::Edit_OnScan(QObject* sender, int& key)
{
    auto* field = &SenderAs<QLineEdit>(sender);
    const TBinding* binding = ChangedField(*field);
    if (!binding)
        return;
    if (key == KeyEscape) {
        field->setText(Latest(*binding));
        SetTextColour(*field, field->text() != binding->Value);
    } else if (key == KeyEnter || key == KeyPadEnter) {
        TEventArgs args;
        m_Handlers.Raise(field, TFormEvent::OnExit, args);
        // Clearing the key through the reference marks Enter as taken here.
        key = 0;
    }
}

void TControlBinding::Combo_OnItemSelect(QObject* sender, int index)
{
    auto* list = &SenderAs<QComboBox>(sender);
    TBinding* binding = BindingOf(list);
    // A disabled list, or index -1 (nothing selected), sends nothing; otherwise the index itself
    // is the value, so the third item sends '2'.
    if (binding && list->isEnabled() && index >= 0)
        Change(*list, *binding, QString::number(index));
}

void TControlBinding::CheckBox_OnClick(QObject* sender)
{
    auto* box = &SenderAs<QCheckBox>(sender);
    if (TBinding* binding = BindingOf(box))
        Change(*box, *binding, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TControlBinding::Default_OnEnter(QObject*)
{
    // Entering such a control makes the window's default button answer Enter.
    m_DefaultButton.setDefault(true);
}

bool TControlBinding::Owns(const QObject* control) const
{
    return BindingOf(control) != nullptr;
}

void TControlBinding::WMRequestDone(const TRequest& request)
{
    auto* control = qobject_cast<QWidget*>(request.Sender);
    TBinding* binding = BindingOf(control);
    const QString answer = FromCp850(request.Answer);
    // refused compares the raw answer with the device's refusal text; request.Refused instead
    // means the link did not send the request at all.
    const bool refused = request.Answer == RefusedAnswer;
    // Only writes and switches carry a Sent value; taking it here clears it whatever the outcome.
    const bool change = request.Kind != TRequestKind::Read && request.Kind != TRequestKind::Command;
    const std::optional<QString> sent = change ? std::exchange(binding->Sent, std::nullopt) : std::nullopt;
    if (request.Refused)
        NoteUnsent(*control, *binding, request);
    else if (refused && sent)
        m_Note.Show(QStringLiteral("%1: „%2“ vom Gerät abgelehnt")
                        .arg(ShownName(*control, binding->Arg), Shown(*control, *sent)));

    // A label keeps no value; a field keeps the whole answer, and a list or box keeps its first
    // character.
    if (!refused && !qobject_cast<QLabel*>(control))
        binding->Value = qobject_cast<QLineEdit*>(control) ? answer : FirstCharacter(answer);
    // The user chose again while this was on the line: the newest choice goes now and stays shown.
    if (binding->Wish && !m_State.Requests->Waiting(control)) {
        const QString wish = *std::exchange(binding->Wish, std::nullopt);
        // A wish equal to the fresh value needs no write and falls through to showing the answer.
        if (wish != binding->Value) {
            Send(*control, *binding, wish);
            if (auto* field = qobject_cast<QLineEdit*>(control))
                SetTextColour(*field, field->text() != binding->Value);
            return;
        }
    }
    // A label shows whatever came, the device's refusal too.
    if (refused && !qobject_cast<QLabel*>(control))
        ReadBackAfterRefusal(control, *binding, request);
    else
        ShowAnswer(*control, *binding, answer);
}

void TControlBinding::ShowAnswer(QWidget& control, TBinding& binding, const QString& answer)
{
    if (auto* field = qobject_cast<QLineEdit*>(&control)) {
        // The field shows the whole value, however long: a cut one would be written back on leaving it.
        field->setMaxLength(std::max(field->maxLength(), static_cast<int>(answer.size())));
        // What the user typed since the change was sent is a new edit and stays.
        if (!field->isModified() && !binding.Wish)
            field->setText(answer);
        SetTextColour(*field, field->text() != binding.Value);
        if (binding.IsMsn && m_FollowMsns)
            m_Msn.MsnConfirmed();
    } else if (auto* list = qobject_cast<QComboBox*>(&control)) {
        // Showing the device's value is no choice of the user's.
        const QSignalBlocker quiet(list);
        // An empty answer selects nothing; a digit beyond the items shows an empty list.
        list->setCurrentIndex(answer.isEmpty() ? -1 : answer[0].unicode() - u'0');
    } else if (auto* box = qobject_cast<QCheckBox*>(&control)) {
        box->setChecked(answer.startsWith(u'1'));
    } else if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setText(answer);
    }
    EnableWhenAnswered(control);
}

void TControlBinding::EnableWhenAnswered(QWidget& control)
{
    control.setEnabled(!m_State.Requests->Fetching(&control));
}

void TControlBinding::RequestDropped(QWidget& control)
{
    TBinding* binding = BindingOf(&control);
    if (!binding)
        return;
    // The dropped request will not be answered, so no change is on the line any more.
    binding->Sent.reset();
    if (binding->Wish && !m_State.Requests->Waiting(&control))
        Send(control, *binding, *std::exchange(binding->Wish, std::nullopt));
}

void TControlBinding::DropEdit(QWidget& control)
{
    TBinding* binding = BindingOf(&control);
    auto* field = qobject_cast<QLineEdit*>(&control);
    // Only a field can hold an unsent edit, which is text that differs from the newest value.
    const bool edited = field && field->text() != Latest(*binding);
    if (!binding->Wish && !edited)
        return;
    // The note names the typed text, or else the wish as the control would show it, so a check
    // box's '1' appears as 'ein'.
    const QString dropped = edited ? field->text() : Shown(control, *binding->Wish);
    binding->Wish.reset();
    if (edited) {
        field->setText(Latest(*binding));
        SetTextColour(*field, field->text() != binding->Value);
    }
    m_Note.Show(QStringLiteral("%1: „%2“ verworfen, die Zeile steht nicht mehr für diese Nummer")
                    .arg(ShownName(control, binding->Arg), dropped));
}

void TControlBinding::ForgetValue(QWidget& control)
{
    TBinding* binding = BindingOf(&control);
    // Clearing Wish as well keeps a pending choice for the old setting from reaching the new one.
    binding->Value.clear();
    binding->Wish.reset();
    if (auto* field = qobject_cast<QLineEdit*>(&control)) {
        field->setText(QString());
        SetTextColour(*field, false);
    } else if (auto* box = qobject_cast<QCheckBox*>(&control)) {
        box->setChecked(false);
    }
}

QString TControlBinding::Shown(const QWidget& control, const QString& value)
{
    // value is the item index, so '1' gives the second item's text.
    if (const auto* list = qobject_cast<const QComboBox*>(&control))
        return list->itemText(value.toInt());
    if (qobject_cast<const QCheckBox*>(&control))
        return value == QLatin1String("1") ? QStringLiteral("ein") : QStringLiteral("aus");
    // A field that does not show its text plainly, such as a password field, gives one star per
    // character, so a note never spells out a hidden value.
    if (const auto* field = qobject_cast<const QLineEdit*>(&control);
        field && field->echoMode() != QLineEdit::Normal)
        return QString(value.size(), u'*');
    return value;
}

void TControlBinding::ReadBackAfterRefusal(QWidget* control, const TBinding& binding, const TRequest& request)
{
    // A refused write reads back with the binding's argument, so the control ends up showing the
    // device's own value.
    if (request.Kind != TRequestKind::Read)
        m_State.Requests->ReadParam(control, binding.Tag, binding.Arg);
}

void TControlBinding::NoteUnsent(const QWidget& control, const TBinding& binding, const TRequest& request)
{
    // The reason depends on the command's length: over MaxCommandLength it is the length,
    // otherwise the characters.
    const QString reason =
        request.Command.size() > MaxCommandLength
            ? QStringLiteral("Die Befehlszeile wäre länger als %1 Zeichen.").arg(MaxCommandLength)
            : QStringLiteral("Der Wert enthält Zeichen, die das Gerät nicht annimmt.");
    m_Unsent << QStringLiteral("%1: %2").arg(ShownAndInternalName(control, binding.Arg), reason);
}

void TControlBinding::ReportUnsent()
{
    if (m_Unsent.isEmpty())
        return;
    // Taking the list first leaves it empty for the next report, even while this box is open.
    const QStringList unsent = std::exchange(m_Unsent, {});
    m_State.Dialogs->Ask(TBoxKind::Error, QStringLiteral("Nicht gesendet:\n") + unsent.join(u'\n'),
                         TButtonSet::Ok);
}

} // namespace vexa
