/*
 * A scripted far end on a pseudo-terminal, and a sink that records link messages. TPeer opens a
 * pty, gives the link the slave's name, and runs a thread that polls the master. Incoming bytes
 * are split at CR into lines, each recorded with the rate and control flags the link had set; each
 * line goes to the answer callback, whose bytes wait in m_Out until the master takes them, with
 * noise filling the gaps when switched on. m_Mutex guards only m_Lines and m_Raw, which the test
 * thread reads; m_Line and m_Out belong to the peer thread. TRecordingSink logs every posted
 * message as numbers and queues it for WaitFor.
 */
#include "tests/support/LinkPeer.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vexa {

namespace {

// What a noisy line delivers: whole lines, so that the device's answers stay whole between them.
const std::string NoiseChunk = [] {
    // 256 copies of the 7-byte "NOISE\r\n", 1792 bytes in all.
    std::string chunk;
    for (int i = 0; i < 256; ++i)
        chunk += "NOISE\r\n";
    return chunk;
}();

} // namespace

TPeer::TPeer(TAnswer answer) : m_Answer(std::move(answer))
{
    std::array<char, 128> name{};
    if (openpty(&m_Master, &m_Slave, name.data(), nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
    m_SlavePath = name.data();
    termios raw{};
    tcgetattr(m_Slave, &raw);
    // Raw mode on the slave turns off echo and line editing, so the bytes reach both sides
    // unchanged.
    cfmakeraw(&raw);
    tcsetattr(m_Slave, TCSANOW, &raw);
    // A non-blocking master lets a write take part of the bytes or fail with the terminal full,
    // which WritePending and Send handle instead of blocking.
    fcntl(m_Master, F_SETFL, fcntl(m_Master, F_GETFL) | O_NONBLOCK);
    // m_Stop is never read, so after one write it stays readable, both for the main poll and for
    // the read-delay poll.
    m_Stop = eventfd(0, EFD_CLOEXEC);
    // Non-blocking, so the draining read in Run cannot hang.
    m_Kick = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, once every descriptor the thread polls exists.
    m_Thread = std::thread(&TPeer::Run, this);
}

TPeer::~TPeer()
{
    // The thread stops before the descriptors it polls are closed.
    StopThread();
    close(m_Kick);
    close(m_Stop);
    close(m_Slave);
    // Hangup may already have closed the master and set it to -1.
    if (m_Master >= 0)
        close(m_Master);
}

void TPeer::StopThread()
{
    // Makes a second call, such as Hangup followed by the destructor, do nothing.
    if (!m_Thread.joinable())
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_Stop, &one, sizeof one);
    m_Thread.join();
}

void TPeer::Hangup()
{
    StopThread();
    close(m_Master);
    m_Master = -1;
}

void TPeer::SetNoise(bool on)
{
    // The kick wakes the poll so that Run works out again whether to ask for POLLOUT; without it,
    // the thread would stay asleep with the old set of events.
    m_Noise = on;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_Kick, &one, sizeof one);
}

