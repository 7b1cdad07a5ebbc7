#pragma once
// The 1024-byte header at the start of every radar data file (".grd", ".eic").
// Kept as the raw bytes; accessors read and write the fields in place so that
// every byte the program does not interpret is carried unchanged.
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <array>

class QIODevice;

// Chainage range of a file (also stored in every layer): 20 bytes.
struct PegRange {
    qint32 beginPeg = 0;      // kilometre of the start stake
    float beginPegAdd = 0.f;  // metres beyond it
    qint32 endPeg = 0;
    float endPegAdd = 0.f;
    qint32 showInter = 0;     // stake display interval
    bool operator==(const PegRange &o) const
    {
        return beginPeg == o.beginPeg && beginPegAdd == o.beginPegAdd && endPeg == o.endPeg
            && endPegAdd == o.endPegAdd && showInter == o.showInter;
    }
    // Chainages in metres.
    double beginMetres() const { return double(beginPeg) * 1000 + beginPegAdd; }
    double endMetres() const { return double(endPeg) * 1000 + endPegAdd; }
    // Chainage of trace i of a file of n traces: the first trace at the
    // begin, the last at the end, evenly spaced between.
    double at(qint64 i, qint64 n) const;
    // Store a chainage in metres as kilometre and metres beyond it.
    void setBeginMetres(double metres);
    void setEndMetres(double metres);
};

// Field-processing settings: seven int16 at bytes 300-313.
struct RealtimeParam {
    qint16 dewow = 0;        // non-zero: on
    qint16 unused = 0;
    qint16 filterType = 0;   // 1 FIR band-pass, 2 IIR band-pass, other none
    qint16 lowFreq = 0;      // MHz
    qint16 highFreq = 0;     // MHz
    qint16 subBkCount = 0;   // background removal when > 0
    qint16 stackCount = 0;   // stacking when > 2
};

// Trace control words: word 1 bit 14 is the user mark.
namespace TraceWord {
constexpr quint16 MarkBit = 0x4000;
constexpr quint16 AcquisitionBit = 0x8000;
constexpr qint16 Rebuilt = 0x7fff; // word 0 of converted and rebuilt traces
}

class RadarHeader {
public:
    static constexpr int Size = 1024;
    // Traces longer than this cannot be processed: the per-sample parameter
    // blocks (gain factors, mean trace) hold 8192 values.
    static constexpr int MaxScanLen = 8192;
    // Longest usable time window in ns; a longer one fails the validity check.
    static constexpr float MaxTimeWnd = 1e6f;
    static constexpr int MaxGainPoints = (300 - 128) / 4;
    static constexpr int MaxExplainBytes = 255;
    static constexpr int MaxPegTypeBytes = 3;
    // Every sample of a trace is a signed 16-bit word.
    static constexpr int SampleBits = 16;

    enum Validity { Valid, TooShort, NoSamples, TooLong, NoTimeWindow, NoTrace };

    RadarHeader() { m_bytes.fill(0); }

    bool read(QIODevice *dev);
    bool write(QIODevice *dev);
    // Stores the given local time in the modification stamp (bytes 36-39).
    void stampModifyTime(const QDateTime &when);

    // The check every opener makes before reading traces: the header
    // describes traces the readers hold and the file holds at least one
    // whole trace after it.
    Validity validity(qint64 fileSize) const;
    bool isValid(qint64 fileSize) const { return validity(fileSize) == Valid; }
    // The same but for the trace: the file may hold none (a step's input
    // whose traces ran out says so itself).
    bool hasUsableHeader(qint64 fileSize) const
    {
        const Validity v = validity(fileSize);
        return v == Valid || v == NoTrace;
    }
    // Traces in a file of this size; a partial trailing trace does not count.
    qint64 scanCount(qint64 fileSize) const;
    qint64 traceBytes() const { return SampleBits / 8 * qint64(scanLen()); }
    static qint64 traceOffset(qint64 scanLen, qint64 scan) { return Size + 2 * scanLen * scan; }

