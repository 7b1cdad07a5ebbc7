#pragma once
// Finishing a QSaveFile so that a short write never replaces the file it saves over.
// QSaveFile::commit() alone renames the temporary file even when flushing its last
// buffered bytes failed (a full disk), so every writer ends its save here.
#include <QString>
#include <functional>

class QImage;
class QIODevice;
class QSaveFile;

namespace safesave {

// Flushes what is buffered, checks that every byte reached the file and that it is on
// disk, and only then renames it over the target. On any failure the temporary file
// is dropped and the old file (or no file) stays. Returns whether the new file is in place;
// `error`, when given, receives the system's text of what failed.
bool commit(QSaveFile &f, QString *error = nullptr);

// Writes all n bytes of data to out. A write cut short (the disk filled part way)
// sets no error on the device, so the rest is written again, which fails with the
// reason. Returns whether every byte was written.
bool writeWhole(QIODevice &out, const char *data, qint64 n);

// Opens `path` through a QSaveFile, lets `write` fill it (returning false on its own
// failure) and commits as above. `error`, when given, receives the system's reason.
bool writeFile(const QString &path, const std::function<bool(QIODevice *)> &write, QString *error = nullptr);

// Saves an image the same way; the format follows the file's suffix when none is given.
// `error`, when given, receives the system's text of a failed write.
bool saveImage(const QImage &image, const QString &path, const char *format = nullptr, int quality = -1,
               QString *error = nullptr);

// For a zip package a library wrote and closed under a temporary name: true when
// the file is whole (it ends with the directory record, which points to a directory
// that ends just before it) and is on disk. Checked before the file replaces another.
bool zipComplete(const QString &path);

} // namespace safesave
