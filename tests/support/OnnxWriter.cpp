/*
 * Builds an ONNX model as protobuf bytes without a protobuf library. The pb functions encode
 * single fields, the local helpers join them into tensors, nodes and value descriptions, and
 * serialize() nests those into a graph and then a model. Because a nested message is prefixed with
 * its length, each inner part is finished before the outer one is begun. Field numbers follow the
 * ONNX schema.
 */
#include "OnnxWriter.h"

#include <cstring>

namespace pb {
// Writes seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes
// AC 02. The loop runs at least once, so zero still gives one byte.
QByteArray varint(quint64 v)
{
    QByteArray out;
    do {
        quint8 b = v & 0x7f;
        v >>= 7;
        if (v)
            b |= 0x80;
        out.append(char(b));
    } while (v);
    return out;
}
// The low three bits hold the wire type: 0 for a varint, 2 for length-prefixed bytes. Field 14
// with type 2 gives 0x72.
QByteArray tag(int field, int wire) { return varint(quint64(field) << 3 | quint64(wire)); }
QByteArray bytesField(int field, const QByteArray &payload) { return tag(field, 2) + varint(quint64(payload.size())) + payload; }
QByteArray varintField(int field, quint64 v) { return tag(field, 0) + varint(v); }
} // namespace pb

namespace {
using namespace pb;

// Element type codes as ONNX numbers them; they are written into the model as they stand.
enum { Float = 1, Int64 = 7 };

// The dimensions and the raw bytes are not checked against each other, which lets a test store a
// tensor whose data does not fit its shape.
QByteArray tensor(const QByteArray &name, const QVector<qint64> &dims, int type, const QByteArray &raw)
{
    QByteArray t;
    for (qint64 d : dims)
        t += varintField(1, quint64(d));
    t += varintField(2, quint64(type));
    t += bytesField(8, name);
    t += bytesField(9, raw);
    return t;
}

QByteArray floats(const QVector<float> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.constData()), int(v.size() * sizeof(float)));
}

QByteArray valueInfo(const QByteArray &name, const QVector<qint64> &dims)
{
    QByteArray shape;
    for (qint64 d : dims)
        shape += bytesField(1, varintField(1, quint64(d)));
    const QByteArray tensorType = varintField(1, Float) + bytesField(2, shape);
    return bytesField(1, name) + bytesField(2, bytesField(1, tensorType));
}

// Nodes are joined by name: an output name that reappears among another node's inputs makes the
// edge. Input order matters, since an operator takes its inputs by position.
QByteArray node(const QList<QByteArray> &in, const QByteArray &out, const QByteArray &name, const QByteArray &op,
                const QByteArray &attributes = QByteArray())
{
    QByteArray n;
    for (const QByteArray &i : in)
        n += bytesField(1, i);
    n += bytesField(2, out);
    n += bytesField(3, name);
    n += bytesField(4, op);
    n += attributes;
    return n;
}

// The result already carries the node's attribute field tag, so several attributes are simply
// concatenated.
QByteArray intsAttribute(const QByteArray &name, const QVector<qint64> &values)
{
    QByteArray a = bytesField(1, name);
    for (qint64 v : values)
        a += varintField(8, quint64(v));
    a += varintField(20, 7); // INTS
    return bytesField(5, a);
}
} // namespace

QByteArray OnnxTestModel::serialize() const
{
    QVector<float> w = weights.isEmpty() ? QVector<float>(rows * 3, 0.f) : weights;
    QVector<float> b = biases.isEmpty() ? QVector<float>(rows, 0.f) : biases;
    // The -1 lets Reshape work out the last dimension: with 5 rows the convolution gives 5 x 4 x 4
    // values, so it becomes 16.
    QVector<qint64> shape{1, rows, -1};
    const QByteArray shapeRaw(reinterpret_cast<const char *>(shape.constData()), int(shape.size() * sizeof(qint64)));

    QByteArray graph;
    graph += bytesField(1, node({inputName, "W", "B"}, "conv", "conv0", "Conv",
                                intsAttribute("kernel_shape", {1, 1}) + intsAttribute("strides", {1, 1})));
    graph += bytesField(1, node({"conv", "shape"}, outputName, "reshape0", "Reshape"));
    graph += bytesField(2, "test");
    const QVector<qint64> wDims = weightDims.isEmpty() ? QVector<qint64>{rows, 3, 1, 1} : weightDims;
    // Bytes are cut from the end while the dimensions stay whole: 5 rows make 60 bytes, and a cut
    // of 4 leaves 56. The cut must lie between 0 and the full size.
    graph += bytesField(5, tensor("W", wDims, Float, floats(w).chopped(weightBytesCut)));
    graph += bytesField(5, tensor("B", {rows}, Float, floats(b)));
    graph += bytesField(5, tensor("shape", {3}, Int64, shapeRaw));
    graph += bytesField(11, valueInfo(inputName, {1, 3, 4, 4}));
    graph += bytesField(12, valueInfo(outputName, {1, rows, 16}));

    QByteArray model;
    model += varintField(1, 7);                                     // ir_version
    model += bytesField(2, "mirdale-tests");                        // producer_name
    model += bytesField(7, graph);
    model += bytesField(8, bytesField(1, "") + varintField(2, 12)); // opset_import
    for (const auto &m : metadata)
        model += bytesField(14, bytesField(1, m.first) + bytesField(2, m.second));
    return model;
}
