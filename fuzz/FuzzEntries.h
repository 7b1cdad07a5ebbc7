#pragma once
// Entry points of the fuzz targets: each feeds bytes through the readers the
// program uses for one kind of file. The regression test replays stored
// inputs through the same functions.
#include <cstddef>
#include <cstdint>

namespace fuzzentry {

// Called once before any input: a GUI application on the offscreen platform
// (painting needs fonts) and a private scratch folder.
void initialise();

// A data file: header validity and trace count, a window of traces with the
// field-file copy's realtime processing, and the whole-file estimators but
// the adaptive one.
void dataFile(const uint8_t *data, size_t size);
// A data file through the adaptive-gain estimator (its fit costs the same on
// every input, so it has a target of its own, whose program shortens the
// fit's search).
void adaptiveGain(const uint8_t *data, size_t size);
// The whole ".rst" of a channel, read as the document reads it and painted.
void resultFile(const uint8_t *data, size_t size);
// A ".dpm"/".bpm" list of processing steps.
void stepList(const uint8_t *data, size_t size);
// A ".idx" file: its record count and records.
void traceIndex(const uint8_t *data, size_t size);
// A ".rgb" palette, loaded as the views load it.
void palette(const uint8_t *data, size_t size);
// The scrambled model resource through the detector's loadModel.
void modelResource(const uint8_t *data, size_t size);
// Model bytes through the metadata reader and the tensor check alone.
void modelMetadata(const uint8_t *data, size_t size);

using Entry = void (*)(const uint8_t *, size_t);
struct FuzzTarget {
    const char *name;
    Entry entry;
};
// Every target by name, as the fuzz programs, the seed generator and the
// regression test name them.
const FuzzTarget *targets(size_t *count);
Entry entryNamed(const char *name);

} // namespace fuzzentry
