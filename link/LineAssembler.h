#pragma once
// Cuts answer lines out of the bytes read from the port.
#include <array>
#include <cstddef>
#include <string>

#include "link/LineFormat.h"

namespace vexa {

class TLineAssembler
{
public:
    // Forgets buffered bytes and the line begun; done when a request starts. When what is forgotten
    // ends inside a line, the rest of that line is skipped up to its line end as it arrives: the tail
    // of a cut line can read as a line of its own (the tail of "99911/1?:712" answers "9911/1?").
    void Reset();
    // Bytes read only to be thrown away (the input flush): forgets as Reset does, and a line they cut
    // is skipped the same way.
    void Drop(const char* data, std::size_t count);
    // Starts the next line: the last complete one becomes PrevLine.
    void BeginLine();
    // All bytes of the last read have been taken.
    bool Exhausted() const { return m_RxIndex == m_RxCount; }
    // Takes the bytes of one read (at most ReadChunk).
    void Fill(const char* data, std::size_t count);
    // Takes buffered bytes until a line is complete (true) or the buffer is exhausted (false).
    // A run of CR and LF ends at most one line; every other byte, NUL included, belongs to the line.
    bool Assemble();

    const std::string& CurLine() const { return m_CurLine; }
    const std::string& PrevLine() const { return m_PrevLine; }

private:
    std::array<char, ReadChunk> m_RxBuffer{};
    std::size_t m_RxCount = 0;
    std::size_t m_RxIndex = 0;
    std::string m_CurLine;
    std::string m_PrevLine;
    bool m_InLine = false;    // the last byte taken or dropped was not a line end
    bool m_SkipToEnd = false; // the bytes up to the next line end are the rest of a cut line
};

} // namespace vexa
