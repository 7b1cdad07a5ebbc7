/*
 * Finds the marked traces of a data file by reading it in blocks past the header. pass() hands
 * each block's trace indices to a sink. On the worker thread run() queues them under m_lock and
 * signals, and takeFound() drains that queue; scanFile() gathers them directly in the caller's
 * thread.
 */
#include "engine/MarkScan.h"

#include "core/RadarHeader.h"
#include "core/ReadFile.h"
#include "engine/OutputGeometry.h"

#include <QFile>
#include <QtEndian>
#include <functional>
#include <vector>

namespace {
// Whole traces per read: about 4 MB, so that the pass reads in large sequential calls.
qint64 tracesPerRead(int scanLen) { return qMax<qint64>(1, (qint64(4) << 20) / (qint64(scanLen) * 2)); }
} // namespace

MarkScan::MarkScan(const QString &path, int scanLen, qint64 scanCount, int limit, QObject *parent)
    : QThread(parent), m_path(path), m_scanLen(scanLen), m_count(qMax<qint64>(0, scanCount)), m_limit(limit)
{
}

MarkScan::~MarkScan()
{
    // The flag is checked once per block, so the wait can last for the read under way; run() uses
    // the members until it returns.
    m_stop = true;
    wait();
}

QVector<int> MarkScan::takeFound()
{
    // Cleared before the swap: marks queued after it then raise a new signal instead of sitting
    // unannounced.
    m_signalPending = false;
    QMutexLocker lock(&m_lock);
    QVector<int> out;
    out.swap(m_found);
    return out;
}

bool MarkScan::pass(const std::function<void(const QVector<int> &, qint64)> &sink)
{
    if (m_scanLen < 2)
        return true;
    readfile::File f;
    if (!openOutputForReading(f, m_path) || !f.seek(RadarHeader::Size))
        return false;
    // With 512 samples a trace takes 1024 bytes, so 4096 traces are read at a time.
    const qint64 per = tracesPerRead(m_scanLen);
    const qint64 traceBytes = qint64(m_scanLen) * 2;
    std::vector<quint16> buf(size_t(qMin(per, qMax<qint64>(1, m_count)) * m_scanLen));
    qint64 total = 0;
    QVector<int> found;
    for (qint64 s = 0; s < m_count && !m_stop;) {
        const qint64 want = qMin(per, m_count - s);
        const qint64 got = f.read(reinterpret_cast<char *>(buf.data()), want * traceBytes);
        // A trace cut off by the end of the file is not counted.
        const qint64 whole = got > 0 ? got / traceBytes : 0;
        if (whole == 0)
            return false;
        found.clear();
        for (qint64 k = 0; k < whole; ++k)
            if (qFromLittleEndian(buf[size_t(k * m_scanLen + 1)]) & 0x4000)
                found.append(int(s + k));
        s += whole;
        total += found.size();
        // Checked before the sink, so the block that crosses the limit is never delivered; exactly
        // m_limit marks still pass.
        if (total > m_limit) {
            m_overLimit = true;
            return true;
        }
        sink(found, s);
        if (whole < want)
            return false;
    }
    return true;
}

void MarkScan::run()
{
    const bool whole = pass([this](const QVector<int> &found, qint64 done) {
        {
            QMutexLocker lock(&m_lock);
            m_found += found;
        }
        m_scanned = done;
        if (!m_signalPending.exchange(true))
            emit progress();
    });
    // A read that fails after a stop was requested does not count as a failure.
    if (!whole && !m_stop)
        m_failed = true;
    // Drops the blocks queued before the limit was crossed; those already taken stay with the
    // receiver, which can tell by overLimit().
    if (m_overLimit) {
        QMutexLocker lock(&m_lock);
        m_found.clear();
    }
}

QVector<int> MarkScan::scanFile(const QString &path, int scanLen, qint64 scanCount, int limit, bool *overLimit)
{
    MarkScan scan(path, scanLen, scanCount, limit);
    QVector<int> all;
    scan.pass([&all](const QVector<int> &found, qint64) { all += found; });
    if (overLimit)
        *overLimit = scan.overLimit();
    return scan.overLimit() ? QVector<int>() : all;
}
