#pragma once
// Cuts answer lines out of the bytes read from the port.
#include <array>
#include <cstddef>
#include <string>

#include "link/LineFormat.h"

class TLineAssembler
{
public:
    // Forgets buffered bytes and the line begun; done when a request starts.
    void Reset();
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
};
