#include "writeio/SystemCalls.h"
#include "core/HeaderCheck.h"

#include <cerrno>

namespace writeio {

StepOutputFile::StepOutputFile() = default;

StepOutputFile::~StepOutputFile() = default;

QString StepOutputFile::firstError() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_firstError;
}

qint64 StepOutputFile::writeData(const char *data, qint64 len)
{
    // A write cut short (the disk filled part way) sets no error: the rest
    // is written again, which fails with the reason.
    const int fd = handle();
    qint64 written = 0;
    while (written < len) {
        const qint64 n = fd < 0 ? (errno = EBADF, -1) : writeio::write(fd, data + written, len - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC; // nothing taken, nothing said: a full disk
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_firstError.isEmpty())
                m_firstError = headercheck::writeProblem(error);
            setErrorString(m_firstError);
            return written > 0 ? written : -1;
        }
        written += n;
    }
    return written;
}

} // namespace writeio
