/*
 * Turns target-type rows into fixed 268-byte records and back; a table is those records laid end
 * to end. The record holds no tags or lengths, so toBytes and fromBytes must keep the same field
 * order: 256 name bytes, 4 for the colour and four 2-byte numbers.
 */
#include "InterpretationTypes.h"
#include "BinaryIO.h"
#include "Local8Bit.h"

#include <QBuffer>
#include <cstring>

QString TargetType::nameText() const
{
    // qstrnlen stops after 256 bytes, so a name without a NUL is not read past its array.
    return local8::decode(QByteArray(name, int(qstrnlen(name, NameSize))));
}

void TargetType::setNameText(const QString &text)
{
    std::memset(name, 0, sizeof name);
    const QByteArray b = local8::encodeBounded(text, NameSize - 1);
    std::memcpy(name, b.constData(), size_t(b.size()));
}

QByteArray TargetType::toBytes() const
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    BinWriter w(&buf);
    w.raw(name, NameSize);
    w.u32(color);
    w.i16(size);
    w.i16(style1);
    w.i16(style2);
    w.i16(style3);
    return out;
}

TargetType TargetType::fromBytes(const char *data)
{
    QByteArray raw(data, RecordSize);
    QBuffer buf(&raw);
    buf.open(QIODevice::ReadOnly);
    BinReader r(&buf);
    TargetType t;
    r.raw(t.name, NameSize);
    t.name[NameSize - 1] = '\0';
    t.color = r.u32();
    t.size = r.i16();
    t.style1 = r.i16();
    t.style2 = r.i16();
    t.style3 = r.i16();
    return t;
}

QByteArray TargetType::tableToBytes(const QList<TargetType> &rows)
{
    QByteArray out;
    for (const TargetType &t : rows)
        out += t.toBytes();
    return out;
}

QList<TargetType> TargetType::tableFromBytes(const QByteArray &bytes)
{
    QList<TargetType> rows;
    // Integer division drops the remainder: 600 bytes give 2 rows and leave 64 unread.
    const int n = bytes.size() / RecordSize;
    for (int i = 0; i < n; ++i)
        rows.append(fromBytes(bytes.constData() + i * RecordSize));
    return rows;
}
