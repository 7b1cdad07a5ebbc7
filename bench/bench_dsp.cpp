// Signal-processing routines on one 1000-trace block (the engine's block),
// at 512 and 1024 samples per trace. Compare traces/s with BM_Floor_ReadWrite.
#include "BenchData.h"
#include "support/ProfileWriter.h"

#include "core/dsp/Background.h"
#include "core/dsp/Fft.h"
#include "core/dsp/Fir.h"
#include "core/dsp/Gain.h"
#include "core/dsp/Iir.h"
#include "core/dsp/Resample.h"
#include "core/dsp/RowBlock.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace {

// Times each routine on a generated radar block with a fixed pattern, so that runs can be
// compared. rawBlock makes the 16-bit samples once per trace length, Blocks turns them into a row
// block with an output block beside it, and runBlock times the routine that each benchmark passes
// in as a lambda. The two benchmarks of trace forms skip Blocks and walk the 16-bit samples one
// trace at a time. Both paths end in finish, so their rates count the same traces and bytes.
constexpr int Traces = benchdata::BlockTraces;

// Reflector depths follow the trace length: 51.2 and 204.8 for 512 samples, 102.4 and 409.6 for
// 1024. The reference points into the hash, so use it before asking for another length, as an
// insertion may move the entries.
const QVector<qint16> &rawBlock(int scanLen)
{
    static QHash<int, QVector<qint16>> made;
    auto it = made.find(scanLen);
    if (it == made.end()) {
        ProfileWriter w(scanLen, Traces);
        w.noise(300).reflector({scanLen * 0.1, 0.0, 9000}).reflector({scanLen * 0.4, 0.001, 4000});
        w.diffractor({500, scanLen * 0.25, 9000});
        it = made.insert(scanLen, w.samples());
    }
    return *it;
}

// Rows are sample positions and columns are traces, so a 512-sample block has 512 rows of 1000
// values. The output gets its size here, before timing starts.
struct Blocks {
    dsp::RowBlock in, out;
    explicit Blocks(int scanLen)
    {
        in.fromSamples(rawBlock(scanLen).constData(), Traces, scanLen, 4, 0);
        out.resize(scanLen, Traces);
    }
};

// Traces per second, and bytes as 16-bit samples read and written.
void finish(benchmark::State &state, int scanLen)
{
    // For 512 samples this is 2 x 2 x 512 x 1000 = 2,048,000 bytes per iteration.
    benchdata::report(state, Traces, 2LL * 2 * scanLen * Traces);
}

// Builds the blocks once, outside the timed loop, so converting the samples is not measured.
// ClobberMemory makes the compiler treat the results as used, or it could drop writes that nothing
// reads.
template <typename Fn>
void runBlock(benchmark::State &state, Fn fn)
{
    const int n = int(state.range(0));
    Blocks b(n);
    for (auto _ : state) {
        fn(b, n);
        benchmark::ClobberMemory();
    }
    finish(state, n);
}

} // namespace

#define DSP_BENCH(name) BENCHMARK(name)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)

// --- streaming routines -------------------------------------------------------
static void BM_Dsp_Dewow(benchmark::State &s)
{
    runBlock(s, [](Blocks &b, int n) { dsp::dewow(b.out.rows(), b.in.rows(), n, Traces, 400, 50.f, 1.f); });
}
DSP_BENCH(BM_Dsp_Dewow);

static void BM_Dsp_RemoveBackground(benchmark::State &s)
{
    runBlock(s, [](Blocks &b, int n) { dsp::removeBackground(b.out.rows(), b.in.rows(), n, Traces, 200); });
}
DSP_BENCH(BM_Dsp_RemoveBackground);

static void BM_Dsp_RunningAverage(benchmark::State &s)
{
    runBlock(s, [](Blocks &b, int n) { dsp::applyRunningAverage(b.out.rows(), b.in.rows(), n, Traces, 20); });
}
DSP_BENCH(BM_Dsp_RunningAverage);

static void BM_Dsp_SubtractMeanTrace(benchmark::State &s)
{
    runBlock(s, [](Blocks &b, int n) { dsp::subtractMeanTrace(b.out.rows(), b.in.rows(), n, Traces); });
}
DSP_BENCH(BM_Dsp_SubtractMeanTrace);

static void BM_Dsp_GainCurve(benchmark::State &s)
{
    // Longer than either trace length; the factors rise from 1 in steps of 0.01.
    std::vector<double> f(8192);
    for (size_t k = 0; k < f.size(); ++k)
        f[k] = 1 + k * 0.01;
    runBlock(s, [&](Blocks &b, int n) { dsp::applyGainCurve(b.out.rows(), b.in.rows(), n, Traces, f.data()); });
}
DSP_BENCH(BM_Dsp_GainCurve);

static void BM_Dsp_Math(benchmark::State &s)
{
    // The second argument picks the operation; two lengths by six operations make twelve runs,
    // told apart by labels such as "op 3".
    const int op = int(s.range(1));
    runBlock(s, [op](Blocks &b, int n) { dsp::applyMathOperation(b.out.rows(), b.in.rows(), n, Traces, op, op != 0); });
    s.SetLabel(QByteArray::number(op).prepend("op ").constData());
}
BENCHMARK(BM_Dsp_Math)->ArgsProduct({{512, 1024}, {0, 1, 2, 3, 4, 5}})->Unit(benchmark::kMillisecond);

