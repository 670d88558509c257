/*
 * A click on either button asks the questions in Confirmed, sends the button's command, requests
 * every bound control's value again with MSN fields emptied and controls disabled, and queues a
 * command on MarkerTag whose answer enables the buttons again. Any other answer to the page turns
 * MSN following back on. Messages from the worker move the bar and the phase label, show a failed
 * upload's reason in an error box, and at start-up ask for an image file until one can be sent or
 * the choice is cancelled. Each chosen file is checked through ImageFault before the link is given
 * it.
 */
#include "editor/TFirmwarePage.h"

#include "editor/TControlBinding.h"
#include "editor/TDeviceRequests.h"
#include "editor/TFormHandlers.h"
#include "editor/TForwardingRows.h"
#include "editor/TWindowState.h"
#include "link/FirmwareImage.h"
#include "link/LinkMessages.h"
#include "link/XmodemFrame.h"
#include "startup/Dialogs.h"
#include "startup/FatalEnd.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace vexa {

namespace {

// The texts are only marked for the translation tools; tr translates them at each use into the
// language then set.
const char* const RateTooLow =
    QT_TRANSLATE_NOOP("TFirmwarePage", "Übertragungsrate sollte mind. 38400 Baud sein");
const char* const UpdateQuestion = QT_TRANSLATE_NOOP(
    "TFirmwarePage", "Firmware-Update unterbricht alle Verbindungen. \r\n Update durchführen?");
const char* const ResetQuestion =
    QT_TRANSLATE_NOOP("TFirmwarePage", "Geräte-Konfiguration wird komplett gelöscht. \r\n Fortsetzen?");
const char* const ResetWarning =
    QT_TRANSLATE_NOOP("TFirmwarePage", "Wirklich alle Konfigurationsdaten löschen?");
const char* const PhaseTransfer = QT_TRANSLATE_NOOP("TFirmwarePage", "Datenübertragung ...");
const char* const PhaseRestart = QT_TRANSLATE_NOOP("TFirmwarePage", "Neustart ...");
const char* const UploadDeclinedText = QT_TRANSLATE_NOOP(
    "TFirmwarePage", "Das Gerät hat das Firmware-Update abgelehnt; es wurde nichts übertragen.");
const char* const UploadBrokenText = QT_TRANSLATE_NOOP(
    "TFirmwarePage",
    "Die Datenübertragung brach nach %1 KB ab. Das Gerät wartet weiter auf eine Firmware; beim nächsten "
    "Start von Vexa wird sie erneut übertragen.");
const char* const EotUnansweredText = QT_TRANSLATE_NOOP(
    "TFirmwarePage",
    "Das Gerät hat das Ende der Datenübertragung nicht bestätigt. Bitte die Firmware-Version prüfen.");

QString FaultText(TImageFault fault)
{
    switch (fault) {
    case ImageMissing:
        return TFirmwarePage::tr("Firmware-Datei nicht gefunden:");
    case ImageNotAFile:
        return TFirmwarePage::tr("Firmware-Datei ist keine gewöhnliche Datei:");
    case ImageUnreadable:
        return TFirmwarePage::tr("Firmware-Datei nicht lesbar:");
    case ImageLocked:
        return TFirmwarePage::tr("Firmware-Datei wird von einem anderen Programm geschrieben:");
    case ImageEmpty:
        return TFirmwarePage::tr("Firmware-Datei ist leer:");
    case ImageTooLarge:
        return TFirmwarePage::tr("Firmware-Datei ist größer als %1 Bytes:").arg(MaxImageSize);
    }
    // Each listed fault returns inside the switch; a value outside them gets the text for an
    // unreadable file.
    return TFirmwarePage::tr("Firmware-Datei nicht lesbar:");
}

QString FaultText(TImageFault fault, const QString& path)
{
    // The reason, then the file name alone on the next line, e.g. "Firmware-Datei ist leer:"
    // followed by "vexa.bin".
    return FaultText(fault) + QStringLiteral("\r\n") + QFileInfo(path).fileName();
}

} // namespace

std::optional<QString> TFirmwarePage::ImageFault(const QString& path)
{
    // The path is encoded as SetFirmwareFile encodes it, so the check reads the file the link will
    // be given.
    if (const std::optional<TImageFault> fault = CheckImage(QFile::encodeName(path).toStdString()))
        return FaultText(*fault, path);
    return std::nullopt;
}

void TFirmwarePage::Button_FirmOnClick(QObject* sender)
{
    auto* button = &SenderAs<QPushButton>(sender);
    // Both buttons stay disabled while the questions are open; declined, they come back at once,
    // otherwise only with the marker's answer.
    SetButtonsEnabled(false);
    if (!Confirmed(*button)) {
        SetButtonsEnabled(true);
        return;
    }
    // The command tag is the button's "tag" property, with an empty argument.
    m_State.Requests->SendCommand(button, button->property("tag").toInt(), QString());
    // The device restarts before its numbers are read again; until then no MSN answer rebuilds rows.
    m_Binding.FollowMsns(false);
    m_Rows.HideAll();
    // Every bound control is asked for again; MSN fields lose both stored and shown value, so no
    // old number stays until the device answers.
    for (QWidget* control : m_Binding.BoundControls()) {
        TBinding* binding = m_Binding.BindingOf(control);
        m_Binding.RequestValue(control, *binding);
        if (auto* field = qobject_cast<QLineEdit*>(control); field && binding->IsMsn) {
            binding->Value.clear();
            field->clear();
        }
        control->setEnabled(false);
    }
    // Queued behind the button's command and every read; the link serves its queue in order, so
    // this answer comes last and WMRequestDone enables the buttons on it.
    m_State.Requests->SendCommand(button, MarkerTag, QString());
}

