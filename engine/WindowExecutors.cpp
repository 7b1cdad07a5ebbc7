// Executors of operations that combine neighbouring traces: sliding
// background removal, running average, stacking and migration. They read
// overlapping blocks so that every trace written had its neighbours present.
#include "BlockRoutines.h"
#include "BlockStream.h"
#include "ExecutorSupport.h"
#include "OutputGeometry.h"
#include "core/dsp/Background.h"
#include "core/dsp/BufferPool.h"
#include "core/dsp/Migration.h"
#include "core/dsp/ParallelFor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <vector>

namespace {
constexpr qint64 BlockTraces = 1000;

// Where an overlapping block is read: from `start`, `count` traces; the
// traces from `skip` on are written at output trace start + skip.
struct Window {
    qint64 start = 0;
    qint64 count = 0;
    qint64 skip = 0;
};

// Block k covers the output traces [step x k, step x (k + 1)) and is read
// with `context` traces before them. The last block is moved back towards the
// start of the file when it would hold fewer than `minTraces` traces, so the
// routine sees as many traces as it needs there too.
Window windowOf(qint64 k, qint64 step, qint64 context, qint64 blockTraces, qint64 traces, qint64 minTraces)
{
    Window w;
    const qint64 out = step * k;
    w.start = k == 0 ? 0 : out - context;
    w.count = qMin(blockTraces, traces - w.start);
    if (k > 0 && w.count < minTraces) {
        w.start = qMax<qint64>(0, qMin(w.start, traces - blockTraces));
        w.count = qMin(blockTraces, traces - w.start);
    }
    w.skip = out - w.start;
    return w;
}

// The end (within block k) of the traces block k keeps in the output: the
// next block writes again from its own first output trace on.
int keptEnd(const std::vector<Window> &windows, size_t k)
{
    const Window &w = windows[k];
    return k + 1 < windows.size() ? int(qMin(w.count, windows[k + 1].start + windows[k + 1].skip - w.start))
                                  : int(w.count);
}
} // namespace

FileProcessThread::StepResult FileProcessThread::removeBackgroundFile(QProcessParam *step)
{
    return windowFile(step, true);
}

FileProcessThread::StepResult FileProcessThread::runningAverageFile(QProcessParam *step)
{
    return windowFile(step, false);
}

