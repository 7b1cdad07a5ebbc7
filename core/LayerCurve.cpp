/*
 * Holds a picked line as heap-allocated points, each a scan and a sample, and edits, draws and
 * stores it. The curve owns its points, so copies are new objects and dropped points are deleted.
 * insert, and merge through it, search by halving and need ascending scans, while read appends
 * stored points without sorting. fillScans brings the line to one point per scan, the form in
 * which list position equals scan.
 */
#include "LayerCurve.h"
#include "BinaryIO.h"
#include "DrawParam.h"

#include <QPainter>
#include <QPolygon>
#include <QVector>
#include <QtEndian>

LayerCurve::~LayerCurve()
{
    qDeleteAll(m_points);
}

// Walks the list from the front, so unlike insert it does not depend on the order; among duplicate
// scans the first is returned.
CurvePoint *LayerCurve::findByScan(int scan) const
{
    for (CurvePoint *p : m_points)
        if (p->scan() == scan)
            return p;
    return nullptr;
}

// With scans 10, 20 and 30, scan 35 is appended, 20 gets the new sample, and 25 ends the search
// without a match.
void LayerCurve::insert(int scan, int sample)
{
    if (m_points.isEmpty() || m_points.last()->scan() < scan) {
        append(scan, sample);
        return;
    }
    if (scan < m_points.first()->scan()) {
        prepend(scan, sample);
        return;
    }
    int lo = 0, hi = m_points.size() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        CurvePoint *p = m_points.at(mid);
        if (p->scan() == scan) {
            p->setSample(sample);
            return;
        }
        if (p->scan() < scan)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // A scan inside the range that matches no entry changes nothing.
}

// Where both lines hold a scan, the sample of the other line replaces this one's.
void LayerCurve::merge(const LayerCurve &other)
{
    if (&other == this)
        return;
    for (const CurvePoint *p : other.m_points)
        insert(p->scan(), p->sample());
}

void LayerCurve::clear()
{
    qDeleteAll(m_points);
    m_points.clear();
}

void LayerCurve::copyFrom(const LayerCurve &other)
{
    // Copying onto itself must stop here, because clear() would delete the points about to be
    // copied.
    if (&other == this)
        return;
    clear();
    m_points.reserve(other.count());
    for (const CurvePoint *p : other.m_points)
        m_points.append(new CurvePoint(*p));
    m_color = other.m_color;
    m_width = other.m_width;
}

