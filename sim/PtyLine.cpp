#include "sim/PtyLine.h"

#include "sim/SimProtocol.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace quorvansim {

namespace {

// Nobody has the terminal open: look again this often instead of spinning on the hang-up.
constexpr int64_t DetachedPollUs = 50000;
// With pacing, at most this much line time is written in one go.
constexpr int64_t PaceSliceUs = 2000;

constexpr std::pair<speed_t, uint32_t> Speeds[] = {
    {B300, 300},     {B600, 600},     {B1200, 1200},   {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
};

} // namespace

uint32_t TPtyLine::RateOf(unsigned speed)
{
    for (const auto& [s, rate] : Speeds)
        if (s == speed)
            return rate;
    return 0;
}

TPtyLine::TPtyLine(TSimDevice& device, TLineShaper shaper, bool pace, TTrafficLog& log, uint64_t seed)
    : m_Device(device), m_Shaper(std::move(shaper)), m_Pace(pace), m_Log(log), m_Junk(seed)
{
}

// A byte that reaches the device at a rate it is not set to lands in its line buffer as a framing mess
// with the top bit set: never a line end, so it stays there until the next CR.
char TPtyLine::JunkIn()
{
    return static_cast<char>(0x80 | (m_Junk() & 0x7F));
}

// What the device sends at another rate than the client's can read as any byte at all.
char TPtyLine::JunkOut()
{
    return static_cast<char>(m_Junk() & 0xFF);
}

TPtyLine::~TPtyLine()
{
    if (m_Master >= 0)
        ::close(m_Master);
}

bool TPtyLine::Open(std::string* error)
{
    if (m_Master >= 0)
        ::close(m_Master);
    int slave = -1;
    char name[256] = {};
    if (::openpty(&m_Master, &slave, name, nullptr, nullptr) != 0) {
        *error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // Raw until the client sets its own mode, so nothing we send comes back as an echo.
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B9600);
    ::tcsetattr(slave, TCSANOW, &t);
    ::close(slave);
    ::fcntl(m_Master, F_SETFL, ::fcntl(m_Master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_Master, F_SETFD, FD_CLOEXEC);
    m_Path = name;
    if (m_StartUs == 0)
        m_StartUs = NowUs();
    return true;
}

int64_t TPtyLine::NowUs() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() - m_StartUs;
}

uint32_t TPtyLine::TerminalRate() const
{
    termios t{};
    if (::tcgetattr(m_Master, &t) != 0)
        return 0;
    return RateOf(::cfgetospeed(&t));
}

int64_t TPtyLine::ByteUs(uint32_t rate) const
{
    return rate == 0 ? 0 : 1000000LL * SimProtocol::BitsPerByte / rate;
}

void TPtyLine::Receive(int64_t nowUs)
{
    char buf[4096];
    const ssize_t n = ::read(m_Master, buf, sizeof buf);
    if (n <= 0) {
        if (n < 0 && errno == EIO)
            Detach();
        return;
    }
    std::string bytes(buf, static_cast<size_t>(n));
    const uint32_t rate = TerminalRate();
    const bool match = rate == m_Device.Rate();
    m_Log.Write(nowUs / 1000, match ? '<' : '?', bytes);
    if (!match)
        for (char& c : bytes)
            c = JunkIn();
    if (!m_Pace) {
        m_Device.Feed(bytes, nowUs / 1000);
        return;
    }
    for (char c : bytes) {
        m_InFreeUs = std::max(m_InFreeUs, nowUs) + ByteUs(rate);
        m_In.emplace_back(m_InFreeUs, c);
    }
}

void TPtyLine::QueueOutput(int64_t nowUs)
{
    std::string paced;
    while (!m_In.empty() && m_In.front().first <= nowUs) {
        paced.push_back(m_In.front().second);
        m_In.pop_front();
    }
    if (!paced.empty())
        m_Device.Feed(paced, nowUs / 1000);
    m_Device.Tick(nowUs / 1000);
    for (const TOutChunk& chunk : m_Device.TakeOutput()) {
        if (!m_Attached) {
            m_Log.Write(nowUs / 1000, '-', chunk.Bytes); // nobody listens: lost like on an open line
            continue;
        }
        int64_t due = (m_Out.empty() ? nowUs : std::max(nowUs, m_Out.back().DueUs)) + chunk.DelayMs * 1000;
        for (TPiece& piece : m_Shaper.Shape(chunk.Bytes)) {
            due += piece.DelayMs * 1000;
            m_Out.push_back({std::move(piece.Bytes), chunk.Rate, due});
        }
    }
}

void TPtyLine::WritePending(int64_t nowUs)
{
    while (!m_Out.empty() && m_Out.front().DueUs <= nowUs) {
        TPending& p = m_Out.front();
        if (m_Pace && m_OutFreeUs > nowUs)
            return;
        size_t count = p.Bytes.size();
        if (m_Pace)
            count = std::min<size_t>(
                count, std::max<int64_t>(1, PaceSliceUs / std::max<int64_t>(1, ByteUs(p.Rate))));
        std::string bytes = p.Bytes.substr(0, count);
        const bool match = TerminalRate() == p.Rate;
        if (!match)
            for (char& c : bytes)
                c = JunkOut();
        const ssize_t n = ::write(m_Master, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EIO)
                Detach();
            return;
        }
        m_Log.Write(nowUs / 1000, match ? '>' : '~', bytes.substr(0, static_cast<size_t>(n)));
        p.Bytes.erase(0, static_cast<size_t>(n));
        if (m_Pace)
            m_OutFreeUs = std::max(m_OutFreeUs, nowUs) + ByteUs(p.Rate) * n;
        if (!p.Bytes.empty())
            return; // the terminal's buffer is full, or pacing holds the rest back
        m_Out.pop_front();
    }
}

