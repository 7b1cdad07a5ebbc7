// Executors of operations that combine neighbouring traces: sliding
// background removal, running average, stacking and migration. They read
// overlapping blocks so that every trace written had its neighbours present.
#include "BlockRoutines.h"
#include "ExecutorSupport.h"
#include "core/dsp/Background.h"
#include "core/dsp/Migration.h"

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
        in.fromSamples(raw.constData(), int(w.count), scanLen, f.rows.first, scanLen - f.rows.end);
        copyBlock(in, out);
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
    QVector<qint16> raw(int(blockTraces * scanLen));
    dsp::RowBlock in, out;
    dsp::MigrationScale scale;
    StepResult result = StepResult::Done;
    for (qint64 k = 0;; ++k) {
        if (m_stop.load()) {
            result = StepResult::Stopped;
            break;
        }
        const Window w = windowOf(k, 5 * c, c, blockTraces, f.traces, c + 1);
        if (!seekInput(f, w.start) || !readInput(f, raw.data(), w.count)) {
            result = StepResult::Failed;
            break;
        }
        in.fromSamples(raw.constData(), int(w.count), scanLen, f.rows.first, scanLen - f.rows.end);
        copyBlock(in, out);
        dsp::applyKirchhoffMigration(out.rows(), in.rows(), scanLen, int(w.count), int(p->timeWnd), d, d + 1,
                                     scanLen, int(c), p->velocity, p->scanInter / 100.0);
        scale.measure(out.rows(), qMax(f.rows.first, d), f.rows.end, int(w.count));
        scale.apply(out.rows(), f.rows.first, f.rows.end, int(w.count), d);
        out.toSamples(raw.data(), f.rows.first, scanLen - f.rows.end);
        if (!seekOutput(f, w.start + w.skip)
            || !writeOutput(f, raw.constData() + w.skip * scanLen, w.count - w.skip)) {
            result = StepResult::Failed;
            break;
        }
        const qint64 next = 5 * c * (k + 1);
        if (f.traces < next)
            break;
        stepProgress(step, qMin(next, f.traces));
        if (next >= f.traces)
            break;
    }
    return endStep(step, f, result);
}
