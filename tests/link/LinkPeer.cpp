/*
 * Plays a serial device on a pseudo-terminal and records what the link sends to it. TPeer opens a
 * raw pty pair and hands the slave path to the link under test. Its thread reads the master side,
 * splits the bytes into CR-ended lines tagged with the pty's output speed, and writes back
 * whatever the answer callback returns. Lines and raw bytes are shared with the test thread under
 * one mutex. TRecordingSink queues posted link messages and lets a test wait for one of a given
 * kind, logging every message it takes along the way.
 */
#include "LinkPeer.h"

#include <algorithm>
#include <array>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

TPeer::TPeer(TAnswer answer) : m_Answer(std::move(answer))
{
    std::array<char, 128> name{};
    if (openpty(&m_Master, &m_Slave, name.data(), nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
    m_SlavePath = name.data();
    // Raw mode on the slave turns off echo and output processing, so the bytes the link writes
    // reach the master unchanged.
    termios raw{};
    tcgetattr(m_Slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_Slave, TCSANOW, &raw);
    // The eventfd is the second descriptor Run polls; writing to it wakes a thread blocked in poll
    // so it can end.
    m_Stop = eventfd(0, EFD_CLOEXEC);
    m_Thread = std::thread(&TPeer::Run, this);
}

TPeer::~TPeer()
{
    // The thread is joined before any descriptor closes, because Run still polls and reads
    // m_Master and m_Stop.
    StopThread();
    close(m_Stop);
    close(m_Slave);
    if (m_Master >= 0)
        close(m_Master);
}

void TPeer::StopThread()
{
    // An already joined thread returns here, so Hangup followed by the destructor joins only once.
    if (!m_Thread.joinable())
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_Stop, &one, sizeof one);
    m_Thread.join();
}

void TPeer::Hangup()
{
    StopThread();
    // The master is closed while the slave stays open. The -1 tells the destructor not to close it
    // a second time.
    close(m_Master);
    m_Master = -1;
}

std::vector<TPeerLine> TPeer::Lines() const
{
    // A copy is returned under the lock, so the caller can use it while Run keeps appending.
    std::lock_guard lock(m_Mutex);
    return m_Lines;
}

std::string TPeer::Raw() const
{
    std::lock_guard lock(m_Mutex);
    return m_Raw;
}

int TPeer::Count(const std::string& text) const
{
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(
        std::count_if(m_Lines.begin(), m_Lines.end(), [&](const TPeerLine& l) { return l.Text == text; }));
}

// The pty's output speed is mapped to a number through the table. A speed not in the table gives
// 0.
uint32_t TPeer::Rate() const
{
    termios t{};
    tcgetattr(m_Master, &t);
    static constexpr std::array<std::pair<speed_t, uint32_t>, 11> Rates = {{
        {B300, 300},
        {B600, 600},
        {B1200, 1200},
        {B2400, 2400},
        {B4800, 4800},
        {B9600, 9600},
        {B19200, 19200},
        {B38400, 38400},
        {B57600, 57600},
        {B115200, 115200},
        {B230400, 230400},
    }};
    for (const auto& [speed, rate] : Rates)
        if (cfgetospeed(&t) == speed)
            return rate;
    return 0;
}

void TPeer::Run()
{
    std::string line;
    for (;;) {
        std::array<pollfd, 2> fds{{{m_Master, POLLIN, 0}, {m_Stop, POLLIN, 0}}};
        // A poll error or a stop signal ends the thread. The stop is checked before reading, so it
        // wins even when data is waiting.
        if (poll(fds.data(), fds.size(), -1) < 0 || (fds[1].revents & POLLIN))
            return;
        std::array<char, 512> buffer{};
        const ssize_t n = read(m_Master, buffer.data(), buffer.size());
        if (n <= 0)
            continue;
        // The speed is read once per read, so every line ending in this buffer carries the same
        // rate.
        const uint32_t rate = Rate();
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[static_cast<size_t>(i)];
            {
                std::lock_guard lock(m_Mutex);
                m_Raw.push_back(c);
            }
            // Only CR ends a line. LF and every other byte stay in the line's text.
            if (c != '\r') {
                line.push_back(c);
                continue;
            }
            {
                std::lock_guard lock(m_Mutex);
                m_Lines.push_back({line, rate});
            }
            // The callback runs without the mutex held, so it can take its time without blocking
            // Lines, Raw or Count.
            const std::string reply = m_Answer(line, rate);
            line.clear();
            if (!reply.empty()) {
                [[maybe_unused]] const ssize_t w = write(m_Master, reply.data(), reply.size());
            }
        }
    }
}

void TRecordingSink::Post(TLinkMessage message)
{
    std::lock_guard lock(m_Mutex);
    m_Pending.push_back(std::move(message));
    m_Arrived.notify_all();
}

std::optional<TLinkMessage> TRecordingSink::WaitFor(uint32_t msg, std::optional<intptr_t> mp1,
                                                    std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_Mutex);
    for (;;) {
        // The deadline is fixed before the loop, so messages that do not match never extend the
        // total wait.
        if (!m_Arrived.wait_until(lock, deadline, [this] { return !m_Pending.empty(); }))
            return std::nullopt;
        TLinkMessage message = std::move(m_Pending.front());
        m_Pending.pop_front();
        // Every message taken is logged, whether it matches or not. Non-matching ones are not put
        // back.
        m_Taken.emplace_back(message.Msg, message.Mp1);
        if (message.Msg == msg && (!mp1 || message.Mp1 == *mp1))
            return message;
    }
}

std::vector<std::pair<uint32_t, intptr_t>> TRecordingSink::Taken() const
{
    std::lock_guard lock(m_Mutex);
    return m_Taken;
}
