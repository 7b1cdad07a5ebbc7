#include "writeio/SystemCalls.h"
#include "core/HeaderCheck.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace writeio {

bool makeFolder(const QString &path, QString *reason)
{
    const int err = writeio::makePath(path);
    if (err && reason)
        *reason = headercheck::writeProblem(err);
    return err == 0;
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
    for (QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
         !QFileInfo::exists(dir) && !QFileInfo(dir).isSymLink();) {
        missing << dir;
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            break;
        dir = parent;
    }
    // Noted before they are made: a kill right after leaves none unnoted.
    writeio::noteMadeFolders(missing);
    QStringList made;
    const int err = writeio::makePath(path, &made);
    QStringList notMade;
    for (const QString &dir : qAsConst(missing))
        if (!made.contains(dir))
            notMade << dir;
    writeio::forgetMadeFolders(notMade);
    m_made = made + m_made;
    if (err && reason)
        *reason = headercheck::writeProblem(err);
    return err == 0;
}

void MadeFolders::keep()
{
    writeio::forgetMadeFolders(m_made);
    m_made.clear();
}

void MadeFolders::removeEmpty()
{
    // Only while empty: what is in a made folder keeps it. A folder that is
    // empty and could not be removed stays noted, for the next start-up, and
    // so does one that holds only working files whose removal was put off:
    // it goes with them.
    QStringList done;
    for (const QString &dir : qAsConst(m_made)) {
        const QFileInfo fi(dir);
        if (!fi.isDir() || fi.isSymLink())
            done << dir; // gone
        else if (!QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!writeio::putOffWithItsFiles(dir))
                done << dir; // kept by what is in it
        }
        else if (writeio::rmdir(dir) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST)
            done << dir;
    }
    writeio::forgetMadeFolders(done);
    m_made.clear();
}

} // namespace writeio
