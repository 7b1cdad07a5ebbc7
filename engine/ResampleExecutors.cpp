// Executors that resample a profile: samples per trace, trace count,
// distance normalisation and segmented normalisation.
#include "ExecutorSupport.h"
#include "MarkIO.h"
#include "OutputGeometry.h"
#include "core/Mark.h"
#include "core/StepCheck.h"
#include "BlockStream.h"
#include "core/dsp/BufferPool.h"
#include "core/dsp/ParallelFor.h"
#include "core/dsp/Resample.h"
#include "core/dsp/RowBlock.h"

#include <atomic>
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
        emit showProcessAlarm(outputFailure(f.out));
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

// Each span is taken in blocks of S traces; block b yields
// floor(G x end_b / L) - floor(G x begin_b / L) traces, so the remainder is
// spread over the blocks and exactly G traces are written. The blocks of all
// spans stream (BlockStream): the pool makes each block's output traces in
// pieces, each reading the input traces it needs itself (by position, so
// reading is spread over the threads), while the writer writes the blocks
// in order.
FileProcessThread::StepResult FileProcessThread::resampleSpans(StepFiles &f, QProcessParam *step,
                                                               const std::vector<ResampleSpan> &spans,
                                                               QVector<qint64> *marked)
{
    struct Block {
        qint64 inStart = 0, n = 0, outStart = 0, count = 0;
    };
    std::vector<Block> blocks;
    qint64 largestOut = 1;
    for (const ResampleSpan &sp : spans) {
        if (sp.L < 1 || sp.G < 1)
            continue;
        const qint64 S = qMin(sp.L, sp.L >= sp.G ? (sp.L / sp.G) * 500 : BlockTraces);
        for (qint64 begin = 0; begin < sp.L; begin += S) {
            Block b;
            b.n = qMin(S, sp.L - begin);
            b.inStart = sp.from + begin;
            b.outStart = sp.outPos + sp.G * begin / sp.L;
            b.count = sp.G * (begin + b.n) / sp.L - sp.G * begin / sp.L;
            largestOut = qMax(largestOut, b.count);
            blocks.push_back(b);
        }
    }
    // No span with traces on either side (an input without traces):
    // nothing to stream, and the output is not left looking processed.
    if (blocks.empty()) {
        emit showProcessAlarm(tr("数据文件%1没有可处理的数据道，未处理！- 096").arg(f.in.fileName()));
        return StepResult::Failed;
    }
    const int scanLen = f.scanLen;
    // Pieces of output traces, made straight from the 16-bit input traces:
    // samples [2, scanLen) are computed; words 0 and 1 are set by the writer.
    // Piece i of a block owns the input traces from the first it reads up to
    // the first the next piece reads (the last piece to the block's end):
    // with `marked` it reads them all and notes their marks.
    constexpr int TracePiece = 64;
    std::vector<int> pieces(blocks.size());
    for (size_t k = 0; k < blocks.size(); ++k)
        pieces[k] = int(qMax<qint64>(0, (blocks[k].count + TracePiece - 1) / TracePiece));
    const auto inputOf = [&](const Block &b, int i, int &lo, int &hi, int &own, int &ownEnd) {
        const int t0 = i * TracePiece, t1 = int(qMin<qint64>(b.count, t0 + TracePiece));
        dsp::resampleTracesNeeded(int(b.n), int(b.count), t0, t1, lo, hi);
        own = i == 0 ? 0 : lo;
        ownEnd = int(b.n);
        if (t1 < b.count) {
            int nextLo = 0, nextHi = 0;
            dsp::resampleTracesNeeded(int(b.n), int(b.count), t1, t1 + 1, nextLo, nextHi);
            ownEnd = nextLo;
        }
    };
    // Blocks in flight: up to 6, within about 12 MB of output traces.
    const qint64 slotBytes = 2LL * scanLen * largestOut;
    const int slotCount = int(qBound<qint64>(2, (12LL << 20) / qMax<qint64>(1, slotBytes), 6));
    struct Slot {
        dsp::PooledArray<qint16> outRaw;
        std::vector<std::vector<qint64>> marks; // per piece, with `marked`
        std::atomic<bool> readShort{false};
    };
    std::vector<Slot> ring(size_t(qMin<qint64>(slotCount, qint64(blocks.size()))));
    ScratchPool<dsp::PooledArray<qint16>> inputs;
    const int fd = f.in.handle();
    bool failedRead = false;
    qint64 progress = 0;

    BlockStream::Stages stages;
    stages.read = [&](qint64 k, int s) {
        const Block &b = blocks[size_t(k)];
        Slot &slot = ring[size_t(s)];
        slot.outRaw.reserve(size_t(qMax<qint64>(1, b.count) * scanLen));
        slot.readShort = false;
        if (marked) {
            slot.marks.resize(size_t(pieces[size_t(k)]));
            for (std::vector<qint64> &m : slot.marks)
                m.clear();
        }
        return fd >= 0;
    };
    stages.piece = [&](qint64 k, int s, int i) {
        const Block &b = blocks[size_t(k)];
        Slot &slot = ring[size_t(s)];
        if (slot.readShort.load())
            return;
        int lo = 0, hi = 0, own = 0, ownEnd = 0;
        inputOf(b, i, lo, hi, own, ownEnd);
        const int from = marked ? qMin(lo, own) : lo, to = marked ? qMax(hi, ownEnd) : hi;
        std::unique_ptr<dsp::PooledArray<qint16>> in = inputs.take();
        in->reserve(size_t(qMax(1, to - from)) * size_t(scanLen));
        if (traceio::readTracesAt(fd, in->data(), scanLen, b.inStart + from, to - from) != to - from) {
            slot.readShort = true;
        } else {
            const int t0 = i * TracePiece, t1 = int(qMin<qint64>(b.count, t0 + TracePiece));
            dsp::resampleTracesHorizontal(slot.outRaw.data() + qint64(t0) * scanLen, in->data(), from, scanLen, 2,
                                          int(b.n), int(b.count), t0, t1);
            if (marked)
                for (int t = own; scanLen > 1 && t < ownEnd; ++t)
                    if (Mark::isMarked(in->data() + qint64(t - from) * scanLen))
                        slot.marks[size_t(i)].push_back(b.inStart + t);
        }
        inputs.give(std::move(in));
    };
    stages.write = [&](qint64 k, int s) {
        const Block &b = blocks[size_t(k)];
        Slot &slot = ring[size_t(s)];
        if (slot.readShort.load()) {
            failedRead = true; // reported as the failed read it is
            return false;
        }
        if (marked)
            for (const std::vector<qint64> &m : slot.marks)
                for (qint64 t : m)
                    marked->append(t);
        if (b.count <= 0)
            return true;
        qint16 *out = slot.outRaw.data();
        for (qint64 t = 0; t < b.count; ++t) {
            qint16 *trace = out + t * scanLen;
            if (scanLen > 0)
                trace[0] = TraceWord::Rebuilt;
            if (scanLen > 1)
                trace[1] = 0;
        }
        return traceio::seekTrace(f.out, f.outScanLen, b.outStart)
               && traceio::writeTraces(f.out, out, f.outScanLen, b.count);
    };
    stages.written = [&](qint64 k) {
        progress += blocks[size_t(k)].count;
        stepProgress(step, progress);
    };
    BlockStream stream(pieces, int(ring.size()));
    // The flag is read once the stream has run.
    const int end = int(stream.run(stages, m_stop, 0));
    return streamOutcome(f, end, failedRead);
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
    std::vector<ResampleSpan> spans;
    for (int i = 0; i + 1 < K; ++i) {
        const qint64 m0 = marks.marks.at(i)->scan(), m1 = marks.marks.at(i + 1)->scan();
        spans.push_back({m0, m1 - m0, count, i * count});
    }
    StepResult result = resampleSpans(f, step, spans);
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
                emit showProcessAlarm(outputFailure(f.out));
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
    // The marks are taken from the traces as they stream by (read first when
    // nothing streams); they are moved once the traces are written.
    MarkList marks;
    const qint64 count = p ? qint64(p->count) : 0;
    if (f.traces < 1 || count < 1)
        readMarks(&f.in, marks.marks);
    QVector<qint64> marked;
    StepResult result = resampleSpans(f, step, {{0, f.traces, count, 0}}, &marked);
    for (qint64 t : marked)
        marks.marks.append(new Mark(int(t), 0));
    if (result == StepResult::Done) {
        const qint64 m = (f.out.size() - RadarHeader::Size) / (2 * qint64(f.scanLen));
        if (f.traces > 0 && m > 0)
            writeMarks(&f.out, marks.marks, 0, int(f.traces - 1), int(m - 1));
    }
    return endStep(step, f, result);
}

FileProcessThread::StepResult FileProcessThread::segmentNormalizeFile(QProcessParam *step)
{
    // Segments that spread no trace (from a history or flow file) leave
    // nothing to run.
    if (!stepcheck::isRunnable(*step)) {
        emit showProcessAlarm(shapeRefusal(*step));
        return StepResult::Failed;
    }
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<SegStdParam>();
    // The spans one after the other, then a mark at the start of each.
    std::vector<ResampleSpan> spans;
    qint64 P = 0, next = 0;
    if (p) {
        for (const SegStdItem &it : p->items) {
            const qint64 G = segmentTraces(p->scansPerMeter, it.length);
            const qint64 begin = it.beginScan, end = qMin<qint64>(it.endScan, f.traces - 1);
            if (G == 0 || begin < 0 || end <= begin)
                continue;
            spans.push_back({begin, end - begin, G, P});
            P += G;
            next = end;
        }
    }
    StepResult result = resampleSpans(f, step, spans);
    for (size_t i = 0; i < spans.size() && result == StepResult::Done; ++i)
        if (!writeMarkAt(&f.out, f.scanLen, spans[i].outPos)) {
            emit showProcessAlarm(outputFailure(f.out));
            result = StepResult::Failed;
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
