#include "writeio/SystemCalls.h"
#include "core/HeaderCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace writeio {

namespace {
QMutex g_madeLock;
// The private folders of this process that stand now.
QSet<QString> g_made;

// folder by its path without links, where no other user can rename or
// replace what stands in it: it and every folder above it belong to this
// user or to root and are written by their owner alone or carry the sticky
// bit. Empty otherwise.
QString safeFolder(const QString &folder)
{
    char *real = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    if (!real)
        return QString();
    const QByteArray path(real);
    ::free(real);
    const uid_t me = ::geteuid();
    for (QByteArray level = path;;) {
        struct stat st;
        if (::lstat(level.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_uid != me && st.st_uid != 0)
            || ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0))
            return QString();
        if (level == "/")
            return QFile::decodeName(path);
        const int slash = level.lastIndexOf('/');
        level = slash > 0 ? level.left(slash) : QByteArray("/");
    }
}

// The user's own folder for private folders where the temporary folder is
// open to others: "temp" in the cache folder, readable by this user alone.
// Empty, with the errno in err, when it cannot be had.
QString ownTempFolder(int *err)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) {
        *err = ENOENT;
        return QString();
    }
    const QString folder = cache + QStringLiteral("/temp");
    *err = makePath(cache);
    if (*err == 0 && mkdir(folder, 0700) != 0 && errno != EEXIST)
        *err = errno ? errno : EIO;
    const QString safe = *err ? QString() : safeFolder(folder);
    if (*err == 0 && safe.isEmpty())
        *err = EACCES;
    return safe;
}

// Removes what the opened folder fd holds, every level through its opened
// folder, never through a link (path names it). 0, else the errno of the
// first call that failed, whose path goes to failedPath.
int removeInside(int fd, const QString &path, QString *failedPath)
{
    QStringList names;
    int first = listFolderAt(fd, path, &names);
    if (first && failedPath)
        *failedPath = path;
    for (const QString &name : qAsConst(names)) {
        const QString entry = path + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(name);
        QString where = entry;
        int err = 0;
        struct stat st;
        if (::fstatat(fd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            err = errno == ENOENT ? 0 : (errno ? errno : EIO);
        } else if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(fd, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                err = errno ? errno : EIO;
            } else {
                QString inner;
                err = removeInside(sub, entry, &inner);
                ::close(sub);
                if (err)
                    where = inner;
            }
            if (!err && unlinkAt(fd, name, AT_REMOVEDIR, entry) != 0 && errno != ENOENT)
                err = errno ? errno : EIO;
        } else if (unlinkAt(fd, name, 0, entry) != 0 && errno != ENOENT) {
            err = errno ? errno : EIO;
        }
        if (err && !first) {
            first = err;
            if (failedPath)
                *failedPath = where;
        }
    }
    return first;
}

QString madeFailure(const QString &folder, int err)
{
    return headercheck::withReason(
        QCoreApplication::translate("PrivateFolder", "在%1中创建临时文件夹失败！- 124").arg(QDir::toNativeSeparators(folder)),
        headercheck::writeProblem(err));
}
} // namespace

bool inPrivateFolder(const QString &dir)
{
    const QString path = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    QMutexLocker lock(&g_madeLock);
    for (const QString &made : qAsConst(g_made))
        if (path == made || path.startsWith(made + QLatin1Char('/')))
            return true;
    return false;
}

PrivateFolder::PrivateFolder(const QString &templatePath)
{
    QString name = templatePath.isEmpty() ? privateFolderTemplate() : templatePath;
    if (!name.endsWith(QLatin1String("XXXXXX")))
        name += QLatin1String("XXXXXX");
    // A relative template is taken from the current folder.
    const QFileInfo wanted(QDir::isAbsolutePath(name) ? name : QDir::currentPath() + QLatin1Char('/') + name);
    // Where another user may rename what stands, a name checked now could
    // name something else at the next call: the user's own folder instead.
    int err = 0;
    QString base = safeFolder(wanted.absolutePath());
    if (base.isEmpty())
        base = ownTempFolder(&err);
    if (base.isEmpty()) {
        m_error = madeFailure(wanted.absolutePath(), err);
        return;
    }
    const QString head = base + QLatin1Char('/') + wanted.fileName().chopped(6);
    static const char chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        QString path = head;
        for (int i = 0; i < 6; ++i)
            path += QLatin1Char(chars[QRandomGenerator::system()->bounded(62)]);
        if (mkdir(path, 0700) != 0) {
            err = errno ? errno : EIO;
            continue;
        }
        // Held open from now on: its removal goes through this very folder.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0)
            err = errno ? errno : EIO;
        else if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
            err = EACCES; // not made readable by this user alone
        else
            err = 0;
        if (err) {
            if (fd >= 0)
                ::close(fd);
            rmdir(path);
            break;
        }
        m_fd = fd;
        m_path = path;
        QMutexLocker lock(&g_madeLock);
        g_made.insert(QDir::cleanPath(path));
        return;
    }
    m_error = madeFailure(base, err);
}

PrivateFolder::~PrivateFolder()
{
    remove();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PrivateFolder::remove(FailedRemoval *failed)
{
    if (m_path.isEmpty() || m_removed)
        return true;
    m_removed = true;
    QString stays;
    int err = removeInside(m_fd, m_path, &stays);
    if (err == 0) {
        // The folder itself goes by its name while that still names it;
        // anything else there now is not ours.
        struct stat mine, there;
        const QFileInfo fi(m_path);
        const int parent = ::open(QFile::encodeName(fi.absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) {
            err = errno == ENOENT ? 0 : (errno ? errno : EIO);
        } else {
            const QByteArray name = QFile::encodeName(fi.fileName());
            if (::fstat(m_fd, &mine) == 0
                && ::fstatat(parent, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
                && there.st_dev == mine.st_dev && there.st_ino == mine.st_ino
                && unlinkAt(parent, fi.fileName(), AT_REMOVEDIR, m_path) != 0 && errno != ENOENT)
                err = errno ? errno : EIO;
            ::close(parent);
        }
        if (err)
            stays = m_path;
    }
    {
        QMutexLocker lock(&g_madeLock);
        g_made.remove(QDir::cleanPath(m_path));
    }
    if (err && failed)
        *failed = {stays.isEmpty() ? m_path : stays, headercheck::writeProblem(err)};
    return err == 0;
}

QString PrivateFolder::filePath(const QString &name) const
{
    return m_path.isEmpty() ? QString() : m_path + QLatin1Char('/') + name;
}

} // namespace writeio
