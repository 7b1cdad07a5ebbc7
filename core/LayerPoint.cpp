/*
 * Stores one value and its trace in 8 bytes; reading goes through locals, so a failed read leaves
 * the point as it was.
 */
#include "LayerPoint.h"
#include "BinaryIO.h"

void LayerPoint::write(BinWriter &w) const
{
    w.f32(m_value);
    w.i32(m_scan);
}

void LayerPoint::read(BinReader &r)
{
    const float v = r.f32();
    const qint32 s = r.i32();
    if (r.ok()) {
        m_value = v;
        m_scan = s;
    }
}

bool LayerPoint::write(QIODevice *dev) const
{
    BinWriter w(dev);
    write(w);
    return w.ok();
}

bool LayerPoint::read(QIODevice *dev)
{
    BinReader r(dev);
    read(r);
    return r.ok();
}
