#include "OnnxMetadata.h"

namespace ort {
namespace {

// Protobuf wire types.
enum : int { Varint = 0, Fixed64 = 1, LengthDelimited = 2, Fixed32 = 5 };

// Field numbers of ModelProto and StringStringEntryProto.
constexpr quint64 MetadataPropsField = 14;
constexpr quint64 EntryKeyField = 1;
constexpr quint64 EntryValueField = 2;

class WireReader {
public:
    WireReader(const char *data, qint64 size) : m_p(reinterpret_cast<const quint8 *>(data)), m_end(m_p + size) {}

    bool atEnd() const { return m_p == m_end; }

    bool varint(quint64 *v)
    {
        quint64 r = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_p == m_end)
                return false;
            const quint8 b = *m_p++;
            r |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                *v = r;
                return true;
            }
        }
        return false; // more than ten bytes
    }

    // Reads a field tag; the payload is then read with bytes() or skip().
    bool tag(quint64 *field, int *wire)
    {
        quint64 t;
        if (!varint(&t))
            return false;
        *field = t >> 3;
        *wire = int(t & 7);
        return *field != 0;
    }

    bool bytes(const char **data, qint64 *len)
    {
        quint64 n;
        if (!varint(&n) || n > quint64(m_end - m_p))
            return false;
        *data = reinterpret_cast<const char *>(m_p);
        *len = qint64(n);
        m_p += n;
        return true;
    }

    bool skip(int wire)
    {
        quint64 v;
        const char *d;
        qint64 n;
        switch (wire) {
        case Varint:
            return varint(&v);
        case Fixed64:
            return advance(8);
        case Fixed32:
            return advance(4);
        case LengthDelimited:
            return bytes(&d, &n);
        default: // groups are not used by ONNX
            return false;
        }
    }

private:
    bool advance(qint64 n)
    {
        if (m_end - m_p < n)
            return false;
        m_p += n;
        return true;
    }

    const quint8 *m_p;
    const quint8 *m_end;
};

bool readEntry(const char *data, qint64 size, QPair<QByteArray, QByteArray> *entry)
{
    WireReader r(data, size);
    while (!r.atEnd()) {
        quint64 field;
        int wire;
        if (!r.tag(&field, &wire))
            return false;
        if ((field == EntryKeyField || field == EntryValueField) && wire == LengthDelimited) {
            const char *d;
            qint64 n;
            if (!r.bytes(&d, &n))
                return false;
            (field == EntryKeyField ? entry->first : entry->second) = QByteArray(d, int(n));
        } else if (!r.skip(wire)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool readOnnxMetadata(const char *data, qint64 size, MetadataEntries *entries)
{
    entries->clear();
    if (!data || size < 0)
        return false;
    WireReader r(data, size);
    while (!r.atEnd()) {
        quint64 field;
        int wire;
        if (!r.tag(&field, &wire)) {
            entries->clear();
            return false;
        }
        if (field == MetadataPropsField && wire == LengthDelimited) {
            const char *d;
            qint64 n;
            QPair<QByteArray, QByteArray> entry;
            if (!r.bytes(&d, &n) || !readEntry(d, n, &entry)) {
                entries->clear();
                return false;
            }
            entries->append(entry);
        } else if (!r.skip(wire)) {
            entries->clear();
            return false;
        }
    }
    return true;
}

} // namespace ort
