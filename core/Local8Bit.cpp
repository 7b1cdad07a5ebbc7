/*
 * Converts texts to and from the stored 8-bit encoding, with a size-limited form and a counted
 * form for records; all conversions share codec.
 */
#include "Local8Bit.h"
#include "BinaryIO.h"

#include <QTextCodec>

QTextCodec *local8::codec()
{
    // Looked up once; the locale's codec stands in if Qt has no GB18030.
    static QTextCodec *c = QTextCodec::codecForName("GB18030");
    return c ? c : QTextCodec::codecForLocale();
}

QByteArray local8::encode(const QString &text)
{
    return codec()->fromUnicode(text);
}

QString local8::decode(const QByteArray &bytes)
{
    return codec()->toUnicode(bytes);
}

QByteArray local8::encodeBounded(const QString &text, int maxBytes)
{
    QByteArray all = encode(text);
    if (all.size() <= maxBytes)
        return all;
    QByteArray out;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is encoded as one unit, since its halves mean nothing alone.
        const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray one = encode(text.mid(i, len));
        if (out.size() + one.size() > maxBytes)
            break;
        out += one;
        i += len;
    }
    return out;
}

void local8::writeText(BinWriter &w, const QString &text)
{
    QByteArray b = encode(text);
    b.append('\0');
    // The count includes the NUL: "AB" is stored as 3 and three bytes.
    w.i32(b.size());
    w.bytes(b);
}

QString local8::readText(BinReader &r)
{
    const qint32 n = r.i32();
    if (!r.count(n, 1)) {
        r.fail();
        return {};
    }
    QByteArray b = r.bytes(n);
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    return decode(b);
}
