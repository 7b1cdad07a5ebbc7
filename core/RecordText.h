#pragma once
// Texts inside ".rst" records: int32 byte count, then the GB18030 bytes with
// their NUL. A count below 1 is an empty text; a count larger than the bytes
// left fails the reader.
#include "BinaryIO.h"
#include "Local8Bit.h"

#include <cmath>
#include <limits>

namespace rst {
inline QString readText(BinReader &r)
{
    const qint32 n = r.i32();
    if (!r.ok() || n < 1)
        return {};
    QByteArray b = r.bytes(n);
    const int nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    return local8::decode(b);
}

inline void writeText(BinWriter &w, const QString &text) { local8::writeText(w, text); }

// Nearest integer with halves upward (2.5 -> 3, -2.5 -> -2); values that are
// not finite or lie beyond the int range give 0.
inline int roundHalfUp(double v)
{
    const double r = std::floor(v + 0.5);
    if (!std::isfinite(r) || r < double(std::numeric_limits<int>::min())
        || r > double(std::numeric_limits<int>::max()))
        return 0;
    return int(r);
}
} // namespace rst
