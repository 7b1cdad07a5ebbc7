// Executors that resample a profile: samples per trace, trace count,
// distance normalisation and segmented normalisation.
#include "ExecutorSupport.h"
#include "MarkIO.h"
#include "OutputGeometry.h"
#include "core/Mark.h"
#include "core/dsp/Resample.h"
#include "core/dsp/RowBlock.h"

#include <memory>

namespace {
constexpr qint64 BlockTraces = 1000;

struct MarkList {
    QList<Mark *> marks;
    ~MarkList() { qDeleteAll(marks); }
};

// Turns the columns of a resampled block into rebuilt traces: word 0 0x7fff,
// word 1 0 (marks are placed afterwards), the rest from the block.
void rebuildTraces(const dsp::RowBlock &block, qint16 *raw)
{
    const int scanLen = block.nSamples();
    block.toSamples(raw, 2, 0);
    for (int k = 0; k < block.nTraces(); ++k) {
        qint16 *t = raw + qint64(k) * scanLen;
        if (scanLen > 0)
            t[0] = TraceWord::Rebuilt;
        if (scanLen > 1)
            t[1] = 0;
    }
}
} // namespace

FileProcessThread::StepResult FileProcessThread::resampleVerticalFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<VerResampleParam>();
    const int newLen = p ? p->newScanLen : 0;
    if (newLen < 1 || newLen > RadarHeader::MaxScanLen) {
        emit showProcessAlarm(tr("创建数据文件") + finalOutputPath(f.out.fileName()) + tr("失败！- 001"));
        return endStep(step, f, StepResult::Failed);
    }
    f.outScanLen = newLen;
    const int scanLen = f.scanLen;
    qint32 first = 4, margin = 0;
    step->sampleRange(first, margin);
    const int outFirst = qMin(qMax(first, 4), newLen);
    const int outEnd = newLen - qMin(qMax(margin, 0), newLen - outFirst);

    QVector<qint16> outRaw;
    dsp::RowBlock in, out;
    return transformBlocks(step, f, [&](qint16 *raw, qint64 n, qint64) {
        in.fromSamples(raw, int(n), scanLen, f.rows.first, scanLen - f.rows.end);
        out.resize(newLen, int(n));
        dsp::resampleVertical(out.rows(), in.rows(), scanLen, int(n), newLen);
        outRaw.resize(int(n * newLen));
        for (qint64 k = 0; k < n; ++k) {
            const qint16 *src = raw + k * scanLen;
            qint16 *dst = outRaw.data() + k * newLen;
            for (int j = 0; j < newLen; ++j)
                dst[j] = j >= outFirst && j < outEnd ? dsp::toInt16(out.at(j, int(k))) : j < scanLen ? src[j] : 0;
        }
        return outRaw.constData();
    });
}

FileProcessThread::StepResult FileProcessThread::resampleHorizontalFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<HorResampleParam>();
    const bool insert = p && p->mode != 0;
    const qint64 factor = p && p->n > 0 ? qint64(p->n) + 1 : 1;
    MarkList marks;
    readMarks(&f.in, marks.marks);
    const int scanLen = f.scanLen;
    const qint64 blockTraces = qMin(f.traces, 500 * factor);
    const qint64 maxOut = insert ? blockTraces * factor : blockTraces / factor;
    QVector<qint16> raw(int(blockTraces * scanLen)), outRaw(int(qMax<qint64>(maxOut, 1) * scanLen));
    dsp::RowBlock in, out;
    StepResult result = seekInput(f, 0) ? StepResult::Done : StepResult::Failed;
    qint64 done = 0, written = 0;
    while (result == StepResult::Done && done < f.traces) {
        if (m_stop.load()) {
            result = StepResult::Stopped;
            break;
        }
        const qint64 n = qMin(blockTraces, f.traces - done);
        if (!readInput(f, raw.data(), n)) {
            result = StepResult::Failed;
            break;
        }
        done += n;
        const qint64 count = insert ? factor * n : n / factor;
        if (count > 0) {
            in.fromSamples(raw.constData(), int(n), scanLen);
            out.reshape(scanLen, int(count)); // every value is written
            dsp::resampleHorizontal(out.rows(), in.rows(), scanLen, int(n), int(count));
            rebuildTraces(out, outRaw.data());
            if (!writeOutput(f, outRaw.constData(), count)) {
                result = StepResult::Failed;
                break;
            }
            written += count;
        }
        stepProgress(step, written);
    }
    if (result == StepResult::Done) {
        const qint64 m = (f.out.size() - RadarHeader::Size) / (2 * qint64(scanLen));
        if (f.traces > 0 && m > 0)
            writeMarks(&f.out, marks.marks, 0, int(f.traces - 1), int(m - 1));
    }
    return endStep(step, f, result);
}

