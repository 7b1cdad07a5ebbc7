/*
 * Tells whole results files from damaged ones by parsing them to the end and discarding what was
 * read, and finds an unused name for a damaged one.
 */
#include "core/ResultFile.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/ReadFile.h"
#include "core/RecordList.h"
#include "core/Target.h"

#include <QFile>
#include <QFileInfo>

namespace resultfile {

namespace {
template <typename T> bool readList(QIODevice *dev)
{
    QList<T *> list;
    const bool ok = readRecordList(dev, list);
    // A failed read leaves its earlier records in the list, so they are freed on both outcomes.
    qDeleteAll(list);
    return ok;
}
} // namespace

bool readsWhole(QIODevice *dev)
{
    if (!dev || dev->atEnd())
        return false;
    Layer ground;
    // Each read starts where the previous one stopped, so this order is the file's layout.
    return ground.read(dev) && readList<Layer>(dev) && readList<Exception>(dev) && readList<Target>(dev)
        && readList<Explain>(dev) && dev->atEnd();
}

bool isWhole(const QString &path)
{
    readfile::File f(path);
    return readfile::open(f) && readsWhole(&f);
}

QString keptPath(const QString &path, int n)
{
    const QString kept = path + QStringLiteral(".damaged");
    return n <= 0 ? kept : kept + QLatin1Char('-') + QString::number(n);
}

QString freeKeptPath(const QString &path)
{
    for (int n = 0; n < MaxKept; ++n) {
        const QString candidate = keptPath(path, n);
        // exists() follows links, so a dangling link shows up only through isSymLink().
        const QFileInfo fi(candidate);
        if (!fi.exists() && !fi.isSymLink())
            return candidate;
    }
    return QString();
}

} // namespace resultfile
