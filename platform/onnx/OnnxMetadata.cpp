/*
 * Walks the protobuf wire format of a serialised model by hand, to collect its metadata entries
 * and to check its tensors before a parser relies on their sizes. WireReader moves a cursor over
 * borrowed bytes, and walkMessage hands each length-delimited field to a callback, so nested
 * messages become nested walks over slices of the same buffer. readOnnxMetadata and
 * checkOnnxTensors each start such a walk at the model message and do not depend on each other. A
 * false from a reader or a callback ends the walks above it too, so one bad field fails the whole
 * call.
 */
#include "OnnxMetadata.h"

namespace ort {
namespace {

// Protobuf wire types.
enum : int { Varint = 0, Fixed64 = 1, LengthDelimited = 2, Fixed32 = 5 };

// Field numbers of ModelProto and StringStringEntryProto.
constexpr quint64 MetadataPropsField = 14;
constexpr quint64 EntryKeyField = 1;
constexpr quint64 EntryValueField = 2;

// A cursor over bytes it does not own; m_p never passes m_end. A read that fails may already have
// moved the cursor, so the callers here stop at the first false.
class WireReader {
public:
    WireReader(const char *data, qint64 size) : m_p(reinterpret_cast<const quint8 *>(data)), m_end(m_p + size) {}

    bool atEnd() const { return m_p == m_end; }

    bool varint(quint64 *v)
    {
        quint64 r = 0;
        // Seven bits per byte, lowest group first, the top bit saying that more follow: 0xAC 0x02
        // gives 44 + (2 << 7) = 300. The shift runs from 0 to 63, which bounds the loop on endless
        // continuation bits.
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
        // The low three bits are the wire type, the rest the field number: 0x3A is 58, so field 7
        // with wire type 2. Protobuf has no field 0, so that fails.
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
        // The length is compared as unsigned with the bytes left before it is used, so a huge
        // value can neither turn negative in the cast nor carry m_p past m_end. Length 0 is valid
        // and gives an empty slice.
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
        // Compares the distance left instead of m_p + n, since a pointer beyond the end of the
        // buffer must not even be formed.
        if (m_end - m_p < n)
            return false;
        m_p += n;
        return true;
    }

