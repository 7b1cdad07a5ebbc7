#include "writeio/SystemCalls.h"
#include "core/HeaderCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace writeio {

namespace {
// The file a private folder holds from the start, telling who made it.
const char *const MarkName = ".mirdale-folder";

// What a private folder's mark says: the writer that made it ("<host>.<pid>")
// and the folder itself ("<device> <inode>"). Empty when path is no folder.
QString markText(const QString &folder, const QString &writer)
{
    struct stat st;
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QString();
    return QStringLiteral("%1 %2 %3\n").arg(writer).arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

QString markPath(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(MarkName);
}

// Writes the mark into folder, just made by this process.
bool markFolder(const QString &folder, QString *reason)
{
    const QByteArray text = markText(folder, writerTag()).toUtf8();
    QFile f;
    int err = text.isEmpty() ? ENOTDIR : create(f, markPath(folder));
    if (err == 0)
        err = writeAll(f.handle(), text.constData(), text.size());
    f.close();
    if (err != 0 && reason)
        *reason = headercheck::writeProblem(err);
    return err == 0;
}
} // namespace

QString privateFolderWriter(const QString &folder)
{
    const uid_t me = ::geteuid();
    struct stat st;
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me
        || (st.st_mode & 022) != 0)
        return QString();
    const QString mark = markPath(folder);
    QFile f(mark);
    if (::lstat(QFile::encodeName(mark).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me
        || st.st_size > 256 || !f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(f.read(256));
    const QString writer = text.section(QLatin1Char(' '), 0, 0);
    return !writer.isEmpty() && text == markText(folder, writer) ? writer : QString();
}

int removePrivateFolderTree(const QString &folder, QString *failedPath)
{
    // The mark goes last: a folder that keeps anything keeps its mark, and a
    // later sweep still knows it.
    QStringList names;
    int first = 0;
    if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink() && listFolder(folder, &names) == 0) {
        for (const QString &name : qAsConst(names)) {
            if (name == QLatin1String(MarkName))
                continue;
            const int err = removeTree(folder + QLatin1Char('/') + name, first ? nullptr : failedPath);
            if (err && !first)
                first = err;
        }
    }
    return first ? first : removeTree(folder, failedPath);
}

PrivateFolder::PrivateFolder(const QString &templatePath)
{
    QString name = templatePath.isEmpty() ? privateFolderTemplate() : templatePath;
    if (!name.endsWith(QLatin1String("XXXXXX")))
        name += QLatin1String("XXXXXX");
    // A relative template is taken from the current folder.
    const QString head = (QDir::isAbsolutePath(name) ? QString() : QDir::currentPath() + QLatin1Char('/'))
                         + name.left(name.size() - 6);
    static const char chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        QString path = head;
        for (int i = 0; i < 6; ++i)
            path += QLatin1Char(chars[QRandomGenerator::system()->bounded(62)]);
        if (mkdir(path, 0700) != 0) {
            err = errno ? errno : EIO;
            continue;
        }
        // Marked as made here, or not made at all: a folder without its
        // mark is never taken for the program's.
        if (!markFolder(path, &m_error)) {
            removeTree(path);
            return;
        }
        m_path = path;
        m_hold.reset(path);
        return;
    }
    m_error = headercheck::writeProblem(err);
}

PrivateFolder::~PrivateFolder()
{
    remove();
}

bool PrivateFolder::remove(FailedRemoval *failed)
{
    if (m_path.isEmpty() || m_removed)
        return true;
    m_removed = true;
    QString stays;
    const int err = removePrivateFolderTree(m_path, &stays);
    // What stays goes with a later sweep (removePrivateFolders).
    m_hold.reset();
    if (err && failed)
        *failed = {stays.isEmpty() ? m_path : stays, headercheck::writeProblem(err)};
    return err == 0;
}

QString PrivateFolder::filePath(const QString &name) const
{
    return m_path.isEmpty() ? QString() : m_path + QLatin1Char('/') + name;
}

} // namespace writeio
