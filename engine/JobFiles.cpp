#include "JobFiles.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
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

namespace {
QMutex g_heldLock;
QSet<QString> &heldTemporaries()
{
    static QSet<QString> set;
    return set;
}
QString heldKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}
bool isHeld(const QString &path)
{
    const QString key = heldKey(path);
    QMutexLocker lock(&g_heldLock);
    for (const QString &held : qAsConst(heldTemporaries()))
        if (key == held || key.startsWith(held + QLatin1Char('.')))
            return true;
    return false;
}
} // namespace

TemporaryHold::TemporaryHold(const QString &path)
{
    reset(path);
}

TemporaryHold::~TemporaryHold()
{
    reset();
}

void TemporaryHold::reset(const QString &path)
{
    QMutexLocker lock(&g_heldLock);
    if (!m_path.isEmpty())
        heldTemporaries().remove(m_path);
    m_path = path.isEmpty() ? QString() : heldKey(path);
    if (!m_path.isEmpty())
        heldTemporaries().insert(m_path);
}

int removeStaleTemporaries(const QString &target, const QString &prefix, const QString &tailPattern)
{
    const QFileInfo fi(target);
    if (fi.fileName().isEmpty())
        return 0;
    const QRegularExpression own(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix + fi.fileName()) + QStringLiteral("(?:") + tailPattern
        + QLatin1Char(')')));
    int removed = 0;
    const QFileInfoList entries = QDir(fi.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries)
        if (!e.isSymLink() && own.match(e.fileName()).hasMatch() && !isHeld(e.filePath())
            && QFile::remove(e.filePath()))
            ++removed;
    return removed;
}

} // namespace jobfiles
