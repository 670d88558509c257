#pragma once
// Both directions of the line, readable, for debugging a session.
#include <cstdint>
#include <cstdio>
#include <string>

namespace quorvansim {

class TTrafficLog
{
public:
    TTrafficLog() = default;
    ~TTrafficLog();
    TTrafficLog(const TTrafficLog&) = delete;
    TTrafficLog& operator=(const TTrafficLog&) = delete;

    bool Open(const std::string& path);
    // direction: '<' received, '>' sent, '!' an event; control bytes are written as <XX>.
    void Write(int64_t nowMs, char direction, const std::string& bytes);

    static std::string Escape(const std::string& bytes);

private:
    std::FILE* m_File = nullptr;
};

} // namespace quorvansim
