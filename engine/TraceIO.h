#pragma once
// Whole-trace reading and writing on an open data file. Traces are little-endian
// int16 on disk and in memory (the build is little-endian only).
#include <QFile>
#include <QtGlobal>
#include <cerrno>
#include <unistd.h>

namespace traceio {

inline qint64 traceOffset(int scanLen, qint64 scan) { return 1024 + 2 * qint64(scanLen) * scan; }

inline bool seekTrace(QIODevice &dev, int scanLen, qint64 scan)
{
    return dev.seek(traceOffset(scanLen, scan));
}

// Reads up to n traces at the current position; returns the whole traces read
// (a partial trailing trace is not counted), or -1 on a device error.
inline qint64 readTraces(QIODevice &dev, qint16 *buf, int scanLen, qint64 n)
{
    const qint64 want = 2 * qint64(scanLen) * n;
    qint64 got = 0;
    char *p = reinterpret_cast<char *>(buf);
    while (got < want) {
        const qint64 r = dev.read(p + got, want - got);
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += r;
    }
    return got / (2 * qint64(scanLen));
}

// Reads up to n traces from trace `scan` on by position (pread: no file
// position is used or moved, so threads may read apart); returns the whole
// traces read, or -1 on an error.
inline qint64 readTracesAt(int fd, qint16 *buf, int scanLen, qint64 scan, qint64 n)
{
    const qint64 want = 2 * qint64(scanLen) * n;
    const qint64 at = traceOffset(scanLen, scan);
    qint64 got = 0;
    char *p = reinterpret_cast<char *>(buf);
    while (got < want) {
        const ssize_t r = ::pread(fd, p + got, size_t(want - got), off_t(at + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += r;
    }
    return got / (2 * qint64(scanLen));
}

// Writes n traces at the current position; false unless every byte went out.
inline bool writeTraces(QIODevice &dev, const qint16 *buf, int scanLen, qint64 n)
{
    const qint64 bytes = 2 * qint64(scanLen) * n;
    return dev.write(reinterpret_cast<const char *>(buf), bytes) == bytes;
}

} // namespace traceio
