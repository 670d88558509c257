#pragma once
// The trace of the serial dialogue: CR LF lines appended to one file, opened only while the worker
// works so that other programs can read it in between.
#include <QString>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// Masks a line of a code word request: what follows the operand's first "=", "?" or ":" ("9971=1234"
// becomes "9971=****"), or, on a line without such a mark, every digit.
std::string MaskCodeWord(std::string_view line);

// Why the trace stopped since the last call (the file cannot be opened or written: "No space left on
// device"); nothing when it did not. Process-wide, as the switch is: one trace file per process.
std::optional<std::string> TakeTraceFailure();

class TTraceFile
{
public:
    // enabled: the process-wide switch; cleared here when the file cannot be opened. May be null.
    TTraceFile(std::atomic<bool>* enabled, std::string path);
    ~TTraceFile();
    TTraceFile(const TTraceFile&) = delete;
    TTraceFile& operator=(const TTraceFile&) = delete;

    bool Enabled() const { return m_Enabled && m_Enabled->load(); }
    // Opens for appending when tracing is on; a failure switches tracing off for the rest of the run.
    // The trace holds the user's numbers: a new file is readable by its owner only, and a symbolic
    // link in its place is refused rather than followed; so is anything but a regular file (a FIFO
    // would hold the worker in open() for good).
    void Open();
    void Close();
    void WriteHeader();
    // While on, every line written is masked as a line of a code word request.
    void MaskLines(bool on) { m_Masked = on; }
    // One line with CR LF. A failed write switches tracing off, as a failed open does.
    void WriteLine(std::string_view line);

private:
    std::atomic<bool>* m_Enabled;
    std::string m_Path;
    void Fail(const QString& reason);

    int m_Fd = -1;
    bool m_Masked = false;
};

} // namespace vexa
