#pragma once
// What the link needs of the line to the device, whether a local terminal or a port offered over the
// network: the two read modes of the worker, the line rate and hand-shake, and a way back after a loss.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexa {

class TPort
{
public:
    virtual ~TPort() = default;

    // Opens the line and sets 8N1; false when it cannot be used, with Problem() saying why where the
    // port knows better than a look at the device afterwards.
    virtual bool Open(const std::string& name) = 0;
    virtual const std::string& Problem() const = 0;

    virtual uint32_t CurRate() const = 0;
    virtual uint32_t MinRate() const = 0;
    virtual uint32_t MaxRate() const = 0;

    // A rate change lets the bytes already written leave the line at the old rate first. Results are
    // not examined: a setting the device ignores shows as silence later.
    virtual void SetRate(uint32_t rate) = 0;
    virtual void SetHandshake(bool cts) = 0;
    virtual void SetWaitMode(bool wait) = 0;
    // A read that fails (hang-up, a dropped connection) returns at once in wait mode too, instead of
    // lasting its time-out.
    virtual void SetHangUpEndsWait(bool ends) = 0;

    // Wait mode: blocks until at least one byte has arrived or the read time-out has passed.
    // No-wait mode: returns what is buffered. A read error counts as nothing read, and in wait mode
    // the call still lasts its whole time-out so a dead line never makes the caller spin (unless
    // SetHangUpEndsWait asked otherwise).
    // Throws TLinkStopped once Interrupt() was called.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // The same, but a wait-mode read gives up at deadline instead, at once when it has passed.
    virtual std::size_t Read(char* buffer, std::size_t size,
                             std::chrono::steady_clock::time_point deadline) = 0;
    // Waits for the line to take the bytes; gives up after the write time-out without progress.
    virtual void Write(std::string_view bytes) = 0;

    // The line was lost since the last (re)open: a pulled adapter, a dropped connection.
    virtual bool ReadFailed() const = 0;
    // Opens the line again by its name with the present line settings and rate.
    virtual void Reopen() = 0;

    // Ends every present and future wait of the port; called from another thread.
    virtual void Interrupt() = 0;
};

} // namespace vexa
