#include "editor/TControlBinding.h"

#include "editor/TDeviceRequests.h"
#include "editor/TFormHandlers.h"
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

namespace {

const QString MsnSuffix = QStringLiteral("_isMSN");

QString FirstCharacter(const QString& answer)
{
    return answer.left(1);
}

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
    TBinding& binding = m_State.Bindings[control];
    binding = TBinding{};
    binding.Tag = control->property("tag").toInt();
    m_Handlers.ClearSetupShow(control);
    return binding;
}

void TControlBinding::InitComponent_OnSetupShow(QObject* sender)
{
    auto* control = static_cast<QWidget*>(sender);
    TBinding& binding = BindControl(control);
    control->setEnabled(false);
    binding.IsMsn = qobject_cast<QLineEdit*>(control) && control->objectName().endsWith(MsnSuffix);
    RequestValue(control, binding);
    m_State.Append(m_State.BoundFirst, m_State.BoundLast, control, &TBinding::Next);
}

void TControlBinding::RequestValue(QWidget* control, const TBinding& binding)
{
    if (binding.Tag < FirstCommandTag)
        m_State.Link->ReadParam(control, binding.Tag, QString());
    else
        m_State.Link->SendCommand(control, binding.Tag, QString());
}

void TControlBinding::Edit_OnChange(QObject* sender)
{
    auto* field = static_cast<QLineEdit*>(sender);
    if (const TBinding* binding = m_State.BindingOf(field))
        SetTextColour(*field, field->text() != binding->Value);
}

TBinding* TControlBinding::ChangedField(QLineEdit& field)
{
    TBinding* binding = m_State.BindingOf(&field);
    return binding && field.text() != binding->Value && field.isEnabled() ? binding : nullptr;
}

void TControlBinding::Edit_OnExit(QObject* sender)
{
    auto* field = static_cast<QLineEdit*>(sender);
    TBinding* binding = ChangedField(*field);
    if (!binding)
        return;
    field->setEnabled(false);
    m_State.Link->WriteParam(field, binding->Tag, binding->Arg, field->text());
    if (binding->IsMsn)
        m_Msn.MsnDeparting(binding->Value);
}

void TControlBinding::Edit_CodewortOnExit(QObject* sender)
{
    auto* field = static_cast<QLineEdit*>(sender);
    const TBinding* binding = ChangedField(*field);
    if (!binding)
        return;
    field->setEnabled(false);
    // The device takes a new code word only when it is given twice.
    m_State.Link->WriteParam(field, binding->Tag, QString(), field->text() + field->text());
}

void TControlBinding::Edit_OnScan(QObject* sender, int& key)
{
    auto* field = static_cast<QLineEdit*>(sender);
    const TBinding* binding = ChangedField(*field);
    if (!binding)
        return;
    if (key == KeyEscape) {
        field->setText(binding->Value);
        SetTextColour(*field, false);
    } else if (key == KeyEnter || key == KeyPadEnter) {
        TEventArgs args;
        m_Handlers.Raise(field, TFormEvent::OnExit, args);
        key = 0;
    }
}

void TControlBinding::Combo_OnItemSelect(QObject* sender, int index)
{
    auto* list = static_cast<QComboBox*>(sender);
    TBinding* binding = m_State.BindingOf(list);
    const QString value = QString::number(index);
    if (!binding || !list->isEnabled() || value == binding->Value)
        return;
    list->setEnabled(false);
    m_State.Link->WriteParam(list, binding->Tag, QString(), value);
}

void TControlBinding::CheckBox_OnClick(QObject* sender)
{
    auto* box = static_cast<QCheckBox*>(sender);
    TBinding* binding = m_State.BindingOf(box);
    const QString value = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (!binding || value == binding->Value)
        return;
    box->setEnabled(false);
    if (binding->Arg.isEmpty())
        m_State.Link->WriteParam(box, binding->Tag, QString(), value);
    else
        m_State.Link->SwitchParam(box, binding->Tag, binding->Arg, value);
}

void TControlBinding::Default_OnEnter(QObject*)
{
    m_DefaultButton.setDefault(true);
}

bool TControlBinding::Owns(const QObject* control) const
{
    return m_State.BindingOf(control) != nullptr;
}

void TControlBinding::WMRequestDone(const TRequest& request)
{
    auto* control = qobject_cast<QWidget*>(request.Sender);
    TBinding* binding = m_State.BindingOf(control);
    const QString answer = FromCp850(request.Answer);
    const bool refused = request.Answer == RefusedAnswer;
    if (request.Refused)
        ReportRefused(*control, request);

    if (auto* field = qobject_cast<QLineEdit*>(control)) {
        if (refused)
            ReadBackAfterRefusal(field, *binding, request);
        else
            ShowEditAnswer(field, *binding, answer);
        return;
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        if (refused) {
            ReadBackAfterRefusal(list, *binding, request);
            return;
        }
        // An empty answer selects nothing; a digit beyond the items shows an empty list.
        list->setCurrentIndex(answer.isEmpty() ? -1 : answer[0].unicode() - u'0');
        binding->Value = FirstCharacter(answer);
        EnableWhenAnswered(*list);
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        if (refused) {
            ReadBackAfterRefusal(box, *binding, request);
            return;
        }
        box->setChecked(answer.startsWith(u'1'));
        binding->Value = FirstCharacter(answer);
        EnableWhenAnswered(*box);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(answer);
        EnableWhenAnswered(*label);
    }
}

void TControlBinding::ShowEditAnswer(QWidget* control, TBinding& binding, const QString& answer)
{
    auto* field = static_cast<QLineEdit*>(control);
    binding.Value = answer;
    // The field shows the whole value, however long: a cut one would be written back on leaving it.
    field->setMaxLength(std::max(field->maxLength(), static_cast<int>(answer.size())));
    field->setText(answer);
    SetTextColour(*field, false);
    if (binding.IsMsn && m_State.MsnRowsEnabled)
        m_Msn.MsnConfirmed();
    EnableWhenAnswered(*field);
}

void TControlBinding::EnableWhenAnswered(QWidget& control)
{
    control.setEnabled(!m_State.Link->Waiting(&control));
}

void TControlBinding::ReadBackAfterRefusal(QWidget* control, const TBinding& binding, const TRequest& request)
{
    if (request.Kind != TRequestKind::Read)
        m_State.Link->ReadParam(control, binding.Tag, binding.Arg);
}

void TControlBinding::ReportRefused(const QWidget& control, const TRequest& request)
{
    const QString reason =
        request.Command.size() > MaxCommandLength
            ? QStringLiteral("Die Befehlszeile wäre länger als %1 Zeichen.").arg(MaxCommandLength)
            : QStringLiteral("Der Wert enthält Zeichen, die das Gerät nicht annimmt.");
    m_State.Dialogs->Ask(TBoxKind::Error,
                         QStringLiteral("Nicht gesendet (%1):\n%2").arg(control.objectName(), reason),
                         TButtonSet::Ok);
}
