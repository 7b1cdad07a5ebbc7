/*
 * Lists, measures and empties folders, and turns byte counts and volume figures into display text.
 * The folder and disk functions keep no state and ask the file system anew on each call, so two
 * results can differ while files change. An empty folder name is turned away explicitly, because
 * QDir would take it for the current directory.
 */
#include "FileUtils.h"

#include "writeio/WriteIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QStorageInfo>

void listFilesBySuffix(const QString &folder, QList<QFileInfo> &out, const QStringList &suffixes)
{
    out.clear();
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : entries) {
        // suffix() is the text after the last dot, so "a.tar.gz" gives ".gz". Entries of suffixes
        // must therefore carry their dot.
        const QString ext = QLatin1Char('.') + fi.suffix();
        for (const QString &s : suffixes) {
            if (ext.compare(s, Qt::CaseInsensitive) == 0) {
                out.append(fi);
                // Stops at the first match, so a file is listed once even when suffixes repeat.
                break;
            }
        }
    }
}

QString sizeText(quint64 bytes)
{
    static const quint64 KB = 1024, MB = KB * 1024, GB = MB * 1024;
    QString number, unit;
    if (bytes >= GB) {
        number = QString::number(double(bytes) / double(GB), 'f', 2);
        unit = QStringLiteral("GB");
    } else if (bytes >= MB) {
        // The unit is chosen before rounding: 1048575 bytes is still below MB and comes out as
        // "1024.00KB".
        number = QString::number(double(bytes) / double(MB), 'f', 2);
        unit = QStringLiteral("MB");
    } else if (bytes >= KB) {
        number = QString::number(double(bytes) / double(KB), 'f', 2);
        unit = QStringLiteral("KB");
    } else {
        number = QString::number(bytes);
        unit = QStringLiteral("B");
    }
    return QStringLiteral("%1%2").arg(number, unit);
}

quint64 diskFreeBytes(const QString &path)
{
    const QStorageInfo info(path);
    // bytesFree() is negative when the size is unknown; cast to unsigned it would become a huge
    // number.
    if (!info.isValid() || info.bytesFree() < 0)
        return 0;
    return quint64(info.bytesFree());
}

QString diskSpaceText(const QString &path)
{
    const QStorageInfo info(path);
    const quint64 total = info.isValid() && info.bytesTotal() > 0 ? quint64(info.bytesTotal()) : 0;
    const quint64 free = info.isValid() && info.bytesFree() > 0 ? quint64(info.bytesFree()) : 0;
    return QObject::tr("磁盘空间(容量:") + sizeText(total) + QObject::tr("  可用:") + sizeText(free)
        + QStringLiteral(")");
}

QString utf8ToString(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QByteArray stringToUtf8(const QString &text)
{
    return text.toUtf8();
}

quint64 dirSize(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    quint64 total = 0;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files))
        total += quint64(qMax<qint64>(0, fi.size()));
    // Linked folders are not followed: a link back up the tree would never end.
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        total += dirSize(folder + QDir::separator() + sub);
    return total;
}

bool clearDir(const QString &folder, QString *failedPath)
{
    if (failedPath)
        failedPath->clear();
    const QFileInfo fi(folder);
    if (folder.isEmpty() || !fi.exists() || !fi.isDir())
        return false;
    // System is needed to list broken links as well, which would otherwise stay behind unreported.
    const QFileInfoList entries = QDir(fi.absoluteFilePath())
                                      .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    bool whole = true;
    for (const QFileInfo &e : entries)
        if (writeio::removeTree(e.absoluteFilePath(), whole ? failedPath : nullptr) != 0)
            whole = false;
    return whole;
}
