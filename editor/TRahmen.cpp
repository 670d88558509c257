/*
 * The main window. The constructor builds the form, the timers, the validators, the handler table
 * and the page parts, all sharing m_State. Rahmen_OnCreate must follow: it creates sink, link and
 * request queue, sends the start request and connects the form's events. Link messages arrive as
 * posted events and are dispatched by HandleLinkMessage. Finished requests go to the window itself
 * or to the first part that owns the sending control. A close waits, with m_Closing set, until
 * every queued request is answered and then closes again. A port change or an unfound device
 * leaves the next port in m_NextPort.
 */
#include "editor/TRahmen.h"

#include "editor/FormCatalogue.h"
#include "editor/TAnswerOwner.h"
#include "editor/TChargeRows.h"
#include "editor/TControlBinding.h"
#include "editor/TControlNames.h"
#include "editor/TDeviceRequests.h"
#include "editor/TDeviceTextValidator.h"
#include "editor/TFirmwarePage.h"
#include "editor/TFocusKeeper.h"
#include "editor/TFormHandlers.h"
#include "editor/TFormStyle.h"
#include "editor/TForwardingRows.h"
#include "editor/TLcdReread.h"
#include "editor/TSetupPage.h"
#include "editor/TStatusNote.h"
#include "editor/TWindowMessageSink.h"
#include "link/ParamTable.h"
#include "link/VexaComm.h"
#include "startup/FatalEnd.h"
#include "startup/OpenLink.h"
#include "startup/SettingsFile.h"
#include "startup/StartupValues.h"
#include "startup/VexaVersion.h"
#include "ui_Rahmen.h"
#include "widgets/TLed.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>

namespace vexa {

namespace {
constexpr int ClientWidth = 500;
constexpr int ClientHeight = 384;
constexpr int NarrowScreenWidth = 1024;
constexpr int NormalPointSize = 8;
constexpr int NarrowScreenPointSize = 10;
// The display pair is re-read every 3 s while Timer_LCD runs.
constexpr int LcdRereadMs = 3000;
// Every 10 s the sums refresh, through the same handler as the sum button.
constexpr int SumRefreshMs = 10000;

const char* const NoAnswerText = QT_TRANSLATE_NOOP("vexa::TRahmen", "QuorVan antwortet nicht\n\r");
const char* const NotFoundText = QT_TRANSLATE_NOOP("vexa::TRahmen", "QuorVan nicht gefunden");
const char* const SavingText = QT_TRANSLATE_NOOP("vexa::TRahmen", "Änderungen werden gespeichert …");
const char* const UploadCloseWarning = QT_TRANSLATE_NOOP(
    "vexa::TRahmen",
    "Unterbrechung eines Firmware-Uploads macht das Gerät unbrauchbar !\r\n Programm wirklich beenden?");

// Timers are not part of the form; like a control they name the handler of their event.
QTimer* MakeTimer(QObject* owner, const char* name, int intervalMs, const char* onTimer)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(intervalMs);
    // Timer_LCD gets events = "OnTimer=Timer_LCDOnTimer", in the same form a control's handler
    // names take.
    timer->setProperty("events", QStringLiteral("OnTimer=") + QLatin1String(onTimer));
    return timer;
}

// The handlers of each kind of event, adapted to the one form the generic binding calls.
template <typename F> THandler Plain(F f)
{
    // Plain drops the event arguments; WithIndex and WithKey pass on only the index or the key.
    return [f](QObject* sender, TEventArgs&) { f(sender); };
}
template <typename F> THandler WithIndex(F f)
{
    return [f](QObject* sender, TEventArgs& args) { f(sender, args.Index); };
}
template <typename F> THandler WithKey(F f)
{
    return [f](QObject* sender, TEventArgs& args) { f(sender, args.Key); };
}

// Enter never presses a visible button: no visible button takes the default on focus, and the
// hidden one, which does nothing, is the window's default.
void LeaveEnterToHiddenButton(QWidget* window, QPushButton* hidden)
{
    // Every button, the hidden one included, loses auto-default, so focus never makes a visible
    // button the one Return presses.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    hidden->setDefault(true);
    // It is never seen, so neither Tab nor a screen reader should land on it.
    hidden->setFocusPolicy(Qt::NoFocus);
}

// The lamp's name and its state in words, for a screen reader.
void DescribeLamp(TLed& lamp)
{
    lamp.setAccessibleName(TRahmen::tr("Statuslampe"));
    // An unlit lamp reads "aus" whatever colour it holds; only a lit one names its colour.
    if (!lamp.LedCondition())
        lamp.setAccessibleDescription(TRahmen::tr("aus"));
    else
        lamp.setAccessibleDescription(lamp.LedColor() == TLed::lcGreen ? TRahmen::tr("leuchtet grün")
                                                                       : TRahmen::tr("leuchtet rot"));
}
} // namespace

