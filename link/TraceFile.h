#pragma once
// The trace of the serial dialogue: CR LF lines appended to one file, opened only while the worker
// works so that other programs can read it in between.
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

// Masks a line of a code word request: what follows the operand's first "=", "?" or ":" ("9971=1234"
// becomes "9971=****"), or, on a line without such a mark, every digit.
std::string MaskCodeWord(std::string_view line);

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
    // link in its place is refused rather than followed.
    void Open();
    void Close();
    void WriteHeader();
    // While on, every line written is masked as a line of a code word request.
    void MaskLines(bool on) { m_Masked = on; }
    // One line with CR LF. A failed write is ignored.
    void WriteLine(std::string_view line);

private:
    std::atomic<bool>* m_Enabled;
    std::string m_Path;
    std::FILE* m_File = nullptr;
    bool m_Masked = false;
};
