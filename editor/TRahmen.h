#pragma once
// The program's one window: a notebook of nine pages, the status lamp over it, two timers. It owns the
// form, the link and the dispatch of the link's messages; the pages' logic lives in small parts.
#include "editor/TFormHandlers.h"
#include "editor/TWindowState.h"
#include "link/LinkMessages.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace Ui {
class Rahmen;
}

namespace vexa {

class TAnswerOwner;
class TChargeRows;
class TControlBinding;
class TDeviceRequests;
class TFirmwarePage;
class TFocusKeeper;
class TForwardingRows;
class TFormHandlers;
class TLcdReread;
class TSetupPage;
class TStatusNote;
class TVexaComm;

// Opens the link on the start-up values' device, posting to the sink; ends the program when it cannot.
using TLinkFactory = std::function<std::unique_ptr<TVexaComm>(TMessageSink& sink)>;

class TRahmen : public QDialog
{
    Q_OBJECT

public:
    // Builds the form only; it comes alive with Rahmen_OnCreate.
    explicit TRahmen(QWidget* parent = nullptr);
    ~TRahmen() override;

    // Font size for a screen of this width: small screens get a larger font.
    static int FontPointSize(int screenWidth);

    // Every handler the form names that the window does not have, and every tag the link does not
    // know; empty for a sound form.
    QStringList FormFaults() const;

    // The part that takes the answers to the requests control sends; nothing for the window itself,
    // which takes its own, and for a control no part owns.
    TAnswerOwner* AnswerOwner(const QObject* control) const;

    // Every request the window queued has been answered, and no re-read is due.
    bool Idle() const;

    // Makes the link, queues the start requests and registers every control. settingsPath is where the
    // close writes the start-up values back.
    void Rahmen_OnCreate(TStartupValues& values, TDialogs& dialogs, const TLinkFactory& makeLink,
                         const QString& settingsPath);

    // The port the user chose for the next window, once this one closed for it: the link is opened
    // afresh there, with the whole start-up, in a new window.
    std::optional<QString> NextPort() const { return m_NextPort; }

protected:
    bool event(QEvent* event) override;
    // A new language: every text of the form again, and those the parts set.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape belongs to the edit fields (it restores the confirmed value) and must not close the window.
    void keyPressEvent(QKeyEvent* event) override;
    // A control disabled while it has the focus keeps the next key from reaching another control.
    bool focusNextPrevChild(bool next) override;

private:
    void InstallValidators();
    // The texts the form does not hold: the version in the title, the spoken names, the lamp's state.
    void NameTexts();
    THandlerTable HandlerTable();
    void Rahmen_OnSetupShow();
    bool Rahmen_OnCloseQuery();
    // Sends every field's unsent edit, as a Tab would.
    void CommitEdits();
    void HandleLinkMessage(TLinkMessage& message);
    void WMRequestDone(const TRequest& request);
    void WMLinkError(TLinkError error, const QObject* control);
    void WMLamp(TLampState state);
    void WMBaudRate(uint32_t rate);
    // The start-up reads so far, in the status line, until the window is idle.
    void ShowFilling();
    // Closes as the user would, for a window on port; nothing changes when the close is refused.
    void ChangePort(const QString& port);

    std::unique_ptr<Ui::Rahmen> m_Ui;
    QTimer* m_Timer_LCD;
    QTimer* m_Timer_Summen;
    TWindowState m_State;
    std::unique_ptr<TFormHandlers> m_Handlers;
    std::unique_ptr<TControlBinding> m_Binding;
    std::unique_ptr<TSetupPage> m_Setup;
    std::unique_ptr<TChargeRows> m_Charges;
    std::unique_ptr<TForwardingRows> m_Rows;
    std::unique_ptr<TLcdReread> m_Lcd;
    std::unique_ptr<TFirmwarePage> m_Firmware;
    std::unique_ptr<TFocusKeeper> m_Focus;
    TStatusNote* m_Note;
    std::unique_ptr<TMessageSink> m_Sink;
    std::unique_ptr<TVexaComm> m_Link;
    std::unique_ptr<TDeviceRequests> m_Requests;
    // Asked in this order: the page parts first, the binding, which takes every other bound control, last.
    std::array<TAnswerOwner*, 6> m_AnswerOwners{};
    QString m_SettingsPath;
    bool m_Shown = false;
    // A close waits until the device has answered what the user sent.
    bool m_Closing = false;
    // Answers taken since the start request's, while the start-up reads last; -1 before and after.
    qsizetype m_FillAnswers = -1;
    std::optional<QString> m_NextPort;
    // The device was never found: the window goes without waiting or saving.
    bool m_Abandoned = false;
};

} // namespace vexa
