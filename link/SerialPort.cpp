/*
 * Implements the port on a local terminal with POSIX termios. Open takes the device exclusively,
 * records its rate, switches it to raw 8N1 and probes the highest table rate the driver accepts,
 * keeping the settings in m_Settings for Reopen. Every wait polls the device together with an
 * eventfd that Interrupt writes, and throws TLinkStopped once that eventfd is readable. Writes
 * record when their bytes should be off the line, and SetRate drains the output before switching.
 * Exclusively held descriptors are registered so that ReleasePortsForExit can free them.
 */
#include "link/SerialPort.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

#include "link/LinkEvent.h"
#include "link/ParamTable.h"

namespace vexa {

namespace {

// termios has no driver query for the rate range; its lowest speed is the lower limit.
constexpr uint32_t LowestTermiosRate = 50;

constexpr std::array<std::pair<uint32_t, speed_t>, 12> Speeds = {{
    {50, B50},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
}};

// An unlisted rate maps to B0 and an unlisted speed to 0, so a terminal found at a rate not in the
// list starts with CurRate 0.
speed_t SpeedOf(uint32_t rate)
{
    for (const auto& [r, s] : Speeds)
        if (r == rate)
            return s;
    return B0;
}

uint32_t RateOf(speed_t speed)
{
    for (const auto& [r, s] : Speeds)
        if (s == speed)
            return r;
    return 0;
}

// Rounds up and never goes below zero, since poll reads a negative time-out as waiting for ever.
int Millis(std::chrono::steady_clock::duration d)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

// Start bit, eight data bits, one stop bit.
constexpr uint64_t BitsPerCharacter = 10;

std::chrono::microseconds LineTime(std::size_t bytes, uint32_t rate)
{
    return std::chrono::microseconds(rate ? bytes * BitsPerCharacter * 1000000 / rate : 0);
}

// The descriptors this process holds with TIOCEXCL, for ReleasePortsForExit.
struct TExclusivePorts
{
    std::mutex Mutex;
    std::set<int> Fds;
};

TExclusivePorts& ExclusivePorts()
{
    static TExclusivePorts ports;
    return ports;
}

} // namespace

// Drops only the exclusive mode, without closing, on every descriptor still registered, so others
// are no longer kept out by descriptors this process still holds.
void ReleasePortsForExit()
{
    TExclusivePorts& ports = ExclusivePorts();
    std::lock_guard lock(ports.Mutex);
    for (const int fd : ports.Fds)
        ioctl(fd, TIOCNXCL);
}

TSerialPort::TSerialPort(std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
    : m_ReadTimeout(readTimeout), m_WriteTimeout(writeTimeout), m_Wake(eventfd(0, EFD_CLOEXEC))
{
}

TSerialPort::~TSerialPort()
{
    CloseDevice();
    if (m_Wake >= 0)
        ::close(m_Wake);
}

bool TSerialPort::Open(const std::string& path)
{
    m_Path = path;
    if (!OpenDevice() || tcgetattr(m_Fd, &m_Settings) != 0) {
        CloseDevice();
        return false;
    }
    m_CurRate = RateOf(cfgetospeed(&m_Settings));
    cfmakeraw(&m_Settings);
    m_Settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    // CLOCAL ignores the modem-status lines so the port works without carrier, and CREAD enables
    // the receiver.
    m_Settings.c_cflag |= CS8 | CLOCAL | CREAD;
    if (tcsetattr(m_Fd, TCSANOW, &m_Settings) != 0 || !ProbeMaxRate()) {
        CloseDevice();
        return false;
    }
    m_MinRate = LowestTermiosRate;
    return true;
}

bool TSerialPort::OpenDevice()
{
    // Non-blocking, so neither the open nor any read or write can hang; every wait goes through
    // poll instead.
    m_Fd = ::open(m_Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_Fd < 0)
        return false;
    // TIOCEXCL keeps other users out; flock also keeps out root and this process's own second open.
    if (ioctl(m_Fd, TIOCEXCL) != 0 || flock(m_Fd, LOCK_EX | LOCK_NB) != 0) {
        CloseDevice();
        return false;
    }
    m_Exclusive = true;
    TExclusivePorts& ports = ExclusivePorts();
    std::lock_guard lock(ports.Mutex);
    ports.Fds.insert(m_Fd);
    return true;
}

bool TSerialPort::ProbeMaxRate()
{
    const termios original = m_Settings;
    m_MaxRate = 0;
    // Tries rates from 230400 downward and keeps the first one the driver reads back unchanged.
    // When none is kept, m_MaxRate stays 0 and only the restore decides the result.
    for (uint32_t i = LastRateIndex; i >= FirstRateIndex && m_MaxRate == 0; --i) {
        termios probe = original;
        cfsetspeed(&probe, SpeedOf(RateTable[i]));
        termios back{};
        if (tcsetattr(m_Fd, TCSANOW, &probe) == 0 && tcgetattr(m_Fd, &back) == 0 &&
            cfgetospeed(&back) == SpeedOf(RateTable[i]))
            m_MaxRate = RateTable[i];
    }
    return tcsetattr(m_Fd, TCSANOW, &original) == 0;
}

void TSerialPort::ApplySettings()
{
    tcsetattr(m_Fd, TCSANOW, &m_Settings);
    int dtr = TIOCM_DTR;
    // Pseudo-terminals have no modem lines and answer ENOTTY; that is fine.
    ioctl(m_Fd, TIOCMBIS, &dtr);
}

void TSerialPort::SetRate(uint32_t rate)
{
    // Switching under bytes still on their way garbles them, and the device never takes the command.
    if (m_Fd >= 0)
        Drain();
    m_CurRate = rate;
    // m_Settings is updated even with no device open, so Reopen brings the line back at this rate.
    cfsetspeed(&m_Settings, SpeedOf(rate));
    if (m_Fd >= 0)
        tcsetattr(m_Fd, TCSANOW, &m_Settings);
}

void TSerialPort::SetHandshake(bool cts)
{
    if (cts)
        m_Settings.c_cflag |= CRTSCTS;
    else
        m_Settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    if (m_Fd >= 0)
        ApplySettings();
}

std::size_t TSerialPort::Read(char* buffer, std::size_t size)
{
    return Read(buffer, size, std::chrono::steady_clock::now() + m_ReadTimeout);
}

std::size_t TSerialPort::Read(char* buffer, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (m_Wait && std::chrono::steady_clock::now() >= deadline)
            return 0;
        if (m_Fd >= 0) {
            const short revents = m_Wait
                                      ? PollDevice(POLLIN, std::chrono::ceil<std::chrono::milliseconds>(
                                                               deadline - std::chrono::steady_clock::now()))
                                      : PollDevice(POLLIN, std::chrono::milliseconds(0));
            if (revents == 0)
                return 0;
            const ssize_t n = ::read(m_Fd, buffer, size);
            if (n > 0)
                return static_cast<std::size_t>(n);
            // EAGAIN or EINTR without a hang-up or error retries the read. A read of 0 bytes, a
            // hang-up or any other error marks the line lost.
            if (n < 0 && (errno == EAGAIN || errno == EINTR) && !(revents & (POLLHUP | POLLERR)))
                continue;
            m_ReadFailed = true;
            if (m_HangUpEndsWait)
                return 0;
        }
        // Also reached with no device open after a failed Reopen, so a wait-mode read still lasts
        // until its deadline.
        if (m_Wait)
            WaitOut(deadline);
        return 0;
    }
}

void TSerialPort::Write(std::string_view bytes)
{
    while (m_Fd >= 0 && !bytes.empty()) {
        const ssize_t n = ::write(m_Fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            // Only the latest chunk's line time counts, from now: 100 bytes at 9600 put m_SentBy
            // about 104 ms ahead.
            m_SentBy = std::chrono::steady_clock::now() + LineTime(static_cast<std::size_t>(n), m_CurRate);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Errors other than EAGAIN end the write without marking the line lost. A full queue waits
        // up to the write time-out for room.
        if (n < 0 && errno != EAGAIN)
            return;
        const short revents = PollDevice(POLLOUT, m_WriteTimeout);
        if (!(revents & POLLOUT))
            return;
    }
}

void TSerialPort::Drain()
{
    using Clock = std::chrono::steady_clock;
    // A failing TIOCOUTQ counts as an empty queue, which skips straight to the final wait.
    const auto queuedBytes = [this] {
        int queued = 0;
        return ioctl(m_Fd, TIOCOUTQ, &queued) == 0 ? std::size_t(std::max(queued, 0)) : 0;
    };
    std::size_t queued = queuedBytes();
    for (auto progress = Clock::now(); queued > 0 && Clock::now() - progress < m_WriteTimeout;) {
        // Look again when the queued bytes should be gone, at the latest after the write time-out.
        const Clock::duration lineTime = LineTime(queued, m_CurRate);
        // 96 queued bytes at 9600 wait 100 ms; the clamp keeps each look between 1 ms and the
        // write time-out.
        WaitOut(Clock::now() +
                std::clamp<Clock::duration>(lineTime, std::chrono::milliseconds(1), m_WriteTimeout));
        const std::size_t left = queuedBytes();
        // Any shrinking of the queue restarts the write time-out, so only a queue stuck for that
        // long is given up.
        if (left < queued)
            progress = Clock::now();
        queued = left;
    }
    // The driver's queue leaves out the bytes in the UART's own buffer, and a pseudo-terminal has no
    // queue at all: the last bytes are not off the line before their time at this rate has passed.
    WaitOut(m_SentBy);
}

void TSerialPort::Reopen()
{
    CloseDevice();
    // A failed open leaves m_Fd at -1 and m_ReadFailed set, so reads keep treating the line as
    // lost.
    if (!OpenDevice())
        return;
    m_ReadFailed = false;
    ApplySettings();
}

void TSerialPort::Interrupt()
{
    const uint64_t one = 1;
    // The eventfd counter is never read back, so it stays readable and every later poll of m_Wake
    // ends at once.
    [[maybe_unused]] const ssize_t n = ::write(m_Wake, &one, sizeof one);
}

short TSerialPort::PollDevice(short events, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::array<pollfd, 2> fds{{{m_Fd, events, 0}, {m_Wake, POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), Millis(deadline - std::chrono::steady_clock::now()));
        // The wake-up is checked before the device's result, so an interrupt wins even when data
        // is ready.
        if (fds[1].revents & POLLIN)
            throw TLinkStopped{};
        if (ready > 0)
            return fds[0].revents;
        // A signal restarts poll with the time left to the fixed deadline; a time-out or any other
        // error returns 0.
        if (ready == 0 || errno != EINTR)
            return 0;
    }
}

void TSerialPort::WaitOut(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        pollfd wake{m_Wake, POLLIN, 0};
        const int ready = ::poll(&wake, 1, Millis(deadline - std::chrono::steady_clock::now()));
        if (ready > 0)
            throw TLinkStopped{};
        if (ready == 0 || errno != EINTR)
            return;
    }
}

void TSerialPort::CloseDevice()
{
    // Only the owner of the lock gives the device free again; a refused opener must not.
    if (m_Exclusive) {
        TExclusivePorts& ports = ExclusivePorts();
        std::lock_guard lock(ports.Mutex);
        ports.Fds.erase(m_Fd);
        ioctl(m_Fd, TIOCNXCL);
    }
    m_Exclusive = false;
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}

} // namespace vexa
