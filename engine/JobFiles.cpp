#include "JobFiles.h"

#include <QFile>
#include <QFileInfo>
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

} // namespace jobfiles
