#pragma once
// The serial device under termios: exclusive open, raw 8N1 line, the two read modes of the worker.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <termios.h>

#include "link/Port.h"

namespace vexa {

// Gives every port this process holds exclusively free for other openers. For a process that ends at
// once without closing them: a pseudo-terminal bridge keeps its terminal, and the lock, alive.
void ReleasePortsForExit();

class TSerialPort : public TPort
{
public:
    TSerialPort(std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout);
    ~TSerialPort() override;
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Opens an existing terminal exclusively and sets the line format; false when the device is
    // missing, not a terminal, already taken, or refuses the line format. The caller looks at the
    // device for the reason: Problem() stays empty.
    bool Open(const std::string& path) override;
    const std::string& Problem() const override { return m_Problem; }

    uint32_t CurRate() const override { return m_CurRate; }
    uint32_t MinRate() const override { return m_MinRate; }
    uint32_t MaxRate() const override { return m_MaxRate; }

    void SetRate(uint32_t rate) override;
    void SetHandshake(bool cts) override;
    void SetWaitMode(bool wait) override { m_Wait = wait; }
    void SetHangUpEndsWait(bool ends) override { m_HangUpEndsWait = ends; }

    std::size_t Read(char* buffer, std::size_t size) override;
    std::size_t Read(char* buffer, std::size_t size, std::chrono::steady_clock::time_point deadline) override;
    void Write(std::string_view bytes) override;

    // A read failed since the last (re)open, e.g. the USB adapter was pulled.
    bool ReadFailed() const override { return m_ReadFailed; }
    void Reopen() override;
    void Interrupt() override;

private:
    // Waits until the written bytes have left the line, giving up after the write time-out without
    // progress (CTS held low must not hang the worker).
    void Drain();
    bool OpenDevice();
    bool ProbeMaxRate();
    void ApplySettings();
    // Sleeps out the rest of a read's time-out after an error; throws when interrupted.
    void WaitOut(std::chrono::steady_clock::time_point deadline);
    // Polls the device together with the interrupt; returns the device's revents, 0 on time-out.
    short PollDevice(short events, std::chrono::milliseconds timeout);
    void CloseDevice();

    std::chrono::milliseconds m_ReadTimeout;
    std::chrono::milliseconds m_WriteTimeout;
    std::string m_Path;
    const std::string m_Problem;
    int m_Fd = -1;
    bool m_Exclusive = false;
    int m_Wake = -1;
    termios m_Settings{};
    bool m_Wait = false;
    bool m_ReadFailed = false;
    bool m_HangUpEndsWait = false;
    // The earliest moment the bytes of the last write can have left the line at the present rate;
    // bytes written before them and still waiting show in the driver's queue.
    std::chrono::steady_clock::time_point m_SentBy{};
    uint32_t m_CurRate = 0;
    uint32_t m_MinRate = 0;
    uint32_t m_MaxRate = 0;
};

} // namespace vexa
