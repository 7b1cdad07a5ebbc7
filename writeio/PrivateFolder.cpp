#include "writeio/SystemCalls.h"
#include "core/HeaderCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

namespace writeio {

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
        if (mkdir(path, 0700) == 0) {
            m_path = path;
            return;
        }
        err = errno ? errno : EIO;
    }
    m_error = headercheck::writeProblem(err);
}

PrivateFolder::~PrivateFolder()
{
    // What stays goes at a later start-up (removePrivateFolders).
    remove();
}

bool PrivateFolder::remove(FailedRemoval *failed)
{
    if (m_path.isEmpty() || m_removed)
        return true;
    m_removed = true;
    QString stays;
    const int err = removeTree(m_path, &stays);
    if (err && failed)
        *failed = {stays.isEmpty() ? m_path : stays, headercheck::writeProblem(err)};
    return err == 0;
}

QString PrivateFolder::filePath(const QString &name) const
{
    return m_path.isEmpty() ? QString() : m_path + QLatin1Char('/') + name;
}

} // namespace writeio
