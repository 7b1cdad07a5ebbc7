#pragma once
// The shape of the file a processing step writes: its header (with the step's
// changes to samples per trace, trace interval and time window) and its trace
// count. The document and the batch job both prepare outputs from this, so the
// executors can write at any trace position of a file of the final size.
#include "core/RadarHeader.h"
#include "writeio/WriteIO.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <functional>

class QFile;
class QProcessParam;

enum class OutputOrigin {
    Document, // outputs of a document's steps: tag bits 0 and 1 set
    Batch,    // batch outputs: tag bit 0 set, bit 1 cleared
};

struct OutputShape {
    RadarHeader header;
    qint64 traces = 0;
    qint64 fileSize() const { return RadarHeader::Size + header.traceBytes() * traces; }
};

// Computes the output of step for an input with header in and inTraces traces.
// markCount is the number of marked input traces (used by distance
// normalisation by marks). Returns false, leaving out alone, when the step's
// parameters cannot give a usable output (no traces, a range outside the
// input, a sample count outside 1..8192, fewer than two marks, ...).
bool outputShape(const QProcessParam &step, const RadarHeader &in, qint64 inTraces, int markCount,
                 OutputOrigin origin, OutputShape &out);

// The engine's own message for a step whose output outputShape refuses, as
// its executor gives it for the same step (it names the step and the input);
// empty when the step has none. A segment normalisation without a segment
// that fits the input: 095.
QString shapeRefusal(const QProcessParam &step);

// An output is written under a working file of its own beside its final
// name and only renamed to path when its step completes, so an interrupted
// job (stopped, failed, killed, power cut) never leaves a complete-looking
// file under path. The working file is hidden and carries this computer,
// this process and a random part (writeio::workingFilePath), and is
// created exclusively: two writers of one output name (two computers saving
// into a shared folder) never write one file, and the final name only ever
// holds one run's whole output. Its suffix is not the output's, so the
// output numbering does not count it.

// This process's working file of path while it writes it (made by
// createOutputFile or adoptOutputFile, neither placed nor discarded); empty
// otherwise.
QString outputWorkingFile(const QString &path);

// Creates a new working file of path with the header, stamped with the
// current time, and zero-filled to its full size. An earlier one of this
// process for path is removed first, and so are those killed writers left
// (never one another writer may still be writing). False when it cannot be
// created or sized; a file that could not be sized is removed. reason (when
// given): why it failed (headercheck::writeProblem).
bool createOutputFile(const QString &path, const OutputShape &shape, QString *reason = nullptr);

// Makes file, a complete output this process wrote under a name of its own,
// the working file of path (renamed to a new working file name of path), as if
// createOutputFile had made it. False, leaving file alone, when it cannot;
// reason (when given): why.
bool adoptOutputFile(const QString &path, const QString &file, QString *reason = nullptr);

enum class OutputPlacement {
    Placed, // the working file is path now
    Taken,  // path exists: another run completed it first
    Failed, // no working file, or the rename failed
};

// Puts the working file at path, never replacing a file
// (writeio::placeWorkingFile: its bytes on disk first, the folder's new name
// after, a name that could not be put on disk taken back). Unless it was
// placed, the working file stays for the caller to discard or adopt.
// reason (when given): why it Failed (a sync or the rename refused).
OutputPlacement placeOutputFile(const QString &path, QString *reason = nullptr);

// Runs in placeOutputFile once the working file's bytes are on disk and
// before it takes the name path: tests stop a run there. An empty one
// removes it; returns the one it replaces.
using OutputPlaceProbe = std::function<void(const QString &path)>;
OutputPlaceProbe setOutputPlaceProbe(OutputPlaceProbe probe);

// Places the completed working file at path; false (the working file
// removed) when it could not be placed. placement tells why, and reason
// (when given) why it Failed.
bool completeOutputFile(const QString &path, OutputPlacement *placement = nullptr, QString *reason = nullptr);

// Puts the completed working file of path over target, another working file
// of this process, replacing it (writeio::placeWorkingFile). reason (when
// given): why it failed.
bool replaceWithOutput(const QString &path, const QString &target, QString *reason = nullptr);

// Removes this process's working file of path (never path itself); where
// its folder refuses that now, as writeio::removeWorkingFile.
void discardOutputFile(const QString &path);

// Removes an output of this process that is not to stay (its job failed):
// its working file, path itself when it was placed, and sideFiles (each
// as writeio::removeOutputFile). Returns those still there, with why.
writeio::FailedRemovals removeOutput(const QString &path, const QStringList &sideFiles);

// True while this process has a working file of path (a job is writing it).
bool outputInProgress(const QString &path);

// Reading an output while a job of this process may still write it: the file
// read is path once it exists, else the working file while it is written.
// The job renames the working file to path at any moment; a reader that
// finds it gone reads path instead.
QString outputReadPath(const QString &path);
// Opens f read-only on outputReadPath(path), or on path when the working
// file was placed meanwhile. False only when neither opens.
bool openOutputForReading(QFile &f, const QString &path);
// The file outputReadPath(path), or path when the working file was placed
// meanwhile. Whether it exists, is a file and its size are answered as of one
// moment.
QFileInfo outputReadInfo(const QString &path);
// Runs in both of them on the reading thread, once the working file
// chosen is to be read and before it is: tests place the output there. An
// empty one removes it; returns the one it replaces.
using OutputReadProbe = std::function<void(const QString &path, const QString &chosen)>;
OutputReadProbe setOutputReadProbe(OutputReadProbe probe);

// The final path of an output's working file (the inverse of
// workingFilePath); any other path is returned unchanged. Messages name
// the file the user gets, not the working one.
QString finalOutputPath(const QString &working);

// The working files of path in its folder, of any writer (the hidden,
// writer-tagged names; a visible "<path>.part" is not one of them).
QStringList outputWorkingFiles(const QString &path);

// Side files are written beside an output before its data file completes.
// Whether an output named path is taken: it exists, this process is writing
// it, another writer may still be writing a working file of it
// (writeio::mayBeWritten), or one of sideFiles exists. Side files beside the
// working file of an interrupted run do not count: that output never
// completed.
bool outputTaken(const QString &path, const QStringList &sideFiles);

// Removes what interrupted runs (stopped by a crash or a kill) left of the
// output path: the working files no writer writes any more and, when no
// other writer's stays and path itself does not exist, sideFiles (an output
// that exists keeps its own). False, touching nothing, when there is no such
// file or this process is writing path.
bool removeStaleOutput(const QString &path, const QStringList &sideFiles);

// Output traces of one item of a segmented normalisation.
inline qint64 segmentTraces(qint32 scansPerMeter, float length)
{
    const double g = double(scansPerMeter) * double(length);
    return g > 0 && g < 2147483647.0 ? qint64(g) : 0;
}
