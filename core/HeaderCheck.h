#pragma once
// Why a data file cannot be used: the texts that follow a numbered open
// message or a refusal, naming what is wrong with the file or which header
// field differs. Every text is translated in the context "HeaderCheck".
#include <QString>
#include <QStringList>

class QFileDevice;
class RadarHeader;

namespace headercheck {

// What is wrong with a header for a file of fileSize bytes (a file without
// a whole trace included); empty when the header passes the validity check.
QString headerProblem(const RadarHeader &header, qint64 fileSize);

// Why a file of this size holds no trace (empty, shorter than the header,
// the header alone); empty when it is longer than the header.
QString sizeProblem(qint64 fileSize);

// Opens the file read-only and tells why it cannot be opened as a data file:
// missing, not a file, unreadable, or its header fails. Empty when sound.
QString fileProblem(const QString &path);

// The fields that must agree for files to be joined or batch-processed
// (antenna frequency, samples per trace, time window), one text per field in
// which file differs from ref, giving file's value first.
QStringList differences(const RadarHeader &file, const RadarHeader &ref);
// The same joined into one text; empty when they agree.
QString differenceText(const RadarHeader &file, const RadarHeader &ref);

// True when the two headers agree in the fields above (time windows closer than 1e-6).
bool sameKind(const RadarHeader &a, const RadarHeader &b);

// Why reading file failed after it was opened or not: gone, or the
// system's text. Empty when the file has no error and exists.
QString readProblem(const QFileDevice &file);

// Why writing (or creating) file failed, from its error: a full disk and a
// file past the size the file system allows read as such, any other error
// as the system's text. Empty when the file has no error.
QString writeProblem(const QFileDevice &file);
// The same for a file that could not be opened for writing.
QString openProblem(const QFileDevice &file);
// The same from an errno value (0: empty), or from the system's text of one
// (empty: empty).
QString writeProblem(int error);
QString systemWriteProblem(const QString &systemText);

// Why writing failed when the writer kept no error of its own (a library
// that wrote a file by its name): a full disk, a file at the size this
// process may write, else an input/output error. Writes nothing.
QString shortWriteProblem(const QString &path);

// "name：reason"; the name alone when there is no reason.
QString named(const QString &name, const QString &reason);

// message, then the reason on its own line when there is one.
QString withReason(const QString &message, const QString &reason);

} // namespace headercheck
