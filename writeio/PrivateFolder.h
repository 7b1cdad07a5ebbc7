#pragma once
// A private folder for a run's own working files (a flow's output before a
// step, a report's pictures): made with a unique name from a template, never
// beside the user's files, and removed with everything in it when the
// object goes.
#include <QString>

#include <memory>

class QTemporaryDir;

namespace writeio {

class PrivateFolder {
public:
    // templatePath: the folder's path with "XXXXXX" where the unique part
    // goes; empty: "mirdale-XXXXXX" in the system's temporary folder.
    explicit PrivateFolder(const QString &templatePath = QString());
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // Whether the folder was made; errorString() tells why not.
    bool isValid() const;
    QString errorString() const;
    // Empty when the folder could not be made.
    QString path() const;
    QString filePath(const QString &name) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace writeio
