#pragma once
// A full disk without mounting one: while it lives, no file of this process grows beyond the limit, and
// a write past it fails with EFBIG ("File too large") instead of ending the process.
#include <csignal>
#include <sys/resource.h>

namespace vexa {

class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_Before);
        m_Signal = std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit
        {
            bytes, m_Before.rlim_max
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Before);
        std::signal(SIGXFSZ, m_Signal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    struct rlimit m_Before;
    void (*m_Signal)(int);
};

} // namespace vexa
