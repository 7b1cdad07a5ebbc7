/*
 * Counts traces by checking the header against the actual file size, capping the result at
 * INT_MAX.
 */
#include "RadarFile.h"
#include "core/RadarHeader.h"
#include "core/ReadFile.h"

#include <QFile>

int scanCount(const QString &path)
{
    readfile::File f(path);
    if (!readfile::open(f))
        return 0;
    RadarHeader h;
    if (!h.read(&f) || !h.isValid(f.size()))
        return 0;
    return int(qMin<qint64>(h.scanCount(f.size()), INT_MAX));
}
