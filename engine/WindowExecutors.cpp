// Executors of operations that combine neighbouring traces: sliding
// background removal, running average, stacking and migration. They read
// overlapping blocks so that every trace written had its neighbours present.
#include "BlockRoutines.h"
#include "ExecutorSupport.h"
#include "SerialWorker.h"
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

    // The hyperbola table is built once for the step. Groups of consecutive
    // blocks are migrated together so that every core has work, while the
    // next group is read and the previous one written on threads of their
    // own; each block is still migrated, scaled and written as on its own.
    const dsp::KirchhoffMigrator migrator(scanLen, int(p->timeWnd), d, d + 1, scanLen, int(c), p->velocity,
                                          p->scanInter / 100.0);
    const int threads = dsp::defaultThreadCount();
    const int group = int(qBound<qint64>(1, (threads * 8 * dsp::KirchhoffMigrator::Chunk + blockTraces - 1)
                                                / qMax<qint64>(1, blockTraces),
                                         qMin<qint64>(16, blockCount)));
    struct Block {
        QVector<qint16> raw;
        dsp::RowBlock in, out;
        int readTicket = -1;
    };
    std::vector<Block> sets[2] = {std::vector<Block>(size_t(group)), std::vector<Block>(size_t(group))};
    QVector<int> writeTickets(int(blockCount), -1);
    dsp::MigrationScale scale;
    StepResult result = StepResult::Done;
    {
        SerialWorker reader, writer;
        const auto postReads = [&](qint64 g) {
            std::vector<Block> &set = sets[g % 2];
            for (qint64 k = g * group; k < qMin(blockCount, (g + 1) * group); ++k) {
                Block &b = set[size_t(k - g * group)];
                const Window w = windows[size_t(k)];
                b.raw.resize(int(w.count * scanLen));
                b.readTicket = reader.post([&f, &b, w, scanLen] {
                    return traceio::seekTrace(f.in, scanLen, w.start)
                           && traceio::readTraces(f.in, b.raw.data(), scanLen, w.count) == w.count;
                });
            }
        };
        qint64 confirmed = 0;
        const auto progressOf = [&](qint64 n) { return 5 * c * n <= f.traces ? 5 * c * n : qint64(-1); };
        const auto confirm = [&](qint64 upto, bool wait) {
            return confirmWrites(writer, writeTickets, confirmed, upto, wait, step, f, progressOf);
        };

        postReads(0);
        for (qint64 g = 0; g * group < blockCount && result == StepResult::Done; ++g) {
            std::vector<Block> &set = sets[g % 2];
            const qint64 first = g * group, n = qMin<qint64>(group, blockCount - first);
            for (qint64 i = 0; i < n; ++i) {
                if (m_stop.load()) {
                    result = confirm(first + i, true) ? StepResult::Stopped : StepResult::Failed;
                    break;
                }
                Block &b = set[size_t(i)];
                if (!reader.wait(b.readTicket)) {
                    if (confirm(first + i, true))
                        readFailed(f.in.fileName(), QT_TR_NOOP("失败！- 033"));
                    result = StepResult::Failed;
                    break;
                }
                b.in.fromSamples(b.raw.constData(), int(windows[size_t(first + i)].count), scanLen, f.rows.first,
                                 scanLen - f.rows.end, &b.out);
            }
            if (result != StepResult::Done)
                break;
            // The next group is read into the other set once its writes are out.
            if ((g + 1) * group < blockCount) {
                if (!confirm(first, true)) {
                    result = StepResult::Failed;
                    break;
                }
                postReads(g + 1);
            }
            // Migrate the ranges of the whole group on the pool.
            std::vector<std::pair<int, int>> starts; // (block, first trace) of each piece
            for (int i = 0; i < n; ++i) {
                const int count = int(windows[size_t(first + i)].count);
                if (migrator.accepts(count))
                    for (int x = 0; x < count; x += dsp::KirchhoffMigrator::Chunk)
                        starts.emplace_back(i, x);
            }
            dsp::parallelRanges(int(starts.size()), 1, threads, [&](int i0, int i1) {
                for (int i = i0; i < i1; ++i) {
                    Block &b = set[size_t(starts[size_t(i)].first)];
                    const int count = int(windows[size_t(first + starts[size_t(i)].first)].count);
                    const int x = starts[size_t(i)].second;
                    migrator.migrate(b.out.rows(), b.in.rows(), count, x,
                                     qMin(count, x + dsp::KirchhoffMigrator::Chunk));
                }
            });
            // Scale them in order and hand them to the writer.
            for (qint64 i = 0; i < n; ++i) {
                Block &b = set[size_t(i)];
                const Window w = windows[size_t(first + i)];
                scale.measure(b.out.rows(), qMax(f.rows.first, d), f.rows.end, int(w.count));
                scale.apply(b.out.rows(), f.rows.first, f.rows.end, int(w.count), d);
                b.out.toSamples(b.raw.data(), f.rows.first, scanLen - f.rows.end);
                const qint16 *data = b.raw.constData() + w.skip * scanLen;
                const qint64 outScanLen = f.outScanLen;
                writeTickets[int(first + i)] = writer.post([&f, w, data, outScanLen] {
                    return traceio::seekTrace(f.out, int(outScanLen), w.start + w.skip)
                           && traceio::writeTraces(f.out, data, int(outScanLen), w.count - w.skip);
                });
            }
            if (!confirm(first + n, false))
                result = StepResult::Failed;
        }
        if (result == StepResult::Done && !confirm(blockCount, true))
            result = StepResult::Failed;
    } // both threads finish their queued work here, before the files close
    return endStep(step, f, result);
}
