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

// Fills buf with up to n traces by calls of read(dst, bytes, offset) (bytes
// read, 0 at the end, -1 on an error); returns the whole traces read (a
// partial trailing trace is not counted), or -1 on an error.
template <typename Read>
qint64 readWholeTraces(qint16 *buf, int scanLen, qint64 n, Read read)
{
    const qint64 want = 2 * qint64(scanLen) * n;
    qint64 got = 0;
    char *p = reinterpret_cast<char *>(buf);
    while (got < want) {
        const qint64 r = read(p + got, want - got, got);
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += r;
    }
    return got / (2 * qint64(scanLen));
}

// Reads up to n traces at the current position; returns the whole traces read
// (a partial trailing trace is not counted), or -1 on a device error.
inline qint64 readTraces(QIODevice &dev, qint16 *buf, int scanLen, qint64 n)
{
    return readWholeTraces(buf, scanLen, n, [&dev](char *dst, qint64 bytes, qint64) { return dev.read(dst, bytes); });
}

// Reads up to n traces from trace `scan` on by position (pread: no file
// position is used or moved, so threads may read apart); returns the whole
// traces read, or -1 on an error.
inline qint64 readTracesAt(int fd, qint16 *buf, int scanLen, qint64 scan, qint64 n)
{
    const qint64 at = traceOffset(scanLen, scan);
    return readWholeTraces(buf, scanLen, n, [fd, at](char *dst, qint64 bytes, qint64 done) -> qint64 {
        for (;;) {
            const ssize_t r = ::pread(fd, dst, size_t(bytes), off_t(at + done));
            if (r >= 0 || errno != EINTR)
                return r;
        }
    });
}

// Writes n traces at the current position; false unless every byte went out.
inline bool writeTraces(QIODevice &dev, const qint16 *buf, int scanLen, qint64 n)
{
    const qint64 bytes = 2 * qint64(scanLen) * n;
    return dev.write(reinterpret_cast<const char *>(buf), bytes) == bytes;
}

} // namespace traceio
