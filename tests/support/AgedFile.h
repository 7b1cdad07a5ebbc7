#pragma once
// Files last changed some time ago, for code that leaves freshly changed
// files alone (another program may still be writing them).
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

inline bool writeAgedFile(const QString &path, const QByteArray &bytes = "left", int ageSeconds = 3600)
{
    QFile f(path);
    // Flushed first: a later write would change the time again.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush()
           && f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}
