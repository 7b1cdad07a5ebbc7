// Executors of operations that combine neighbouring traces: sliding
// background removal, running average, stacking and migration. They read
// overlapping blocks so that every trace written had its neighbours present.
#include "BlockRoutines.h"
#include "ExecutorSupport.h"
#include "core/dsp/Background.h"
#include "core/dsp/Migration.h"
#include "core/dsp/ParallelFor.h"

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
    QVector<qint16> raw(int(blockTraces * scanLen));
    dsp::RowBlock in, out;
    StepResult result = StepResult::Done;
    for (qint64 k = 0; f.traces > 0; ++k) {
        if (m_stop.load()) {
            result = StepResult::Stopped;
            break;
        }
        const Window w = windowOf(k, BlockTraces, c, blockTraces, f.traces, background ? W : 0);
        if (!seekInput(f, w.start) || !readInput(f, raw.data(), w.count)) {
            result = StepResult::Failed;
            break;
        }
        in.fromSamples(raw.constData(), int(w.count), scanLen, f.rows.first, scanLen - f.rows.end, &out);
        if (background)
            dsp::removeBackground(out.rows(), in.rows(), scanLen, int(w.count), int(W));
        else
            dsp::applyRunningAverage(out.rows(), in.rows(), scanLen, int(w.count), int(W));
        out.toSamples(raw.data(), f.rows.first, scanLen - f.rows.end);
        if (!seekOutput(f, w.start + w.skip)
            || !writeOutput(f, raw.constData() + w.skip * scanLen, w.count - w.skip)) {
            result = StepResult::Failed;
            break;
        }
        const qint64 next = BlockTraces * (k + 1);
        if (next >= f.traces)
            break;
        stepProgress(step, next);
    }
    return endStep(step, f, result);
}

FileProcessThread::StepResult FileProcessThread::stackingAverageFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const auto *p = step->paramAs<MoveAveParam>();
    const int window = p ? p->window : 0;
    const int scanLen = f.scanLen;
    QVector<qint16> scratch(RadarHeader::MaxScanLen);
    return transformBlocks(step, f, [&](qint16 *raw, qint64 n, qint64) {
        for (qint64 k = 0; k < n; ++k) {
            qint16 *t = raw + k * scanLen;
            scratch.fill(0);
            dsp::applyRunningAverageScan(t, scanLen, m_stackState.data(), window, m_stackCount, scratch.data());
            std::copy(scratch.constData() + f.rows.first, scratch.constData() + f.rows.end, t + f.rows.first);
        }
        return raw;
    });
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
        emit showProcessAlarm(tr("创建数据文件") + f.out.fileName() + tr("失败！- 001"));
        return endStep(step, f, StepResult::Failed);
    }
    const int d = p->zeroSample;
    const qint64 blockTraces = qMin(f.traces, 7 * c);
    // The hyperbola table is built once for the step. Several consecutive
    // blocks are read and migrated together so that every core has work;
    // each block is still migrated, scaled and written exactly as on its own.
    const dsp::KirchhoffMigrator migrator(scanLen, int(p->timeWnd), d, d + 1, scanLen, int(c), p->velocity,
                                          p->scanInter / 100.0);
    const int threads = dsp::defaultThreadCount();
    const int group = int(qBound<qint64>(1, (threads * 8 * dsp::KirchhoffMigrator::Chunk + blockTraces - 1)
                                                / qMax<qint64>(1, blockTraces), 16));
    struct Block {
        Window w;
        QVector<qint16> raw;
        dsp::RowBlock in, out;
    };
    std::vector<Block> blocks(size_t(qMin<qint64>(group, (f.traces + 5 * c - 1) / (5 * c) + 1)));
    dsp::MigrationScale scale;
    StepResult result = StepResult::Done;
    bool finished = false;
    for (qint64 k = 0; !finished && result == StepResult::Done;) {
        // Read up to a group of blocks.
        int n = 0;
        for (; n < int(blocks.size()); ++n) {
            if (m_stop.load()) {
                result = StepResult::Stopped;
                break;
            }
            Block &b = blocks[size_t(n)];
            b.w = windowOf(k + n, 5 * c, c, blockTraces, f.traces, c + 1);
            b.raw.resize(int(b.w.count * scanLen));
            if (!seekInput(f, b.w.start) || !readInput(f, b.raw.data(), b.w.count)) {
                result = StepResult::Failed;
                break;
            }
            b.in.fromSamples(b.raw.constData(), int(b.w.count), scanLen, f.rows.first, scanLen - f.rows.end, &b.out);
            if (5 * c * (k + n + 1) >= f.traces) { // no block follows
                ++n;
                break;
            }
        }
        if (result != StepResult::Done)
            break;
        // Migrate the ranges of all of them on the pool.
        std::vector<std::pair<int, int>> starts; // (block, first trace) of each piece
        for (int b = 0; b < n; ++b)
            if (migrator.accepts(int(blocks[size_t(b)].w.count)))
                for (int x = 0; x < blocks[size_t(b)].w.count; x += dsp::KirchhoffMigrator::Chunk)
                    starts.emplace_back(b, x);
        dsp::parallelRanges(int(starts.size()), 1, threads, [&](int i0, int i1) {
            for (int i = i0; i < i1; ++i) {
                Block &b = blocks[size_t(starts[size_t(i)].first)];
                const int count = int(b.w.count), x = starts[size_t(i)].second;
                migrator.migrate(b.out.rows(), b.in.rows(), count, x,
                                 qMin(count, x + dsp::KirchhoffMigrator::Chunk));
            }
        });
        // Scale and write them in order.
        for (int i = 0; i < n; ++i, ++k) {
            Block &b = blocks[size_t(i)];
            const Window &w = b.w;
            scale.measure(b.out.rows(), qMax(f.rows.first, d), f.rows.end, int(w.count));
            scale.apply(b.out.rows(), f.rows.first, f.rows.end, int(w.count), d);
            b.out.toSamples(b.raw.data(), f.rows.first, scanLen - f.rows.end);
            if (!seekOutput(f, w.start + w.skip)
                || !writeOutput(f, b.raw.constData() + w.skip * scanLen, w.count - w.skip)) {
                result = StepResult::Failed;
                break;
            }
            const qint64 next = 5 * c * (k + 1);
            if (f.traces < next) {
                finished = true;
                break;
            }
            stepProgress(step, qMin(next, f.traces));
            if (next >= f.traces) {
                finished = true;
                break;
            }
        }
    }
    return endStep(step, f, result);
}