// Resamples the input traces [from, from + L) to G rebuilt traces written from
// output trace outPos. The interval is read in blocks of S traces; block b
// yields floor(G x end_b / L) - floor(G x begin_b / L) traces, so the
// remainder is spread over the blocks and exactly G traces are written.
FileProcessThread::StepResult FileProcessThread::resampleInterval(StepFiles &f, QProcessParam *step, qint64 from,
                                                                  qint64 L, qint64 G, qint64 outPos,
                                                                  qint64 &progress)
{
    if (L < 1 || G < 1)
        return StepResult::Done;
    const qint64 S = qMin(L, L >= G ? (L / G) * 500 : BlockTraces);
    const int scanLen = f.scanLen;
    QVector<qint16> raw(int(S * scanLen));
    QVector<qint16> outRaw;
    dsp::RowBlock in, out;
    if (!seekInput(f, from) || !seekOutput(f, outPos))
        return StepResult::Failed;
    for (qint64 begin = 0; begin < L; begin += S) {
        if (m_stop.load())
            return StepResult::Stopped;
        const qint64 n = qMin(S, L - begin);
        const qint64 count = G * (begin + n) / L - G * begin / L;
        if (!readInput(f, raw.data(), n))
            return StepResult::Failed;
        if (count > 0) {
            in.fromSamples(raw.constData(), int(n), scanLen);
            out.reshape(scanLen, int(count)); // every value is written
            dsp::resampleHorizontal(out.rows(), in.rows(), scanLen, int(n), int(count));
            outRaw.resize(int(count * scanLen));
            rebuildTraces(out, outRaw.data());
            if (!writeOutput(f, outRaw.constData(), count))
                return StepResult::Failed;
        }
        progress += count;
        stepProgress(step, progress);
    }
    return StepResult::Done;
}

FileProcessThread::StepResult FileProcessThread::normalizeScansFile(QProcessParam *step)
{
    const auto *p = step->paramAs<ScansStdParam>();
    return p && p->stdType != 0 ? normalizeByMarksFile(step) : normalizeByDistanceFile(step);
}

FileProcessThread::StepResult FileProcessThread::normalizeByMarksFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<ScansStdParam>();
    MarkList marks;
    readMarks(&f.in, marks.marks);
    const int K = marks.marks.size();
    if (!p || p->count < 1 || K < 2) {
        emit showProcessAlarm(tr("标记个数小于2，不满足规范要求！"));
        return endStep(step, f, StepResult::Failed);
    }
    const qint64 count = p->count;
    StepResult result = StepResult::Done;
    qint64 progress = 0;
    for (int i = 0; i + 1 < K && result == StepResult::Done; ++i) {
        const qint64 m0 = marks.marks.at(i)->scan(), m1 = marks.marks.at(i + 1)->scan();
        result = resampleInterval(f, step, m0, m1 - m0, count, i * count, progress);
    }
    QVector<qint16> last(f.scanLen);
    if (result == StepResult::Done) {
        // The trace of the last mark closes the profile unchanged.
        const qint64 lastScan = marks.marks.last()->scan();
        if (!seekInput(f, lastScan) || !readInput(f, last.data(), 1) || !seekOutput(f, (K - 1) * count)
            || !writeOutput(f, last.constData(), 1))
            result = StepResult::Failed;
    }
    if (result == StepResult::Done) {
        for (int i = 0; i < K; ++i)
            if (!writeMarkAt(&f.out, f.scanLen, i * count)) {
                emit showProcessAlarm(tr("创建数据文件") + finalOutputPath(f.out.fileName()) + tr("失败！- 001"));
                result = StepResult::Failed;
                break;
            }
    }
    return endStep(step, f, result);
}

FileProcessThread::StepResult FileProcessThread::normalizeByDistanceFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<ScansStdParam>();
    MarkList marks;
    readMarks(&f.in, marks.marks);
    qint64 progress = 0;
    StepResult result = resampleInterval(f, step, 0, f.traces, p ? p->count : 0, 0, progress);
    if (result == StepResult::Done) {
        const qint64 m = (f.out.size() - RadarHeader::Size) / (2 * qint64(f.scanLen));
        if (f.traces > 0 && m > 0)
            writeMarks(&f.out, marks.marks, 0, int(f.traces - 1), int(m - 1));
    }
    return endStep(step, f, result);
}

FileProcessThread::StepResult FileProcessThread::segmentNormalizeFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<SegStdParam>();
    StepResult result = StepResult::Done;
    qint64 P = 0, progress = 0, next = 0;
    if (p) {
        for (const SegStdItem &it : p->items) {
            const qint64 G = segmentTraces(p->scansPerMeter, it.length);
            const qint64 begin = it.beginScan, end = qMin<qint64>(it.endScan, f.traces - 1);
            if (G == 0 || begin < 0 || end <= begin)
                continue;
            result = resampleInterval(f, step, begin, end - begin, G, P, progress);
            if (result != StepResult::Done)
                break;
            if (!writeMarkAt(&f.out, f.scanLen, P)) {
                emit showProcessAlarm(tr("创建数据文件") + finalOutputPath(f.out.fileName()) + tr("失败！- 001"));
                result = StepResult::Failed;
                break;
            }
            P += G;
            next = end;
        }
    }
    if (result == StepResult::Done && f.traces > 0) {
        QVector<qint16> last(f.scanLen);
        if (!seekInput(f, next) || !readInput(f, last.data(), 1))
            result = StepResult::Failed;
        else {
            if (f.scanLen > 1)
                last[1] = qint16(TraceWord::MarkBit);
            if (!seekOutput(f, P) || !writeOutput(f, last.constData(), 1))
                result = StepResult::Failed;
        }
    }
    return endStep(step, f, result);
}
