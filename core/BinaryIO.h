/*
 * Converts numbers and byte blocks between host values and little-endian bytes on a QIODevice that
 * the caller keeps alive. The typed calls of both classes go through raw(), where the first
 * failure clears a flag that blocks later raw() calls. A caller can therefore run a whole sequence
 * of fields and test ok() once at the end. Reads must repeat the order and widths of the writes,
 * since no tags or lengths are stored.
 */
#pragma once
// Little-endian field-by-field reading and writing of stored records.
// Readers never trust a stored count: they check it against the bytes left.
#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <cstring>

class BinWriter {
public:
    explicit BinWriter(QIODevice *dev) : m_dev(dev) {}
    void i8(qint8 v) { raw(&v, 1); }
    void u8(quint8 v) { raw(&v, 1); }
    void i16(qint16 v) { le(v); }
    void u16(quint16 v) { le(v); }
    void i32(qint32 v) { le(v); }
    void u32(quint32 v) { le(v); }
    // Copying the bits into an integer of the same width lets le() order the bytes without
    // changing the value.
    void f32(float v) { quint32 u; std::memcpy(&u, &v, 4); le(u); }
    void f64(double v) { quint64 u; std::memcpy(&u, &v, 8); le(u); }
    // Goes out in blocks of at most 16: n = 40 is written as 16, 16 and 8.
    void zeros(int n) { const char z[16] = {}; while (n > 0) { const int k = qMin(n, 16); raw(z, k); n -= k; } }
    void bytes(const QByteArray &b) { raw(b.constData(), b.size()); }
    void raw(const void *p, qint64 n) { if (m_ok && m_dev->write(static_cast<const char *>(p), n) != n) m_ok = false; }
    bool ok() const { return m_ok; }

private:
    template <typename T> void le(T v) { const T x = qToLittleEndian(v); raw(&x, sizeof x); }
    QIODevice *m_dev;
    bool m_ok = true;
};

class BinReader {
public:
    explicit BinReader(QIODevice *dev) : m_dev(dev) {}
    qint8 i8() { qint8 v = 0; raw(&v, 1); return v; }
    quint8 u8() { quint8 v = 0; raw(&v, 1); return v; }
    qint16 i16() { return le<qint16>(); }
    quint16 u16() { return le<quint16>(); }
    qint32 i32() { return le<qint32>(); }
    quint32 u32() { return le<quint32>(); }
    float f32() { const quint32 u = le<quint32>(); float v; std::memcpy(&v, &u, 4); return v; }
    double f64() { const quint64 u = le<quint64>(); double v; std::memcpy(&v, &u, 8); return v; }
    void skip(qint64 n) { if (n < 0 || n > remaining()) { m_ok = false; return; } QByteArray tmp = m_dev->read(n); if (tmp.size() != n) m_ok = false; }
    QByteArray bytes(qint64 n)
    {
        if (!m_ok || n < 0 || n > remaining()) { m_ok = false; return {}; }
        QByteArray b = m_dev->read(n);
        if (b.size() != n) { m_ok = false; return {}; }
        return b;
    }
    // Fills n bytes; on failure the destination is zeroed and the reader fails.
    void raw(void *p, qint64 n)
    {
        if (!m_ok || n > remaining() || m_dev->read(static_cast<char *>(p), n) != n) {
            std::memset(p, 0, size_t(n));
            m_ok = false;
        }
    }
    // A stored element count, accepted only if that many elements of the given
    // minimum size still fit in the device.
    bool count(qint64 n, qint64 minElemBytes) const
    {
        // Dividing avoids the overflow that n * minElemBytes could cause: with 100 bytes left and
        // 8 per element, 12 is accepted and 13 refused.
        return m_ok && n >= 0 && (minElemBytes <= 0 || n <= remaining() / minElemBytes);
    }
    qint64 remaining() const
    {
        // A sequential device has no size or position, so only bytes that have already arrived
        // count.
        if (m_dev->isSequential()) return m_dev->bytesAvailable();
        return qMax<qint64>(0, m_dev->size() - m_dev->pos());
    }
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    QIODevice *device() const { return m_dev; }

private:
    template <typename T> T le() { T v{}; raw(&v, sizeof v); return m_ok ? qFromLittleEndian(v) : T{}; }
    QIODevice *m_dev;
    bool m_ok = true;
};
