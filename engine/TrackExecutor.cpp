// Layer tracking: follows a picked phase from the picked trace to the last
// trace, then back to the first, and hands the tracked samples of every block
// to the document as a copy.
#include "ExecutorSupport.h"
#include "core/dsp/RowBlock.h"
#include "core/dsp/Tracking.h"
#include "core/ReadFile.h"

#include <algorithm>

FileProcessThread::StepResult FileProcessThread::trackLayerFile(QProcessParam *step)
{
    readfile::File in(step->filePath());
    RadarHeader h;
    if (!readfile::open(in) || !h.read(&in) || !h.hasUsableHeader(in.size())) {
        readFailed(in.fileName(), QT_TR_NOOP("失败！- 034"));
        return StepResult::Failed;
    }
    const int scanLen = h.scanLen();
    const qint64 traces = h.scanCount(in.size());
    // The document's traces must all be there: a line cut short is not tracked.
    const qint64 given = qMax<qint64>(traces, m_checkGivenTraces ? step->scanNum() : 0);
    if (given > traces) {
        inputShort(in.fileName(), traces, given);
        return StepResult::Failed;
    }
    stepBegins(step);
    const TrackParam *p = step->paramAs<TrackParam>();
    constexpr int BlockTraces = 1000;

    // The part of the profile that can be tracked.
    const qint64 beginScan = p ? qMax(0, p->beginScan) : 0;
    const qint64 endScan = p ? qMin<qint64>(p->endScan, traces - 1) : -1;
    const qint64 pickScan = p ? p->pickScan : -1;
    if (!p || pickScan < beginScan || pickScan > endScan) {
        stepDone(step);
        return StepResult::Done;
    }

    StepResult result = StepResult::Done;
    QVector<qint16> reference(scanLen), raw(BlockTraces * scanLen);
    QVector<qint16> samples(BlockTraces), scanIdx(BlockTraces), history(dsp::TrackHistoryLength);
    dsp::RowBlock block;
    auto readTraces = [&](qint64 from, qint64 n, qint16 *buf) {
        if (traceio::seekTrace(in, scanLen, from) && traceio::readTraces(in, buf, scanLen, n) == n)
            return true;
        return readFailed(in, h, given, QT_TR_NOOP("失败！- 034"));
    };
    auto handOver = [&](int pass, qint64 first, qint64 n, bool reversed, qint64 progress) {
        TrackedBlock b;
        b.chan = step->chan();
        b.target = p->target;
        b.pass = pass;
        b.blockBegin = int(first);
        b.blockEnd = int(first + n - 1);
        b.samples = samples.mid(0, int(n));
        if (reversed)
            std::reverse(b.samples.begin(), b.samples.end());
        emit layerTracked(b);
        stepProgress(step, progress);
    };

    if (!readTraces(pickScan, 1, reference.data()))
        result = StepResult::Failed;

    // Forward, from the picked trace to the last.
    bool first = true;
    for (qint64 done = 0; result == StepResult::Done;) {
        if (m_stop.load()) {
            result = StepResult::Stopped;
            break;
        }
        const qint64 s = pickScan + done;
        const qint64 n = qMin<qint64>(BlockTraces, endScan - s + 1);
        if (!readTraces(s, n, raw.data())) {
            result = StepResult::Failed;
            break;
        }
        block.fromSamples(raw.constData(), int(n), scanLen);
        dsp::trackLayerPeak(p->firstRow, p->lastRow, p->phase, int(n), 1, int(n), scanLen, block.rows(),
                            samples.data(), scanIdx.data(), reference.constData(), first ? 1 : 0, history.data(), 0);
        done += n;
        handOver(1, s, n, false, pickScan + done);
        first = false;
        if (pickScan + done > endScan)
            break;
    }

    // Backward, from the trace before the picked one to the first. The
    // routine walks each block from its last trace down, so its entries come
    // in descending trace order and are turned round for the hand-over.
    first = true;
    for (qint64 done = 0; result == StepResult::Done && done < pickScan - beginScan;) {
        if (m_stop.load()) {
            result = StepResult::Stopped;
            break;
        }
        const qint64 c = pickScan - done;
        const qint64 n = qMin<qint64>(BlockTraces, c - beginScan);
        if (n <= 0)
            break;
        if (!readTraces(c - n, n, raw.data())) {
            result = StepResult::Failed;
            break;
        }
        block.fromSamples(raw.constData(), int(n), scanLen);
        dsp::trackLayerPeak(p->firstRow, p->lastRow, p->phase, int(n), 1, int(n), scanLen, block.rows(),
                            samples.data(), scanIdx.data(), reference.constData(), first ? 1 : 0, history.data(), 1);
        done += n;
        handOver(2, c - n, n, true, c);
        first = false;
    }
    in.close();
    stepDone(step);
    return result;
}
