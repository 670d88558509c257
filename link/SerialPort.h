#pragma once
// The serial device under termios: exclusive open, raw 8N1 line, the two read modes of the worker.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <termios.h>

// Gives every port this process holds exclusively free for other openers. For a process that ends at
// once without closing them: a pseudo-terminal bridge keeps its terminal, and the lock, alive.
void ReleasePortsForExit();

class TSerialPort
{
public:
    TSerialPort(std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout);
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Opens an existing terminal exclusively and sets the line format; false when the device is
    // missing, not a terminal, already taken, or refuses the line format.
    bool Open(const std::string& path);

    uint32_t CurRate() const { return m_CurRate; }
    uint32_t MinRate() const { return m_MinRate; }
    uint32_t MaxRate() const { return m_MaxRate; }

    // Results are not examined: a setting the device ignores shows as silence later. A rate change
    // first lets the bytes already written leave the line at the old rate.
    void SetRate(uint32_t rate);
    void SetHandshake(bool cts);
    void SetWaitMode(bool wait) { m_Wait = wait; }
    // A read that fails (hang-up, EIO) returns at once in wait mode too, instead of lasting its time-out.
    void SetHangUpEndsWait(bool ends) { m_HangUpEndsWait = ends; }

    // Wait mode: blocks until at least one byte has arrived or the read time-out has passed.
    // No-wait mode: returns what is buffered. A read error counts as nothing read, and in wait mode
    // the call still lasts its whole time-out so a dead line never makes the caller spin (unless
    // SetHangUpEndsWait asked otherwise).
    // Throws TLinkStopped once Interrupt() was called.
    std::size_t Read(char* buffer, std::size_t size);
    // The same, but a wait-mode read gives up at deadline instead, at once when it has passed.
    std::size_t Read(char* buffer, std::size_t size, std::chrono::steady_clock::time_point deadline);
    // Waits for the line to take the bytes; gives up after the write time-out without progress.
    void Write(std::string_view bytes);

    // A read failed since the last (re)open, e.g. the USB adapter was pulled.
    bool ReadFailed() const { return m_ReadFailed; }
    // Opens the device again by its path with the present line settings and rate.
    void Reopen();

    // Ends every present and future wait of the port; called from another thread.
    void Interrupt();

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