TRahmen::TRahmen(QWidget* parent)
    : QDialog(parent), m_Ui(std::make_unique<Ui::Rahmen>()),
      m_Timer_LCD(MakeTimer(this, "Timer_LCD", LcdRereadMs, "Timer_LCDOnTimer")),
      m_Timer_Summen(MakeTimer(this, "Timer_Summen", SumRefreshMs, "Button_SummeOnClick"))
{
    // setupUi comes first, since every later step reaches controls through m_Ui.
    m_Ui->setupUi(this);
    m_Note = new TStatusNote(*this);
    // Only minimize and close are offered; together with the fixed size, there is no maximize or
    // resize.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    // screen() can be null, and then the form font stays. Example: an 800-pixel-wide screen gives
    // 10 pt, a 1280-pixel one 8 pt.
    if (const QScreen* shown = screen()) {
        QFont narrow = font();
        narrow.setPointSize(FontPointSize(shown->geometry().width()));
        setFont(narrow);
    }
    TFormStyle::Apply(this);
    // Runs after setupUi and styling, so it catches every button of the form.
    LeaveEnterToHiddenButton(this, m_Ui->Button_Default);
    ShowListItems(*this);
    InstallValidators();

    // The table's entries capture this and reach parts made below, so no handler may run before
    // the constructor ends; the form is connected only in Rahmen_OnCreate.
    m_Handlers = std::make_unique<TFormHandlers>(HandlerTable());
    // The rows follow the MSN fields; they are made after the binding, which reports to them only later.
    TMsnReports msn{[this] { m_Rows->UpdateRulRows(); },
                    [this](const QString& oldMsn) { m_Rows->DisableRulRows(oldMsn); }};
    m_Binding = std::make_unique<TControlBinding>(m_State, *m_Handlers, *m_Ui->Button_Default, *m_Note,
                                                  std::move(msn));
    m_Setup =
        std::make_unique<TSetupPage>(m_State, *m_Binding, *m_Handlers, *m_Timer_Summen, *m_Ui->Combo_BaudRate,
                                     [this](const QString& port) { ChangePort(port); });
    m_Charges = std::make_unique<TChargeRows>(
        m_State, *m_Binding, *m_Handlers, *m_Timer_Summen, *m_Ui->Notebook_Vexa,
        QList<QPushButton*>{m_Ui->Button_AnlageNull, m_Ui->Button_Port1Null, m_Ui->Button_Port2Null,
                            m_Ui->Button_Port3Null, m_Ui->Button_Port4Null});
    // The release callback reaches m_Focus, which is made further down, so it must not be called
    // during construction.
    m_Rows = std::make_unique<TForwardingRows>(m_State, *m_Binding, *m_Ui->Button_RulAus,
                                               [this](QWidget& control) { m_Focus->Release(control); });
    m_Lcd = std::make_unique<TLcdReread>(m_State, *m_Binding, *m_Timer_LCD, *m_Ui->CheckBox_LCD4,
                                         *m_Ui->CheckBox_LCD6);
    const TFirmwareControls firmware{*m_Ui->Notebook_Vexa, *m_Ui->Page_Firmware,     *m_Ui->Button_FirmUpload,
                                     *m_Ui->Button_Reset,  *m_Ui->Progress_Firmware, *m_Ui->Label_Progress};
    m_Firmware =
        std::make_unique<TFirmwarePage>(m_State, *m_Binding, *m_Rows, firmware,
                                        [this](TLinkMessage message) { m_Sink->Post(std::move(message)); });
    m_Focus = std::make_unique<TFocusKeeper>(*this, *m_Ui->Notebook_Vexa);
    m_AnswerOwners = {m_Setup.get(), m_Firmware.get(), m_Charges.get(),
                      m_Rows.get(),  m_Lcd.get(),      m_Binding.get()};
    // NameTexts touches m_Rows and m_Firmware, so it runs last.
    NameTexts();
}

