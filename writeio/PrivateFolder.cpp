#include "writeio/PrivateFolder.h"

#include <QDir>
#include <QTemporaryDir>

namespace writeio {

PrivateFolder::PrivateFolder(const QString &templatePath)
    : m_dir(std::make_unique<QTemporaryDir>(templatePath.isEmpty() ? QDir::tempPath() + QStringLiteral("/mirdale-XXXXXX")
                                                                   : templatePath))
{
}

PrivateFolder::~PrivateFolder() = default;

bool PrivateFolder::isValid() const { return m_dir->isValid(); }

QString PrivateFolder::errorString() const { return m_dir->errorString(); }

QString PrivateFolder::path() const { return m_dir->isValid() ? m_dir->path() : QString(); }

QString PrivateFolder::filePath(const QString &name) const { return m_dir->isValid() ? m_dir->filePath(name) : QString(); }

} // namespace writeio
