/*
 * Makes radar profiles from a few parameters, and the index and step files that go with them. The
 * setters only store values; traceInto computes one trace from them, and both samples() and
 * write() call it, so memory and file hold the same values. The scan length is kept in the header
 * alone, so changing it there also changes the traces.
 */
#include "ProfileWriter.h"
#include "core/BinaryIO.h"
#include "core/QProcessParam.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <cmath>

ProfileWriter::ProfileWriter(int scanLen, int traces) : m_traces(traces)
{
    m_header.setTag(3);
    m_header.setScanLen(scanLen);
    m_header.setTimeWnd(50.f);
    m_header.setFreq(400);
    m_header.setScanSpeed(64.f);
    m_header.setScanInterScale(1);
    m_header.setScanInter(2.f);
    m_header.setDielConst(6.25f);
    // A fixed time, so the header does not depend on when the test runs.
    m_header.setCreateTime(QDateTime(QDate(2024, 5, 6), QTime(8, 30, 0)));
    m_header.setPegRange(1, 0.f, 1, 100.f, 10);
}

ProfileWriter &ProfileWriter::noise(double amplitude, quint32 seed)
{
    m_noise = amplitude;
    m_seed = seed;
    return *this;
}

double ProfileWriter::ricker(double t, double f)
{
    const double a = M_PI * f * t;
    return (1.0 - 2.0 * a * a) * std::exp(-a * a);
}

void ProfileWriter::traceInto(int k, qint16 *out) const
{
    const int n = scanLen();
    // The random state starts from the seed and the trace number, so a trace comes out the same
    // whatever order traces are made in. Unsigned overflow wraps and is part of the mixing.
    quint32 state = m_seed * 2654435761u + quint32(k) * 40503u + 1u;
    for (int j = 0; j < n; ++j) {
        // A fill function takes over completely: noise, reflectors and diffractors are ignored.
        if (m_fill) {
            out[j] = m_fill(k, j);
            continue;
        }
        double v = 0;
        if (m_noise > 0) {
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits are scaled to the range from -1 up to but not including 1, then by
            // the amplitude.
            v += m_noise * ((double(state >> 8) / double(1u << 24)) * 2.0 - 1.0);
        }
        for (const Reflector &r : m_reflectors)
            v += r.amplitude * ricker(j - (r.sample + r.dip * k), m_cycles);
        for (const Diffractor &d : m_diffractors) {
            const double dx = (k - d.trace) * m_slope;
            const double t0 = d.sample;
            // With a slope of 0.5, a target at sample 100 seen 100 traces away has dx 50, so t is
            // about 141 and spread about 0.71. The echo comes later and weaker away from the apex.
            const double t = std::sqrt(t0 * t0 + 4.0 * dx * dx) ;
            const double spread = t0 > 0 ? t0 / std::max(t, 1.0) : 1.0;
            v += d.amplitude * spread * ricker(j - t, m_cycles);
        }
        // Limits the sum before the cast, since strong overlapping echoes can exceed 16 bits.
        out[j] = qint16(qBound(-32767.0, v, 32767.0));
    }
    // The first two samples are control words, and bit 0x4000 of the second marks a trace. They
    // replace computed signal, but filled data keeps its own words and only gains the bit.
    if (!m_fill && n > 1) {
        out[0] = 0;
        out[1] = m_marks.contains(k) ? qint16(0x4000) : 0;
    } else if (m_fill && n > 1 && m_marks.contains(k)) {
        out[1] = qint16(quint16(out[1]) | 0x4000);
    }
}

QVector<qint16> ProfileWriter::samples() const
{
    QVector<qint16> all(m_traces * scanLen());
    for (int k = 0; k < m_traces; ++k)
        traceInto(k, all.data() + qint64(k) * scanLen());
    return all;
}

bool ProfileWriter::write(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    RadarHeader h = m_header;
    if (f.write(h.data(), RadarHeader::Size) != RadarHeader::Size)
        return false;
    QVector<qint16> trace(scanLen());
    for (int k = 0; k < m_traces; ++k) {
        traceInto(k, trace.data());
        // The file is little-endian while samples() returns host order. Swapping in place is fine
        // because the next turn refills the buffer.
        for (qint16 &s : trace)
            s = qToLittleEndian(s);
        if (f.write(reinterpret_cast<const char *>(trace.constData()), 2 * trace.size()) != 2 * trace.size())
            return false;
    }
    if (m_partial > 0)
        f.write(QByteArray(m_partial, '\x11'));
    return true;
}

bool writeIdxFile(const QString &path, const QVector<IdxPoint> &records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    BinWriter w(&f);
    QByteArray head(1024, '\0');
    head.replace(0, 4, "IDX1");
    w.bytes(head);
    for (const IdxPoint &p : records) {
        // The fields and gaps add up to 5 + 1 + 10 + 8 + 8 + 32 = 64 bytes; changing one gap
        // shifts what follows.
        w.zeros(5);
        w.u8(p.status);
        w.zeros(10);
        w.f64(p.lon);
        w.f64(p.lat);
        w.zeros(32);
    }
    return w.ok();
}

QVector<IdxPoint> straightTrack(int n, double lon, double lat, double step)
{
    QVector<IdxPoint> v(n);
    for (int i = 0; i < n; ++i) {
        v[i].lon = lon + step * i;
        // Latitude moves at half the longitude step, so the track runs diagonally.
        v[i].lat = lat + step * i * 0.5;
    }
    return v;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray stepListBytes(const QList<QProcessParam *> &steps)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QProcessParam::writeList(&buf, steps);
    // The steps are deleted once written, so they must come from new and the caller must not use
    // them afterwards.
    qDeleteAll(steps);
    return out;
}
