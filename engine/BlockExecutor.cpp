// The block-wise file executor and the in-memory executor of previews.
#include "BlockRoutines.h"
#include "ExecutorSupport.h"
#include "core/Layer.h"
#include "core/dsp/Background.h"
#include "core/dsp/Deconvolution.h"
#include "core/dsp/Fir.h"
#include "core/dsp/Migration.h"
#include "core/LayerPoint.h"

#include "core/dsp/ParallelFor.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Picks one of two routes for a step after beginStep has filled in the file data. Operations that
// work on a trace alone, and deconvolution, go through streamStrips; the rest, flattening
// included, go through transformBlocks, which hands over a block at a time. Both routes change the
// 16-bit samples in place. A failed beginStep returns directly, while a refused filter still
// passes through endStep with the result Failed.
FileProcessThread::StepResult FileProcessThread::processFile(QProcessParam *step)
{
    StepFiles f;
    if (!beginStep(step, f))
        return StepResult::Failed;
    const int scanLen = f.scanLen;
    const ProcessedRows rows = f.rows;
    dsp::RowBlock in, out;
    // A filter the routines refuse would leave an unfiltered copy that looks
    // processed: the step fails instead.
    if (!filterStepAccepted(*step, scanLen)) {
        emit showProcessAlarm(tr("滤波参数无效，数据文件%1未处理！- 056").arg(f.in.fileName()));
        return endStep(step, f, StepResult::Failed);
    }

    const bool flatten = step->type() == StepType::Flatten;
    int target = 2;
    if (const auto *p = step->paramAs<FlattenParam>())
        target = p->targetSample;
    const StepData *data = stepData(step);
    QVector<qint32> ground;

    // Operations that treat every trace on its own stream strips of traces
    // through the pool: each strip is converted, processed and converted back
    // by one thread while it is in its cache. Deconvolution first designs
    // each block's filter from its design trace.
    const auto *decon = step->type() == StepType::Deconvolution ? step->paramAs<DeconvolutionParam>() : nullptr;
    if (!flatten && (decon || perTraceRoutine(*step))) {
        ScratchPool<RowPair> scratch;
        // Rows outside the processed range are never written by prepare, so they stay zero in each
        // design trace. The one buffer is filled without a lock, so calls of prepare must not
        // overlap.
        std::vector<float> design(size_t(scanLen), 0.f);
        // A std::map keeps its elements in place when other slots are added, so a strip can go on
        // using its filter after the lock is released.
        std::map<int, dsp::DeconvolutionFilter> filters; // by slot
        std::mutex filterLock;
        const auto prepare = [&](int slot, const qint16 *t, qint64) {
            for (int j = rows.first; j < rows.end; ++j)
                design[size_t(j)] = t[j];
            dsp::DeconvolutionFilter filter = dsp::designDeconvolutionFilter(
                design.data(), scanLen, decon->filterLength, decon->predictionStep, double(decon->third));
            std::lock_guard<std::mutex> lock(filterLock);
            filters[slot] = std::move(filter);
        };
        // The tap filters work straight on the 16-bit traces, in tiles.
        const auto *fir = step->type() == StepType::FirFilter ? step->paramAs<FirFilterParam>() : nullptr;
        const auto strip = [&](int slot, qint16 *raw, int b, int e) {
            qint16 *traces = raw + qint64(b) * scanLen;
            if (decon) {
                const dsp::DeconvolutionFilter *filter = nullptr;
                {
                    // The lock covers the lookup alone, so strips apply their filters side by
                    // side. The filter of a slot must not be replaced while strips of that slot
                    // still run.
                    std::lock_guard<std::mutex> lock(filterLock);
                    filter = &filters[slot];
                }
                dsp::applyDeconvolutionFilterTraces(traces, e - b, scanLen, rows.first, rows.end, *filter);
                return;
            }
            // A FIR step without parameters was already refused by filterStepAccepted, so fir is
            // set here for each FIR step.
            if (fir) {
                dsp::applyFirFilterTraces(traces, e - b, scanLen, rows.first, rows.end, fir->timeWnd, fir->length,
                                          fir->bandKind, fir->windowKind, fir->lowFreq, fir->highFreq);
                return;
            }
            std::unique_ptr<RowPair> s = scratch.take();
            // The second bound counts rows from the end of the trace: with scanLen 512 and
            // rows.end 500 it is 12. s->out is passed along to receive the copy of the input that
            // runBlockRoutine expects.
            s->in.fromSamples(traces, e - b, scanLen, rows.first, scanLen - rows.end, &s->out, 1);
            runBlockRoutine(*step, s->in, s->out, rows);
            s->out.toSamples(traces, rows.first, scanLen - rows.end, 1);
            scratch.give(std::move(s));
        };
        return streamStrips(step, f, decon ? BlockPrepare(prepare) : BlockPrepare(), strip);
    }

    return transformBlocks(step, f, [&](qint16 *raw, qint64 n, qint64 done) {
        if (flatten) {
            in.fromSamples(raw, int(n), scanLen, rows.first, scanLen - rows.end);
            // Traces beyond the end of the ground list keep -1, which flattenBlock takes as no
            // shift.
            ground.fill(-1, int(n));
            // The ground list is indexed by trace number in the whole file: with done = 1000,
            // column 5 of the block takes entry 1005.
            if (data)
                for (qint64 k = 0; k < n && done + k < data->groundSample.size(); ++k)
                    ground[int(k)] = data->groundSample.at(int(done + k));
            // Sizing is enough here, without a copy of the input, because flattenBlock clears the
            // processed rows itself.
            out.resize(scanLen, int(n));
            flattenBlock(in, out, ground.constData(), target, rows);
        } else {
            in.fromSamples(raw, int(n), scanLen, rows.first, scanLen - rows.end, &out);
            runBlockRoutine(*step, in, out, rows);
        }
        out.toSamples(raw, rows.first, scanLen - rows.end);
        return raw;
    });
}

