#pragma once
// Tiny ONNX models for detector tests, serialised by hand: a 1x1 convolution
// of the [1, 3, S, S] input "images" reshaped to the output "output0"
// [1, R, S*S], so each output row r at cell p is
//     bias[r] + sum over c of weight[r][c] * input[c][p].
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QVector>

struct OnnxTestModel {
    int rows = 5;                      // R = 4 + number of classes
    QVector<float> weights;            // rows x 3, row-major; zeros when empty
    QVector<float> biases;             // rows; zeros when empty
    QList<QPair<QByteArray, QByteArray>> metadata;
    QByteArray inputName = "images";
    QByteArray outputName = "output0";
    int weightBytesCut = 0;            // bytes left off the stored weights (a damaged model)
    QVector<qint64> weightDims;        // stored dimensions of the weights; rows x 3 x 1 x 1 when empty

    QByteArray serialize() const;
};

// Protobuf primitives, also used to build malformed messages.
namespace pb {
QByteArray varint(quint64 v);
QByteArray tag(int field, int wire);
QByteArray bytesField(int field, const QByteArray &payload);
QByteArray varintField(int field, quint64 v);
} // namespace pb