    quint16 tag() const { return u16(0); }
    void setTag(quint16 v) { setU16(0, v); }
    int scanLen() const { return u16(4); }
    void setScanLen(int v) { setU16(4, quint16(v)); }
    // Traces per second; 0 when the stored value is no usable rate.
    int scanSpeed() const;
    void setScanSpeed(float v) { setF32(10, v); }
    // Trace interval in cm: the stored value times its multiplier; a value
    // that is no finite number reads as 0 (unset), as a stored 0 does.
    float scanInter() const;
    void setScanInter(float cm);
    qint16 scanInterScale() const { return i16(109); }
    void setScanInterScale(qint16 v) { setI16(109, v); }
    float timeWnd() const { return f32(26); }
    void setTimeWnd(float v) { setF32(26, v); }
    int freq() const { return u16(30); }
    void setFreq(int mhz) { setU16(30, quint16(mhz)); }
    QDateTime createTime() const { return unpackTime(32); }
    void setCreateTime(const QDateTime &t) { packTime(32, t); }
    QDateTime modifyTime() const { return unpackTime(36); }

    int gainPointNum() const { return qMin<int>(u16(42), MaxGainPoints); }
    const float *gainPoints() const { return reinterpret_cast<const float *>(m_bytes.data() + 128); }
    // Stores at most MaxGainPoints points and their count.
    void setGainPoints(const QVector<float> &points);

    float dielConst() const { return f32(54); }
    void setDielConst(float v);
    float velocity() const;
    void setVelocity(float v);

    QString pegType() const;
    void setPegType(const QString &text);
    int workMode() const { return quint8(m_bytes[111]); }
    void setWorkMode(int v) { m_bytes[111] = char(v); }

    RealtimeParam realtimeParam() const;
    void setRealtimeParam(const RealtimeParam &p);

    QString explain() const;
    void setExplain(const QString &text);

    int horRulerUnit() const { return quint8(m_bytes[860]); }
    void setHorRulerUnit(int v) { m_bytes[860] = char(v); }
    int leftRulerUnit() const { return quint8(m_bytes[862]); }
    void setLeftRulerUnit(int v) { m_bytes[862] = char(v); }
    int rightRulerUnit() const { return quint8(m_bytes[863]); }
    void setRightRulerUnit(int v) { m_bytes[863] = char(v); }
    int leftShortsInLong() const { return quint8(m_bytes[864]); }
    void setLeftShortsInLong(int v) { m_bytes[864] = char(v); }
    int rightShortsInLong() const { return quint8(m_bytes[865]); }
    void setRightShortsInLong(int v) { m_bytes[865] = char(v); }
    float leftLongScaleInter() const { return f32(866); }
    void setLeftLongScaleInter(float v) { setF32(866, v); }
    float rightLongScaleInter() const { return f32(870); }
    void setRightLongScaleInter(float v) { setF32(870, v); }

    PegRange pegRange() const;
    void setPegRange(qint32 beginPeg, float beginPegAdd, qint32 endPeg, float endPegAdd, qint32 showInter);
    void setPegRange(const PegRange &r) { setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter); }
    float pegLength() const;

    const char *data() const { return m_bytes.data(); }
    char *data() { return m_bytes.data(); }
    bool operator==(const RadarHeader &o) const { return m_bytes == o.m_bytes; }
    bool operator!=(const RadarHeader &o) const { return !(*this == o); }

    // Raw field access at a byte offset (little-endian).
    quint16 u16(int off) const;
    qint16 i16(int off) const { return qint16(u16(off)); }
    qint32 i32(int off) const;
    float f32(int off) const;
    void setU16(int off, quint16 v);
    void setI16(int off, qint16 v) { setU16(off, quint16(v)); }
    void setI32(int off, qint32 v);
    void setF32(int off, float v);

private:
    QDateTime unpackTime(int off) const;
    void packTime(int off, const QDateTime &t);

    alignas(8) std::array<char, Size> m_bytes;
};

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "stored forms are read in place on little-endian hosts");
