#pragma once
// Shared pieces of the file-to-file executors of FileProcessThread.
#include "FileProcessThread.h"
#include "TraceIO.h"

#include <QFile>

// Rows a step may change: firstSample <= j < scanLen - endMargin. The first
// row is never below 4, so the control words of every trace pass unchanged.
struct ProcessedRows {
    int first = 4;
    int end = 0;
    ProcessedRows() = default;
    ProcessedRows(const QProcessParam &step, int scanLen)
    {
        qint32 f = 4, m = 0;
        step.sampleRange(f, m);
        first = qMin(qMax(f, 4), scanLen);
        end = scanLen - qMin(qMax(m, 0), scanLen - first);
    }
};

struct FileProcessThread::StepFiles {
    QFile in;
    QFile out;
    RadarHeader header; // of the input
    int scanLen = 0;
    qint64 traces = 0;  // whole traces of the input
    int outScanLen = 0; // samples per output trace (differs only for vertical resampling)
    ProcessedRows rows;
};