TRahmen::~TRahmen() = default;

void TRahmen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets the title from the form, which lets NameTexts append the version
        // again without doubling it.
        m_Ui->retranslateUi(this);
        NameTexts();
    }
    QDialog::changeEvent(event);
}

void TRahmen::NameTexts()
{
    // Appends to the current title, so it needs a title fresh from the form: setupUi before the
    // first call, retranslateUi before later ones.
    setWindowTitle(windowTitle() + QStringLiteral(VEXA_VERSION));
    ShowListItems(*this);
    NameForScreenReaders(*this);
    DescribeLamp(*m_Ui->Led_Vexa);
    m_Rows->Retranslate();
    m_Firmware->Retranslate();
}

THandlerTable TRahmen::HandlerTable()
{
    // Called only once the parts exist, so each entry reaches its part through the window.
    return {
        {"InitComponent_OnSetupShow", Plain([this](QObject* o) { m_Binding->InitComponent_OnSetupShow(o); })},
        {"Edit_OnChange", Plain([this](QObject* o) { m_Binding->Edit_OnChange(o); })},
        {"Edit_OnExit", Plain([this](QObject* o) { m_Binding->Edit_OnExit(o); })},
        {"Edit_CodewortOnExit", Plain([this](QObject* o) { m_Binding->Edit_CodewortOnExit(o); })},
        {"Edit_OnScan", [this](QObject* o, TEventArgs& a) { m_Binding->Edit_OnScan(o, a.Key); }},
        {"Combo_OnItemSelect", WithIndex([this](QObject* o, int i) { m_Binding->Combo_OnItemSelect(o, i); })},
        {"CheckBox_OnClick", Plain([this](QObject* o) { m_Binding->CheckBox_OnClick(o); })},
        {"Default_OnEnter", Plain([this](QObject* o) { m_Binding->Default_OnEnter(o); })},
        {"Label_ComDeviceOnSetupShow", Plain([this](QObject* o) { m_Setup->Label_ComDeviceOnSetupShow(o); })},
        {"Button_PortOnClick", Plain([this](QObject* o) { m_Setup->Button_PortOnClick(o); })},
        {"Combo_BaudRateOnSetupShow", Plain([this](QObject* o) { m_Setup->Combo_BaudRateOnSetupShow(o); })},
        {"Combo_BaudRateOnItemSelect",
         WithIndex([this](QObject* o, int i) { m_Setup->Combo_BaudRateOnItemSelect(o, i); })},
        {"Combo_DlgSpracheOnSetupShow",
         Plain([this](QObject* o) { m_Setup->Combo_DlgSpracheOnSetupShow(o); })},
        {"Combo_DlgSpracheOnItemSelect",
         WithIndex([this](QObject* o, int i) { m_Setup->Combo_DlgSpracheOnItemSelect(o, i); })},
        {"Combo_RefreshOnSetupShow", Plain([this](QObject* o) { m_Setup->Combo_RefreshOnSetupShow(o); })},
        {"Combo_RefreshOnItemSelect",
         WithIndex([this](QObject* o, int i) { m_Setup->Combo_RefreshOnItemSelect(o, i); })},
        {"Button_SummeOnSetupShow", Plain([this](QObject* o) { m_Charges->Button_SummeOnSetupShow(o); })},
        {"Button_SummeOnClick", Plain([this](QObject* o) { m_Charges->Button_SummeOnClick(o); })},
        {"Button_NullOnClick", Plain([this](QObject* o) { m_Charges->Button_NullOnClick(o); })},
        {"Edit_EinheitOnSetupShow", Plain([this](QObject* o) { m_Charges->Edit_EinheitOnSetupShow(o); })},
        {"Edit_EinheitOnExit", Plain([this](QObject* o) { m_Charges->Edit_EinheitOnExit(o); })},
        {"Edit_EinheitOnScan", WithKey([this](QObject* o, int k) { m_Charges->Edit_EinheitOnScan(o, k); })},
        {"RulComponent_OnSetupShow", Plain([this](QObject* o) { m_Rows->RulComponent_OnSetupShow(o); })},
        {"Button_RulAusOnClick", Plain([this](QObject* o) { m_Rows->Button_RulAusOnClick(o); })},
        {"Timer_LCDOnTimer", Plain([this](QObject* o) { m_Lcd->Timer_LCDOnTimer(o); })},
        {"Button_FirmOnClick", Plain([this](QObject* o) { m_Firmware->Button_FirmOnClick(o); })},
    };
}

