#pragma once
// A trace range of a layer with design values and a wave velocity: the unit of
// the velocity, design and report segment lists. Stored in 24 bytes.
#include <QtGlobal>

class BinReader;
class BinWriter;

struct LayerSegment {
    static constexpr int RecordSize = 24;

    qint32 beginScan = 0;
    qint32 endScan = 0;       // inclusive
    qint16 designThick = 0;   // mm
    qint16 errorP = 0;        // admissible positive deviation, mm
    qint16 errorN = 0;        // admissible negative deviation, mm
    double velocity = 0.0;    // m/ns

    void write(BinWriter &w) const;
    void read(BinReader &r);

    bool operator==(const LayerSegment &o) const
    {
        return beginScan == o.beginScan && endScan == o.endScan && designThick == o.designThick
            && errorP == o.errorP && errorN == o.errorN && velocity == o.velocity;
    }
};

// Order of the velocity segment list: by first trace.
inline bool segmentLessThan(const LayerSegment &a, const LayerSegment &b)
{
    return a.beginScan < b.beginScan;
}
