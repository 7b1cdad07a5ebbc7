/*
 * Builds a results file in memory with the program's own writers, then puts those bytes on disk.
 */
#include "ResultFileWriter.h"

#include "core/BinaryIO.h"
#include "core/Explain.h"
#include "core/Layer.h"

#include <QBuffer>
#include <QFile>

QByteArray resultFileBytes(const QString &note)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    Layer().write(&buf);
    BinWriter w(&buf);
    w.i32(0); // layers
    w.i32(0); // anomalies
    w.i32(0); // targets
    // Must match the number of Explain records written after it, here one.
    w.i32(1); // notes
    Explain e;
    e.setText(note);
    e.setPos(3, 10);
    e.write(&buf);
    return out;
}

bool writeResultFile(const QString &path, const QString &note)
{
    const QByteArray bytes = resultFileBytes(note);
    QFile f(path);
    // A short write or a failed flush also returns false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}
