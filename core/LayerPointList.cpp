/*
 * Keeps one value per trace for a layer, finds and changes entries by scan, and stores the list as
 * a count and one packed block. The list owns its points: insert, merge and copyFrom make copies,
 * while append takes over the pointer it is given. insert relies on ascending scans, which append
 * does not check, so callers of append must supply them in order.
 */
#include "LayerPointList.h"
#include "BinaryIO.h"

#include <QtEndian>
#include <cstring>

LayerPointList::~LayerPointList()
{
    qDeleteAll(m_points);
}

LayerPoint *LayerPointList::findByScan(int scan) const
{
    // A linear search, so it also works on a list that append left unordered; the first match
    // wins.
    for (LayerPoint *p : m_points)
        if (p->scan() == scan)
            return p;
    return nullptr;
}

void LayerPointList::append(LayerPoint *point)
{
    if (point)
        m_points.append(point);
}

void LayerPointList::clear()
{
    qDeleteAll(m_points);
    m_points.clear();
}

void LayerPointList::copyFrom(const LayerPointList &other)
{
    // Without this check, clear would delete the points about to be copied.
    if (&other == this)
        return;
    clear();
    m_points.reserve(other.count());
    for (const LayerPoint *p : other.m_points)
        m_points.append(new LayerPoint(*p));
}

int LayerPointList::insertFrom(int start, int scan, float value)
{
    const int n = m_points.size();
    if (start > n)
        return start;
    // The caller must not start past the scan's place, or the order breaks. With scans 10, 20, 40
    // and start 1, scan 30 goes in at index 2, before 40.
    for (int i = qMax(0, start); i < n; ++i) {
        LayerPoint *p = m_points.at(i);
        if (p->scan() == scan) {
            p->setValue(value);
            return i;
        }
        if (p->scan() > scan) {
            m_points.insert(i, new LayerPoint(value, scan));
            return i;
        }
    }
    m_points.append(new LayerPoint(value, scan));
    return n;
}

void LayerPointList::insert(const LayerPoint *point)
{
    if (!point)
        return;
    const int scan = point->scan();
    if (m_points.isEmpty() || m_points.last()->scan() < scan) {
        m_points.append(new LayerPoint(*point));
        return;
    }
    if (scan < m_points.first()->scan()) {
        m_points.prepend(new LayerPoint(*point));
        return;
    }
    // Halving needs ascending scans. With scans 10, 20, 40 and a point at 40, mid is 1, then 2,
    // where the value is replaced.
    int lo = 0, hi = m_points.size() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int s = m_points.at(mid)->scan();
        if (s == scan) {
            m_points.at(mid)->setValue(point->value());
            return;
        }
        if (s < scan)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // A scan inside the range that matches no entry changes nothing.
}

void LayerPointList::merge(const LayerPointList &other)
{
    if (&other == this)
        return;
    for (const LayerPoint *p : other.m_points)
        insert(p);
}

void LayerPointList::setValueInRange(int begin, int end, float value)
{
    for (LayerPoint *p : m_points)
        if (p->scan() >= begin && p->scan() <= end)
            p->setValue(value);
}

void LayerPointList::write(BinWriter &w) const
{
    w.i32(m_points.size());
    QByteArray block(m_points.size() * LayerPoint::RecordSize, Qt::Uninitialized);
    char *d = block.data();
    for (const LayerPoint *p : m_points) {
        const float v = p->value();
        quint32 u;
        // The float's bits are copied into an integer so that the byte order can be set without
        // changing the value.
        std::memcpy(&u, &v, 4);
        qToLittleEndian<quint32>(u, d);
        qToLittleEndian<qint32>(p->scan(), d + 4);
        d += LayerPoint::RecordSize;
    }
    w.bytes(block);
}

void LayerPointList::read(BinReader &r)
{
    const qint32 n = r.i32();
    if (!r.ok() || n < 1)
        return;
    if (!r.count(n, LayerPoint::RecordSize)) {
        r.fail();
        return;
    }
    // The whole block is fetched before a point is made, so a short read leaves the list
    // unchanged.
    const QByteArray block = r.bytes(qint64(n) * LayerPoint::RecordSize);
    if (!r.ok())
        return;
    const char *d = block.constData();
    m_points.reserve(m_points.size() + n);
    for (qint32 i = 0; i < n; ++i, d += LayerPoint::RecordSize) {
        const quint32 u = qFromLittleEndian<quint32>(d);
        float v;
        std::memcpy(&v, &u, 4);
        m_points.append(new LayerPoint(v, qFromLittleEndian<qint32>(d + 4)));
    }
}

bool LayerPointList::write(QIODevice *dev) const
{
    BinWriter w(dev);
    write(w);
    return w.ok();
}

bool LayerPointList::read(QIODevice *dev)
{
    BinReader r(dev);
    read(r);
    return r.ok();
}
