/*
 * Pushes bytes to a device until all are taken, and judges a closed zip package by its last 22
 * bytes before flushing it to disk.
 */
#include "writeio/SafeSave.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace writeio {

bool writeWhole(QIODevice &out, const char *data, qint64 n)
{
    // A write that takes nothing ends the loop as a failure, or it would spin forever; n of 0
    // succeeds without writing.
    for (qint64 put = 0; put < n;) {
        const qint64 w = out.write(data + put, n - put);
        if (w <= 0)
            return false;
        put += w;
    }
    return true;
}

bool zipComplete(const QString &path)
{
    QFile f(path);
    constexpr qint64 EndRecord = 22; // the end-of-directory record without a comment
    if (!f.open(QIODevice::ReadOnly) || f.size() < EndRecord || !f.seek(f.size() - EndRecord))
        return false;
    const QByteArray end = f.read(EndRecord);
    if (end.size() != EndRecord)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(end.constData());
    if (qFromLittleEndian<quint32>(p) != 0x06054b50u || qFromLittleEndian<quint16>(p + 20) != 0)
        return false;
    // A directory of 200 bytes at offset 1000 needs a file of exactly 1222 bytes; summed in 64
    // bits, so large values cannot wrap.
    const quint32 dirSize = qFromLittleEndian<quint32>(p + 12);
    const quint32 dirOffset = qFromLittleEndian<quint32>(p + 16);
    // In a zip64 package these fields are placeholders; the record at the end still
    // shows that the writer finished.
    if (dirSize != 0xffffffffu && dirOffset != 0xffffffffu
        && qint64(dirOffset) + qint64(dirSize) + EndRecord != f.size())
        return false;
#ifdef Q_OS_UNIX
    // Even a well-formed package fails when the system cannot flush it.
    if (::fsync(f.handle()) != 0)
        return false;
#endif
    return true;
}

} // namespace writeio
