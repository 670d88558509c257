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
    auto* button = static_cast<QWidget*>(sender);
    m_Binding.InitComponent_OnSetupShow(button);
    m_State.Append(m_SumFirst, m_SumLast, button, &TBinding::NextSum);
}

void TChargeRows::Button_SummeOnClick(QObject*)
{
    m_SumTimer.stop();
    for (QWidget* button = m_SumFirst; button; button = m_State.BindingOf(button)->NextSum)
        m_State.Link->ReadParam(button, m_State.BindingOf(button)->Tag, QString());
}

void TChargeRows::Button_NullOnClick(QObject* sender)
{
    auto* resetButton = static_cast<QPushButton*>(sender);
    resetButton->setEnabled(false);
    const QString question = m_Notebook.tabText(m_Notebook.currentIndex()) + ResetQuestion;
    if (m_State.Dialogs->Ask(TBoxKind::Confirm, question, TButtonSet::OkCancel) != TButton::Ok) {
        resetButton->setEnabled(true);
        return;
    }
    m_SumTimer.stop();
    const int32_t tag = resetButton->property("tag").toInt();
    for (QWidget* button = m_SumFirst; button; button = m_State.BindingOf(button)->NextSum) {
        const int32_t sumTag = m_State.BindingOf(button)->Tag;
        // An empty value makes the write the parameter's reset code.
        if (sumTag == tag)
            m_State.Link->WriteParam(button, sumTag, QString(), QString());
        else
            m_State.Link->ReadParam(button, sumTag, QString());
    }
    m_State.Link->SendCommand(resetButton, MarkerTag, QString());
}

void TChargeRows::Edit_EinheitOnSetupShow(QObject* sender)
{
    m_Handlers.ClearSetupShow(sender);
    auto* field = static_cast<QLineEdit*>(sender);
    field->setText(m_State.Values->CurrencyText);
    m_CurrencyFields << field;
}

void TChargeRows::Edit_EinheitOnExit(QObject* sender)
{
    const QString text = static_cast<QLineEdit*>(sender)->text();
    if (text == m_State.Values->CurrencyText)
        return;
    m_State.Values->CurrencyText = text;
    for (QLineEdit* field : m_CurrencyFields)
        field->setText(text);
    for (QWidget* button = m_SumFirst; button; button = m_State.BindingOf(button)->NextSum)
        ShowSum(*static_cast<QPushButton*>(button));
}

void TChargeRows::Edit_EinheitOnScan(QObject* sender, int key)
{
    auto* field = static_cast<QLineEdit*>(sender);
    if (key == KeyEscape) {
        field->setText(m_State.Values->CurrencyText);
    } else if (key == KeyEnter || key == KeyPadEnter) {
        TEventArgs args;
        m_Handlers.Raise(field, TFormEvent::OnExit, args);
    }
}

bool TChargeRows::Owns(const QObject* control) const
{
    return InSumChain(control) ||
           std::find(m_ResetButtons.begin(), m_ResetButtons.end(), control) != m_ResetButtons.end();
}

void TChargeRows::WMRequestDone(const TRequest& request)
{
    auto* button = static_cast<QPushButton*>(request.Sender);
    // A reset button's one answer is that of the marker behind its writes.
    if (request.ParamTag == MarkerTag) {
        button->setEnabled(true);
        return;
    }
    if (!InSumChain(button))
        return;
    m_State.BindingOf(button)->Value = FromCp850(request.Answer);
    ShowSum(*button);
    button->setEnabled(true);
    RestartTimer();
}

bool TChargeRows::InSumChain(const QObject* control) const
{
    for (QWidget* button = m_SumFirst; button; button = m_State.BindingOf(button)->NextSum)
        if (button == control)
            return true;
    return false;
}

void TChargeRows::ShowSum(QPushButton& button)
{
    button.setText(m_State.BindingOf(&button)->Value + u' ' + m_State.Values->CurrencyText);
    // A screen reader speaks the button by its name and the amount after it.
    button.setAccessibleDescription(button.text());
}

void TChargeRows::RestartTimer()
{
    m_SumTimer.stop();
    if (m_SumTimer.interval() > 0)
        m_SumTimer.start();
}

} // namespace vexa
