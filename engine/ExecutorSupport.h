#pragma once
// Shared pieces of the file-to-file executors of FileProcessThread.
#include "FileProcessThread.h"
#include "core/ReadFile.h"
#include "core/TraceIO.h"
#include "writeio/WriteIO.h"
#include "core/HeaderCheck.h"
#include "core/dsp/RowBlock.h"

#include <QFile>
#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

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
    readfile::File in;
    writeio::StepOutputFile out;
    RadarHeader header; // of the input
    int scanLen = 0;
    qint64 traces = 0;  // whole traces of the input
    qint64 given = 0;   // traces the step reads: at least traces, the document's count when larger
    int outScanLen = 0; // samples per output trace (differs only for vertical resampling)
    ProcessedRows rows;
};

// Scratch objects reused by the threads of a step: take() gives a spare one
// (a new one when none is spare), give() returns it.
template <typename T>
class ScratchPool {
public:
    std::unique_ptr<T> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_spare.empty())
            return std::unique_ptr<T>(new T);
        std::unique_ptr<T> p = std::move(m_spare.back());
        m_spare.pop_back();
        return p;
    }
    void give(std::unique_ptr<T> p)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_spare.push_back(std::move(p));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<T>> m_spare;
};

// The working rows of one piece of a step (input and output), one pair per
// thread at work, taken from a ScratchPool.
struct RowPair {
    dsp::RowBlock in, out;
};