int TRahmen::FontPointSize(int screenWidth)
{
    return screenWidth < NarrowScreenWidth ? NarrowScreenPointSize : NormalPointSize;
}

QStringList TRahmen::FormFaults() const
{
    // Missing takes a non-const window, hence the cast; the result lists unhandled names, then
    // catalogue faults.
    return m_Handlers->Missing(const_cast<TRahmen*>(this)) + CatalogueFaults(*this);
}

void TRahmen::Rahmen_OnCreate(TStartupValues& values, TDialogs& dialogs, const TLinkFactory& makeLink,
                              const QString& settingsPath)
{
    const QStringList faults = FormFaults();
    // qFatal ends the program, so a faulty form never gets a link.
    if (!faults.isEmpty())
        qFatal("The form does not fit the window: %s", qPrintable(faults.join(u", ")));
    m_State.Values = &values;
    m_State.Dialogs = &dialogs;
    m_SettingsPath = settingsPath;

    // The sink must exist before the link, since the factory hands it to the link to post to.
    m_Sink = std::make_unique<TWindowMessageSink>(this);
    m_Link = makeLink(*m_Sink);
    m_Requests = std::make_unique<TDeviceRequests>(*m_Link);
    m_State.Requests = m_Requests.get();
    // With ResetAtStart, start and reset go out without a sender, so no control takes their
    // answers; the flag is cleared so the reset happens once for these values.
    if (values.ResetAtStart) {
        m_Requests->SendCommand(nullptr, TagStart, QString());
        m_Requests->SendCommand(nullptr, TagReset, QString());
        values.ResetAtStart = false;
    }
    // The start request sent as the window: its answer takes the control == this branch of
    // WMRequestDone, which opens the setup page and starts the fill count.
    m_Requests->SendCommand(this, TagStart, QString());
    // Handlers are connected only now, when the link and requests they use exist; SetupShowAll
    // then lets every control take its first state.
    m_Handlers->Connect(this);
    m_Handlers->SetupShowAll(this);
}

bool TRahmen::Idle() const
{
    // A re-read of the display pair that is due is work still to come.
    return (!m_Requests || m_Requests->Idle()) && !m_Timer_LCD->isActive();
}

void TRahmen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_Link is null before Rahmen_OnCreate, so a show before that does not resume anything; after
    // it, only the first show resumes the link.
    if (!m_Shown && m_Link) {
        m_Shown = true;
        Rahmen_OnSetupShow();
    }
}

void TRahmen::Rahmen_OnSetupShow()
{
    m_Link->Resume();
}

