/*
 * Cuts lines from port reads: Fill copies one read, Assemble takes its bytes until a line ends or
 * reaches MaxLineLength, and BeginLine keeps the finished line as PrevLine. Reset and Drop discard
 * buffered bytes but note a cut line, whose tail is then skipped.
 */
#include "link/LineAssembler.h"

#include <algorithm>
#include <cstring>

namespace vexa {

namespace {
bool IsLineEnd(char byte)
{
    return byte == '\r' || byte == '\n';
}
} // namespace

void TLineAssembler::Reset()
{
    // While unread bytes remain, the read's last byte, not the last byte taken, tells whether the
    // discarded input ends inside a line.
    if (!Exhausted())
        m_InLine = !IsLineEnd(m_RxBuffer[m_RxCount - 1]);
    m_SkipToEnd = m_InLine;
    m_RxCount = 0;
    m_RxIndex = 0;
    m_CurLine.clear();
}

void TLineAssembler::Drop(const char* data, std::size_t count)
{
    Reset();
    if (count != 0)
        m_SkipToEnd = m_InLine = !IsLineEnd(data[count - 1]);
}

void TLineAssembler::BeginLine()
{
    m_PrevLine = m_CurLine;
    m_CurLine.clear();
}

void TLineAssembler::Fill(const char* data, std::size_t count)
{
    m_RxCount = std::min(count, m_RxBuffer.size());
    std::memcpy(m_RxBuffer.data(), data, m_RxCount);
    m_RxIndex = 0;
}

bool TLineAssembler::Assemble()
{
    while (m_RxIndex < m_RxCount) {
        const char byte = m_RxBuffer[m_RxIndex++];
        m_InLine = !IsLineEnd(byte);
        if (m_SkipToEnd) {
            m_SkipToEnd = m_InLine;
        } else if (!m_InLine) {
            if (!m_CurLine.empty())
                return true;
        } else {
            m_CurLine.push_back(byte);
            // A line that reaches 255 characters is returned without its line end.
            if (m_CurLine.size() == MaxLineLength)
                return true;
        }
    }
    return false;
}

} // namespace vexa
