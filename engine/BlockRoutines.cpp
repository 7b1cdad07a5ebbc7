/*
 * Turns a step's type and parameters into calls of the signal routines on a block stored as rows
 * of samples, one column per trace. runBlockRoutine does the dispatch, and perTraceRoutine tells
 * the file executor which steps may be cut into strips, so the two must agree when a type is
 * added. filterStepAccepted is asked before any data is processed, because the dispatch itself
 * reports no bad parameters. Flattening has its own function, as it needs a ground sample for each
 * trace.
 */
#include "BlockRoutines.h"
#include "ExecutorSupport.h"
#include "core/dsp/Background.h"
#include "core/dsp/Deconvolution.h"
#include "core/dsp/Fft.h"
#include "core/dsp/Fir.h"
#include "core/dsp/Gain.h"
#include "core/dsp/Iir.h"
#include "core/dsp/Resample.h"

#include "core/dsp/ParallelFor.h"

#include <cstring>
#include <vector>

namespace {
// Runs fn(out, in, n) on strips of the block's traces on the pool's threads,
// for operations that treat every trace on its own: each strip sees the row
// pointers moved to its first trace.
template <typename Fn>
void forTraceStrips(dsp::RowBlock &in, dsp::RowBlock &out, Fn fn)
{
    const int scanLen = in.nSamples();
    dsp::parallelRanges(in.nTraces(), 128, 0, [&](int b, int e) {
        // Each strip builds its own pointer tables, so threads share none; the samples themselves
        // are not copied.
        std::vector<const float *> src(size_t(scanLen) + 1);
        std::vector<float *> dst(size_t(scanLen) + 1);
        for (int j = 0; j < scanLen; ++j) {
            // For a strip starting at trace 128, src[j][0] is sample j of trace 128, so fn counts
            // its columns from 0.
            src[size_t(j)] = in.row(j) + b;
            dst[size_t(j)] = out.row(j) + b;
        }
        fn(dst.data(), src.data(), e - b);
    });
}
} // namespace

// True means the type is known, not that anything was changed: missing or unusable parameters also
// return true and leave out as the caller prepared it. Most operations here get the full trace
// length and ignore rows.
bool runBlockRoutine(const QProcessParam &step, dsp::RowBlock &in, dsp::RowBlock &out, const ProcessedRows &rows)
{
    const int nTraces = in.nTraces();
    const int scanLen = in.nSamples();
    switch (step.type()) {
    case StepType::Dewow: {
        const auto *p = step.paramAs<ZeroOffParam>();
        if (p)
            forTraceStrips(in, out, [&](float **o, const float *const *i, int n) {
                dsp::dewow(o, i, scanLen, n, p->freq, p->timeWnd, p->ratio);
            });
        return true;
    }
    case StepType::ManualGain:
    case StepType::AutoGain:
    case StepType::CompensationGain:
    case StepType::ExpGain:
    case StepType::AdaptiveGain:
    case StepType::TimeGain: {
        const auto *p = step.paramAs<PlusParam>();
        // The curve needs a factor for each sample, so one shorter than the trace is not applied
        // at all.
        if (p && p->factors.size() >= scanLen)
            forTraceStrips(in, out, [&](float **o, const float *const *i, int n) {
                dsp::applyGainCurve(o, i, scanLen, n, p->factors.constData());
            });
        return true;
    }
    case StepType::IirFilter: {
        const auto *p = step.paramAs<IirFilterParam>();
        if (p)
            dsp::applyIirFilter(out.rows(), in.rows(), scanLen, nTraces, p->timeWnd, p->bandKind, p->lowFreq,
                                p->highFreq);
        return true;
    }
    case StepType::FirFilter: {
        const auto *p = step.paramAs<FirFilterParam>();
        if (p)
            dsp::applyFirFilter(out.rows(), in.rows(), scanLen, nTraces, p->timeWnd, p->length, p->bandKind,
                                p->windowKind, p->lowFreq, p->highFreq);
        return true;
    }
    case StepType::MathOpn: {
        const auto *p = step.paramAs<MathOpnParam>();
        if (p)
            dsp::applyMathOperation(out.rows(), in.rows(), scanLen, nTraces, p->operation, p->normalise != 0);
        return true;
    }
    case StepType::Deconvolution: {
        const auto *p = step.paramAs<DeconvolutionParam>();
        if (p)
            dsp::applyPredictiveDeconvolution(out.rows(), in.rows(), scanLen, nTraces, p->filterLength,
                                              p->predictionStep, double(p->third));
        return true;
    }
    case StepType::ZeroPoint: {
        const auto *p = step.paramAs<ZeroPointParam>();
        // With scanLen 512 and zeroSample 112, the 400 samples from 112 on are resampled to 512
        // rows.
        if (!p || p->zeroSample <= 0 || p->zeroSample >= scanLen)
            return true; // nothing to remove
        // The samples from the new zero on, stretched back to the full length.
        dsp::resampleVertical(out.rows(), in.rows() + p->zeroSample, scanLen - p->zeroSample, nTraces, scanLen);
        return true;
    }
    case StepType::Hilbert: {
        const auto *p = step.paramAs<HilbertParam>();
        if (p)
            dsp::applyHilbertTransform(out.rows(), in.rows(), scanLen, nTraces, p->kind);
        return true;
    }
    case StepType::SubMeanTrace: {
        const auto *p = step.paramAs<SubBkParam>();
        if (!p)
            return true;
        // Rows beyond the end of the mean trace have nothing to subtract and keep their input.
        const int end = qMin(rows.end, p->mean.size());
        const double *mean = p->mean.constData();
        forTraceStrips(in, out, [&](float **o, const float *const *x, int n) {
            // The mean is indexed by the sample's place in the full trace, not from rows.first.
            for (int j = rows.first; j < end; ++j)
                for (int i = 0; i < n; ++i)
                    o[j][i] = float(double(x[j][i]) - mean[j]);
        });
        return true;
    }
    default:
        return false;
    }
}

