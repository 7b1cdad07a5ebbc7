#pragma once
// The 8-bit text encoding of stored texts: GB18030 on every machine, so files
// move unchanged between the field machines (code page 936) and ours.
#include <QByteArray>
#include <QString>

class QTextCodec;
class BinWriter;
class BinReader;

namespace local8 {
QTextCodec *codec();
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
// Encodes at most maxBytes bytes, never splitting a character.
QByteArray encodeBounded(const QString &text, int maxBytes);
// Stored text form inside records: int32 byte count, then the bytes and a NUL.
void writeText(BinWriter &w, const QString &text);
// Reads the stored text form; a count that is negative or larger than the
// bytes left fails the reader and returns an empty text.
QString readText(BinReader &r);
} // namespace local8
