#pragma once
// Whole-file tools over data files: merging several files into one, cutting
// one file into pieces, and finding the marked traces. They run on any thread:
// the caller passes a stop flag, tested between blocks, and a progress
// callback (done, total), called from the running thread after each block.
// Outputs are written under a working file beside their target and renamed
// when complete, so an output that fails and a stopped run leave nothing at
// the target and an existing file is replaced only by a complete one. Inputs
// are only read.
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace filetools {

// True when both paths name one file (the same existing file, or one path).
bool sameTarget(const QString &a, const QString &b);

using Progress = std::function<void(qint64 done, qint64 total)>;

enum class Status { Done, Stopped, Failed };

enum class MergeError {
    None,
    Mismatch,     // a file differs from the first in frequency, samples per trace or time window
    OpenInput,    // an input cannot be read or has no valid header (path)
    OutputIsInput,// the output names one of the inputs (path)
    CreateOutput, // the output cannot be created (path)
    WriteOutput,  // the output cannot be written or put in place (path)
    InputShort,   // an input ended before the traces it held when checked (path, have, given)
};

struct MergeResult {
    Status status = Status::Failed;
    MergeError error = MergeError::None;
    QString path; // the file the error is about
    QString reason; // Mismatch: the fields that differ; OpenInput: what is wrong with the file;
                    // CreateOutput, WriteOutput: why a write was refused (empty for a folder in its place)
    qint64 have = 0, given = 0; // InputShort: whole traces the input holds now, and held when checked
};

// Writes outPath: the first input's 1024 header bytes, then the whole traces
// of every input in order (a partial trailing trace is left out). The header
// is unchanged but for its end chainage, which carries the first input's
// chainage on at its spacing over all traces (a file without a chainage keeps
// none). Every input is checked against the first before anything is written.
MergeResult mergeFiles(const QStringList &inputs, const QString &outPath, const std::atomic_bool &stop,
                       const Progress &progress = {});

struct SplitPiece {
    QString path;
    qint64 first = 0; // first trace, from 0
    qint64 count = 0;
};

enum class SplitError {
    None,
    OpenInput,   // the input cannot be read or has no valid header
    InputIsPiece,// a piece names the input; nothing is written (path)
    BadRange,    // a piece is empty or reaches beyond the input; nothing is written
    CreatePiece, // some pieces were left out, the others kept (failedPieces, failedReasons)
    InputShort,  // the input ended before the traces it held when opened (have, given); nothing is written
};

struct SplitResult {
    Status status = Status::Failed;
    SplitError error = SplitError::None;
    QString path;
    QStringList failedPieces;
    QStringList failedReasons; // why each failed piece failed
    qint64 have = 0, given = 0; // InputShort: whole traces the input holds now, and held when opened
};

// Writes each piece: the input's header (modification time stamped now, the
// chainage that of the piece's first and last trace in the input), then its
// traces. A piece that cannot be begun or written whole (a full disk) is
// named with its reason and left out, and the run goes on with the next:
// the pieces written whole are put in place together at the end, each
// replacing a file of its name, while a failed piece leaves any file of its
// name as it was. A stop, or an input that ends before its traces, keeps no
// piece of the run. Progress counts the traces of the pieces kept.
SplitResult splitFile(const QString &input, const QList<SplitPiece> &pieces, const std::atomic_bool &stop,
                      const Progress &progress = {});

// Indices (from 0) of the traces whose mark bit is set, read in blocks of 200
// traces. Failed when the file cannot be read or has no valid header.
Status findMarks(const QString &path, QList<int> &marks, const std::atomic_bool &stop,
                 const Progress &progress = {});

} // namespace filetools
