/*
 * Decides from a step's type which limits its parameter block must meet. isRunnable fetches the
 * block with paramAs and tests the pointer before any field, so a null block gives false instead
 * of a crash. The helpers above it hold the tests that several kinds share: finite numbers, trace
 * lengths and usable segments. Nothing is changed or corrected; the answer is only yes or no.
 */
#include "StepCheck.h"
#include "QProcessParam.h"
#include "RadarHeader.h"
#include "dsp/Fir.h"

#include <cmath>

namespace stepcheck {

namespace {

bool finite(double v)
{
    return std::isfinite(v);
}

// Looks at the first count values, or at the whole list when that is shorter. A short or empty
// list therefore passes, and a caller that needs count values has to test the size itself.
bool finiteAll(const QVector<double> &values, int count)
{
    for (int i = 0; i < count && i < values.size(); ++i)
        if (!finite(values.at(i)))
            return false;
    return true;
}

bool validScanLen(qint64 n)
{
    return n >= 1 && n <= RadarHeader::MaxScanLen;
}

// Output traces of a segment: the normalisation spreads it over
// scansPerMeter x length traces.
bool usableSegment(qint32 scansPerMeter, const SegStdItem &it)
{
    // Multiplied as doubles, so a large product cannot overflow qint32 before it is compared. At
    // 100 scans per metre, a length of 0.5 gives 50 traces and passes, while 0.001 gives 0.1 and
    // fails. A NaN length fails the comparisons as well.
    const double g = double(scansPerMeter) * double(it.length);
    return g >= 1.0 && g < 2147483647.0 && it.beginScan >= 0 && it.endScan > it.beginScan;
}

} // namespace

bool isRunnable(const QProcessParam &step)
{
    switch (step.type()) {
    case StepType::Dewow: {
        const auto *p = step.paramAs<ZeroOffParam>();
        return p && finite(p->timeWnd) && finite(p->ratio); // a window of no width leaves the traces as they are
    }
    case StepType::ZeroPoint: {
        const auto *p = step.paramAs<ZeroPointParam>();
        // zeroSample is held to the range of an index, 0 to MaxScanLen - 1, whereas a scan length
        // may equal MaxScanLen.
        return p && p->zeroSample >= 0 && p->zeroSample < RadarHeader::MaxScanLen && finite(p->timeWnd);
    }
    case StepType::ManualGain:
    case StepType::AutoGain:
    case StepType::CompensationGain:
    case StepType::ExpGain:
    case StepType::AdaptiveGain:
    case StepType::TimeGain: {
        const auto *p = step.paramAs<PlusParam>();
        // The size test must stay beside finiteAll, which would accept fewer factors than scanLen.
        return p && validScanLen(p->scanLen) && p->factors.size() >= p->scanLen && finiteAll(p->factors, p->scanLen);
    }
    case StepType::FirFilter: {
        const auto *p = step.paramAs<FirFilterParam>();
        return p && dsp::isBandKind(p->bandKind) && p->length >= 0 && p->length <= dsp::MaxFirOrder
               && p->timeWnd > 0 && finite(p->lowFreq) && finite(p->highFreq) && p->lowFreq >= 0
               && p->highFreq >= 0;
    }
    case StepType::IirFilter: {
        const auto *p = step.paramAs<IirFilterParam>();
        return p && dsp::isBandKind(p->bandKind) && p->timeWnd > 0 && finite(p->lowFreq) && finite(p->highFreq)
               && p->lowFreq >= 0 && p->highFreq >= 0;
    }
    case StepType::SubMeanTrace: {
        const auto *p = step.paramAs<SubBkParam>();
        // An empty mean passes, as it holds no value to reject.
        return p && finiteAll(p->mean, p->mean.size());
    }
    case StepType::SubBkWindow: {
        const auto *p = step.paramAs<SubBkWindowParam>();
        return p && p->window >= 0;
    }
    case StepType::MoveAve: {
        const auto *p = step.paramAs<MoveAveParam>();
        return p && p->window >= 0;
    }
    case StepType::MathOpn:
        return step.paramAs<MathOpnParam>() != nullptr;
    case StepType::Deconvolution: {
        const auto *p = step.paramAs<DeconvolutionParam>();
        return p && p->filterLength >= 1 && p->filterLength <= MaxSamples && p->predictionStep >= 0
               && p->predictionStep <= MaxSamples;
    }
    case StepType::Hilbert:
        return step.paramAs<HilbertParam>() != nullptr;
    case StepType::Migration: {
        const auto *p = step.paramAs<MigrationParam>();
        // Infinity would pass a plain "> 0" test, so the finite() calls are needed next to it; NaN
        // fails both.
        return p && p->timeWnd > 0 && finite(p->timeWnd) && p->zeroSample >= 0 && p->width > 0
               && p->velocity > 0 && finite(p->velocity) && p->scanInter > 0 && finite(p->scanInter);
    }
    case StepType::VerResample: {
        const auto *p = step.paramAs<VerResampleParam>();
        return p && validScanLen(p->newScanLen);
    }
    case StepType::HorResample: {
        const auto *p = step.paramAs<HorResampleParam>();
        return p && p->n >= 0 && p->n < 2147483647;
    }
    case StepType::ReverseTraces:
    case StepType::ReversePolarity:
        return true;
    case StepType::ScansStd: {
        const auto *p = step.paramAs<ScansStdParam>();
        // markDistance matters only when stdType is not 0; with 0, whatever it holds is accepted.
        return p && p->count >= 1 && (p->stdType == 0 || (p->markDistance > 0 && finite(p->markDistance)));
    }
    case StepType::CutProfile: {
        const auto *p = step.paramAs<CutProfileParam>();
        // Equal ends are allowed here (5 to 5 passes, 5 to 4 fails), unlike a SegStd segment,
        // whose end must lie beyond its beginning.
        return p && p->beginScan >= 0 && p->endScan >= p->beginScan;
    }
    case StepType::SegStd: {
        const auto *p = step.paramAs<SegStdParam>();
        if (!p || p->scansPerMeter <= 0)
            return false;
        // One usable segment is enough. Unusable ones beside it do not reject the step, but an
        // empty list does.
        for (const SegStdItem &it : p->items)
            if (usableSegment(p->scansPerMeter, it))
                return true;
        return false;
    }
    default:
        // Steps made in memory only (tracking, flattening, layer thickness,
        // exports, detection) never come from a file.
        return true;
    }
}

} // namespace stepcheck
