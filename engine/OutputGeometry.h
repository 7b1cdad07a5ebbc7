#pragma once
// The shape of the file a processing step writes: its header (with the step's
// changes to samples per trace, trace interval and time window) and its trace
// count. The document and the batch job both prepare outputs from this, so the
// executors can write at any trace position of a file of the final size.
#include "core/RadarHeader.h"

#include <QString>
#include <QStringList>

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

// An output is written under a temporary name beside its final one and only
// renamed to path when its step completes, so an interrupted job (stopped,
// failed, killed, power cut) never leaves a complete-looking file under path.
// The temporary name has a suffix of its own, so the output numbering does
// not count it; a leftover of a crashed run is truncated and reused.
QString partialOutputPath(const QString &path);

// Creates (truncating) the output's temporary file with the header, stamped
// with the current time, and zero-filled to its full size. False when it
// cannot be created or sized; a file that could not be sized is removed.
bool createOutputFile(const QString &path, const OutputShape &shape);

// Renames the completed temporary file to path. Never replaces an existing
// file: false (the temporary file removed) when path exists or the rename fails.
bool completeOutputFile(const QString &path);

// Removes the temporary file of path (never path itself).
void discardOutputFile(const QString &path);

// True while this process has the temporary file of path created and neither
// completed nor discarded (a job is writing it).
bool outputInProgress(const QString &path);

// The final path of an output's temporary file (the inverse of
// partialOutputPath); any other path is returned unchanged. Messages name the
// file the user gets, not the temporary one.
QString finalOutputPath(const QString &partial);

// Side files are written beside an output before its data file completes.
// Whether an output named path is taken: it exists, this process is writing
// it, or one of sideFiles exists. Side files beside the temporary file of an
// interrupted run do not count: that output never completed.
bool outputTaken(const QString &path, const QStringList &sideFiles);

// Removes what an interrupted run (stopped by a crash or a kill) left of the
// output path: its temporary file and, with it, sideFiles. False, touching
// nothing, when there is no temporary file or this process is writing it.
bool removeStaleOutput(const QString &path, const QStringList &sideFiles);

// Output traces of one item of a segmented normalisation.
inline qint64 segmentTraces(qint32 scansPerMeter, float length)
{
    const double g = double(scansPerMeter) * double(length);
    return g > 0 && g < 2147483647.0 ? qint64(g) : 0;
}
