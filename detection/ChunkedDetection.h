#pragma once
// Detection over a data file read chunk by chunk, as the detection job runs
// it. The detector's sessions examine windows without a pause between
// chunks: while they work, the next chunks are read into buffers of their
// own, and a session that finishes the last free window of one chunk goes on
// with the next. Each chunk's boxes are settled and published in file order,
// chunk by chunk, on the calling thread, exactly as if the chunks were read
// and examined one at a time.
#include "detection/Detector.h"

#include <functional>

struct ChunkedDetection {
    // Reads the traces of chunk into buf (room for chunk.count traces);
    // returns the whole traces read, 0 or less when there are none.
    std::function<qint64(const TraceSpan &chunk, qint16 *buf)> read;
    // Called once per chunk read, in file order, with the traces done so far
    // and the boxes settled by then (merged, file coordinates); once more at
    // the end when boxes were held back for a chunk that did not come.
    std::function<void(int done, QList<Detection> settled)> publish;
    // Called after each chunk's publish (not the last one for held-back
    // boxes) with the traces done so far; may be empty.
    std::function<void(int done)> progress;
    // Tested before each chunk is read and after each chunk is published;
    // true ends the run after the chunk published last (and the boxes held
    // back for the next one), as when the chunks are read one at a time.
    std::function<bool()> stopped;
};

// Chunks held at once for a detector of the given sessions: enough that a
// read chunk waits whenever a session finishes, at least two where maxBytes
// of samples allow, never fewer than one.
int chunkBuffers(int sessions, int windowsPerChunk, qint64 chunkBytes, qint64 maxBytes = qint64(96) << 20);

// Runs d over chunks (see detectionChunks) of samples-long traces. Returns
// false, having read nothing, when the chunks are too long to hold; reads
// nothing either when d has no model.
bool detectInChunks(Detector &d, const QVector<TraceSpan> &chunks, int samples, int overlap, int windowsPerChunk,
                    const ChunkedDetection &io);
