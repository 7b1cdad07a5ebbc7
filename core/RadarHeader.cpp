/*
 * Gives typed access to a fixed 1024-byte buffer that is read from and written to the start of a
 * device. Getters decode little-endian fields at fixed offsets and setters encode them back in
 * place, so the buffer is the only state and there is no separate parsing step. After read(),
 * validity() decides whether the sizes and the time window can be used. The chainage helpers at
 * the end convert between metres and the stored pair of kilometre and remainder.
 */
#include "RadarHeader.h"
#include "Local8Bit.h"

#include <QIODevice>
#include <QtEndian>
#include <cmath>
#include <cstring>

// Offsets are not checked here or in the other raw accessors: the whole field must lie within Size
// bytes.
quint16 RadarHeader::u16(int off) const { return qFromLittleEndian<quint16>(m_bytes.data() + off); }
qint32 RadarHeader::i32(int off) const { return qFromLittleEndian<qint32>(m_bytes.data() + off); }
float RadarHeader::f32(int off) const
{
    const quint32 u = qFromLittleEndian<quint32>(m_bytes.data() + off);
    float v;
    // Copying the bits avoids reading a float through a pointer to another type; fields such as
    // the one at 18 are not aligned to 4 either.
    std::memcpy(&v, &u, 4);
    return v;
}
void RadarHeader::setU16(int off, quint16 v) { qToLittleEndian(v, m_bytes.data() + off); }
void RadarHeader::setI32(int off, qint32 v) { qToLittleEndian(v, m_bytes.data() + off); }
void RadarHeader::setF32(int off, float v)
{
    quint32 u;
    std::memcpy(&u, &v, 4);
    qToLittleEndian(u, m_bytes.data() + off);
}

bool RadarHeader::read(QIODevice *dev)
{
    if (!dev->seek(0))
        return false;
    const qint64 n = dev->read(m_bytes.data(), Size);
    // After a short read the rest is zeroed, so no field keeps data from an earlier file. A read
    // error returns -1 and must not reach memset as a length.
    if (n < Size && n >= 0)
        std::memset(m_bytes.data() + n, 0, size_t(Size - n));
    return n == Size;
}

bool RadarHeader::write(QIODevice *dev)
{
    // The stamp goes into the buffer before the device is touched, so the header in memory changes
    // even if writing fails.
    stampModifyTime(QDateTime::currentDateTime());
    if (!dev->seek(0))
        return false;
    return dev->write(m_bytes.data(), Size) == Size;
}

void RadarHeader::stampModifyTime(const QDateTime &when)
{
    packTime(36, when);
}

void RadarHeader::packTime(int off, const QDateTime &t)
{
    const QTime tm = t.time();
    const QDate d = t.date();
    // Two seconds per unit fit the seconds into 5 bits, so odd seconds are rounded down: 13:45:30
    // packs to 15 + 1440 + 26624 = 28079. The date word has 7 bits for the year, covering 1980 to
    // 2107.
    const quint16 timeWord = quint16((tm.second() / 2) | (tm.minute() << 5) | (tm.hour() << 11));
    const quint16 dateWord = quint16((d.day() & 0x1f) | ((d.month() & 0xf) << 5) | (((d.year() - 1980) & 0x7f) << 9));
    setU16(off, timeWord);
    setU16(off + 2, dateWord);
}

QDateTime RadarHeader::unpackTime(int off) const
{
    const quint16 t = u16(off);
    const quint16 d = u16(off + 2);
    // A stamp of zero has month 0 and day 0 and therefore yields an invalid date.
    const QDate date(1980 + (d >> 9), (d >> 5) & 0xf, d & 0x1f);
    const QTime time((t >> 11) & 0x1f, (t >> 5) & 0x3f, (t & 0x1f) * 2);
    return QDateTime(date, time, Qt::LocalTime);
}

RadarHeader::Validity RadarHeader::validity(qint64 fileSize) const
{
    if (fileSize < Size)
        return TooShort;
    if (scanLen() < 1)
        return NoSamples;
    if (scanLen() > MaxScanLen)
        return TooLong;
    const float tw = timeWnd();
    if (!(tw > 0.f) || !(tw <= MaxTimeWnd))
        return NoTimeWindow;
    // Must remain the last check: hasUsableHeader() accepts NoTrace on the ground that everything
    // else has passed. With 512 samples a trace takes 1024 bytes, so the file needs at least 2048.
    if (fileSize - Size < traceBytes())
        return NoTrace;
    return Valid;
}

qint64 RadarHeader::scanCount(qint64 fileSize) const
{
    // A zero trace length would make the division below divide by zero.
    if (scanLen() < 1 || fileSize < Size)
        return 0;
    return (fileSize - Size) / traceBytes();
}

float RadarHeader::scanInter() const
{
    const float cm = f32(18) * float(i16(109));
    return std::isfinite(cm) ? cm : 0.f;
}

void RadarHeader::setScanInter(float cm)
{
    const qint16 scale = i16(109);
    // Without a multiplier the interval cannot be expressed; use 1 so the value sticks.
    if (scale == 0)
        setI16(109, 1);
    // Stores the quotient so that scanInter() returns cm again: 2 cm with multiplier 10 is stored
    // as 0.2. Changing the multiplier later rescales the interval, so set it first.
    setF32(18, cm / float(i16(109)));
}

