#pragma once
// Makes a folder read-only for the test's lifetime. Root may write anywhere
// whatever the permissions say, so for root the folder is bind-mounted
// read-only onto itself; otherwise its write permissions are taken away.
#include <QFileDevice>
#include <QString>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // False when the folder could not be made read-only (the test skips).
    bool isValid() const { return m_valid; }
    // What the system says to a new file in the folder, or to writing the
    // file path in it, as a message's reason line (headercheck::writeProblem).
    QString refusal(const QString &path = QString()) const;

    // Why an in-place edit refuses path in such a folder: a read-only file
    // system says so when the file is opened; a file without write
    // permission is one the user protected.
    static QString editRefusal(const QString &path);

private:
    QString m_path;
    bool m_mounted = false;
    bool m_valid = false;
    QFileDevice::Permissions m_permissions;
};
