#pragma once
// Opening a file for reading. Outside writeio/ the program makes no QFile of
// its own: it reads through readfile::File, which opens only to read, so no
// call site can open a file for writing by mistake (writes go through
// writeio/: writeio::WorkingFile, writeio::FileRewrite and friends).
#include <QFile>
#include <QString>

namespace readfile {

class File : public QFile {
public:
    File();
    explicit File(const QString &path);
    ~File() override;
    // Opens read-only; any mode that could write or make the file is
    // refused (false, with the reason in errorString).
    bool open(OpenMode mode) override;
    // A file being read is never cut, grown or given other permissions.
    bool resize(qint64 size) override;
    bool setPermissions(Permissions permissions) override;
};

// Opens file read-only; false (with the file's errorString) when it cannot.
bool open(QFile &file);
// Names file path first.
bool open(QFile &file, const QString &path);

} // namespace readfile