    const quint8 *m_p;
    const quint8 *m_end;
};

// --- the tensors of the graph ---------------------------------------------------

// Field numbers of ModelProto, GraphProto, NodeProto, AttributeProto and TensorProto.
constexpr quint64 ModelGraphField = 7;
constexpr quint64 GraphNodeField = 1, GraphInitializerField = 5, GraphSparseInitializerField = 15;
constexpr quint64 NodeAttributeField = 5;
constexpr quint64 AttrTensorField = 5, AttrGraphField = 6, AttrTensorsField = 10, AttrGraphsField = 11;
constexpr quint64 TensorDimsField = 1, TensorTypeField = 2, TensorSegmentField = 3, TensorFloatField = 4,
                  TensorInt32Field = 5, TensorStringField = 6, TensorInt64Field = 7, TensorRawField = 9,
                  TensorDoubleField = 10, TensorUint64Field = 11, TensorLocationField = 14;
// The running product and the next dimension are both at most 2^31 when addDim multiplies them, so
// the result is at most 2^62 and fits a qint64. A much larger limit would need its own overflow
// check.
constexpr qint64 MaxTensorElements = qint64(1) << 31;
constexpr int MaxGraphDepth = 8;

// Bytes per element of a tensor data type; 0 for types a model here cannot use.
int elementSize(quint64 type)
{
    switch (type) {
    case 2: case 3: case 9: return 1;             // uint8, int8, bool
    case 4: case 5: case 10: case 16: return 2;   // uint16, int16, float16, bfloat16
    case 1: case 6: case 12: return 4;            // float, int32, uint32
    case 7: case 11: case 13: return 8;           // int64, double, uint64
    default: return 0;                            // strings, complex, undefined
    }
}

// Values in a packed field of varints.
bool countVarints(const char *data, qint64 size, qint64 *count)
{
    WireReader r(data, size);
    quint64 v;
    while (!r.atEnd()) {
        if (!r.varint(&v))
            return false;
        // Adds to the caller's count instead of setting it, because a packed field may arrive in
        // several pieces.
        ++*count;
    }
    return true;
}

// A tensor is usable when its dimensions are sane, its data are inline and
// their amount matches the element count exactly.
bool checkTensor(const char *data, qint64 size)
{
    WireReader r(data, size);
    // A tensor without any dimension is a scalar and has one element.
    qint64 elements = 1;
    quint64 type = 0;
    // rawBytes stays -1 until a raw field is seen, so raw data of 0 bytes, which is right when a
    // dimension is 0, differ from no raw data. typed counts the values in the typed fields.
    qint64 rawBytes = -1, typed = 0;
    auto addDim = [&](quint64 d) {
        if (d > quint64(MaxTensorElements))
            return false;
        elements *= qint64(d);
        return elements <= MaxTensorElements;
    };
    while (!r.atEnd()) {
        quint64 field;
        int wire;
        if (!r.tag(&field, &wire))
            return false;
        const char *d = nullptr;
        qint64 n = 0;
        quint64 v = 0;
        // Repeated numbers may come one per field or packed into one length-delimited field. Both
        // forms are accepted, for the dimensions and for the typed values below.
        if (field == TensorDimsField && wire == Varint) {
            if (!r.varint(&v) || !addDim(v))
                return false;
        } else if (field == TensorDimsField && wire == LengthDelimited) {
            if (!r.bytes(&d, &n))
                return false;
            WireReader dims(d, n);
            while (!dims.atEnd())
                if (!dims.varint(&v) || !addDim(v))
                    return false;
        } else if (field == TensorTypeField && wire == Varint) {
            if (!r.varint(&type))
                return false;
        } else if (field == TensorRawField && wire == LengthDelimited) {
            if (!r.bytes(&d, &n))
                return false;
            rawBytes = n;
        } else if ((field == TensorFloatField && wire == Fixed32) || (field == TensorDoubleField && wire == Fixed64)) {
            if (!r.skip(wire))
                return false;
            ++typed;
        } else if (field == TensorFloatField || field == TensorDoubleField) {
            // A packed run must be a whole number of values: 12 bytes of floats count as 3, while
            // 10 bytes fail.
            if (wire != LengthDelimited || !r.bytes(&d, &n) || n % (field == TensorFloatField ? 4 : 8) != 0)
                return false;
            typed += n / (field == TensorFloatField ? 4 : 8);
        } else if (field == TensorInt32Field || field == TensorInt64Field || field == TensorUint64Field) {
            if (wire == Varint) {
                if (!r.varint(&v))
                    return false;
                ++typed;
            } else if (wire != LengthDelimited || !r.bytes(&d, &n) || !countVarints(d, n, &typed)) {
                return false;
            }
        } else if (field == TensorStringField || field == TensorSegmentField
                   || (field == TensorLocationField && wire == Varint)) {
            // strings, segments and external data are not read by this program
            if (field != TensorLocationField || !r.varint(&v) || v != 0)
                return false;
        } else if (!r.skip(wire)) {
            return false;
        }
    }
    // Protobuf leaves the order of fields free, so type and dimensions may follow the data; the
    // amounts can be compared only after the whole message is read.
    const int es = elementSize(type);
    if (es == 0)
        return false;
    // The data may sit in the raw field or in the typed ones, not in both. A 2 x 3 float tensor
    // needs 24 raw bytes or 6 typed values.
    if (rawBytes >= 0)
        return typed == 0 && rawBytes == elements * es;
    return typed == elements;
}

// Walks the fields of a message. Every length-delimited field goes to
// visit(field, payload, size), which returns false to fail the walk; other
// fields are skipped by their wire type.
template <typename Visit> bool walkMessage(const char *data, qint64 size, Visit visit)
{
    WireReader r(data, size);
    while (!r.atEnd()) {
        quint64 field;
        int wire;
        if (!r.tag(&field, &wire))
            return false;
        if (wire == LengthDelimited) {
            const char *d;
            qint64 n;
            if (!r.bytes(&d, &n) || !visit(field, d, n))
                return false;
        } else if (!r.skip(wire)) {
            return false;
        }
    }
    return true;
}

// Checks the initialisers and the tensors in node attributes. A graph held by an attribute comes
// back here one level deeper.
bool checkGraph(const char *data, qint64 size, int depth)
{
    // The model's own graph has depth 0 and depth 8 is the last to pass. Without the limit the
    // nesting in the input would decide how much stack is used.
    if (depth > MaxGraphDepth)
        return false;
    return walkMessage(data, size, [depth](quint64 field, const char *d, qint64 n) {
        if (field == GraphSparseInitializerField)
            return false;
        if (field == GraphInitializerField)
            return checkTensor(d, n);
        if (field != GraphNodeField)
            return true;
        return walkMessage(d, n, [depth](quint64 nodeField, const char *a, qint64 an) {
            if (nodeField != NodeAttributeField)
                return true;
            return walkMessage(a, an, [depth](quint64 attrField, const char *v, qint64 vn) {
                if (attrField == AttrTensorField || attrField == AttrTensorsField)
                    return checkTensor(v, vn);
                if (attrField == AttrGraphField || attrField == AttrGraphsField)
                    return checkGraph(v, vn, depth + 1);
                return true;
            });
        });
    });
}

// Key and value may come in either order. An absent one stays empty, and of a repeated one the
// last counts.
bool readEntry(const char *data, qint64 size, QPair<QByteArray, QByteArray> *entry)
{
    return walkMessage(data, size, [entry](quint64 field, const char *d, qint64 n) {
        if (field == EntryKeyField || field == EntryValueField)
            (field == EntryKeyField ? entry->first : entry->second) = QByteArray(d, int(n));
        return true;
    });
}

} // namespace

bool readOnnxMetadata(const char *data, qint64 size, MetadataEntries *entries)
{
    entries->clear();
    // Size 0 passes as a message without fields and gives no entries, whereas checkOnnxTensors
    // refuses it.
    if (!data || size < 0)
        return false;
    const bool ok = walkMessage(data, size, [entries](quint64 field, const char *d, qint64 n) {
        if (field != MetadataPropsField)
            return true;
        QPair<QByteArray, QByteArray> entry;
        if (!readEntry(d, n, &entry))
            return false;
        entries->append(entry);
        return true;
    });
    if (!ok)
        entries->clear();
    return ok;
}

bool checkOnnxTensors(const char *data, qint64 size)
{
    if (!data || size <= 0)
        return false;
    // A message without a graph can be walked without error, so whether a graph was met is tracked
    // apart from the result of the walk.
    bool graphSeen = false;
    const bool ok = walkMessage(data, size, [&graphSeen](quint64 field, const char *d, qint64 n) {
        if (field != ModelGraphField)
            return true;
        graphSeen = true;
        return checkGraph(d, n, 0);
    });
    return ok && graphSeen;
}

} // namespace ort
