/*
 * Drives the charge rows' sum buttons, reset buttons and currency fields through the shared
 * request queue and window state. Each sum button is bound at set-up and remembered. Clicking any
 * sum re-reads every sum. A confirmed reset writes the chosen sum's reset and re-reads the others,
 * then sends the marker command whose answer enables the reset button again. Each sum answer
 * stores the value, redraws the button with the currency text and restarts the periodic sum timer.
 */
#include "editor/TChargeRows.h"

#include "editor/TControlBinding.h"
#include "editor/TDeviceRequests.h"
#include "editor/TFormHandlers.h"
#include "editor/TWindowState.h"
#include "link/Cp850.h"
#include "link/LinkMessages.h"
#include "startup/Dialogs.h"
#include "startup/StartupValues.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace vexa {

namespace {
const QString ResetQuestion = QStringLiteral(": Gebührensumme wirklich löschen?");
} // namespace

void TChargeRows::Button_SummeOnSetupShow(QObject* sender)
{
    auto* button = &SenderAs<QPushButton>(sender);
    m_Binding.InitComponent_OnSetupShow(button);
    // Set-up order is the order in which the sums are later re-read.
    m_SumButtons << button;
}

void TChargeRows::Button_SummeOnClick(QObject*)
{
    // The timer stays stopped while the reads are out; each answer restarts it.
    m_SumTimer.stop();
    for (QPushButton* button : m_SumButtons)
        m_State.Requests->ReadParam(button, m_Binding.BindingOf(button)->Tag, QString());
}

void TChargeRows::Button_NullOnClick(QObject* sender)
{
    auto* resetButton = &SenderAs<QPushButton>(sender);
    // The button stays off while the user decides, so the question cannot be asked twice; after a
    // confirmed reset, the marker's answer enables it.
    resetButton->setEnabled(false);
    // The current tab's caption names the row; a tab 'Port1' asks 'Port1: Gebührensumme wirklich
    // löschen?'.
    const QString question = m_Notebook.tabText(m_Notebook.currentIndex()) + ResetQuestion;
    if (m_State.Dialogs->Ask(TBoxKind::Confirm, question, TButtonSet::OkCancel) != TButton::Ok) {
        resetButton->setEnabled(true);
        return;
    }
    m_SumTimer.stop();
    // The reset button's tag is the tag of the sum it clears.
    const int32_t tag = resetButton->property("tag").toInt();
    for (QPushButton* button : m_SumButtons) {
        const int32_t sumTag = m_Binding.BindingOf(button)->Tag;
        // An empty value makes the write the parameter's reset code.
        if (sumTag == tag)
            m_State.Requests->WriteParam(button, sumTag, QString(), QString());
        else
            m_State.Requests->ReadParam(button, sumTag, QString());
    }
    // Sent last; its answer is what enables the reset button again.
    m_State.Requests->SendCommand(resetButton, MarkerTag, QString());
}

void TChargeRows::Edit_EinheitOnSetupShow(QObject* sender)
{
    m_Handlers.ClearSetupShow(sender);
    auto* field = &SenderAs<QLineEdit>(sender);
    field->setText(m_State.Values->CurrencyText);
    m_CurrencyFields << field;
}

void TChargeRows::Edit_EinheitOnExit(QObject* sender)
{
    const QString text = SenderAs<QLineEdit>(sender).text();
    if (text == m_State.Values->CurrencyText)
        return;
    // The one currency text is copied to every currency field and every sum button's caption.
    m_State.Values->CurrencyText = text;
    for (QLineEdit* field : m_CurrencyFields)
        field->setText(text);
    for (QPushButton* button : m_SumButtons)
        ShowSum(*button);
}

void TChargeRows::Edit_EinheitOnScan(QObject* sender, int key)
{
    auto* field = &SenderAs<QLineEdit>(sender);
    // Escape brings back the stored currency; Enter raises the field's exit event, which applies
    // the text as leaving the field would.
    if (key == KeyEscape) {
        field->setText(m_State.Values->CurrencyText);
    } else if (key == KeyEnter || key == KeyPadEnter) {
        TEventArgs args;
        m_Handlers.Raise(field, TFormEvent::OnExit, args);
    }
}

bool TChargeRows::Owns(const QObject* control) const
{
    return std::find(m_SumButtons.begin(), m_SumButtons.end(), control) != m_SumButtons.end() ||
           std::find(m_ResetButtons.begin(), m_ResetButtons.end(), control) != m_ResetButtons.end();
}

void TChargeRows::WMRequestDone(const TRequest& request)
{
    auto* button = qobject_cast<QPushButton*>(request.Sender);
    if (!button)
        return;
    // A reset button's one answer is that of the marker behind its writes.
    if (request.ParamTag == MarkerTag) {
        button->setEnabled(true);
        return;
    }
    if (!m_SumButtons.contains(button))
        return;
    m_Binding.BindingOf(button)->Value = FromCp850(request.Answer);
    ShowSum(*button);
    button->setEnabled(true);
    RestartTimer();
}

void TChargeRows::ShowSum(QPushButton& button)
{
    // For example, the value '12,50' with the currency 'EUR' gives '12,50 EUR'.
    button.setText(m_Binding.BindingOf(&button)->Value + u' ' + m_State.Values->CurrencyText);
    // A screen reader speaks the button by its name and the amount after it.
    button.setAccessibleDescription(button.text());
}

void TChargeRows::RestartTimer()
{
    m_SumTimer.stop();
    // An interval of zero or less leaves the periodic refresh off.
    if (m_SumTimer.interval() > 0)
        m_SumTimer.start();
}

} // namespace vexa
