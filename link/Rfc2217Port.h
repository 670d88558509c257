#pragma once
// A serial port offered over the network by RFC 2217 (ser2net's telnet(rfc2217)), on gensio: the
// server sets the remote line from this side's requests, and its acknowledgements pace rate changes.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "link/Port.h"

struct gensio;
struct gensio_os_funcs;
struct sergensio;

namespace vexa {

class TRfc2217Port : public TPort
{
public:
    TRfc2217Port(std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout);
    ~TRfc2217Port() override;
    TRfc2217Port(const TRfc2217Port&) = delete;
    TRfc2217Port& operator=(const TRfc2217Port&) = delete;

    bool Open(const std::string& name) override;
    const std::string& Problem() const override { return m_Problem; }

    uint32_t CurRate() const override { return m_CurRate; }
    uint32_t MinRate() const override;
    uint32_t MaxRate() const override;

    void SetRate(uint32_t rate) override;
    void SetHandshake(bool cts) override;
    void SetWaitMode(bool wait) override { m_Wait = wait; }
    void SetHangUpEndsWait(bool ends) override { m_HangUpEndsWait = ends; }

    std::size_t Read(char* buffer, std::size_t size) override;
    std::size_t Read(char* buffer, std::size_t size, std::chrono::steady_clock::time_point deadline) override;
    void Write(std::string_view bytes) override;

    bool ReadFailed() const override { return m_ReadFailed; }
    void Reopen() override;
    void Interrupt() override;

private:
    // Connects and sets the line; on failure m_Problem says why and nothing stays open.
    bool Connect();
    void Disconnect();
    // Asks the server for the rate (0: only asks which it is) and collects what arrives meanwhile until
    // it acknowledges; false when it does not within the answer budget.
    bool RequestRate(uint32_t rate);
    // Reads into buffer for at most the slice; marks the line lost on an error.
    std::size_t ReadSome(char* buffer, std::size_t size, std::chrono::milliseconds slice);
    // Sleeps until deadline; throws when interrupted.
    void WaitOut(std::chrono::steady_clock::time_point deadline);
    void ThrowIfStopped() const;
    static void RateDone(sergensio* sio, int err, unsigned int value, void* self);

    std::chrono::milliseconds m_ReadTimeout;
    std::chrono::milliseconds m_WriteTimeout;
    std::string m_Name;
    std::string m_Problem;
    gensio_os_funcs* m_Os = nullptr;
    gensio* m_Io = nullptr;
    bool m_Wait = false;
    bool m_ReadFailed = false;
    bool m_HangUpEndsWait = false;
    bool m_Cts = false;
    uint32_t m_CurRate = 0;
    // Bytes that arrived while an acknowledgement was awaited, handed out by the next reads.
    std::string m_Pending;
    // The earliest moment the bytes of the last write can have left the remote line.
    std::chrono::steady_clock::time_point m_SentBy{};
    // Each rate request has its number; an acknowledgement that comes after its request was given up
    // carries an old one and is ignored.
    std::atomic<uint64_t> m_RateAsked = 0;
    std::atomic<uint64_t> m_RateAcked = 0;
    std::atomic<int> m_RateError = 0;
    std::atomic<uint32_t> m_RateAnswer = 0;
    std::mutex m_StopMutex;
    std::condition_variable m_StopSignal;
    std::atomic<bool> m_Stopped = false;
};

} // namespace vexa
