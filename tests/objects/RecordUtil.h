#pragma once
// Helpers for record tests: bytes written by an object, bytes built field by
// field, and reading an object back from bytes.
#include "core/BinaryIO.h"

#include <QBuffer>
#include <QtEndian>
#include <functional>

namespace rec {
// Bytes written by obj.write(QIODevice*).
template <typename T> QByteArray bytesOf(const T &obj)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    obj.write(&buf);
    return out;
}

// Bytes built with a BinWriter.
inline QByteArray build(const std::function<void(BinWriter &)> &f)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    BinWriter w(&buf);
    f(w);
    return out;
}

// Overwrites a little-endian field at offset.
template <typename T> void put(QByteArray &bytes, int offset, T value)
{
    char buf[sizeof(T)];
    qToLittleEndian<T>(value, buf);
    bytes.replace(offset, int(sizeof(T)), buf, int(sizeof(T)));
}

// obj.read from bytes; also reports how many bytes the reader consumed.
template <typename T> bool readFrom(T &obj, const QByteArray &bytes, qint64 *consumed = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    const bool ok = obj.read(&buf);
    if (consumed)
        *consumed = buf.pos();
    return ok;
}
} // namespace rec