void TRahmen::closeEvent(QCloseEvent* event)
{
    if (Rahmen_OnCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool TRahmen::Rahmen_OnCloseQuery()
{
    // Without a link, or for a device never found, the window closes at once and saves nothing.
    if (!m_Link || m_Abandoned)
        return true;
    if (m_Link->Uploading()) {
        // During an upload only a Yes closes; any other answer also drops a pending port change,
        // so no new window follows.
        if (m_State.Dialogs->Ask(TBoxKind::Warning, tr(UploadCloseWarning), TButtonSet::YesNo) !=
            TButton::Yes) {
            m_NextPort.reset();
            return false;
        }
    } else {
        // Leaving each field sends its edit, which may queue requests; those are then awaited
        // before the window closes.
        CommitEdits();
        // What the user sent is answered first (a silent device asks, as ever); the last answer closes.
        if (!m_Requests->Idle()) {
            m_Closing = true;
            m_Ui->Notebook_Vexa->setEnabled(false);
            m_Note->ShowLasting(tr(SavingText));
            // The close is refused for now; WMRequestDone or an ignored error calls close again
            // once the queue is idle.
            return false;
        }
    }
    // Start-up values are written on every close that gets here, including one after a confirmed
    // upload interruption.
    SaveSettings(*m_State.Values, m_SettingsPath);
    return true;
}

void TRahmen::CommitEdits()
{
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        // Only fields with a binding are committed; other line edits send nothing.
        if (m_Binding->BindingOf(field)) {
            TEventArgs args;
            m_Handlers->Raise(field, TFormEvent::OnExit, args);
        }
    }
}

bool TRahmen::event(QEvent* event)
{
    // Link messages come as posted events of the sink's type and are taken here, not passed to
    // QDialog.
    if (event->type() == TLinkMessageEvent::EventType()) {
        HandleLinkMessage(static_cast<TLinkMessageEvent*>(event)->Message);
        return true;
    }
    return QDialog::event(event);
}

void TRahmen::HandleLinkMessage(TLinkMessage& message)
{
    std::visit(TOverloaded{
                   [this](const TRequestDoneMsg& done) {
                       if (done.Request)
                           WMRequestDone(*done.Request);
                   }, // the record goes with the event
                   [this](const TBaudRateMsg& rate) { WMBaudRate(rate.Rate); },
                   [this](const TLinkErrorMsg& error) { WMLinkError(error.Error, error.Sender); },
                   [this](const TLampMsg& lamp) { WMLamp(lamp.State); },
                   [this](const TFirmProgressMsg& progress) {
                       m_Firmware->WMFirmProgress(progress.Phase, progress.Percent);
                   },
                   [this](const TFirmFileMsg&) { m_Firmware->WMFirmFile(); },
                   [this](const TFirmResultMsg& result) { m_Firmware->WMFirmResult(result.Outcome); },
               },
               message);
}

void TRahmen::WMRequestDone(const TRequest& request)
{
    QObject* control = request.Sender;
    // The request is marked answered before routing, so the owner and ShowFilling already see the
    // reduced queue.
    m_Requests->Answered(control);
    if (control == this) {
        m_Ui->Notebook_Vexa->setCurrentWidget(m_Ui->Page_Setup);
        // While closing, the notebook stays disabled even after the start answer.
        m_Ui->Notebook_Vexa->setEnabled(!m_Closing);
        m_Focus->FocusFirstControl();
        // Zero starts the fill count; ShowFilling then reports from 0 up.
        m_FillAnswers = 0;
    } else if (TAnswerOwner* owner = AnswerOwner(control)) {
        owner->WMRequestDone(request);
    }
    ShowFilling();
    // Nothing more happens until the last answer: then unsent edits are reported and a waiting
    // close is retried.
    if (!m_Requests->Idle())
        return;
    // Whatever the link would not send since the window was last idle, in one box.
    m_Binding->ReportUnsent();
    if (m_Closing)
        close();
}

TAnswerOwner* TRahmen::AnswerOwner(const QObject* control) const
{
    for (TAnswerOwner* owner : m_AnswerOwners)
        if (owner->Owns(control))
            return owner;
    return nullptr;
}

void TRahmen::ShowFilling()
{
    // Reports only between the start answer and the first idle moment, and never while closing.
    // Example: five requests pending at the start answer show "0 von 5"; with four left, "1 von
    // 5".
    if (m_FillAnswers < 0 || m_Closing)
        return;
    if (m_Requests->Idle()) {
        // Going to -1 ends the count for good; later requests show no progress.
        m_FillAnswers = -1;
        m_Note->ClearLasting();
        return;
    }
    m_Note->ShowProgress(
        tr("Lese Einstellungen: %1 von %2").arg(m_FillAnswers).arg(m_FillAnswers + m_Requests->Pending()));
    ++m_FillAnswers;
}

void TRahmen::WMBaudRate(uint32_t rate)
{
    // Before the device first answered, each rate is one the search tries.
    if (m_Requests->Waiting(this))
        m_Note->ShowProgress(tr("suche %1 bit/s").arg(rate));
    m_Setup->WMBaudRate(rate);
}

void TRahmen::ChangePort(const QString& port)
{
    m_NextPort = port;
    // A close that waits for the device's answers ends later, for the same port.
    if (!close() && !m_Closing)
        m_NextPort.reset();
}

void TRahmen::WMLinkError(TLinkError error, const QObject* control)
{
    // Not found: offer another port. If none is chosen, the program ends; if one is, the window is
    // abandoned and closes at once without saving, leaving the port for the next window.
    if (error == TLinkError::NotFound) {
        m_Note->ClearLasting();
        const std::optional<QString> port =
            OfferOtherPort(*m_State.Dialogs, tr(NotFoundText), m_State.Values->PortName);
        if (!port) {
            EndAtOnce();
            return;
        }
        m_Abandoned = true;
        m_NextPort = port;
        close();
        return;
    }
    QString text = tr(NoAnswerText);
    const TBinding* binding = m_Binding->BindingOf(control);
    // The message names the control: by its shown and internal name when it is a bound widget,
    // otherwise by object name.
    if (const auto* widget = qobject_cast<const QWidget*>(control); widget && binding)
        text += u' ' + ShownAndInternalName(*widget, binding->Arg);
    else if (control)
        text += QStringLiteral(" (%1)").arg(control->objectName());
    const TButton answer = m_State.Dialogs->Ask(TBoxKind::Error, text, TButtonSet::AbortRetryIgnore);
    // Abort ends the program at once; Retry and Ignore let the link go on.
    if (answer == TButton::Abort) {
        EndAtOnce();
        return;
    }
    // A dropped request will not be answered: its control no longer waits for it.
    m_Link->SetIgnoreChosen(answer == TButton::Ignore);
    m_Link->Continue();
    if (answer == TButton::Ignore) {
        // The dropped request counts as answered, so a pending close can finish once nothing else
        // is outstanding.
        m_Requests->Answered(control);
        if (auto* widget = qobject_cast<QWidget*>(const_cast<QObject*>(control));
            widget && m_Binding->BindingOf(widget))
            m_Binding->RequestDropped(*widget);
        if (m_Closing && m_Requests->Idle())
            close();
    }
}

void TRahmen::WMLamp(TLampState state)
{
    // On and off change only whether the lamp is lit, green and red only its colour, so each keeps
    // the other's last state.
    switch (state) {
    case LampOff:
        m_Ui->Led_Vexa->setLedCondition(false);
        break;
    case LampOn:
        m_Ui->Led_Vexa->setLedCondition(true);
        break;
    case LampGreen:
        m_Ui->Led_Vexa->setLedColor(TLed::lcGreen);
        break;
    case LampRed:
        m_Ui->Led_Vexa->setLedColor(TLed::lcRed);
        break;
    default:
        break;
    }
    DescribeLamp(*m_Ui->Led_Vexa);
}

void TRahmen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is not passed to QDialog::keyPressEvent, which would reject the dialog and so
        // close the window.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TRahmen::focusNextPrevChild(bool next)
{
    // The focus keeper goes first: leaving a parked position or moving off a disabled control
    // counts as done; otherwise Qt's usual Tab order applies.
    return m_Focus->MoveOnFromParked(next) || m_Focus->ParkDisabledFocus() ||
           QDialog::focusNextPrevChild(next);
}

void TRahmen::InstallValidators()
{
    // Every field that sends its text to the device is guarded by what its setting takes: digits only,
    // or no character the device line cannot carry or the device never takes. The length limit goes into
    // the validator too, as it applies to typing only: a longer value the device holds is shown whole (see
    // TControlBinding), so leaving the field unchanged writes nothing.
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        const TSettingEntry* setting = SettingOf(*field);
        // Fields without a setting entry get no validator and no length property.
        if (!setting)
            continue;
        const TValueRule& rule = setting->Rule;
        field->setProperty(TypedLengthProperty, rule.MaxLength);
        if (rule.DigitsOnly)
            field->setValidator(new QRegularExpressionValidator(TypedDigits(rule.MaxLength), field));
        else
            field->setValidator(
                new TDeviceTextValidator(rule.MaxLength, QString::fromUtf8(rule.Allowed), field));
        // A refused key says why, rather than doing nothing.
        connect(field, &QLineEdit::inputRejected, this, [this, field] {
            // The note says which field refused the key and why, under the name bound to the field
            // or with an empty argument when none is bound.
            if (const QValidator* validator = field->validator())
                m_Note->Show(QStringLiteral("%1: %2").arg(
                    ShownName(*field,
                              m_Binding->BindingOf(field) ? m_Binding->BindingOf(field)->Arg : QString()),
                    RefusalReason(*validator)));
        });
    }
}

} // namespace vexa
