#include "TraceFile.h"

#include <QDateTime>
#include <QLocale>

#include "Cp850.h"
#include "ParamTable.h"

namespace {

constexpr std::string_view ProgramName = "VEXA.EXE";
constexpr std::string_view ProgramVersion = "1.0";
constexpr std::size_t RuleLength = 45;

bool OperandChar(char c)
{
    return c == '=' || c == '?' || c == ':' || c == '"';
}

std::string Now()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QString text = locale.toString(now.date(), QLocale::ShortFormat) + " " +
                         locale.toString(now.time(), QLocale::LongFormat);
    return ToCp850(text).value_or(now.toString(Qt::ISODate).toStdString());
}

} // namespace

std::string MaskCodeWord(std::string_view line)
{
    const std::string_view code = ParamEntry(CodeWordTag).Code;
    std::string masked(line);
    // The code stands at the start of an answer line (after the "< " mark) or right after the quote
    // of a command, and is followed by "=" or "?"; a number that merely contains its digits is kept.
    for (std::size_t at = masked.find(code); at != std::string::npos; at = masked.find(code, at + 1)) {
        const std::size_t end = at + code.size();
        const bool starts = at == 0 || masked[at - 1] == '"' || masked[at - 1] == ' ';
        if (!starts || end >= masked.size() || (masked[end] != '=' && masked[end] != '?'))
            continue;
        for (std::size_t i = end; i < masked.size(); ++i)
            if (!OperandChar(masked[i]))
                masked[i] = '*';
        break;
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
    if (!Enabled() || m_File)
        return;
    m_File = std::fopen(m_Path.c_str(), "ab");
    if (!m_File)
        m_Enabled->store(false);
}

void TTraceFile::Close()
{
    if (m_File)
        std::fclose(m_File);
    m_File = nullptr;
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
    if (!Enabled() || !m_File)
        return;
    const std::string text = MaskCodeWord(line) + "\r\n";
    std::fwrite(text.data(), 1, text.size(), m_File);
    std::fflush(m_File);
}
