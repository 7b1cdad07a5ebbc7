/*
 * Takes write access away from a folder on construction, gives it back on destruction, and words
 * the system's refusals in between. m_mounted and m_valid tell the destructor which way to undo.
 */
#include "ReadOnlyFolder.h"
#include "core/HeaderCheck.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/mount.h>
#include <unistd.h>

ReadOnlyFolder::ReadOnlyFolder(const QString &path) : m_path(path)
{
    const QByteArray where = QFile::encodeName(path);
    if (geteuid() == 0) {
        if (::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        // Set before the remount, so that the destructor detaches the bind mount even when the
        // remount fails.
        m_mounted = true;
        // The first bind call does not apply MS_RDONLY; a second call with MS_REMOUNT does.
        m_valid = ::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        return;
    }
    m_permissions = QFile::permissions(path);
    m_valid = QFile::setPermissions(path, m_permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                            | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

QString ReadOnlyFolder::refusal(const QString &path) const
{
    const QByteArray where = QFile::encodeName(path.isEmpty() ? m_path : path);
    // errno is read straight after access() fails, before another call can overwrite it.
    return ::access(where.constData(), W_OK) == 0 ? QString() : headercheck::writeProblem(errno);
}

QString ReadOnlyFolder::editRefusal(const QString &path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadWrite) && probe.errorString() == qt_error_string(EROFS))
        return headercheck::openProblem(probe);
    return headercheck::writeProblem(EACCES);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    else if (m_valid)
        QFile::setPermissions(m_path, m_permissions);
}
