/*
 * Converts target types to and from fixed-size rows: a zero-padded name, the colour, then four
 * 16-bit fields. A list is its rows end to end without a count, so the byte length alone gives the
 * number of rows.
 */
#include "TargetType.h"
#include "BinaryIO.h"
#include "Local8Bit.h"

#include <QBuffer>

#include <QtEndian>
#include <cstring>

QByteArray TargetType::toRow() const
{
    QByteArray row;
    QBuffer buf(&row);
    buf.open(QIODevice::WriteOnly);
    BinWriter w(&buf);
    // The limit of NameBytes - 1 leaves at least one zero byte after the name.
    const QByteArray n = local8::encodeBounded(name, NameBytes - 1);
    w.bytes(n);
    w.zeros(NameBytes - n.size());
    w.u32(color);
    w.i16(radius);
    w.i16(word1);
    w.i16(word2);
    w.i16(word3);
    return row;
}

// row must have NameBytes + 12 readable bytes. A name that fills its field without a NUL is still
// read correctly, because qstrnlen stops at NameBytes.
TargetType TargetType::fromRow(const char *row)
{
    TargetType t;
    t.name = local8::decode(QByteArray(row, int(qstrnlen(row, NameBytes))));
    const char *d = row + NameBytes;
    t.color = qFromLittleEndian<quint32>(d);
    t.radius = qFromLittleEndian<qint16>(d + 4);
    t.word1 = qFromLittleEndian<qint16>(d + 6);
    t.word2 = qFromLittleEndian<qint16>(d + 8);
    t.word3 = qFromLittleEndian<qint16>(d + 10);
    return t;
}

QByteArray TargetType::listToBytes(const QList<TargetType> &types)
{
    QByteArray out;
    out.reserve(types.size() * RowSize);
    for (const TargetType &t : types)
        out += t.toRow();
    return out;
}

QList<TargetType> TargetType::listFromBytes(const QByteArray &bytes)
{
    QList<TargetType> out;
    // Leftover bytes too few for a full row are ignored.
    for (int off = 0; off + RowSize <= bytes.size(); off += RowSize)
        out.append(fromRow(bytes.constData() + off));
    return out;
}
