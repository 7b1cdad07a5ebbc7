/*
 * Decodes single index records found by trace number; the bytes stay in file order and a
 * coordinate is converted when asked for.
 */
#include "TraceIndexRecord.h"

#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>
#include <cmath>
#include <cstring>

bool TraceIndexRecord::hasFix() const
{
    const quint8 s = fixStatus();
    // 0x7f drops bit 7 and 0x6f drops bit 4 too, so 0x14 passes as 4, while 0x11 does not pass as
    // 1.
    const int a = s & 0x7f, b = s & 0x6f;
    return a == 1 || a == 2 || b == 4 || b == 5;
}

bool TraceIndexRecord::hasPosition() const
{
    return hasFix() && std::isfinite(longitude()) && std::isfinite(latitude());
}

double TraceIndexRecord::f64(int off) const
{
    const quint64 u = qFromLittleEndian<quint64>(m_bytes.data() + off);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

bool TraceIndexRecord::read(QIODevice *dev, qint64 trace)
{
    m_bytes.fill(0);
    if (!dev || trace < 0 || trace >= count(dev->size()))
        return false;
    const qint64 off = HeaderSize + Size * trace;
    if (dev->size() < off + Size || !dev->seek(off))
        return false;
    // A short read may have filled part of the buffer, so it is zeroed again.
    if (dev->read(m_bytes.data(), Size) != Size) {
        m_bytes.fill(0);
        return false;
    }
    return true;
}

qint64 TraceIndexRecord::count(qint64 fileSize)
{
    return fileSize > HeaderSize ? (fileSize - HeaderSize) / Size : 0;
}

QString TraceIndexRecord::pathFor(const QString &dataPath)
{
    const QFileInfo fi(dataPath);
    return fi.path() + QLatin1Char('/') + fi.baseName() + QStringLiteral(".idx");
}
