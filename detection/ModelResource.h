#pragma once
// The stored form of the detector network: a 16-byte header, the scrambled
// model bytes and a 16-byte trailer.
//
//   header : "MDNT", u32 format version (1), u32 model length, u32 zero
//   body   : the model bytes, each byte XORed with 0xA7 and rotated left by 3
//            bits, then byte i swapped with byte n-1-i for every even i < n/2
//   trailer: u32 CRC-32 of the model bytes, "TNDM", 8 zero bytes
//
// All integers little-endian. tools/scramble_model.py writes the same form.
#include <QByteArray>

namespace modelres {

constexpr int HeaderSize = 16;
constexpr int TrailerSize = 16;
constexpr quint8 ByteKey = 0xA7;

void scramble(QByteArray &bytes);
void unscramble(QByteArray &bytes);
quint32 crc32(const QByteArray &bytes);

// The full resource for the given model bytes.
QByteArray encode(const QByteArray &model);
// The model bytes of a resource; false when the resource is too short, its
// header or length does not fit, or the unscrambled bytes fail the checksum.
bool decode(const QByteArray &resource, QByteArray *model);

} // namespace modelres
