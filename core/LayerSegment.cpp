/*
 * Stores a segment in 24 bytes, two of them zero padding before the velocity; reading fills a
 * local first, so a failure changes nothing.
 */
#include "LayerSegment.h"
#include "BinaryIO.h"

void LayerSegment::write(BinWriter &w) const
{
    w.i32(beginScan);
    w.i32(endScan);
    w.i16(designThick);
    w.i16(errorP);
    w.i16(errorN);
    w.zeros(2);
    w.f64(velocity);
}

void LayerSegment::read(BinReader &r)
{
    LayerSegment s;
    s.beginScan = r.i32();
    s.endScan = r.i32();
    s.designThick = r.i16();
    s.errorP = r.i16();
    s.errorN = r.i16();
    r.skip(2);
    s.velocity = r.f64();
    if (r.ok())
        *this = s;
}
