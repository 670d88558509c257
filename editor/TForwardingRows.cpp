#include "editor/TForwardingRows.h"

#include "editor/TControlNames.h"

#include "editor/TControlBinding.h"
#include "editor/TDeviceRequests.h"
#include "editor/TDeviceTextValidator.h"
#include "editor/TFormHandlers.h"
#include "editor/TWindowState.h"
#include "startup/Dialogs.h"

#include "link/Cp850.h"
#include "link/LineFormat.h"
#include "link/LinkMessages.h"
#include "link/RequestText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace vexa {

namespace {
const QString AllOffQuestion = QStringLiteral("Alle Rufumleitungen ausschalten?");

// A target field takes only as many digits as fit, with its row's MSN, into one command line.
void FitTarget(QLineEdit& field, int32_t tag, const QString& msn)
{
    // The write with an empty target is the fixed part of the line; the target adds to it.
    const auto fixed = static_cast<int>(WriteParamText(tag, ToCp850(msn).value_or(msn.toStdString()), {})
                                            .value_or(TRequestText{})
                                            .Command.size());
    const int digits = std::clamp(static_cast<int>(MaxCommandLength) - fixed, 0,
                                  field.property(TypedLengthProperty).toInt());
    const QRegularExpression pattern = TypedDigits(digits);
    if (auto* validator =
            qobject_cast<QRegularExpressionValidator*>(const_cast<QValidator*>(field.validator())))
        validator->setRegularExpression(pattern);
    else
        field.setValidator(new QRegularExpressionValidator(pattern, &field));
    field.setToolTip(QStringLiteral("Ziel der Umleitung (höchstens %1 Ziffern)").arg(digits));
}
} // namespace

void TForwardingRows::RulComponent_OnSetupShow(QObject* sender)
{
    auto* control = &SenderAs<QWidget>(sender);
    m_Binding.BindControl(control).InRow = true;
    // The row number is the last character of the control's name.
    const int row = control->objectName().back().unicode() - u'1';
    if (row < 0 || row >= RulRowCount)
        return;
    control->setVisible(false);
    m_RowControls[static_cast<size_t>(row)].push_back(control);
}

void TForwardingRows::Button_RulAusOnClick(QObject* sender)
{
    auto* button = &SenderAs<QPushButton>(sender);
    button->setEnabled(false);
    if (m_State.Dialogs->Ask(TBoxKind::Confirm, AllOffQuestion, TButtonSet::OkCancel) != TButton::Ok) {
        button->setEnabled(true);
        return;
    }
    // No parameter code and an empty value: the write is the bare "all off" code.
    m_State.Requests->WriteParam(button, button->property("tag").toInt(), QString(), QString());
    for (const std::vector<QWidget*>& rowControls : m_RowControls) {
        for (QWidget* control : rowControls) {
            const TBinding* binding = m_Binding.BindingOf(control);
            if (qobject_cast<QCheckBox*>(control) && !binding->Arg.isEmpty()) {
                m_State.Requests->ReadParam(control, binding->Tag, binding->Arg);
                control->setEnabled(false);
            }
        }
    }
    m_State.Requests->SendCommand(button, MarkerTag, QString());
}

bool TForwardingRows::Owns(const QObject* control) const
{
    return control == &m_AllOff;
}

void TForwardingRows::WMRequestDone(const TRequest& request)
{
    // The button waits for the marker behind the switch-off and the check boxes' reads.
    if (request.ParamTag == MarkerTag)
        m_AllOff.setEnabled(true);
}

void TForwardingRows::DisableRulRows(const QString& msn)
{
    for (const std::vector<QWidget*>& rowControls : m_RowControls) {
        for (QWidget* control : rowControls) {
            const TBinding* binding = m_Binding.BindingOf(control);
            if (binding->Arg.isEmpty())
                break;
            if (binding->Arg == msn)
                control->setEnabled(false);
        }
    }
}

void TForwardingRows::UpdateRulRows()
{
    int row = 0;
    for (QWidget* control : m_Binding.BoundControls()) {
        if (row >= RulRowCount)
            break;
        const TBinding* msnField = m_Binding.BindingOf(control);
        if (!msnField->IsMsn || msnField->Value.isEmpty())
            continue;
        const QString msn = msnField->Value;
        for (QWidget* rowControl : m_RowControls[static_cast<size_t>(row)]) {
            TBinding* binding = m_Binding.BindingOf(rowControl);
            if (binding->Arg == msn) {
                // A row control still waiting for its own answer stays off, as every waiting control.
                m_Binding.EnableWhenAnswered(*rowControl);
            } else {
                Unmean(*rowControl);
                binding->Arg = msn;
                rowControl->setAccessibleName(AccessibleName(*rowControl, msn));
                if (auto* label = qobject_cast<QLabel*>(rowControl)) {
                    // A label waits for no answer: dimmed with the old number, it shows the new one plainly.
                    label->setText(msn);
                    label->setEnabled(true);
                } else {
                    m_Binding.ForgetValue(*rowControl);
                    if (auto* field = qobject_cast<QLineEdit*>(rowControl))
                        FitTarget(*field, binding->Tag, msn);
                    rowControl->setEnabled(false);
                    m_State.Requests->ReadParam(rowControl, binding->Tag, msn);
                }
            }
            rowControl->setVisible(true);
        }
        ++row;
    }
    HideFrom(row);
}

void TForwardingRows::HideFrom(int fromRow)
{
    for (int row = fromRow; row < RulRowCount; ++row) {
        for (QWidget* rowControl : m_RowControls[static_cast<size_t>(row)]) {
            Unmean(*rowControl);
            m_Binding.BindingOf(rowControl)->Arg.clear();
            rowControl->setVisible(false);
        }
    }
}

void TForwardingRows::Unmean(QWidget& rowControl)
{
    if (m_Binding.BindingOf(&rowControl)->Arg.isEmpty())
        return;
    m_Binding.DropEdit(rowControl);
    m_Release(rowControl);
}

} // namespace vexa
