#include "core/SafeSave.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace safesave {

bool writeWhole(QIODevice &out, const char *data, qint64 n)
{
    for (qint64 put = 0; put < n;) {
        const qint64 w = out.write(data + put, n - put);
        if (w <= 0)
            return false;
        put += w;
    }
    return true;
}

bool commit(QSaveFile &f, QString *error)
{
    if (!f.isOpen()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    bool ok = f.error() == QFileDevice::NoError && f.flush() && f.error() == QFileDevice::NoError;
    // Taken before cancelling, which puts its own text in the error.
    QString why = ok ? QString() : f.errorString();
#ifdef Q_OS_UNIX
    // The data must be on disk before the rename makes it the file: a write error the
    // kernel reports only now (delayed allocation, quota) counts as a failed save.
    if (ok && f.handle() >= 0 && ::fsync(f.handle()) != 0) {
        why = qt_error_string(errno);
        ok = false;
    }
#endif
    if (!ok) {
        f.cancelWriting();
        f.commit(); // closes and removes the temporary file
        if (error)
            *error = why;
        return false;
    }
    if (f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

bool writeFile(const QString &path, const std::function<bool(QIODevice *)> &write, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (!write(&f)) {
        if (error)
            *error = f.error() == QFileDevice::NoError ? QString() : f.errorString();
        f.cancelWriting();
        f.commit();
        return false;
    }
    return commit(f, error);
}

bool saveImage(const QImage &image, const QString &path, const char *format, int quality, QString *error)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    const QByteArray fmt = format && *format ? QByteArray(format) : suffix;
    if (image.isNull())
        return false;
    if (fmt.isEmpty() || !QImageWriter::supportedImageFormats().contains(fmt)) {
        if (error)
            *error = QCoreApplication::translate("QImageWriter", "Unsupported image format");
        return false;
    }
    // Encoded first, then written whole: a write the disk cuts short is
    // tried again and so fails with the system's reason.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, fmt);
        writer.setQuality(quality);
        if (!writer.write(image)) {
            if (error)
                *error = writer.errorString();
            return false;
        }
    }
    return writeFile(
        path, [&](QIODevice *dev) { return writeWhole(*dev, bytes.constData(), bytes.size()); }, error);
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
    const quint32 dirSize = qFromLittleEndian<quint32>(p + 12);
    const quint32 dirOffset = qFromLittleEndian<quint32>(p + 16);
    // In a zip64 package these fields are placeholders; the record at the end still
    // shows that the writer finished.
    if (dirSize != 0xffffffffu && dirOffset != 0xffffffffu
        && qint64(dirOffset) + qint64(dirSize) + EndRecord != f.size())
        return false;
#ifdef Q_OS_UNIX
    if (::fsync(f.handle()) != 0)
        return false;
#endif
    return true;
}

} // namespace safesave