bool perTraceRoutine(const QProcessParam &step)
{
    switch (step.type()) {
    case StepType::Dewow:
    case StepType::ManualGain:
    case StepType::AutoGain:
    case StepType::CompensationGain:
    case StepType::ExpGain:
    case StepType::AdaptiveGain:
    case StepType::TimeGain:
    case StepType::IirFilter:
    case StepType::FirFilter:
    case StepType::Hilbert:
    case StepType::SubMeanTrace:
    case StepType::ZeroPoint:
        return true;
    case StepType::MathOpn: {
        // Sample by sample unless it combines neighbouring traces or scales
        // to the block's extremes.
        const auto *p = step.paramAs<MathOpnParam>();
        // Missing parameters give false, which sends the step down the whole-block route, where it
        // writes nothing.
        return p && !p->normalise && p->operation != dsp::MathDifference && p->operation != dsp::MathIntegral;
    }
    default:
        return false; // deconvolution designs its filter from one trace of the block
    }
}

bool filterStepAccepted(const QProcessParam &step, int scanLen)
{
    if (step.type() == StepType::FirFilter) {
        const auto *p = step.paramAs<FirFilterParam>();
        // A length of 0 is accepted; missing parameters are refused.
        return p && dsp::isBandKind(p->bandKind) && p->length >= 0 && p->length <= dsp::MaxFirOrder
               && p->timeWnd > 0;
    }
    if (step.type() == StepType::IirFilter) {
        const auto *p = step.paramAs<IirFilterParam>();
        // A polynomial of order n has n + 1 coefficients, hence the extra element. The
        // coefficients are thrown away, as the design is run just to learn whether it succeeds.
        double b[2 * dsp::MaxIirSectionOrder + 1], a[2 * dsp::MaxIirSectionOrder + 1];
        int order = 0;
        return p && dsp::designIirForTrace(scanLen, p->timeWnd, p->bandKind, p->lowFreq, p->highFreq, b, a, &order);
    }
    return true;
}

void flattenBlock(const dsp::RowBlock &in, dsp::RowBlock &out, const qint32 *ground, int targetSample,
                  const ProcessedRows &rows)
{
    const int scanLen = in.nSamples();
    // Clearing comes first because the loops below write a row only where the shifted trace has a
    // source sample.
    for (int j = rows.first; j < rows.end; ++j)
        std::memset(out.row(j), 0, sizeof(float) * size_t(in.nTraces()));
    for (int k = 0; k < in.nTraces(); ++k) {
        // A trace without a ground point keeps its samples where they are.
        const qint64 d = ground[k] < 0 ? 0 : qint64(ground[k]) - targetSample;
        // Ground at or above the target, or no shift. With ground 5 and target 20, d is -15:
        // sample 5 lands on row 20 and rows 0 to 14 get no source.
        if (d <= 0) {
            for (qint64 i = 0; i + (-d) < scanLen; ++i) {
                const qint64 o = i - d;
                if (o >= rows.first && o < rows.end)
                    out.at(int(o), k) = in.at(int(i), k);
            }
        } else {
            // Ground below the target moves up. With ground 50 and target 20, d is 30: row 20
            // takes sample 50, and the last 30 rows get no source. The range test is on the
            // destination row, not on the source.
            for (qint64 i = 0; i + d < scanLen; ++i)
                if (i >= rows.first && i < rows.end)
                    out.at(int(i), k) = in.at(int(i + d), k);
        }
    }
}