// --- resampling ---------------------------------------------------------------
static void BM_Dsp_TimeZero(benchmark::State &s)
{
    // The two blocks take turns: the shift goes from in to out, then the n - 10 rows left (502 of
    // 512) are stretched back to n rows in in. Each iteration therefore starts from the result of
    // the one before.
    runBlock(s, [](Blocks &b, int n) {
        dsp::shiftSamplesUp(b.out.rows(), b.in.rows(), n, Traces, 10);
        dsp::resampleVertical(b.in.rows(), b.out.rows(), n - 10, Traces, n);
    });
}
DSP_BENCH(BM_Dsp_TimeZero);

static void BM_Dsp_ResampleHorizontal(benchmark::State &s)
{
    // Goes from 1000 traces to 750, which fit the output made for 1000; the reported rate still
    // counts the 1000 input traces.
    runBlock(s, [](Blocks &b, int n) { dsp::resampleHorizontal(b.out.rows(), b.in.rows(), n, Traces, Traces * 3 / 4); });
}
DSP_BENCH(BM_Dsp_ResampleHorizontal);

// --- filters ------------------------------------------------------------------
static void BM_Dsp_FirFilter(benchmark::State &s)
{
    const int order = int(s.range(1));
    runBlock(s, [order](Blocks &b, int n) {
        dsp::applyFirFilter(b.out.rows(), b.in.rows(), n, Traces, 50, order, dsp::BandPass, 1, 100, 800);
    });
    const int n = int(s.range(0));
    // A filter of order 30 has 31 taps, so 512 samples give 31 x 512 x 1000 = 15,872,000 taps per
    // iteration.
    s.counters["taps/s"] = benchmark::Counter(double(order + 1) * n * Traces * double(s.iterations()),
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Dsp_FirFilter)->ArgsProduct({{512, 1024}, {30, 100}})->Unit(benchmark::kMillisecond);

static void BM_Dsp_IirFilter(benchmark::State &s)
{
    runBlock(s, [](Blocks &b, int n) {
        dsp::applyIirFilter(b.out.rows(), b.in.rows(), n, Traces, 50, dsp::BandPass, 100, 800);
    });
}
DSP_BENCH(BM_Dsp_IirFilter);

static void BM_Dsp_Hilbert(benchmark::State &s)
{
    runBlock(s, [](Blocks &b, int n) {
        dsp::applyHilbertTransform(b.out.rows(), b.in.rows(), n, Traces, dsp::HilbertAmplitude);
    });
}
DSP_BENCH(BM_Dsp_Hilbert);

// --- gain estimators ----------------------------------------------------------
static void BM_Dsp_EstimateAutoGain(benchmark::State &s)
{
    // Sized for the longest trace length registered, 1024.
    std::vector<double> f(1024);
    runBlock(s, [&](Blocks &b, int n) { dsp::estimateAutoGain(b.in.rows(), n, Traces, f.data()); });
}
DSP_BENCH(BM_Dsp_EstimateAutoGain);

static void BM_Dsp_EstimateCompensationGain(benchmark::State &s)
{
    std::vector<double> f(1024);
    runBlock(s, [&](Blocks &b, int n) { dsp::estimateCompensationGain(b.in.rows(), n, Traces, f.data()); });
}
DSP_BENCH(BM_Dsp_EstimateCompensationGain);

// --- realtime trace forms (a block's traces one after another) ----------------
static void BM_Dsp_RealtimeChain(benchmark::State &s)
{
    const int n = int(s.range(0));
    const QVector<qint16> &raw = rawBlock(n);
    std::vector<qint16> scratch(n), trace(n);
    std::vector<float> bg(n), st(n), gain(n);
    const qint16 points[9] = {0, 6, 12, 18, 24, 30, 36, 42, 48};
    for (auto _ : s) {
        // The averages and their counts carry over from trace to trace within a pass. Clearing
        // them here makes each iteration start like a new profile.
        qint32 bgCount = 0, stCount = 0;
        std::fill(bg.begin(), bg.end(), 0.f);
        std::fill(st.begin(), st.end(), 0.f);
        for (int t = 0; t < Traces; ++t) {
            const qint16 *x = raw.constData() + qint64(t) * n;
            // trace and scratch alternate as input and output: dewow fills trace, the filter fills
            // scratch, the gain works on scratch in place, background removal writes trace and the
            // running average ends in scratch. The gain points are expanded again for each trace,
            // so that cost is part of the figure.
            dsp::dewowScan(x, trace.data(), n, 400, 50);
            dsp::applyFirFilterScan(trace.data(), n, 50, 30, dsp::BandPass, 100, 800, 1, scratch.data());
            dsp::expandGainFactors(points, gain.data(), n, 9);
            dsp::applyGainScan(scratch.data(), gain.data(), n);
            dsp::removeBackgroundScan(scratch.data(), n, bg.data(), 50, bgCount, trace.data());
            dsp::applyRunningAverageScan(trace.data(), n, st.data(), 5, stCount, scratch.data());
        }
        benchmark::ClobberMemory();
    }
    finish(s, n);
}
DSP_BENCH(BM_Dsp_RealtimeChain);

static void BM_Dsp_IirFilterScan(benchmark::State &s)
{
    const int n = int(s.range(0));
    const QVector<qint16> &raw = rawBlock(n);
    std::vector<qint16> out(n);
    for (auto _ : s) {
        // Samples of one trace lie together here, so trace 3 of a 512-sample block starts at 1536.
        for (int t = 0; t < Traces; ++t)
            dsp::applyIirFilterScan(out.data(), raw.constData() + qint64(t) * n, n, 50, dsp::BandPass, 100, 800);
        benchmark::ClobberMemory();
    }
    finish(s, n);
}
DSP_BENCH(BM_Dsp_IirFilterScan);
