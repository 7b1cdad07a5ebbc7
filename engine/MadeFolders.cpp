#include "MadeFolders.h"

#include <QDir>
#include <QFileInfo>

namespace jobfiles {

MadeFolders::~MadeFolders()
{
    removeEmpty();
}

bool MadeFolders::make(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The levels missing now, the deepest first.
    QStringList missing;
    for (QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(dir);) {
        missing << dir;
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            break;
        dir = parent;
    }
    const bool ok = QDir().mkpath(path);
    // Only the levels that exist now were made here (a failed mkpath may
    // have made some of them).
    QStringList made;
    for (const QString &dir : qAsConst(missing))
        if (QFileInfo(dir).isDir())
            made << dir;
    m_made = made + m_made;
    return ok && QFileInfo(path).isDir();
}

void MadeFolders::removeEmpty()
{
    for (const QString &dir : qAsConst(m_made))
        QDir().rmdir(dir); // only while empty
    m_made.clear();
}

} // namespace jobfiles