FileProcessThread::StepResult FileProcessThread::windowFile(QProcessParam *step, bool background)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    qint32 window = 0;
    if (background) {
        if (const auto *p = step->paramAs<SubBkWindowParam>())
            window = p->window;
        if (window <= 0)
            window = 200; // the routine's own default; the overlap must match it
    } else if (const auto *p = step->paramAs<MoveAveParam>()) {
        window = p->window;
    }
    const qint64 W = qMax(0, window / 2 * 2), c = W / 2;
    const qint64 blockTraces = qMin(f.traces, 2 * c + BlockTraces);
    const int scanLen = f.scanLen;
    std::vector<Window> windows;
    for (qint64 k = 0; f.traces > 0; ++k) {
        windows.push_back(windowOf(k, BlockTraces, c, blockTraces, f.traces, background ? W : 0));
        if (BlockTraces * (k + 1) >= f.traces)
            break;
    }

    // The pool computes each block's kept output traces in ranges straight
    // from the 16-bit traces: each range reads the traces its windows reach
    // itself (by position, so reading is spread over the threads), sums the
    // window of its first trace and slides it. The writer writes the traces
    // that the next block does not write again.
    const int stripTraces = int(qBound<qint64>(128, 2 * c, 1024));
    struct Plan {
        int keep = 0, keepEnd = 0;
    };
    std::vector<Plan> plans(windows.size());
    std::vector<int> pieces(windows.size(), 0);
    for (size_t k = 0; k < windows.size(); ++k) {
        Plan &pl = plans[k];
        pl.keep = int(windows[k].skip);
        pl.keepEnd = keptEnd(windows, k);
        pieces[k] = (qMax(0, pl.keepEnd - pl.keep) + stripTraces - 1) / stripTraces;
    }
    // Per slot: the block's kept traces, and whether a piece's read fell short.
    std::vector<dsp::PooledArray<qint16>> ring(size_t(qMin<qint64>(5, qint64(windows.size()))));
    std::vector<std::atomic<bool>> readShort(ring.size());
    bool failedRead = false;
    ScratchPool<dsp::PooledArray<qint16>> inputs;
    const int fd = f.in.handle();

    BlockStream::Stages stages;
    stages.read = [&](qint64 k, int s) {
        const Plan &pl = plans[size_t(k)];
        ring[size_t(s)].reserve(size_t(qint64(pl.keepEnd - pl.keep) * scanLen));
        readShort[size_t(s)] = false;
        return fd >= 0;
    };
    stages.piece = [&](qint64 k, int s, int i) {
        const Window &w = windows[size_t(k)];
        const Plan &pl = plans[size_t(k)];
        if (readShort[size_t(s)].load())
            return;
        const int n = int(w.count), t0 = pl.keep + i * stripTraces, t1 = qMin(pl.keepEnd, t0 + stripTraces);
        int lo = 0, hi = 0;
        if (background)
            dsp::backgroundTracesNeeded(n, int(W), t0, t1, lo, hi);
        else
            dsp::runningAverageTracesNeeded(n, int(W), t0, t1, lo, hi);
        std::unique_ptr<dsp::PooledArray<qint16>> in = inputs.take();
        in->reserve(size_t(qint64(hi - lo) * scanLen));
        if (traceio::readTracesAt(fd, in->data(), scanLen, w.start + lo, hi - lo) != hi - lo) {
            readShort[size_t(s)] = true;
        } else {
            qint16 *out = ring[size_t(s)].data() + qint64(t0 - pl.keep) * scanLen;
            if (background)
                dsp::removeBackgroundTraces(out, in->data(), lo, n, scanLen, f.rows.first, f.rows.end, int(W), t0, t1);
            else
                dsp::runningAverageTraces(out, in->data(), lo, n, scanLen, f.rows.first, f.rows.end, int(W), t0, t1);
        }
        inputs.give(std::move(in));
    };
    stages.write = [&](qint64 k, int s) {
        if (readShort[size_t(s)].load()) {
            failedRead = true; // reported as the failed read it is
            return false;
        }
        const Window &w = windows[size_t(k)];
        const Plan &pl = plans[size_t(k)];
        return traceio::seekTrace(f.out, f.outScanLen, w.start + pl.keep)
               && traceio::writeTraces(f.out, ring[size_t(s)].data(), f.outScanLen, pl.keepEnd - pl.keep);
    };
    stages.written = [&](qint64 k) {
        const qint64 next = BlockTraces * (k + 1);
        if (next < f.traces)
            stepProgress(step, next);
    };
    BlockStream stream(pieces, int(ring.size()));
    // The flag is read once the stream has run.
    const int end = int(stream.run(stages, m_stop, 0));
    return endStreamedStep(step, f, end, failedRead);
}

