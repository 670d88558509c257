#pragma once
// The device link: owns the serial port and the worker thread that serves the request queue.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>

#include "link/AnswerMatch.h"
#include "link/LineAssembler.h"
#include "link/LinkEvent.h"
#include "link/LinkMessages.h"
#include "link/LinkTiming.h"
#include "link/Port.h"
#include "link/RateRange.h"
#include "link/RequestQueue.h"
#include "link/TraceFile.h"

class QObject;

namespace vexa {

struct TRequestText;

struct TLinkConfig
{
    std::string DevicePath;
    std::atomic<bool>* TraceEnabled = nullptr; // process-wide; the worker clears it when tracing fails
    std::string TracePath = "Vexa.TRC";
    TLinkTiming Timing;
    // A rate the device is likely to talk at (the one it last answered at), tried with one "AT" before
    // the waiting-loader check and the search; 0 for none. FirstRateOnly: no search when it stays silent.
    uint32_t FirstRate = 0;
    bool FirstRateOnly = false;
    // A hang-up (adapter pulled) ends a read at once instead of after the silence time: for a program
    // without anyone to answer the silence dialogue, which would wait it out for nothing.
    bool HangUpEndsWait = false;
};

class TVexaComm
{
public:
    // Opens the device and creates the worker, held until Resume(). Nothing when the device cannot
    // be used; the caller reports "<PortName> nicht ansprechbar" and ends the program. problem: why,
    // where the port could tell (a network port); empty for a local device, which the caller looks at.
    static std::unique_ptr<TVexaComm> Create(const TLinkConfig& config, TMessageSink& sink,
                                             std::string* problem = nullptr);
    // The program never destroys the link; tests do: the worker is stopped at its next wait and joined.
    ~TVexaComm();
    TVexaComm(const TVexaComm&) = delete;
    TVexaComm& operator=(const TVexaComm&) = delete;

    // Window thread, once: lets the worker start.
    void Resume();

    // Window thread: each queues one request and returns at once. The parameter operations refuse a
    // tag outside the parameter table: they queue nothing and return false, so no answer will come.
    bool ReadParam(QObject* sender, int32_t tag, const std::string& arg);
    bool WriteParam(QObject* sender, int32_t tag, const std::string& arg, const std::string& value);
    bool SwitchParam(QObject* sender, int32_t tag, const std::string& arg, const std::string& value);
    void SendCommand(QObject* sender, int32_t tag, const std::string& arg);

    // Window thread: the answer to WM_LINKERROR (IgnoreChosen) or WM_FIRMFILE (FirmwareFile),
    // written before Continue() lets the worker go on.
    void SetIgnoreChosen(bool ignore) { m_IgnoreChosen = ignore; }
    void SetFirmwareFile(const std::string& path);
    void Continue() { m_AnswerEvent.Post(); }

    bool Uploading() const { return m_Uploading; }
    uint32_t MinRateIndex() const { return m_Rates.MinRateIndex; }
    uint32_t MaxRateIndex() const { return m_Rates.MaxRateIndex; }

private:
    enum class TSilence
    {
        Retry,
        Ignore
    };

    TVexaComm(const TLinkConfig& config, TMessageSink& sink);
    bool StartWorker();
    static void* WorkerMain(void* self);

    // How the worker reads the port. Wait: a read blocks until bytes come or its time-out; otherwise
    // it takes what is buffered. Cts: the hand-shake. Flush: the input waiting is dropped first.
    struct TLineMode
    {
        bool Wait = false;
        bool Cts = false;
        bool Flush = false;
    };

    bool QueueRequest(QObject* sender, const std::optional<TRequestText>& text, int32_t tag);
    void Post(TLinkMessage message) { m_Sink.Post(std::move(message)); }
    void Sleep(std::chrono::milliseconds duration);

    // Worker thread only.
    void Execute();
    bool TryFirstRate();
    bool SearchRate();
    void PerformRequest(TRequest& request);
    void RefuseRequest(TRequest& request);
    void Dispatch(const TRequest& request);
    void SendLine(const std::string& text);
    void ReadLine();
    TSilence SilenceDialogue();
    void CompleteRequest();
    void SetLineMode(TLineMode mode);
    void SetRate(uint32_t rate);
    void SelectRate(uint32_t rate);
    void RestartWait(int seconds);
    bool CheckWaitingLoader();
    // loaderCommand: sent once the image is loaded; empty when a waiting loader is resumed.
    void Upload(const std::string& loaderCommand);
    std::string FirmwareFile();

    const TLinkTiming m_Timing;
    const uint32_t m_FirstRate;
    const bool m_FirstRateOnly;
    TMessageSink& m_Sink;
    std::unique_ptr<TPort> m_Port;
    TRateRange m_Rates;
    TRequestQueue m_Queue;
    TLinkEvent m_AnswerEvent;
    TLinkEvent m_ResumeEvent;
    TLinkEvent m_Halt; // never posted: sleeps and the final self-suspend wait on it
    std::atomic<bool> m_IgnoreChosen = false;
    std::atomic<bool> m_Uploading = false;
    std::mutex m_FirmwareMutex;
    std::string m_FirmwareFile;
    pthread_t m_Worker{};
    bool m_WorkerStarted = false;

    // Worker state.
    TTraceFile m_Trace;
    TLineAssembler m_Lines;
    TMatchState m_Match;
    std::string m_LastCommand;
    std::chrono::steady_clock::time_point m_AnswerDeadline; // the present request's answer is due by then
};

} // namespace vexa
