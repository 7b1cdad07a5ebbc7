/*
 * Turns failures to read, write or match data files into translated reasons, where an empty text
 * means there is nothing to report. For reading, fileProblem() opens the file and passes its
 * header and size to headerProblem(), which leaves the plain size cases to sizeProblem(). For
 * writing, a device error, an errno value or just a path all end in systemWriteProblem(), which
 * prefers its own wording for lack of room. differences() is the one comparison behind
 * differenceText() and sameKind().
 */
#include "HeaderCheck.h"
#include "RadarHeader.h"
#include "core/ReadFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cmath>
#include <sys/resource.h>

namespace headercheck {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HeaderCheck", text);
}

// The shortest text of each value that still tells them apart.
QPair<QString, QString> distinctTexts(float a, float b)
{
    QString ta, tb;
    // Nine significant digits tell any two different floats apart, so the loop can stop there. For
    // 100 and the next float above it, 6 and 7 digits both print 100, and 8 digits give 100.00001.
    for (int digits = 6; digits <= 9; ++digits) {
        ta = QString::number(double(a), 'g', digits);
        tb = QString::number(double(b), 'g', digits);
        if (ta != tb)
            break;
    }
    return {ta, tb};
}

} // namespace

QString headerProblem(const RadarHeader &header, qint64 fileSize)
{
    switch (header.validity(fileSize)) {
    case RadarHeader::Valid:
        return QString();
    case RadarHeader::TooShort:
        return sizeProblem(fileSize);
    case RadarHeader::NoSamples:
        return tr("文件头中每道采样点数为0");
    case RadarHeader::TooLong:
        return tr("每道采样点数%1超过最大值%2").arg(header.scanLen()).arg(RadarHeader::MaxScanLen);
    case RadarHeader::NoTimeWindow:
        return tr("时窗长度%1 ns不在0到%2 ns之间")
            .arg(QString::number(double(header.timeWnd()), 'g', 7))
            .arg(double(RadarHeader::MaxTimeWnd), 0, 'g', 7);
    case RadarHeader::NoTrace:
        // With the header alone there are no leftover bytes to count, so the plainer text is used.
        if (fileSize == RadarHeader::Size)
            return sizeProblem(fileSize);
        return tr("没有完整的数据道：文件头后只有%1字节，每道%2字节")
            .arg(fileSize - RadarHeader::Size)
            .arg(header.traceBytes());
    }
    return QString();
}

QString sizeProblem(qint64 fileSize)
{
    // The tests run from the smallest size up, each relying on the ones before it.
    if (fileSize <= 0)
        return tr("文件为空");
    if (fileSize < RadarHeader::Size)
        return tr("文件只有%1字节，短于%2字节的文件头").arg(fileSize).arg(RadarHeader::Size);
    if (fileSize == RadarHeader::Size)
        return tr("文件只有文件头，没有数据道");
    return QString();
}

QString fileProblem(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return tr("文件不存在");
    if (!fi.isFile())
        return tr("不是文件");
    readfile::File f(path);
    if (!readfile::open(f))
        return tr("无法读取文件（%1）").arg(f.errorString());
    RadarHeader h;
    const qint64 size = f.size();
    // A failed read counts as a device error only if the file is long enough to hold a header. A
    // shorter one goes on to headerProblem() with its size.
    if (!h.read(&f) && size >= RadarHeader::Size)
        return tr("无法读取文件（%1）").arg(f.errorString());
    return headerProblem(h, size);
}

QString readProblem(const QFileDevice &file)
{
    // The cast gives null for devices that are not a QFile, which skips the existence test. That
    // test comes before the error, so a file deleted while open is reported as missing even when
    // no error is set.
    const auto *f = qobject_cast<const QFile *>(&file);
    if (f && !f->fileName().isEmpty() && !QFileInfo::exists(f->fileName()))
        return tr("文件不存在");
    return file.error() == QFileDevice::NoError ? QString() : tr("无法读取文件（%1）").arg(file.errorString());
}