QRect LayerCurve::boundingRect() const
{
    // This rectangle has zero width and height, so isEmpty() is true for it.
    if (m_points.size() < 2)
        return QRect(QPoint(0, 0), QPoint(-1, -1));
    int left = m_points.first()->scan(), right = left;
    int top = m_points.first()->sample(), bottom = top;
    for (const CurvePoint *p : m_points) {
        if (p->sample() < 0)
            continue;
        left = qMin(left, p->scan());
        right = qMax(right, p->scan());
        top = qMin(top, p->sample());
        bottom = qMax(bottom, p->sample());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Tests the bounding rectangle, edges included, and not the distance to the line itself.
bool LayerCurve::contains(const QPoint &scanSample) const
{
    return m_points.size() >= 2 && boundingRect().contains(scanSample);
}

// Leaves exactly one point for each scan from 0 to scanCount - 1. A gap repeats the sample before
// it, and a missing scan 0 gets 50: with scanCount 4 and points (1, 70) and (3, 90), the samples
// become 50, 70, 70, 90.
void LayerCurve::fillScans(int scanCount)
{
    if (scanCount < 1)
        return;
    QVector<CurvePoint *> byScan(scanCount, nullptr);
    for (CurvePoint *p : m_points) {
        const int s = p->scan();
        if (s < 0 || s >= scanCount) {
            delete p;
            continue;
        }
        // When a scan occurs twice, the later point wins and the earlier one is freed.
        delete byScan[s];
        byScan[s] = p;
    }
    // Drops only the pointers, since byScan now holds the points; the class's own clear() would
    // delete them.
    m_points.clear();
    m_points.reserve(scanCount);
    for (int i = 0; i < scanCount; ++i) {
        CurvePoint *p = byScan[i];
        if (!p)
            p = new CurvePoint(i, i == 0 ? 50 : m_points.last()->sample());
        m_points.append(p);
    }
}

void LayerCurve::draw(QPainter *painter, const DrawParam &param) const
{
    if (m_points.size() < 2)
        return;
    QPen pen(QColor(m_color), m_showNodes ? 1 : 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);

    const float tw = param.traceWidth(), sh = param.sampleHeight();
    const float ox = float(param.originX()), oy = float(param.originY());
    const int b = param.beginScan();
    QPolygon poly;
    // Only odd positions add a mark of four corners, so 1 + 2 * size is enough room.
    poly.reserve(m_showNodes ? 1 + 2 * m_points.size() : m_points.size());
    for (int i = 0; i < m_points.size(); ++i) {
        const CurvePoint *p = m_points.at(i);
        const int x = int(ox + float(p->scan() - b) * tw) - 1;
        const int y = int(oy + float(p->sample()) * sh) - 1;
        if (i == 0 || !m_showNodes) {
            poly << QPoint(x, y);
        } else if (i % 2 == 1) {
            // The node's X keeps its size in pixels whatever the trace pitch.
            const int a = NodeMarkSize;
            poly << QPoint(x - a, y - a) << QPoint(x + a, y + a) << QPoint(x + a, y - a) << QPoint(x - a, y + a);
        }
    }
    painter->drawPolyline(poly);
}

void LayerCurve::write(BinWriter &w) const
{
    w.u32(m_color);
    w.i32(m_width);
    w.i32(m_points.size());
    if (m_points.isEmpty())
        return;
    QByteArray block(m_points.size() * CurvePoint::RecordSize, Qt::Uninitialized);
    char *d = block.data();
    for (const CurvePoint *p : m_points) {
        qToLittleEndian<qint32>(p->scan(), d);
        qToLittleEndian<qint32>(p->sample(), d + 4);
        d += CurvePoint::RecordSize;
    }
    w.bytes(block);
}

// Appends to the points already present. A failure shows only in the state of r and leaves the
// curve unchanged, because all points are checked before the first is added.
void LayerCurve::read(BinReader &r)
{
    const quint32 color = r.u32();
    const qint32 width = r.i32();
    const qint32 n = r.i32();
    if (!r.ok())
        return;
    QByteArray block;
    // A count of zero or less means no points; colour and width are still taken over.
    if (n > 0) {
        if (!r.count(n, CurvePoint::RecordSize)) {
            r.fail();
            return;
        }
        block = r.bytes(qint64(n) * CurvePoint::RecordSize);
        if (!r.ok())
            return;
    }
    // A point outside any profile makes the record unusable.
    for (qint32 i = 0; i < n; ++i) {
        const char *p = block.constData() + qint64(i) * CurvePoint::RecordSize;
        if (!CurvePoint::usable(qFromLittleEndian<qint32>(p), qFromLittleEndian<qint32>(p + 4))) {
            r.fail();
            return;
        }
    }
    m_color = color;
    m_width = width;
    const char *d = block.constData();
    m_points.reserve(m_points.size() + qMax(0, n));
    for (qint32 i = 0; i < n; ++i, d += CurvePoint::RecordSize)
        m_points.append(new CurvePoint(qFromLittleEndian<qint32>(d), qFromLittleEndian<qint32>(d + 4)));
}

bool LayerCurve::write(QIODevice *dev) const
{
    BinWriter w(dev);
    write(w);
    return w.ok();
}

bool LayerCurve::read(QIODevice *dev)
{
    BinReader r(dev);
    read(r);
    return r.ok();
}
