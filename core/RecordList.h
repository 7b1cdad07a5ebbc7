#pragma once
// Counted lists of records as the side files store them: an int32 count and
// the records one after another.
#include "BinaryIO.h"

#include <QIODevice>
#include <QList>

// Reads a counted list of records into list; a count the remaining bytes
// cannot hold, or a damaged record, fails (the records read so far stay).
template <typename T> bool readRecordList(QIODevice *dev, QList<T *> &list)
{
    BinReader r(dev);
    const qint32 n = r.i32();
    if (!r.ok())
        return false;
    if (n > r.remaining())
        return false;
    for (qint32 i = 0; i < n; ++i) {
        auto *o = new T;
        if (!o->read(dev)) {
            delete o;
            return false;
        }
        list.append(o);
    }
    return true;
}
