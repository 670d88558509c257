#include "link/LineAssembler.h"

#include <algorithm>
#include <cstring>

void TLineAssembler::Reset()
{
    m_RxCount = 0;
    m_RxIndex = 0;
    m_CurLine.clear();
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
        if (byte == '\r' || byte == '\n') {
            if (!m_CurLine.empty())
                return true;
        } else {
            m_CurLine.push_back(byte);
            if (m_CurLine.size() == MaxLineLength)
                return true;
        }
    }
    return false;
}
