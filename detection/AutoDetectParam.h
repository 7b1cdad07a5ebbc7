#pragma once
// Parameter block of a detection step (in memory only).
#include "core/QProcessParam.h"
#include "detection/Detection.h"

#include <QList>

struct AutoDetectParam : ParamBlockT<AutoDetectParam> {
    qint32 inputSize = 512;      // network input width and height; window width in traces
    qint32 overlap = 32;         // traces shared by neighbouring windows
    qint32 windowsPerChunk = 8;  // windows in one chunk read from the file
    float iouThreshold = 0.35f;  // overlap threshold of the suppression
    float confThreshold = 0.5f;  // minimum best-class score
    // Left as built: each chunk's detections travel with the job's chunk
    // signal, so no list is shared between the threads.
    QList<Detection> detections;

    // Traces in one chunk: overlap + windowsPerChunk x (inputSize - overlap).
    qint64 chunkLength() const { return overlap + qint64(windowsPerChunk) * (inputSize - overlap); }
};
