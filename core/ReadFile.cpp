// The reading file's other members; its constructors and its open are each
// in a file of their own (ReadFileMake.cpp, ReadFileOpen.cpp): the only
// QFile made and opened outside the write module.
#include "core/ReadFile.h"

namespace readfile {

File::~File() = default;

bool File::resize(qint64) { return false; }

bool File::setPermissions(Permissions) { return false; }

bool open(QFile &file)
{
    return file.open(QIODevice::ReadOnly);
}

bool open(QFile &file, const QString &path)
{
    file.setFileName(path);
    return open(file);
}

} // namespace readfile
