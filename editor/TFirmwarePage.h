#pragma once
// The page "Firmware": the update and the factory reset with their questions, the re-read of every
// setting that follows them, the worker's progress, and its wish for an image file at start-up.
#include "editor/TAnswerOwner.h"
#include "link/LinkMessages.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QObject;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vexa {

class TControlBinding;
class TForwardingRows;
struct TWindowState;

// What the page's parts of the form are.
struct TFirmwareControls
{
    QTabWidget& Notebook;
    QWidget& Page;
    QPushButton& Upload;
    QPushButton& Reset;
    QProgressBar& Bar;
    QLabel& Phase;
};

class TFirmwarePage : public TAnswerOwner
{
    Q_DECLARE_TR_FUNCTIONS(TFirmwarePage)

public:
    // postToWindow: posts a message to the window itself, behind those already waiting.
    TFirmwarePage(TWindowState& state, TControlBinding& binding, TForwardingRows& rows,
                  const TFirmwareControls& controls, std::function<void(TLinkMessage)> postToWindow)
        : m_State(state), m_Binding(binding), m_Rows(rows), m_Controls(controls),
          m_PostToWindow(std::move(postToWindow))
    {
    }

    void Button_FirmOnClick(QObject* sender);
    void WMFirmProgress(TFirmPhase phase, int position);
    // A new language: the phase in words again.
    void Retranslate();
    void WMFirmFile();
    // How an upload ended: anything but done is shown in an error box with its reason.
    void WMFirmResult(const TUploadOutcome& outcome);

    // The control is one of the page's two buttons, whose answers WMRequestDone takes.
    bool Owns(const QObject* control) const override;
    void WMRequestDone(const TRequest& request) override;

    // What is wrong with an image file for the device's loader, in words for the user; nothing when
    // it can be sent.
    static std::optional<QString> ImageFault(const QString& path);

private:
    // The questions, the rate check and the file choice; true when the action goes ahead.
    bool Confirmed(const QPushButton& button);
    // Shows what is wrong with the image file, if anything; true when it can be sent.
    bool Sendable(const QString& path);
    void SetButtonsEnabled(bool enabled);

    TWindowState& m_State;
    TControlBinding& m_Binding;
    TForwardingRows& m_Rows;
    TFirmwareControls m_Controls;
    std::function<void(TLinkMessage)> m_PostToWindow;
    QString m_LastFile;               // the file dialog opens at the file chosen last
    TFirmPhase m_Phase = FirmBarOnly; // the upload phase in words on the page; none before the first
};

} // namespace vexa