// Works on the step's private layer copies and hands the outcome over by signal. The signal is
// emitted and stepDone called even when the step has no data or was stopped; the receiver must
// check complete, since a stopped calculation may have left partial values.
FileProcessThread::StepResult FileProcessThread::calcLayerThick(QProcessParam *step)
{
    // Computed on the copies made at set-up; the document's layers are never
    // touched here and take the result from the signal.
    LayerThickResult result;
    result.chan = step->chan();
    const StepData *data = stepData(step);
    if (data) {
        result.layer = data->docLayer;
        // Without both layers the result still names the document layer, but its lists stay empty.
        if (data->layer && data->reference) {
            data->layer->calcThick(data->reference.get(), &m_stop);
            result.hasThick = data->layer->hasThick();
            const LayerPointList &list = data->layer->thickList();
            result.scans.reserve(list.count());
            result.thickness.reserve(list.count());
            // The two lists run in parallel: entry i of scans and entry i of thickness belong to
            // the same point.
            for (int i = 0; i < list.count(); ++i) {
                result.scans.append(list.at(i)->scan());
                result.thickness.append(list.at(i)->value());
            }
        }
    }
    result.complete = !m_stop.load();
    emit layerThickCalculated(result);
    stepDone(step);
    return result.complete ? StepResult::Done : StepResult::Stopped;
}

// Applies a step in place to a block held in memory. The result is built in out, which starts as a
// copy of the input, so a case that breaks early leaves the input values to be written back.
void FileProcessThread::processBlock(qint16 *block, int scanLen, int traces, QProcessParam *step)
{
    // Ownership is taken before the checks, so the early return below deletes the step too.
    std::unique_ptr<QProcessParam> owned(step); // the step is consumed
    if (!step || !block || scanLen < 1 || traces < 1)
        return;
    const ProcessedRows rows(*step, scanLen);
    dsp::RowBlock in, out;
    in.fromSamples(block, traces, scanLen, rows.first, scanLen - rows.end, &out);

    switch (step->type()) {
    case StepType::SubBkWindow: {
        const auto *p = step->paramAs<SubBkWindowParam>();
        // Integer division rounds the window down to an even number: 7 becomes 6 and 1 becomes 0.
        const int window = p ? p->window / 2 * 2 : 0;
        dsp::removeBackground(out.rows(), in.rows(), scanLen, traces, window);
        break;
    }
    case StepType::MoveAve: {
        const auto *p = step->paramAs<MoveAveParam>();
        if (!p)
            break;
        if (p->method == 0) {
            dsp::applyRunningAverage(out.rows(), in.rows(), scanLen, traces, qMax(0, p->window / 2 * 2));
            break;
        }
        // The scratch trace holds MaxScanLen samples, so a longer trace is left unprocessed.
        if (scanLen > RadarHeader::MaxScanLen)
            break;
        // Clears what an earlier call left in the member state. It is done once, before the loop,
        // because the running average carries its state from trace to trace.
        zeroStackState();
        QVector<qint16> scratch(RadarHeader::MaxScanLen);
        for (int k = 0; k < traces; ++k) {
            scratch.fill(0);
            // Reads the original 16-bit trace, which is still intact because block is not written
            // until the end. The whole trace is averaged, but just the processed rows are copied
            // to out.
            dsp::applyRunningAverageScan(block + qint64(k) * scanLen, scanLen, m_stackState.data(), p->window,
                                         m_stackCount, scratch.data());
            for (int j = rows.first; j < rows.end; ++j)
                out.at(j, k) = scratch.at(j);
        }
        break;
    }
    case StepType::Migration: {
        const auto *p = step->paramAs<MigrationParam>();
        // The zero sample must lie inside the trace, because migration and the scale below start
        // from it.
        if (!p || p->zeroSample < 0 || p->zeroSample >= scanLen)
            break;
        if (!dsp::applyKirchhoffMigration(out.rows(), in.rows(), scanLen, traces, int(p->timeWnd), p->zeroSample,
                                          p->zeroSample + 1, scanLen, p->width, p->velocity, p->scanInter / 100.0))
            break; // a width the block cannot hold: the preview stays as it is
        dsp::MigrationScale scale;
        // Rows above the zero sample are left out of the measurement but are still scaled: with
        // rows.first 10 and zeroSample 40, measuring starts at row 40 and applying at row 10.
        scale.measure(out.rows(), qMax(rows.first, int(p->zeroSample)), rows.end, traces);
        scale.apply(out.rows(), rows.first, rows.end, traces, p->zeroSample);
        break;
    }
    case StepType::ReverseTraces:
        // Reading from in and writing to out keeps the source columns intact: with 5 traces,
        // column 0 takes column 4 and column 2 keeps its own values.
        for (int j = rows.first; j < rows.end; ++j)
            for (int k = 0; k < traces; ++k)
                out.at(j, k) = in.at(j, traces - 1 - k);
        break;
    case StepType::ReversePolarity:
        for (int j = rows.first; j < rows.end; ++j)
            for (int k = 0; k < traces; ++k)
                out.at(j, k) = -in.at(j, k);
        break;
    // The return value can be ignored, since a type the routine does not know leaves out as the
    // copy of the input.
    default:
        // Whole-file and geometry steps leave the block as it is.
        runBlockRoutine(*step, in, out, rows);
        break;
    }
    out.toSamples(block, rows.first, scanLen - rows.end);
}
