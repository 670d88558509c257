/*
 * Appends trace lines to one file and reports why tracing stopped. Open creates or appends to the
 * file, readable and writable by its owner only, and keeps the descriptor until Close. WriteLine
 * adds CR LF and, while masking is on, hides code word digits first. Any failed open or write
 * closes the file, clears the shared switch and records a reason under a mutex, which
 * TakeTraceFailure hands out once.
 */
#include "link/TraceFile.h"

#include <QDateTime>
#include <QLocale>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "link/Cp850.h"
#include "link/FileAccess.h"

namespace vexa {

namespace {

constexpr std::string_view ProgramName = "VEXA.EXE";
constexpr std::string_view ProgramVersion = "1.0";
constexpr std::size_t RuleLength = 45;

constexpr std::string_view OperandMarks = "=?:";
constexpr std::string_view KeptInOperand = "=?:\"";
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// Shared by every trace in the process; any thread may take the failure, so each access holds the
// mutex.
std::mutex FailureMutex;
std::optional<std::string> Failure;

std::string Now()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QString text = locale.toString(now.date(), QLocale::ShortFormat) + " " +
                         locale.toString(now.time(), QLocale::LongFormat);
    // Falls back to an ISO date when the locale's text cannot be put in CP850.
    return ToCp850(text).value_or(now.toString(Qt::ISODate).toStdString());
}

} // namespace

std::optional<std::string> TakeTraceFailure()
{
    const std::lock_guard lock(FailureMutex);
    return std::exchange(Failure, std::nullopt);
}

std::string MaskCodeWord(std::string_view line)
{
    std::string masked(line);
    const std::size_t mark = masked.find_first_of(OperandMarks);
    // Masking starts at the mark, which is itself kept: "9971=1234" has its mark at 4 and becomes
    // "9971=****"; with no mark, "AT 12" becomes "AT **".
    for (std::size_t i = mark == std::string::npos ? 0 : mark; i < masked.size(); ++i) {
        const char c = masked[i];
        const bool hidden = mark == std::string::npos ? c >= '0' && c <= '9'
                                                      : KeptInOperand.find(c) == std::string_view::npos;
        if (hidden)
            masked[i] = '*';
    }
    return masked;
}

TTraceFile::TTraceFile(std::atomic<bool>* enabled, std::string path)
    : m_Enabled(enabled), m_Path(std::move(path))
{
}

TTraceFile::~TTraceFile()
{
    Close();
}

void TTraceFile::Open()
{
    // Does nothing when tracing is off or the file is already open, so callers may open before
    // every request.
    if (!Enabled() || m_Fd >= 0)
        return;
    TRegularFile file(m_Path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, OwnerOnly);
    if (file.IsOpen())
        m_Fd = file.Release();
    else
        Fail(file.ErrorText());
}

void TTraceFile::Close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}

void TTraceFile::Fail(const QString& reason)
{
    Close();
    // Clearing the switch first makes every later Open and WriteLine return at once.
    m_Enabled->store(false);
    const std::lock_guard lock(FailureMutex);
    Failure = m_Path + ": cannot be written: " + reason.toStdString();
}

void TTraceFile::WriteHeader()
{
    const std::string rule(RuleLength, '-');
    WriteLine(rule);
    WriteLine(std::string(ProgramName) + " " + std::string(ProgramVersion) + " trace file: " + Now());
    WriteLine(rule);
}

void TTraceFile::WriteLine(std::string_view line)
{
    if (!Enabled() || m_Fd < 0)
        return;
    // Masks before CR LF is added, so the line end is never replaced by '*'.
    const std::string text = (m_Masked ? MaskCodeWord(line) : std::string(line)) + "\r\n";
    if (!WriteAll(m_Fd, text.data(), text.size()))
        Fail(ErrnoText(errno));
}

} // namespace vexa
