#include "JobFiles.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace jobfiles {

CopyResult copyNew(const QString &from, const QString &to)
{
    const QFileInfo target(to);
    if (target.exists() || target.isSymLink())
        return CopyResult::Exists;
    return QFile::copy(from, to) ? CopyResult::Copied : CopyResult::Failed;
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool removeEarlierOutputs(const QString &folder, const QRegularExpression &own, const QStringList &ownDirs)
{
    bool onlyOwn = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (e.isFile() && !e.isSymLink() && own.match(e.fileName()).hasMatch())
            QFile::remove(e.filePath());
        else if (!(e.isDir() && !e.isSymLink() && ownDirs.contains(e.fileName())))
            onlyOwn = false;
    }
    return onlyOwn;
}

} // namespace jobfiles