bool TFirmwarePage::Confirmed(const QPushButton& button)
{
    TDialogs& dialogs = *m_State.Dialogs;
    // A reset needs Ok to the question and then Yes to the warning; it has no rate check and no
    // file.
    if (&button == &m_Controls.Reset)
        return dialogs.Ask(TBoxKind::Confirm, tr(ResetQuestion), TButtonSet::OkCancel) == TButton::Ok &&
               dialogs.Ask(TBoxKind::Warning, tr(ResetWarning), TButtonSet::YesNo) == TButton::Yes;

    // The rate is checked before any question about the update.
    if (m_State.CurrentBaud < MinUploadRate) {
        dialogs.Ask(TBoxKind::Error, tr(RateTooLow), TButtonSet::Ok);
        return false;
    }
    if (dialogs.Ask(TBoxKind::Confirm, tr(UpdateQuestion), TButtonSet::OkCancel) != TButton::Ok)
        return false;
    const std::optional<QString> file = dialogs.ChooseFile(m_LastFile);
    if (!file)
        return false;
    // Kept even if the file cannot be sent, so the dialog opens at it next time.
    m_LastFile = *file;
    // The device would be left at its loader's question by a file the worker cannot send.
    if (!Sendable(*file))
        return false;
    m_State.Requests->SetFirmwareFile(*file);
    return true;
}

void TFirmwarePage::SetButtonsEnabled(bool enabled)
{
    m_Controls.Upload.setEnabled(enabled);
    m_Controls.Reset.setEnabled(enabled);
}

bool TFirmwarePage::Owns(const QObject* control) const
{
    return control == &m_Controls.Upload || control == &m_Controls.Reset;
}

void TFirmwarePage::WMRequestDone(const TRequest& request)
{
    // Any answer but the marker's, such as the button's own command, turns MSN following back on.
    if (request.ParamTag != MarkerTag) {
        m_Binding.FollowMsns(true);
        return;
    }
    // Behind the worker's own progress messages still waiting: the page ends idle.
    m_PostToWindow(TFirmProgressMsg{FirmIdle, 0});
    SetButtonsEnabled(true);
}

void TFirmwarePage::WMFirmProgress(TFirmPhase phase, int position)
{
    // Only these three phases change the words; any other phase only moves the bar.
    if (phase == FirmIdle || phase == FirmTransfer || phase == FirmRestart) {
        m_Phase = phase;
        Retranslate();
        // Transfer and restart bring the page into view; idle leaves the current page.
        if (phase != FirmIdle)
            m_Controls.Notebook.setCurrentWidget(&m_Controls.Page);
    }
    // The bar is set only when its position changes.
    if (m_Controls.Bar.value() != position)
        m_Controls.Bar.setValue(position);
}

void TFirmwarePage::Retranslate()
{
    switch (m_Phase) {
    case FirmTransfer:
        m_Controls.Phase.setText(tr(PhaseTransfer));
        break;
    case FirmRestart:
        m_Controls.Phase.setText(tr(PhaseRestart));
        break;
    default:
        // Idle and any phase without words show ".".
        m_Controls.Phase.setText(QStringLiteral("."));
        break;
    }
}

void TFirmwarePage::WMFirmResult(const TUploadOutcome& outcome)
{
    QString text;
    switch (outcome.Result) {
    // A file fault is expected to come with its fault; the message names the file chosen last.
    case UploadFileFault:
        // The file passed its check when it was chosen, and changed before the worker read it.
        text = FaultText(*outcome.Fault, m_LastFile);
        break;
    case UploadDeclined:
        text = tr(UploadDeclinedText);
        break;
    case UploadBroken:
        // outcome.Blocks fills the %1 of the text.
        text = tr(UploadBrokenText).arg(outcome.Blocks);
        break;
    case UploadEotUnanswered:
        text = tr(EotUnansweredText);
        break;
    // Any other result, a finished upload among them, shows no box.
    default:
        return;
    }
    m_State.Dialogs->Ask(TBoxKind::Error, text, TButtonSet::Ok);
}

void TFirmwarePage::WMFirmFile()
{
    // The waiting loader is given only a file it can take; the user is told what is wrong with any
    // other and asked again.
    for (;;) {
        const std::optional<QString> file = m_State.Dialogs->ChooseFile(m_LastFile);
        // Cancelling calls EndAtOnce; the loader is given no file.
        if (!file) {
            EndAtOnce();
            return;
        }
        m_LastFile = *file;
        if (Sendable(*file)) {
            // The file is set before Continue, so the worker, once it goes on, has the path.
            m_State.Requests->SetFirmwareFile(*file);
            m_State.Requests->Continue();
            return;
        }
    }
}

bool TFirmwarePage::Sendable(const QString& path)
{
    const std::optional<QString> fault = ImageFault(path);
    if (fault)
        m_State.Dialogs->Ask(TBoxKind::Error, *fault, TButtonSet::Ok);
    return !fault;
}

} // namespace vexa