FileProcessThread::StepResult FileProcessThread::stackingAverageFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<MoveAveParam>();
    const int window = p ? p->window : 0;
    const int scanLen = f.scanLen;
    const qint64 blocks = f.traces > 0 ? (f.traces + BlockTraces - 1) / BlockTraces : 0;
    const auto countOf = [&](qint64 k) { return qMin(BlockTraces, f.traces - k * BlockTraces); };
    // Each trace's stack carries on from the trace before, sample by sample:
    // the pool takes blocks in ranges of samples, and a range of a block
    // waits for the same range of the block before. Ranges are handed out in
    // file order, so the wait is rare and short.
    const int rangeCount = dsp::stackPieceCount(scanLen, f.rows.first, f.rows.end, window);
    std::vector<int> pieces(size_t(blocks), rangeCount);
    std::vector<qint32> counters(size_t(blocks) + 1, m_stackCount);
    for (qint64 k = 0; k < blocks; ++k)
        counters[size_t(k) + 1] = dsp::stackCounterAfter(counters[size_t(k)], window, countOf(k));
    std::vector<std::atomic<qint64>> rangeDone(size_t(qMax(1, rangeCount))); // blocks done per range
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    std::vector<dsp::PooledArray<qint16>> ring(size_t(qMin<qint64>(6, blocks)));
    const int fd = f.in.handle();
    BlockStream stream(pieces, int(ring.size()));

    BlockStream::Stages stages;
    stages.read = [&](qint64 k, int s) {
        const qint64 n = countOf(k);
        ring[size_t(s)].reserve(size_t(n * scanLen));
        return fd >= 0 && traceio::readTracesAt(fd, ring[size_t(s)].data(), scanLen, k * BlockTraces, n) == n;
    };
    stages.wholeBlockReads = true;
    stages.piece = [&](qint64 k, int s, int i) {
        std::atomic<qint64> &done = rangeDone[size_t(i)];
        if (done.load(std::memory_order_acquire) < k) {
            // A block beyond the limit is never done: stop waiting then.
            std::unique_lock<std::mutex> lock(doneMutex);
            while (done.load(std::memory_order_acquire) < k && k < stream.limit())
                doneChanged.wait_for(lock, std::chrono::milliseconds(2));
            if (k >= stream.limit())
                return;
        }
        dsp::stackPiece(ring[size_t(s)].data(), int(countOf(k)), scanLen, f.rows.first, f.rows.end,
                        m_stackState.data(), window, counters[size_t(k)], i);
        {
            std::lock_guard<std::mutex> lock(doneMutex);
            done.store(k + 1, std::memory_order_release);
        }
        doneChanged.notify_all();
    };
    stages.write = [&](qint64 k, int s) { return traceio::writeTraces(f.out, ring[size_t(s)].data(), f.outScanLen, countOf(k)); };
    stages.written = [&](qint64 k) { stepProgress(step, qMin(f.traces, (k + 1) * BlockTraces)); };
    // A block's stacking is light work (well under a millisecond for all its
    // samples): two threads keep ahead of the writer, and more only add
    // hand-offs and wake-ups between threads.
    const BlockStream::End end = stream.run(stages, m_stop, qMin(2, dsp::defaultThreadCount()));
    m_stackCount = counters[size_t(qMin(stream.limit(), blocks))];
    return endStreamedStep(step, f, int(end));
}

