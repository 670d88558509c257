/*
 * Implements the port over an RFC 2217 connection through gensio, and every port shares one
 * process-wide event loop. Open and Reopen go through Connect, which opens the connection within a
 * time budget, makes it synchronous, sets 8N1 and the hand-shake, and then asks for a rate that
 * the server must acknowledge through RateDone. Bytes read while an acknowledgement is awaited
 * wait in m_Pending, and Read hands them out first. Writes push m_SentBy forward so SetRate can
 * wait for them to leave the remote line. Interrupt ends waits through a flag and condition
 * variable that the loops check.
 */
#include "link/Rfc2217Port.h"

#include <algorithm>
#include <gensio/gensio.h>
#include <gensio/gensio_err.h>
#include <gensio/gensio_unix.h>
#include <gensio/sergensio.h>

#include "link/LinkEvent.h"
#include "link/ParamTable.h"
#include "link/RemoteAddress.h"

namespace vexa {

namespace {

using Clock = std::chrono::steady_clock;

// The server answers a rate request within milliseconds on a working line; one that has not answered
// within this long does not take rate changes at all.
constexpr std::chrono::milliseconds AnswerBudget{3000};
// A connection not made within this long is not going to be: a host that does not answer at all.
constexpr std::chrono::milliseconds ConnectBudget{5000};
// Reads wait in slices no longer than this, so an interrupt is seen promptly.
constexpr std::chrono::milliseconds ReadSlice{50};
constexpr uint64_t BitsPerCharacter = 10;
constexpr unsigned DataBits = 8;
constexpr unsigned StopBits = 1;

const std::string RefusesRates =
    "the remote port does not accept rate changes: offer it with telnet(rfc2217)";

// Clamps a negative duration to zero and splits the rest into seconds and nanoseconds, so 1500 ms
// gives 1 s and 500000000 ns.
gensio_time TimeOf(std::chrono::milliseconds ms)
{
    const auto count = std::max<int64_t>(ms.count(), 0);
    return {count / 1000, static_cast<int32_t>(count % 1000 * 1000000)};
}

// How long the bytes take on the line at this rate: 100 bytes at 9600 take 104166 µs, and rate 0
// gives no time.
std::chrono::microseconds LineTime(std::size_t bytes, uint32_t rate)
{
    return std::chrono::microseconds(rate ? bytes * BitsPerCharacter * 1000000 / rate : 0);
}

// Turns a library error from creating or opening the connection into a message for the user;
// unlisted codes keep the library's own text.
std::string ConnectProblem(int err)
{
    switch (err) {
    case GE_CONNREFUSE:
        return "the connection was refused (is ser2net running there, on that port?)";
    case GE_NOTFOUND:
    case GE_UNKNOWN_NAME_ERROR:
    case GE_NAME_ERROR:
    case GE_NAME_SERVER_FAILURE:
    case GE_NAME_INVALID:
        return "the host name does not resolve";
    case GE_TIMEDOUT:
    case GE_HOSTDOWN:
        return "the host does not answer";
    case GE_REMCLOSE:
        return "the server closed the connection at once (is another client using the port?)";
    default:
        return std::string("cannot connect: ") + gensio_err_to_str(err);
    }
}

struct TOpenWait
{
    gensio_os_funcs* Os;
    gensio_waiter* Waiter;
    int Err = GE_INPROGRESS;
};

void OpenDone(gensio*, int err, void* data)
{
    auto* wait = static_cast<TOpenWait*>(data);
    wait->Err = err;
    gensio_os_funcs_wake(wait->Os, wait->Waiter);
}

// One event loop for the process, never freed: the library keeps a hold on the first one it served, so
// a second one after the first was freed crashes it. Reads wait in short slices, so a port's thread also
// sees what another port's thread took off the loop for it.
gensio_os_funcs* SharedOs()
{
    static gensio_os_funcs* const os = [] {
        gensio_os_funcs* made = nullptr;
        return gensio_unix_funcs_alloc(nullptr, 0, &made) == 0 ? made : nullptr;
    }();
    return os;
}

// The connection's event callback declines every event; after gensio_set_sync, data comes through
// the synchronous reads and writes.
int NoEvents(gensio*, void*, int, int, unsigned char*, gensiods*, const char* const*)
{
    return GE_NOTSUP;
}

} // namespace

TRfc2217Port::TRfc2217Port(std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
    : m_ReadTimeout(readTimeout), m_WriteTimeout(writeTimeout)
{
}

TRfc2217Port::~TRfc2217Port()
{
    Disconnect();
}

bool TRfc2217Port::Open(const std::string& name)
{
    m_Name = name;
    m_Os = SharedOs();
    if (!m_Os) {
        m_Problem = "cannot start the network library";
        return false;
    }
    if (!Connect())
        return false;
    // The first Connect asked with m_CurRate 0, so the server's answer gives the line's present
    // rate.
    m_CurRate = m_RateAnswer;
    return true;
}

// With no driver to ask, the whole rate table is offered; a rate the server refuses makes
// RequestRate fail.
uint32_t TRfc2217Port::MinRate() const
{
    return RateTable[FirstRateIndex];
}

uint32_t TRfc2217Port::MaxRate() const
{
    return RateTable[LastRateIndex];
}

bool TRfc2217Port::Connect()
{
    const std::optional<TRemoteAddress> address = ParseRemoteAddress(m_Name);
    if (!address) {
        m_Problem = "not a network port name of the form rfc2217://HOST:PORT";
        return false;
    }
    // For host example and port 2000 this reads telnet(rfc2217),tcp(nodelay),example,2000, and an
    // IPv6 host adds ipv6, before the host.
    const std::string spec = "telnet(rfc2217),tcp(nodelay)," + std::string(address->Ipv6 ? "ipv6," : "") +
                             address->Host + "," + address->Port;
    int err = str_to_gensio(spec.c_str(), m_Os, NoEvents, nullptr, &m_Io);
    if (err != 0) {
        m_Io = nullptr;
        m_Problem = ConnectProblem(err);
        return false;
    }
    TOpenWait wait{m_Os, gensio_os_funcs_alloc_waiter(m_Os)};
    err = wait.Waiter ? gensio_open(m_Io, OpenDone, &wait) : GE_NOMEM;
    if (err == 0) {
        gensio_time timeout = TimeOf(ConnectBudget);
        // A wait that ends without the wake-up counts as the connect budget running out.
        if (gensio_os_funcs_wait(m_Os, wait.Waiter, 1, &timeout) != 0)
            wait.Err = GE_TIMEDOUT;
        err = wait.Err;
    }
    if (wait.Waiter)
        gensio_os_funcs_free_waiter(m_Os, wait.Waiter);
    if (err == 0)
        err = gensio_set_sync(m_Io);
    if (err != 0) {
        gensio_free(m_Io);
        m_Io = nullptr;
        m_Problem = ConnectProblem(err);
        return false;
    }
    sergensio* sio = gensio_to_sergensio(m_Io);
    // The line format needs no acknowledgement: the rate's (asked last) shows the server took the rest.
    sergensio_datasize(sio, DataBits, nullptr, nullptr);
    sergensio_parity(sio, SERGENSIO_PARITY_NONE, nullptr, nullptr);
    sergensio_stopbits(sio, StopBits, nullptr, nullptr);
    sergensio_flowcontrol(sio, m_Cts ? SERGENSIO_FLOWCONTROL_RTS_CTS : SERGENSIO_FLOWCONTROL_NONE, nullptr,
                          nullptr);
    // On a reopen, m_CurRate holds the rate in use, so the remote line is set back to it. A server
    // that does not acknowledge is taken as one that cannot change rates at all.
    if (!RequestRate(m_CurRate)) {
        Disconnect();
        m_Problem = RefusesRates;
        return false;
    }
    m_Problem.clear();
    return true;
}

void TRfc2217Port::Disconnect()
{
    if (!m_Io)
        return;
    gensio_close_s(m_Io);
    gensio_free(m_Io);
    m_Io = nullptr;
}

bool TRfc2217Port::RequestRate(uint32_t rate)
{
    sergensio* sio = gensio_to_sergensio(m_Io);
    // Numbered before the request goes out, so RateDone's counter can be compared with it.
    const uint64_t asked = ++m_RateAsked;
    if (!sio || sergensio_baud(sio, rate, &TRfc2217Port::RateDone, this) != 0)
        return false;
    const auto deadline = Clock::now() + AnswerBudget;
    char buffer[256];
    // Reading in 5 ms slices lets the acknowledgement come in. Any device bytes read meanwhile go
    // to m_Pending, so Read still hands them out in order.
    while (m_RateAcked < asked && Clock::now() < deadline && !m_ReadFailed) {
        ThrowIfStopped();
        const std::size_t count = ReadSome(buffer, sizeof buffer, std::chrono::milliseconds(5));
        m_Pending.append(buffer, count);
    }
    return m_RateAcked >= asked && m_RateError == 0 && m_RateAnswer != 0;
}

// Runs when the server answers. A counter, not a flag, lets RequestRate tell whether its own
// request has been answered.
void TRfc2217Port::RateDone(sergensio*, int err, unsigned int value, void* self)
{
    auto* port = static_cast<TRfc2217Port*>(self);
    port->m_RateError = err;
    port->m_RateAnswer = value;
    ++port->m_RateAcked;
}

void TRfc2217Port::SetRate(uint32_t rate)
{
    // Switching under bytes still on their way garbles them, and the device never takes the command.
    WaitOut(m_SentBy);
    // The rate is recorded even while the line is down, so a later Reopen sets it.
    m_CurRate = rate;
    if (!m_Io || m_ReadFailed)
        return;
    // What the server holds from the device belongs to the old rate.
    sergensio_flush(gensio_to_sergensio(m_Io), SERGENSIO_FLUSH_RCV_BUFFER);
    m_Pending.clear();
    RequestRate(rate);
}

void TRfc2217Port::SetHandshake(bool cts)
{
    if (cts == m_Cts)
        return;
    m_Cts = cts;
    if (m_Io && !m_ReadFailed)
        sergensio_flowcontrol(gensio_to_sergensio(m_Io),
                              cts ? SERGENSIO_FLOWCONTROL_RTS_CTS : SERGENSIO_FLOWCONTROL_NONE, nullptr,
                              nullptr);
}

std::size_t TRfc2217Port::Read(char* buffer, std::size_t size)
{
    return Read(buffer, size, Clock::now() + m_ReadTimeout);
}

std::size_t TRfc2217Port::Read(char* buffer, std::size_t size, Clock::time_point deadline)
{
    for (;;) {
        ThrowIfStopped();
        if (!m_Pending.empty()) {
            const std::size_t count = std::min(size, m_Pending.size());
            std::copy_n(m_Pending.begin(), count, buffer);
            m_Pending.erase(0, count);
            return count;
        }
        if (!m_Io || m_ReadFailed) {
            if (m_Wait && !m_HangUpEndsWait)
                WaitOut(deadline);
            return 0;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (m_Wait && left.count() <= 0)
            return 0;
        const std::size_t count =
            ReadSome(buffer, size, m_Wait ? std::min(left, ReadSlice) : std::chrono::milliseconds(0));
        if (count > 0 || !m_Wait)
            return count;
    }
}

std::size_t TRfc2217Port::ReadSome(char* buffer, std::size_t size, std::chrono::milliseconds slice)
{
    gensiods count = 0;
    gensio_time timeout = TimeOf(slice);
    const int err = gensio_read_s(m_Io, &count, buffer, size, &timeout);
    // A time-out only means nothing arrived; any other error marks the line lost until Reopen.
    if (err != 0 && err != GE_TIMEDOUT) {
        m_ReadFailed = true;
        return 0;
    }
    return count;
}

void TRfc2217Port::Write(std::string_view bytes)
{
    while (m_Io && !m_ReadFailed && !bytes.empty()) {
        ThrowIfStopped();
        gensiods count = 0;
        gensio_time timeout = TimeOf(m_WriteTimeout);
        const int err = gensio_write_s(m_Io, &count, bytes.data(), bytes.size(), &timeout);
        if (err != 0 && err != GE_TIMEDOUT) {
            m_ReadFailed = true;
            return;
        }
        // No progress within the write time-out ends the write, and the rest of bytes is not sent.
        if (count == 0)
            return;
        bytes.remove_prefix(count);
        // Back-to-back writes queue behind each other: counting from the later of now and the
        // previous estimate, 100 bytes at 9600 add about 104 ms.
        m_SentBy = std::max(m_SentBy, Clock::now()) + LineTime(count, m_CurRate);
    }
}

void TRfc2217Port::Reopen()
{
    Disconnect();
    m_Pending.clear();
    m_ReadFailed = false;
    // A failed reconnect leaves the line marked lost, with m_Problem saying why, so reads keep
    // treating it as down.
    if (!Connect())
        m_ReadFailed = true;
}

void TRfc2217Port::Interrupt()
{
    // Setting the flag under the mutex means a WaitOut between its predicate check and its sleep
    // cannot miss the notification. The flag is never cleared.
    std::lock_guard lock(m_StopMutex);
    m_Stopped = true;
    m_StopSignal.notify_all();
}

void TRfc2217Port::ThrowIfStopped() const
{
    if (m_Stopped)
        throw TLinkStopped{};
}

void TRfc2217Port::WaitOut(Clock::time_point deadline)
{
    std::unique_lock lock(m_StopMutex);
    // wait_until checks the predicate first, so a stopped port throws even when the deadline has
    // already passed; otherwise it returns at the deadline.
    if (m_StopSignal.wait_until(lock, deadline, [this] { return m_Stopped.load(); }))
        throw TLinkStopped{};
}

} // namespace vexa
