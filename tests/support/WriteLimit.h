#pragma once
#include <csignal>
#include <sys/resource.h>

#include <QtGlobal>

// Writes at or beyond `bytes` into any file fail (EFBIG) while it lives
// (none when bytes is negative); a write across it goes out in part.
class WriteLimit {
public:
    explicit WriteLimit(qint64 bytes)
    {
        if (bytes < 0)
            return;
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        lim.rlim_cur = rlim_t(bytes);
        m_set = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~WriteLimit()
    {
        if (!m_set)
            return;
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    bool isValid() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};
