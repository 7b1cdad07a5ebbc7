#pragma once
// One picked point of a layer line. A negative sample marks an unpicked trace.
#include <QtGlobal>

class CurvePoint {
public:
    static constexpr int RecordSize = 8;

    // Positions a stored point may have: beyond them no profile reaches, and
    // arithmetic on them would overflow.
    static constexpr qint32 MaxScan = 1 << 30;
    static constexpr qint32 MaxSample = 1 << 20;
    static bool usable(double scan, double sample)
    {
        return scan >= -MaxScan && scan <= MaxScan && sample >= -MaxSample && sample <= MaxSample;
    }

    CurvePoint() = default;
    CurvePoint(int scan, int sample) : m_scan(scan), m_sample(sample) {}

    int scan() const { return m_scan; }
    void setScan(int s) { m_scan = s; }
    int sample() const { return m_sample; }
    void setSample(int s) { m_sample = s; }

private:
    qint32 m_scan = 0;
    qint32 m_sample = 0;
};