void TPeer::Send(const std::string& bytes)
{
    std::string_view rest = bytes;
    while (!rest.empty()) {
        // When the master is full, the write takes part of the bytes or returns -1; the loop
        // retries every millisecond until all are written.
        const ssize_t n = write(m_Master, rest.data(), rest.size());
        if (n > 0)
            rest.remove_prefix(static_cast<std::size_t>(n));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The pseudo-terminal hands bytes on asynchronously; the slave side shows when they are there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int waiting = 0;
    // FIONREAD on the slave counts the bytes waiting for the link; this waits for all of them, up
    // to 2 s.
    while (ioctl(m_Slave, FIONREAD, &waiting) == 0 && waiting < static_cast<int>(bytes.size()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<TPeerLine> TPeer::Lines() const
{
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

namespace {

uint32_t RateOf(const termios& settings)
{
    // Maps the termios output speed to bits per second; any speed not listed, B0 included, gives
    // 0.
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
        if (cfgetospeed(&settings) == speed)
            return rate;
    return 0;
}

} // namespace

void TPeer::Run()
{
    for (;;) {
        // POLLOUT is asked for only when there is something to send, since a writable master would
        // otherwise wake the poll at once every time.
        const bool sending = !m_Out.empty() || m_Noise;
        std::array<pollfd, 3> fds{{{m_Master, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0},
                                   {m_Stop, POLLIN, 0},
                                   {m_Kick, POLLIN, 0}}};
        // The stop is checked before any data is handled, so it wins over pending input.
        if (poll(fds.data(), fds.size(), -1) < 0 || (fds[1].revents & POLLIN))
            return;
        if (fds[2].revents & POLLIN) {
            // Reading resets the eventfd counter; otherwise m_Kick would stay readable and the
            // poll would spin.
            uint64_t kicks = 0;
            [[maybe_unused]] const ssize_t n = read(m_Kick, &kicks, sizeof kicks);
        }
        if (fds[0].revents & POLLIN) {
            if (m_ReadDelay > 0) {
                pollfd stop{m_Stop, POLLIN, 0};
                // The delay waits on m_Stop, so a stop during it ends the thread at once.
                if (poll(&stop, 1, static_cast<int>(m_ReadDelay.load())) > 0)
                    return;
            }
            ReadLines();
        }
        if (fds[0].revents & POLLOUT)
            WritePending();
    }
}

void TPeer::ReadLines()
{
    std::array<char, 512> buffer{};
    // Reads at most 512 bytes; the rest stays for the next round of the poll.
    const ssize_t n = read(m_Master, buffer.data(), buffer.size());
    if (n <= 0)
        return;
    // On a pseudo-terminal the master side reports the slave's settings: those the link has set now.
    termios settings{};
    // Read once for each chunk, so all lines in one chunk carry the same rate.
    tcgetattr(m_Master, &settings);
    for (ssize_t i = 0; i < n; ++i) {
        const char c = buffer[static_cast<size_t>(i)];
        {
            std::lock_guard lock(m_Mutex);
            m_Raw.push_back(c);
        }
        // Only CR ends a line; an LF stays in the text. "AT\r" at 230400 records "AT" with rate
        // 230400 and asks the answer callback, outside the lock.
        if (c != '\r') {
            m_Line.push_back(c);
            continue;
        }
        {
            std::lock_guard lock(m_Mutex);
            m_Lines.push_back({m_Line, RateOf(settings), settings.c_cflag});
        }
        m_Out += m_Answer(m_Line, RateOf(settings));
        m_Line.clear();
    }
}

void TPeer::WritePending()
{
    // Answers go first; noise is written only while no answer is waiting.
    const bool noise = m_Out.empty();
    const std::string& bytes = noise ? NoiseChunk : m_Out;
    const ssize_t n = write(m_Master, bytes.data(), bytes.size());
    if (n <= 0)
        return;
    const auto written = static_cast<std::size_t>(n);
    if (!noise) {
        m_Out.erase(0, written);
        return;
    }
    // A full terminal takes part of the noise: the line it cut is finished before any answer.
    const std::size_t lineEnd = NoiseChunk.find('\n', written - 1);
    m_Out = NoiseChunk.substr(written, lineEnd + 1 - written);
}

std::tuple<uint32_t, intptr_t, intptr_t> MessageNumbers(const TLinkMessage& message)
{
    using TNumbers = std::tuple<uint32_t, intptr_t, intptr_t>;
    // Turns each message kind into its number and two parameters: a link error gives mp1 1 for
    // NotFound and 0 for any other error.
    return std::visit(TOverloaded{
                          [](const TRequestDoneMsg&) {
                              return TNumbers{WM_REQUESTDONE, 0, 0};
                          },
                          [](const TBaudRateMsg& rate) {
                              return TNumbers{WM_BAUDRATE, rate.Rate, 0};
                          },
                          [](const TLinkErrorMsg& error) {
                              return TNumbers{WM_LINKERROR, error.Error == TLinkError::NotFound ? 1 : 0, 0};
                          },
                          [](const TLampMsg& lamp) {
                              return TNumbers{WM_LAMP, lamp.State, 0};
                          },
                          [](const TFirmProgressMsg& progress) {
                              return TNumbers{WM_FIRMPROGRESS, progress.Phase, progress.Percent};
                          },
                          [](const TFirmFileMsg&) {
                              return TNumbers{WM_FIRMFILE, 0, 0};
                          },
                          [](const TFirmResultMsg& result) {
                              const TUploadOutcome& outcome = result.Outcome;
                              // For UploadFileFault, mp2 is the fault code, which needs Fault to
                              // hold a value; for every other result, mp2 is the block count.
                              return TNumbers{WM_FIRMRESULT, outcome.Result,
                                              outcome.Result == UploadFileFault ? intptr_t(*outcome.Fault)
                                                                                : intptr_t(outcome.Blocks)};
                          },
                      },
                      message);
}

void TRecordingSink::Post(TLinkMessage message)
{
    std::lock_guard lock(m_Mutex);
    {
        // The numbers are taken before the message is moved into m_Pending.
        const auto [msg, mp1, mp2] = MessageNumbers(message);
        m_Posted.emplace_back(msg, mp1, mp2);
    }
    m_Pending.push_back(std::move(message));
    // The push happens under the lock before the notify, so a waiter's predicate sees the new
    // message.
    m_Arrived.notify_all();
}

std::optional<TLinkMessage> TRecordingSink::WaitForNumber(uint32_t msg, std::optional<intptr_t> mp1,
                                                          std::chrono::milliseconds timeout)
{
    // The deadline is set once, so the whole wait, skipped messages included, stays within
    // timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_Mutex);
    for (;;) {
        // Returns nothing only when the deadline passes with the queue still empty.
        if (!m_Arrived.wait_until(lock, deadline, [this] { return !m_Pending.empty(); }))
            return std::nullopt;
        TLinkMessage message = std::move(m_Pending.front());
        m_Pending.pop_front();
        const auto [number, first, second] = MessageNumbers(message);
        // Each message taken is logged, but a skipped one leaves the queue, so no later WaitFor
        // can return it.
        m_Taken.emplace_back(number, first);
        // Without mp1, any first parameter matches.
        if (number == msg && (!mp1 || first == *mp1))
            return message;
    }
}

std::vector<std::pair<uint32_t, intptr_t>> TRecordingSink::Taken() const
{
    std::lock_guard lock(m_Mutex);
    // Returns a copy made under the lock, so the caller can read it while the peer posts.
    return m_Taken;
}

std::vector<std::tuple<uint32_t, intptr_t, intptr_t>> TRecordingSink::Posted() const
{
    std::lock_guard lock(m_Mutex);
    return m_Posted;
}

} // namespace vexa
