#pragma once
// The device link for a command-line program: the same TVexaComm as the window, driven one request
// at a time from the main thread, which waits for each answer.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "link/LinkMessages.h"
#include "link/LinkTiming.h"

namespace vexa {

class TVexaComm;

class TCtlLink : private TMessageSink
{
public:
    enum class TState
    {
        Ready,         // the device answers
        NotFound,      // no device answered at any rate
        LoaderWaiting, // a device loader waits for a firmware image and none was given
        Silent,        // the device stopped answering; the request was dropped
        Interrupted,   // a signal came during the search or a transfer, which was stopped
    };

    // Nothing when the device cannot be used (missing, no terminal, held by another program). firstRate:
    // tried with one "AT" before the search, or instead of it when firstRateOnly. problem: why, where the
    // port could tell (a network port); left empty for a local device, which DiagnosePort looks at.
    static std::unique_ptr<TCtlLink> Open(const QString& portName, bool trace, const TLinkTiming& timing,
                                          uint32_t firstRate = 0, bool firstRateOnly = false,
                                          QString* problem = nullptr);
    // The device path a port name (COM2, /dev/ttyUSB0) stands for.
    static QString PathOf(const QString& portName);
    ~TCtlLink() override;

    // Lets the worker search the device's rate and queues its identification; Finish waits for it.
    // Several links can search at once: begin them all, then finish each. A signal (TInterruptGuard)
    // ends the search, and stops a firmware transfer between blocks, leaving the loader waiting; any
    // other request under way is finished.
    void Begin();
    TState Finish();

    // Each performs one request and returns its answer (code page 850), or nothing when the line went
    // silent or the device was not found; State() then says which.
    std::optional<std::string> Read(int32_t tag, const std::string& arg);
    std::optional<std::string> Write(int32_t tag, const std::string& arg, const std::string& value);
    std::optional<std::string> Switch(int32_t tag, const std::string& arg, const std::string& value);
    std::optional<std::string> Command(int32_t tag, const std::string& arg);

    TState State() const { return m_State; }
    // The port hung up (POLLHUP, EIO): the adapter was pulled, or the terminal's other end closed.
    bool HungUp() const { return m_HungUp; }
    uint32_t Rate() const { return m_Rate; }
    // The highest rate the port offers.
    uint32_t MaxRate() const;
    const QString& Model() const { return m_Model; }
    const QString& Firmware() const { return m_Firmware; }

    // The image handed to a device loader that waits for one, and to an upload request.
    void SetFirmwareFile(const std::string& path);
    const std::string& FirmwareFile() const { return m_FirmwareFile; }
    // How the last upload ended; nothing before the first.
    const std::optional<TUploadOutcome>& UploadOutcome() const { return m_UploadOutcome; }
    // Called with the link's progress messages: the transfer's or the restart's start, or the bar alone
    // with a percentage.
    void OnProgress(std::function<void(TFirmPhase phase, int percent)> progress)
    {
        m_Progress = std::move(progress);
    }

private:
    TCtlLink() = default;
    void Post(TLinkMessage message) override;
    // Nothing when a signal came while the search or a transfer was under way.
    std::optional<TLinkMessage> Take();
    std::optional<std::string> Await();
    void Progressed(const TFirmProgressMsg& progress);
    void LinkError(TLinkError error);
    // Whether a signal may end the wait now: during the search and a firmware transfer, which can last
    // long; not during a request, whose step must be finished to say what was done.
    bool Interruptible() const;

    std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::deque<TLinkMessage> m_Messages;
    std::atomic<bool> m_Trace = false;
    std::string m_FirmwareFile;
    std::function<void(TFirmPhase, int)> m_Progress;
    std::optional<TUploadOutcome> m_UploadOutcome;
    bool m_HungUp = false;
    bool m_Searching = false;
    bool m_Transferring = false;
    uint32_t m_BlocksTaken = 0; // of the transfer under way, as the loader acknowledged them
    TState m_State = TState::Ready;
    uint32_t m_Rate = 0;
    QString m_Model;
    QString m_Firmware;
    // Last: destroyed first, so its worker is stopped while the message queue it posts to still exists.
    std::unique_ptr<TVexaComm> m_Link;
};

} // namespace vexa