void RadarHeader::setGainPoints(const QVector<float> &points)
{
    // At most 43 points fit between byte 128 and the field-processing settings at 300. Slots
    // beyond the count keep their old bytes.
    const int n = qMin(points.size(), MaxGainPoints);
    setU16(42, quint16(n));
    for (int i = 0; i < n; ++i)
        setF32(128 + 4 * i, points.at(i));
}

void RadarHeader::setDielConst(float v)
{
    if (v < 1.f - 1e-6f)
        v = 1.f;
    else if (v > 81.f + 1e-6f)
        v = 81.f;
    setF32(54, v);
}

float RadarHeader::velocity() const
{
    // A constant of 9 gives 0.1. The stored constant must be above 0 for a usable result.
    return float(0.3 / std::sqrt(double(dielConst())));
}

void RadarHeader::setVelocity(float v)
{
    const double e = 0.3 / double(v);
    // The limits of setDielConst() apply: 0.5 would need a constant of 0.36, is stored as 1 and
    // reads back as 0.3.
    setDielConst(float(e * e));
}

QString RadarHeader::pegType() const
{
    const char *p = m_bytes.data() + 74;
    // The length is capped at the 4-byte field, which may lack a terminating zero.
    const int len = int(qstrnlen(p, 4));
    const QString s = local8::decode(QByteArray(p, len));
    return s.isEmpty() ? QStringLiteral("K") : s;
}

void RadarHeader::setPegType(const QString &text)
{
    std::memset(m_bytes.data() + 74, 0, 4);
    const QByteArray b = local8::encodeBounded(text, MaxPegTypeBytes);
    std::memcpy(m_bytes.data() + 74, b.constData(), size_t(b.size()));
}

RealtimeParam RadarHeader::realtimeParam() const
{
    RealtimeParam p;
    p.dewow = i16(300);
    p.unused = i16(302);
    p.filterType = i16(304);
    p.lowFreq = i16(306);
    p.highFreq = i16(308);
    p.subBkCount = i16(310);
    p.stackCount = i16(312);
    return p;
}

void RadarHeader::setRealtimeParam(const RealtimeParam &p)
{
    setI16(300, p.dewow);
    setI16(302, p.unused);
    setI16(304, p.filterType);
    setI16(306, p.lowFreq);
    setI16(308, p.highFreq);
    setI16(310, p.subBkCount);
    setI16(312, p.stackCount);
}

QString RadarHeader::explain() const
{
    // Read as unsigned, or lengths above 127 would turn negative. This byte alone bounds the text,
    // since setExplain() does not clear what follows it.
    const int n = quint8(m_bytes[861]);
    return n == 0 ? QString() : local8::decode(QByteArray(m_bytes.data() + 600, n));
}

void RadarHeader::setExplain(const QString &text)
{
    const QByteArray b = local8::encodeBounded(text, MaxExplainBytes);
    m_bytes[861] = char(quint8(b.size()));
    std::memcpy(m_bytes.data() + 600, b.constData(), size_t(b.size()));
}

PegRange RadarHeader::pegRange() const
{
    PegRange r;
    r.beginPeg = i32(980);
    r.beginPegAdd = f32(984);
    r.endPeg = i32(988);
    r.endPegAdd = f32(992);
    r.showInter = i32(996);
    return r;
}

void RadarHeader::setPegRange(qint32 beginPeg, float beginPegAdd, qint32 endPeg, float endPegAdd, qint32 showInter)
{
    setI32(980, beginPeg);
    setF32(984, beginPegAdd);
    setI32(988, endPeg);
    setF32(992, endPegAdd);
    setI32(996, showInter);
}

double PegRange::at(qint64 i, qint64 n) const
{
    const double b = beginMetres();
    return n < 2 ? b : b + (endMetres() - b) / double(n - 1) * double(i);
}

namespace {
void splitPeg(double metres, qint32 &km, float &add)
{
    // floor keeps the remainder positive below zero: -250 m becomes kilometre -1 plus 750 m. A
    // value that is not finite or does not fit leaves both outputs unchanged.
    const double k = std::floor(metres / 1000);
    if (!std::isfinite(k) || k < -2147483648.0 || k > 2147483647.0)
        return;
    km = qint32(k);
    add = float(metres - k * 1000);
    if (add >= 1000.f && km < 2147483647) { // rounded up to the next kilometre
        ++km;
        add = 0.f;
    }
}
} // namespace

void PegRange::setBeginMetres(double metres) { splitPeg(metres, beginPeg, beginPegAdd); }

void PegRange::setEndMetres(double metres) { splitPeg(metres, endPeg, endPegAdd); }

float RadarHeader::pegLength() const
{
    const PegRange r = pegRange();
    // Kilometres and metres are subtracted separately to keep float precision, in 64 bits against
    // overflow: 1+990 to 2+010 gives -1000 + 980, so 20 m.
    return std::fabs(float(qint64(r.beginPeg) - r.endPeg) * 1000.f + (r.beginPegAdd - r.endPegAdd));
}

int RadarHeader::scanSpeed() const
{
    const float v = f32(10);
    // Converting a float outside the int range is undefined, so such values, and NaN, which fails
    // both comparisons, read as 0.
    return v >= -1e9f && v <= 1e9f ? int(v) : 0;
}
