#pragma once
#include <memory>
#include <sys/resource.h>

#include <QtGlobal>

#include "ProcessGuards.h"

// Writes at or beyond `bytes` into any file fail (EFBIG) while it lives
// (none when bytes is negative); a write across it goes out in part. The
// old limit and SIGXFSZ disposition come back at the end.
class WriteLimit {
public:
    explicit WriteLimit(qint64 bytes)
    {
        if (bytes < 0 || getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        m_signal.reset(new ScopedSignal(SIGXFSZ, SIG_IGN));
        rlimit lim = m_old;
        lim.rlim_cur = rlim_t(bytes);
        m_set = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~WriteLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
    }
    WriteLimit(const WriteLimit &) = delete;
    WriteLimit &operator=(const WriteLimit &) = delete;
    bool isValid() const { return m_set; }

private:
    rlimit m_old{};
    std::unique_ptr<ScopedSignal> m_signal;
    bool m_set = false;
};
