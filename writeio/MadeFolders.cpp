#include "MadeFolders.h"
#include "Leftovers.h"
#include "core/HeaderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace jobfiles {

namespace {
// Why path cannot be made: the system's error of the first level that does
// not exist and cannot be made now.
QString folderProblem(const QString &path)
{
    QStringList missing;
    for (QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo(dir).isDir();) {
        missing.prepend(dir);
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            break;
        dir = parent;
    }
    int error = ENOTDIR;
    QStringList made; // only to see why: removed again
    for (const QString &dir : qAsConst(missing)) {
        if (QFileInfo::exists(dir)) { // a file in a folder's place
            error = ENOTDIR;
            break;
        }
        if (::mkdir(QFile::encodeName(dir).constData(), 0777) != 0) {
            error = errno;
            break;
        }
        made.prepend(dir);
    }
    for (const QString &dir : qAsConst(made))
        ::rmdir(QFile::encodeName(dir).constData());
    return headercheck::writeProblem(error);
}
} // namespace

bool makeFolder(const QString &path, QString *reason)
{
    if (!path.isEmpty() && QDir().mkpath(path) && QFileInfo(path).isDir())
        return true;
    if (reason)
        *reason = path.isEmpty() ? headercheck::writeProblem(ENOENT) : folderProblem(path);
    return false;
}

MadeFolders::~MadeFolders()
{
    removeEmpty();
}

bool MadeFolders::make(const QString &path, QString *reason)
{
    if (path.isEmpty()) {
        if (reason)
            *reason = headercheck::writeProblem(ENOENT);
        return false;
    }
    // The levels missing now, the deepest first.
    QStringList missing;
    for (QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(dir);) {
        missing << dir;
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            break;
        dir = parent;
    }
    // Noted before they are made: a kill right after leaves none unnoted.
    leftovers::noteMadeFolders(missing);
    const bool ok = QDir().mkpath(path);
    // Only the levels that exist now were made here (a failed mkpath may
    // have made some of them).
    QStringList made;
    for (const QString &dir : qAsConst(missing))
        if (QFileInfo(dir).isDir())
            made << dir;
    QStringList notMade;
    for (const QString &dir : qAsConst(missing))
        if (!made.contains(dir))
            notMade << dir;
    leftovers::forgetMadeFolders(notMade);
    m_made = made + m_made;
    if (ok && QFileInfo(path).isDir())
        return true;
    if (reason)
        *reason = folderProblem(path);
    return false;
}

void MadeFolders::keep()
{
    leftovers::forgetMadeFolders(m_made);
    m_made.clear();
}

void MadeFolders::removeEmpty()
{
    for (const QString &dir : qAsConst(m_made))
        QDir().rmdir(dir); // only while empty
    leftovers::forgetMadeFolders(m_made);
    m_made.clear();
}

} // namespace jobfiles
