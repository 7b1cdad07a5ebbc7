/*
 * Creates a File with or without a path, leaving it unopened.
 */
#include "core/ReadFile.h"

namespace readfile {

File::File() = default;

File::File(const QString &path)
    : QFile(path)
{
}

} // namespace readfile
