/*
 * Screens the open mode before QFile gets to touch the disk.
 */
#include "core/ReadFile.h"

#include <QCoreApplication>

namespace readfile {

bool File::open(OpenMode mode)
{
    // ReadWrite contains the WriteOnly bit, so it is refused here too.
    if (mode & (WriteOnly | Append | Truncate | NewOnly)) {
        setErrorString(QCoreApplication::translate("readfile", "只能以读取方式打开"));
        return false;
    }
    return QFile::open(mode | ReadOnly);
}

} // namespace readfile
