#include "core/ReadFile.h"

#include <QCoreApplication>

namespace readfile {

File::File() = default;

File::File(const QString &path)
    : QFile(path)
{
}

File::~File() = default;

bool File::open(OpenMode mode)
{
    if (mode & (WriteOnly | Append | Truncate | NewOnly)) {
        setErrorString(QCoreApplication::translate("readfile", "只能以读取方式打开"));
        return false;
    }
    return QFile::open(mode | ReadOnly);
}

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
