#include "MarkIO.h"
#include "TraceIO.h"
#include "core/Mark.h"
#include "core/RadarHeader.h"

#include <QVector>

bool readMarks(QIODevice *dev, QList<Mark *> &marks)
{
    RadarHeader h;
    if (!h.read(dev) || !h.isValid(dev->size()))
        return false;
    const int scanLen = h.scanLen();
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
    if (scanLen < 2 || !dev->seek(traceio::traceOffset(scanLen, scan) + 2))
        return false;
    const char word[2] = {0x00, 0x40}; // 0x4000 little-endian
    return dev->write(word, 2) == 2;
}

bool writeMarks(QIODevice *dev, const QList<Mark *> &marks, int fromScan, int toScan, int newToScan)
{
    RadarHeader h;
    if (!h.read(dev) || !h.isValid(dev->size()) || toScan < fromScan)
        return false;
    const int scanLen = h.scanLen();
    const qint64 traces = h.scanCount(dev->size());
    const double ratio = double(qint64(newToScan) - fromScan + 1) / double(qint64(toScan) - fromScan + 1);
    bool ok = true;
    for (const Mark *m : marks) {
        const int t = m->scan();
        if (t < fromScan || t > toScan)
            continue;
        const qint64 scan = fromScan + qint64(double(t - fromScan) * ratio);
        if (scan < 0 || scan >= traces)
            continue;
        ok = writeMarkAt(dev, scanLen, scan) && ok;
    }
    return ok;
}