namespace {
// The errors that say why more than the system's text.
QString roomProblem(int error)
{
    // An empty result tells the caller to fall back on the system's text.
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return tr("磁盘已满");
    case EFBIG:
        return tr("文件超过文件系统允许的大小");
    default:
        return QString();
    }
}
} // namespace

namespace {
// The same from the system's text of the error (devices keep only that).
QString roomProblem(const QString &systemText)
{
#ifdef EDQUOT
    const int known[] = {ENOSPC, EDQUOT, EFBIG};
#else
    const int known[] = {ENOSPC, EFBIG};
#endif
    // Matches by comparing whole texts, so a message with anything added to the system's wording
    // is not recognised and is shown as it stands.
    for (int error : known)
        if (systemText == qt_error_string(error))
            return roomProblem(error);
    return QString();
}
} // namespace

QString systemWriteProblem(const QString &systemText)
{
    if (systemText.isEmpty())
        return QString();
    const QString room = roomProblem(systemText);
    return room.isEmpty() ? tr("无法写入（%1）").arg(systemText) : room;
}

QString writeProblem(const QFileDevice &file)
{
    if (file.error() == QFileDevice::NoError)
        return QString();
    return systemWriteProblem(file.errorString());
}

// Differs from writeProblem() only in the fallback text, which speaks of opening.
QString openProblem(const QFileDevice &file)
{
    if (file.error() == QFileDevice::NoError)
        return QString();
    const QString text = file.errorString();
    const QString room = roomProblem(text);
    return room.isEmpty() ? tr("无法以写入方式打开（%1）").arg(text) : room;
}

QString writeProblem(int error)
{
    // The number becomes text and is matched back by roomProblem(): ENOSPC ends up as the
    // disk-full message, EIO as the general one with the system's text.
    return error == 0 ? QString() : systemWriteProblem(qt_error_string(error));
}

QString shortWriteProblem(const QString &path)
{
    const QFileInfo fi(path);
    // The file itself may not exist, so the volume is looked up through its folder.
    const QString folder = fi.isDir() ? path : fi.absolutePath();
    // Only exactly 0 counts as full; QStorageInfo gives -1 when it cannot tell.
    if (QStorageInfo(folder).bytesAvailable() == 0)
        return writeProblem(ENOSPC);
    // A file that reached the size this process may write.
    struct rlimit limit {};
    // A file within 64 KiB of the limit counts as having reached it, since the last write may have
    // stopped short: with a limit of 1048576 bytes, any size from 983040 up qualifies.
    if (fi.isFile() && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && quint64(fi.size()) + 64 * 1024 >= quint64(limit.rlim_cur))
        return writeProblem(EFBIG);
    return writeProblem(EIO);
}

QStringList differences(const RadarHeader &file, const RadarHeader &ref)
{
    QStringList out;
    // Compared in the same narrowed form that the message prints, so the two values shown do
    // differ.
    if (qint16(file.freq()) != qint16(ref.freq()))
        out << tr("天线频率 %1 ≠ %2 MHz").arg(qint16(file.freq())).arg(qint16(ref.freq()));
    if (file.scanLen() != ref.scanLen())
        out << tr("采样点数 %1 ≠ %2").arg(file.scanLen()).arg(ref.scanLen());
    // Written as a negated "less than" so that NaN counts as a difference: every comparison with
    // NaN is false, and a plain ">=" would let it pass as equal.
    if (!(std::fabs(double(file.timeWnd()) - double(ref.timeWnd())) < 1e-6)) {
        const auto texts = distinctTexts(file.timeWnd(), ref.timeWnd());
        out << tr("时窗长度 %1 ≠ %2 ns").arg(texts.first, texts.second);
    }
    return out;
}

QString differenceText(const RadarHeader &file, const RadarHeader &ref)
{
    return differences(file, ref).join(tr("，"));
}

bool sameKind(const RadarHeader &a, const RadarHeader &b)
{
    return differences(a, b).isEmpty();
}

QString named(const QString &name, const QString &reason)
{
    // Passing both texts in one arg() call fills them in together, so a name that itself contains
    // "%2" is not taken for the place of the reason.
    return reason.isEmpty() ? name : tr("%1：%2").arg(name, reason);
}

QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

} // namespace headercheck