FileProcessThread::StepResult FileProcessThread::migrateFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<MigrationParam>();
    const qint64 c = p ? p->width : 0;
    const int scanLen = f.scanLen;
    // A width the routine cannot use would leave the output unmigrated.
    if (!p || c < 1 || c >= qMin<qint64>(f.traces, INT_MAX / 7) || p->zeroSample < 0 || p->zeroSample >= scanLen) {
        emit showProcessAlarm(outputFailure(f.out));
        return endStep(step, f, StepResult::Failed);
    }
    const int d = p->zeroSample;
    const qint64 blockTraces = qMin(f.traces, 7 * c);
    // Block k covers output traces [5ck, 5c(k + 1)); once written it reports
    // 5c(k + 1) unless that passes the end. The last block is the first that
    // reaches the end.
    std::vector<Window> windows;
    for (qint64 k = 0;; ++k) {
        windows.push_back(windowOf(k, 5 * c, c, blockTraces, f.traces, c + 1));
        if (5 * c * (k + 1) >= f.traces)
            break;
    }
    const qint64 blockCount = qint64(windows.size());

    // The hyperbola table is built once for the step. The blocks stream
    // (BlockStream): the pool migrates pieces of them, each piece converting
    // the input traces it needs itself, and the writer measures the scale and
    // writes each block in order. Every block is thus migrated, scaled and
    // written as on its own; of the traces a later block writes again only
    // those the scale needs are computed.
    const dsp::KirchhoffMigrator migrator(scanLen, int(p->timeWnd), d, d + 1, scanLen, int(c), p->velocity,
                                          p->scanInter / 100.0);
    constexpr int Chunk = dsp::KirchhoffMigrator::Chunk;
    const int threads = dsp::defaultThreadCount();
    // Blocks in flight: enough for three pieces per thread beyond the two
    // blocks being read and written, so that a reader or writer woken late
    // leaves no thread without work.
    const int slotCount = int(qBound<qint64>(
        3, 2 + (qint64(threads) * 3 * Chunk + blockTraces - 1) / qMax<qint64>(1, blockTraces), 16));
    struct Slot {
        dsp::PooledArray<qint16> raw, outRaw; // the traces read, the traces to write
        dsp::RowBlock in, out;       // in: the whole block, only where the writer needs it
    };
    std::vector<Slot> ring(size_t(qMin<qint64>(slotCount, blockCount)));
    // Per block: the traces that stay in the output, [keep, keepEnd) (the
    // next block writes from there on), and the traces the pieces compute
    // (the whole of block 0, whose values fix the scale; the kept ones
    // elsewhere).
    struct Plan {
        int count = 0, keep = 0, keepEnd = 0;
        int computeBegin = 0, computeEnd = 0;
        std::vector<char> converted; // per piece: its kept traces already in 16 bits
    };
    std::vector<Plan> plans(static_cast<size_t>(blockCount));
    std::vector<int> pieceCounts(static_cast<size_t>(blockCount), 0);
    for (qint64 k = 0; k < blockCount; ++k) {
        const Window &w = windows[size_t(k)];
        Plan &pl = plans[size_t(k)];
        pl.count = int(w.count);
        pl.keep = int(w.skip);
        pl.keepEnd = keptEnd(windows, size_t(k));
        pl.computeBegin = k == 0 ? 0 : pl.keep;
        pl.computeEnd = k == 0 ? pl.count : pl.keepEnd;
        if (migrator.accepts(pl.count)) // else written as read, scaled
            pieceCounts[size_t(k)] = (pl.computeEnd - pl.computeBegin + Chunk - 1) / Chunk;
        pl.converted.assign(size_t(pieceCounts[size_t(k)]), 0);
    }
    const int h = int(c / 2);
    // A piece's input traces and its output.
    ScratchPool<RowPair> scratch;

    // Measured by the writer, block after block. Once both sides are set it
    // no longer changes: the pieces then scale and convert their own traces.
    dsp::MigrationScale scale;
    std::atomic<bool> settled{false};
    // Output traces [xb, xe) of a block into 16 bits, from rows whose column
    // 0 is trace `origin` of the block.
    const auto convert = [&](Slot &slot, dsp::RowBlock &from, int origin, int xb, int xe) {
        if (xb >= xe)
            return;
        std::copy(slot.raw.data() + qint64(xb) * scanLen, slot.raw.data() + qint64(xe) * scanLen,
                  slot.outRaw.data() + qint64(xb) * scanLen);
        scale.applyColumns(from.rows(), f.rows.first, f.rows.end, xb - origin, xe - origin, d);
        from.toSamples(slot.outRaw.data() + qint64(origin) * scanLen, f.rows.first, scanLen - f.rows.end,
                       xb - origin, xe - origin);
    };

    BlockStream::Stages stages;
    stages.read = [&](qint64 k, int s) {
        Slot &slot = ring[size_t(s)];
        const Window &w = windows[size_t(k)];
        slot.raw.reserve(size_t(w.count * scanLen));
        slot.outRaw.reserve(size_t(w.count * scanLen));
        if (!traceio::seekTrace(f.in, scanLen, w.start)
            || traceio::readTraces(f.in, slot.raw.data(), scanLen, w.count) != w.count)
            return false;
        // A migrated block's output rows are all computed or cleared; one the
        // routine does not accept is the input, scaled.
        if (pieceCounts[size_t(k)] > 0)
            slot.out.reshape(scanLen, int(w.count));
        else
            slot.in.fromSamples(slot.raw.data(), int(w.count), scanLen, f.rows.first, scanLen - f.rows.end,
                                &slot.out, 1);
        return true;
    };
    stages.wholeBlockReads = true;
    stages.piece = [&](qint64 k, int s, int i) {
        Slot &slot = ring[size_t(s)];
        Plan &pl = plans[size_t(k)];
        const int xb = pl.computeBegin + i * Chunk, xe = qMin(pl.computeEnd, xb + Chunk);
        // The input traces within reach of the piece's hyperbolas, converted
        // here: columns [cb, ce) of the block, bounded by the block's ends
        // exactly where the block is.
        const int cb = qMax(0, xb - h), ce = qMin(pl.count, xe + h);
        std::unique_ptr<RowPair> rows = scratch.take();
        rows->in.fromSamples(slot.raw.data() + qint64(cb) * scanLen, ce - cb, scanLen, f.rows.first,
                             scanLen - f.rows.end, nullptr, 1);
        // Migrated into rows of the piece's own (column 0 = trace cb), so
        // that threads never write the same cache lines.
        rows->out.reshape(scanLen, xe - cb);
        migrator.migrate(rows->out.rows(), rows->in.rows(), ce - cb, xb - cb, xe - cb);
        if (settled.load(std::memory_order_acquire)) {
            convert(slot, rows->out, cb, qMax(pl.keep, xb), qMin(pl.keepEnd, xe));
            pl.converted[size_t(i)] = 1;
        } else {
            // Kept for the scale, measured when the block is written.
            for (int j = d; j < scanLen; ++j)
                std::copy(rows->out.row(j) + (xb - cb), rows->out.row(j) + (xe - cb), slot.out.row(j) + xb);
        }
        scratch.give(std::move(rows));
    };
    stages.write = [&](qint64 k, int s) {
        Slot &slot = ring[size_t(s)];
        const Plan &pl = plans[size_t(k)];
        const int pieces = pieceCounts[size_t(k)];
        if (!settled.load(std::memory_order_acquire)) {
            // The scale is still open: it takes every trace of the block.
            if (pieces > 0 && (pl.computeBegin > 0 || pl.computeEnd < pl.count)) {
                slot.in.fromSamples(slot.raw.data(), pl.count, scanLen, f.rows.first, scanLen - f.rows.end,
                                    nullptr, 1);
                migrator.migrate(slot.out.rows(), slot.in.rows(), pl.count, 0, pl.computeBegin);
                migrator.migrate(slot.out.rows(), slot.in.rows(), pl.count, pl.computeEnd, pl.count);
            }
            scale.measure(slot.out.rows(), qMax(f.rows.first, d), f.rows.end, pl.count);
            if (scale.settled())
                settled.store(true, std::memory_order_release);
        }
        // The kept traces the pieces did not convert themselves.
        if (pieces == 0)
            convert(slot, slot.out, 0, pl.keep, pl.keepEnd);
        for (int i = 0; i < pieces; ++i)
            if (!pl.converted[size_t(i)]) {
                const int xb = pl.computeBegin + i * Chunk;
                convert(slot, slot.out, 0, qMax(pl.keep, xb), qMin(pl.keepEnd, qMin(pl.computeEnd, xb + Chunk)));
            }
        return traceio::seekTrace(f.out, f.outScanLen, windows[size_t(k)].start + pl.keep)
               && traceio::writeTraces(f.out, slot.outRaw.data() + qint64(pl.keep) * scanLen, f.outScanLen,
                                       pl.keepEnd - pl.keep);
    };
    stages.written = [&](qint64 k) {
        const qint64 progress = 5 * c * (k + 1);
        if (progress <= f.traces)
            stepProgress(step, progress);
    };
    BlockStream stream(pieceCounts, int(ring.size()));
    const BlockStream::End end = stream.run(stages, m_stop, threads);
    return endStreamedStep(step, f, int(end));
}
