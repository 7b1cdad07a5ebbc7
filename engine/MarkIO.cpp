/*
 * Reads marks out of a data file's traces and sets them again by trace number. Both directions
 * first take the trace length from the header, which fixes where each trace lies. Reading goes
 * through markedTraces for a real file and through a sequential loop for other devices, with the
 * same marks in the same order; writing maps each mark to its new trace and leaves the bytes to
 * writeMarkAt.
 */
#include "MarkIO.h"
#include "core/TraceIO.h"
#include "core/Mark.h"
#include "core/RadarHeader.h"

#include "core/dsp/ParallelFor.h"

#include <QFile>
#include <QFileDevice>
#include <QVector>
#include <memory>
#include <vector>

namespace {

// The marked traces of an open file, read in pieces by the pool's threads
// with pread (the device's position is left alone). Stops, as a sequential
// pass would, at the first piece that ends short.
QVector<int> markedTraces(int fd, int scanLen, qint64 traces)
{
    const qint64 traceBytes = 2 * qint64(scanLen);
    // Pieces of about 128 KiB, but at least one trace: 512 samples make 1024 bytes, so 128 traces
    // a piece, and 1000 traces give 8 pieces, the last of 104.
    const qint64 per = qMax<qint64>(1, (128 << 10) / traceBytes);
    const int pieces = int((traces + per - 1) / per);
    struct Piece {
        QVector<int> marks;
        qint64 whole = 0;
    };
    // One slot for each piece lets the threads store results without a lock, and joining the slots
    // by index restores trace order.
    std::vector<Piece> found(static_cast<size_t>(pieces));
    dsp::parallelRanges(pieces, 1, 0, [&](int p0, int p1) {
        thread_local std::vector<qint16> buf;
        buf.resize(size_t(per * scanLen));
        for (int p = p0; p < p1; ++p) {
            const qint64 first = p * per, n = qMin(per, traces - first);
            const qint64 whole = traceio::readTracesAt(fd, buf.data(), scanLen, first, n);
            Piece &piece = found[size_t(p)];
            // A negative count becomes 0, which ends the joining below at this piece.
            piece.whole = qMax<qint64>(0, whole);
            for (qint64 k = 0; k < piece.whole; ++k)
                if (Mark::isMarked(buf.data() + k * scanLen))
                    piece.marks.append(int(first + k));
        }
    });
    QVector<int> all;
    for (int p = 0; p < pieces; ++p) {
        all += found[size_t(p)].marks;
        if (found[size_t(p)].whole < qMin(per, traces - p * per))
            break;
    }
    return all;
}

} // namespace

bool readMarks(QIODevice *dev, QList<Mark *> &marks)
{
    RadarHeader h;
    if (!h.read(dev) || !h.hasUsableHeader(dev->size()))
        return false;
    const int scanLen = h.scanLen();
    // A file is read in parallel pieces (what was written to it going out
    // first); other devices group by group.
    auto *file = qobject_cast<QFileDevice *>(dev);
    // pread does not see what QFile still buffers, hence the flush; if that fails, the sequential
    // loop takes over.
    if (file && file->handle() >= 0 && scanLen > 1 && (!file->isWritable() || file->flush())) {
        const qint64 traces = (dev->size() - RadarHeader::Size) / (2 * qint64(scanLen));
        for (int scan : markedTraces(file->handle(), scanLen, traces))
            marks.append(new Mark(scan, 0));
        dev->seek(traceio::traceOffset(scanLen, traces));
        return true;
    }
    constexpr int Group = 100;
    QVector<qint16> buf(Group * scanLen);
    qint64 scan = 0;
    for (;;) {
        const qint64 n = traceio::readTraces(*dev, buf.data(), scanLen, Group);
        if (n <= 0)
            break;
        for (qint64 k = 0; k < n; ++k)
            if (scanLen > 1 && Mark::isMarked(buf.constData() + k * scanLen))
                marks.append(new Mark(int(scan + k), 0));
        scan += n;
        if (n < Group)
            break;
    }
    return true;
}

bool writeMarkAt(QIODevice *dev, int scanLen, qint64 scan)
{
    // The end of the trace is checked, not just the word, so a cut-off last trace stays untouched.
    // The + 2 skips word 0.
    if (scanLen < 2 || scan < 0 || traceio::traceOffset(scanLen, scan + 1) > dev->size()
        || !dev->seek(traceio::traceOffset(scanLen, scan) + 2))
        return false;
    const char word[2] = {0x00, 0x40}; // 0x4000 little-endian
    return dev->write(word, 2) == 2;
}

bool writeMarks(QIODevice *dev, const QList<Mark *> &marks, int fromScan, int toScan, int newToScan)
{
    RadarHeader h;
    if (!h.read(dev) || !h.hasUsableHeader(dev->size()) || toScan < fromScan)
        return false;
    const int scanLen = h.scanLen();
    const qint64 traces = h.scanCount(dev->size());
    // Widened to 64 bits so that the + 1 cannot overflow; the check above keeps the divisor at 1
    // or more. With 100..199 shrunk to 100..149 the ratio is 0.5, and marks 150 and 151 both land
    // on trace 125.
    const double ratio = double(qint64(newToScan) - fromScan + 1) / double(qint64(toScan) - fromScan + 1);
    bool ok = true;
    for (const Mark *m : marks) {
        const int t = m->scan();
        if (t < fromScan || t > toScan)
            continue;
        const qint64 scan = fromScan + qint64(double(t - fromScan) * ratio);
        if (scan < 0 || scan >= traces)
            continue;
        // The write comes before && ok, so one failure does not keep the later marks from being
        // written.
        ok = writeMarkAt(dev, scanLen, scan) && ok;
    }
    return ok;
}
