#include "ModelResource.h"

#include <QtEndian>

#include <array>
#include <cstring>

#include <utility>

namespace modelres {
namespace {

constexpr char HeadMagic[4] = {'M', 'D', 'N', 'T'};
constexpr char TailMagic[4] = {'T', 'N', 'D', 'M'};
constexpr quint32 Version = 1;

quint8 rotl3(quint8 b) { return quint8((b << 3) | (b >> 5)); }
quint8 rotr3(quint8 b) { return quint8((b >> 3) | (b << 5)); }

void swapPairs(QByteArray &bytes)
{
    char *p = bytes.data();
    const int n = bytes.size();
    for (int i = 0; i < n / 2; i += 2)
        std::swap(p[i], p[n - 1 - i]);
}

} // namespace

void scramble(QByteArray &bytes)
{
    for (char &c : bytes)
        c = char(rotl3(quint8(c) ^ ByteKey));
    swapPairs(bytes);
}

void unscramble(QByteArray &bytes)
{
    swapPairs(bytes);
    for (char &c : bytes)
        c = char(rotr3(quint8(c)) ^ ByteKey);
}

quint32 crc32(const QByteArray &bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray encode(const QByteArray &model)
{
    QByteArray out;
    out.reserve(HeaderSize + model.size() + TrailerSize);
    char word[4];
    out.append(HeadMagic, 4);
    qToLittleEndian<quint32>(Version, word);
    out.append(word, 4);
    qToLittleEndian<quint32>(quint32(model.size()), word);
    out.append(word, 4);
    out.append(QByteArray(4, '\0'));
    QByteArray body = model;
    scramble(body);
    out.append(body);
    qToLittleEndian<quint32>(crc32(model), word);
    out.append(word, 4);
    out.append(TailMagic, 4);
    out.append(QByteArray(8, '\0'));
    return out;
}

bool decode(const QByteArray &resource, QByteArray *model)
{
    model->clear();
    if (resource.size() < HeaderSize + TrailerSize)
        return false;
    const char *p = resource.constData();
    const qint64 bodySize = qint64(resource.size()) - HeaderSize - TrailerSize;
    if (memcmp(p, HeadMagic, 4) != 0 || qFromLittleEndian<quint32>(p + 4) != Version
        || qFromLittleEndian<quint32>(p + 8) != quint64(bodySize))
        return false;
    const char *tail = p + HeaderSize + bodySize;
    if (memcmp(tail + 4, TailMagic, 4) != 0)
        return false;
    QByteArray body = resource.mid(HeaderSize, int(bodySize));
    unscramble(body);
    if (crc32(body) != qFromLittleEndian<quint32>(tail)) {
        body.fill('\0');
        return false;
    }
    *model = std::move(body);
    return true;
}

} // namespace modelres