void TPtyLine::Detach()
{
    if (!m_Attached)
        return;
    m_Attached = false;
    m_Out.clear();
    // A client that set TIOCEXCL leaves the terminal locked after its close while we hold the master:
    // nobody but root could open it again. Then only a new terminal helps.
    const int probe = ::open(m_Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe >= 0) {
        ::close(probe);
        return;
    }
    std::string error;
    if (errno == EBUSY && Open(&error) && m_OnNewPath)
        m_OnNewPath(m_Path);
}

void TPtyLine::Run(const volatile std::sig_atomic_t* stop, const std::function<void()>& afterTurn)
{
    sigset_t blocked;
    sigset_t original;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &blocked, &original);

    while (!*stop) {
        const int64_t nowUs = NowUs();
        QueueOutput(nowUs);
        WritePending(nowUs);
        afterTurn();

        int64_t wakeUs = -1;
        auto consider = [&wakeUs](int64_t t) { wakeUs = wakeUs < 0 ? t : std::min(wakeUs, t); };
        if (const int64_t deadlineMs = m_Device.NextDeadline(); deadlineMs >= 0)
            consider(deadlineMs * 1000);
        if (!m_In.empty())
            consider(m_In.front().first);
        if (!m_Out.empty())
            consider(std::max(m_Out.front().DueUs, m_Pace ? m_OutFreeUs : 0));
        if (!m_Attached)
            consider(nowUs + DetachedPollUs);

        pollfd fd{m_Master, POLLIN, 0};
        if (!m_Out.empty() && m_Out.front().DueUs <= nowUs)
            fd.events |= POLLOUT;
        timespec timeout{};
        const int64_t waitUs = std::max<int64_t>(0, wakeUs - nowUs);
        timeout.tv_sec = waitUs / 1000000;
        timeout.tv_nsec = (waitUs % 1000000) * 1000;
        // While nobody has the terminal open the master reports a hang-up at once, so only the timer waits.
        const int ready = ::ppoll(m_Attached ? &fd : nullptr, m_Attached ? 1 : 0,
                                  wakeUs < 0 ? nullptr : &timeout, &original);
        if (ready < 0)
            continue; // a signal: the loop condition looks at it
        if (!m_Attached) {
            pollfd probe{m_Master, POLLIN, 0};
            ::poll(&probe, 1, 0);
            m_Attached = !(probe.revents & POLLHUP) || (probe.revents & POLLIN);
            if (probe.revents & POLLIN)
                Receive(NowUs());
            continue;
        }
        if (fd.revents & POLLIN)
            Receive(NowUs());
        else if (fd.revents & POLLHUP)
            Detach();
    }
    ::sigprocmask(SIG_SETMASK, &original, nullptr);
}

} // namespace quorvansim
