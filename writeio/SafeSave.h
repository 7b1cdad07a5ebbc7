#pragma once
// Writes that are whole or fail with a reason. Files written under a working name
// and put in place are writeio::WorkingFile's (writeio/JobFiles.h).
#include <QString>

class QIODevice;

namespace writeio {

// Writes all n bytes of data to out. A write cut short (the disk filled part way)
// sets no error on the device, so the rest is written again, which fails with the
// reason. Returns whether every byte was written.
bool writeWhole(QIODevice &out, const char *data, qint64 n);

// For a zip package a library wrote and closed under a temporary name: true when
// the file is whole (it ends with the directory record, which points to a directory
// that ends just before it) and is on disk. Checked before the file replaces another.
bool zipComplete(const QString &path);

} // namespace writeio
