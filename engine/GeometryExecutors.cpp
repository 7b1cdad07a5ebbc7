// Executors that change the shape of a profile or copy whole traces.
#include "ExecutorSupport.h"
#include "MarkIO.h"
#include "core/Mark.h"

#include <algorithm>

namespace {
constexpr qint64 BlockTraces = 1000;

// Swaps whole traces from both ends inwards; samples within a trace keep their order. With n of 5,
// traces 0 and 4 then 1 and 3 change places, and 2 stays.
void reverseTraceOrder(qint16 *buf, qint64 n, int scanLen)
{
    for (qint64 a = 0, b = n - 1; a < b; ++a, --b)
        std::swap_ranges(buf + a * scanLen, buf + (a + 1) * scanLen, buf + b * scanLen);
}
} // namespace

// Reads blocks from the end of the input and reverses each in memory, so the output is written
// front to back. With 2500 traces the blocks start at 1500, 500 and 0, the last holding 500.
FileProcessThread::StepResult FileProcessThread::reverseScansFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const qint64 blockTraces = qMin(f.traces, BlockTraces);
    QVector<qint16> buf(int(blockTraces * f.scanLen));
    StepResult result = StepResult::Done;
    qint64 remaining = f.traces; // traces not yet copied, from the start of the input
    while (remaining > 0) {
        if (m_stop.load()) {
            result = StepResult::Stopped;
            break;
        }
        const qint64 n = qMin(blockTraces, remaining);
        remaining -= n;
        // remaining is already lowered by n, so it is the first trace of this block.
        if (!seekInput(f, remaining) || !readInput(f, buf.data(), n)) {
            result = StepResult::Failed;
            break;
        }
        reverseTraceOrder(buf.data(), n, f.scanLen);
        if (!writeOutput(f, buf.constData(), n)) {
            result = StepResult::Failed;
            break;
        }
        if (n == blockTraces && remaining > 0)
            stepProgress(step, f.traces - remaining);
    }
    return endStep(step, f, result);
}

FileProcessThread::StepResult FileProcessThread::reversePolarityFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    return transformBlocks(step, f, [&f](qint16 *buf, qint64 n, qint64) {
        for (qint64 k = 0; k < n; ++k) {
            qint16 *t = buf + k * f.scanLen;
            // Samples outside f.rows keep their sign. -32768 has no positive counterpart in 16
            // bits and becomes 32767.
            for (int j = f.rows.first; j < f.rows.end; ++j)
                t[j] = t[j] == -32768 ? qint16(32767) : qint16(-t[j]);
        }
        return buf;
    });
}

FileProcessThread::StepResult FileProcessThread::cutProfileFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<CutProfileParam>();
    const qint64 begin = p ? qBound<qint64>(0, p->beginScan, f.traces) : 0;
    // endScan is inclusive. An end before begin is raised to begin - 1, which makes the selected
    // range empty instead of negative.
    const qint64 end = p ? qBound<qint64>(begin - 1, p->endScan, f.traces - 1) : f.traces - 1;
    // Input ranges [from, to) copied one after the other to the start of the output.
    QVector<QPair<qint64, qint64>> ranges;
    // Mode 0 keeps the selection, other modes remove it. For 100 traces with begin 20 and end 29,
    // that copies [20, 30), or [0, 20) and [30, 100).
    if (!p || p->mode == 0)
        ranges.append({begin, end + 1});
    else
        ranges = {{0, begin}, {end + 1, f.traces}};

    const qint64 blockTraces = qMin(f.traces, BlockTraces);
    QVector<qint16> buf(int(blockTraces * f.scanLen));
    StepResult result = StepResult::Done;
    for (const auto &r : qAsConst(ranges)) {
        if (r.first >= r.second)
            continue;
        // One seek per range is enough, as the blocks within it are read in sequence.
        if (!seekInput(f, r.first)) {
            result = StepResult::Failed;
            break;
        }
        for (qint64 s = r.first; s < r.second && result == StepResult::Done;) {
            if (m_stop.load()) {
                result = StepResult::Stopped;
                break;
            }
            const qint64 n = qMin(blockTraces, r.second - s);
            if (!readInput(f, buf.data(), n) || !writeOutput(f, buf.constData(), n))
                result = StepResult::Failed;
            s += n;
        }
        // A stop or failure in the first range must also keep the second from being copied;
        // endStep still receives the result.
        if (result != StepResult::Done)
            break;
    }
    return endStep(step, f, result);
}
