#pragma once
// Reads the custom metadata entries (key/value texts) of a serialised ONNX
// model without a protobuf library: only the top-level fields of the model
// message are walked, everything else is skipped by its wire length.
#include <QByteArray>
#include <QList>
#include <QPair>

namespace ort {

using MetadataEntries = QList<QPair<QByteArray, QByteArray>>;

// False when the bytes are not a well-formed protobuf message (truncated
// field, length past the end, unknown wire type); entries is then empty.
bool readOnnxMetadata(const char *data, qint64 size, MetadataEntries *entries);

// True when the model holds a graph whose every tensor (initialisers and
// tensor attributes, in subgraphs too) can be read as stored: known element
// type, sane dimensions, inline data of exactly the size the dimensions give.
// The network importer trusts these sizes, so nothing else reaches it.
bool checkOnnxTensors(const char *data, qint64 size);

} // namespace ort
