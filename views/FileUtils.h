#pragma once
// Small helpers over files, folders and disk space.
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

// Replaces out with the files of folder (hidden ones included, symbolic links
// and sub-folders excluded) whose "." + suffix equals one of suffixes, ignoring
// letter case, in name order ignoring case. A missing folder gives no files.
void listFilesBySuffix(const QString &folder, QList<QFileInfo> &out, const QStringList &suffixes);

// "1.50KB", "1023B", "2.00GB": two decimals from 1 KB on, no space.
QString sizeText(quint64 bytes);

// Free bytes of the volume holding path (all of them, not only the part the
// user may use); 0 when the volume cannot be queried.
quint64 diskFreeBytes(const QString &path);
// "磁盘空间(容量:<total>  可用:<free>)", translated.
QString diskSpaceText(const QString &path);

QString utf8ToString(const char *text);
QByteArray stringToUtf8(const QString &text);

// Bytes of the non-hidden files of folder and of its non-hidden sub-folders.
quint64 dirSize(const QString &folder);

// Removes everything inside folder and keeps the folder, each entry as
// writeio::removeTree removes it (links as links, never followed). Returns
// false when the folder does not exist or an entry cannot be removed whole;
// the removal goes on past such an entry, so that as little as can be
// stays, and the first path that stayed goes to failedPath.
bool clearDir(const QString &folder, QString *failedPath = nullptr);
