// Deconvolution, Kirchhoff migration and the adaptive gain fit on a block of
// 1000 traces of 512 samples, beside a plain copy of the same block (the
// floor). Arguments: the hyperbola width and the thread count.
#include "BenchData.h"
#include "core/dsp/AdaptiveGain.h"
#include "core/dsp/Deconvolution.h"
#include "core/dsp/Migration.h"
#include "core/dsp/RowBlock.h"
#include "support/ProfileWriter.h"

#include <cstring>
#include <vector>

namespace {

// Measures three heavier routines against a row-by-row copy. Copy, migration and deconvolution
// share one input block, built on first use and then only read, and each writes to an output block
// of its own made before timing. The gain fit works on 16-bit samples straight from profileSamples
// instead. Benchmarks with threads are timed by the wall clock, since the calling thread's
// processor time would leave out work done on other threads.
const int Samples = 512;

// Slot 0 keeps the 512-sample profile and slot 1 the 1024-sample one, each generated on first use.
// Diffractors start at trace 100 and repeat every 200: five in 1000 traces (100 to 900), none in
// 100.
const QVector<qint16> &profileSamples(int scanLen, int traces)
{
    static QVector<qint16> s[2];
    QVector<qint16> &v = s[scanLen == Samples ? 0 : 1];
    if (v.isEmpty()) {
        ProfileWriter w(scanLen, traces);
        w.noise(300).reflector({scanLen * 0.1, 0.0, 9000}).reflector({scanLen * 0.4, 0.01, 4000});
        for (int k = 100; k < traces; k += 200)
            w.diffractor({double(k), scanLen * 0.25, 9000});
        v = w.samples();
    }
    return v;
}

// An empty block means it has not been filled yet, so the conversion runs once, on the first call.
const dsp::RowBlock &block()
{
    static dsp::RowBlock b;
    if (b.nTraces() == 0)
        b.fromSamples(profileSamples(Samples, benchdata::BlockTraces).constData(), benchdata::BlockTraces, Samples, 4);
    return b;
}

// Bytes count one pass over the float values: 1000 x 512 x 4 = 2,048,000 per iteration. The sample
// count is fixed at 512, so the gain fit, which also runs at 1024, reports its own rate.
void countTraces(benchmark::State &state, int traces)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * traces);
    state.SetBytesProcessed(int64_t(state.iterations()) * traces * Samples * int64_t(sizeof(float)));
    state.counters["traces/s"] = benchmark::Counter(double(traces) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

static void BM_Dsp2_CopyBlock(benchmark::State &state)
{
    const dsp::RowBlock &in = block();
    dsp::RowBlock out(Samples, in.nTraces());
    for (auto _ : state) {
        // Copying row by row needs no assumption about how rows follow each other in memory.
        for (int j = 0; j < Samples; ++j)
            std::memcpy(out.row(j), in.row(j), sizeof(float) * in.nTraces());
        benchmark::ClobberMemory();
    }
    countTraces(state, in.nTraces());
}
BENCHMARK(BM_Dsp2_CopyBlock)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_Dsp2_Migration(benchmark::State &state)
{
    // The four runs pair a narrow and a wide hyperbola with one and three threads, so both the
    // cost of width and the gain from threads can be read off.
    const int width = int(state.range(0)), threads = int(state.range(1));
    const dsp::RowBlock &in = block();
    dsp::RowBlock out(Samples, in.nTraces());
    const int dw = 20;
    for (auto _ : state) {
        dsp::applyKirchhoffMigration(out.rows(), in.rows(), Samples, in.nTraces(), 40, dw, dw + 1, Samples, width,
                                     0.1, 0.02, threads);
        benchmark::ClobberMemory();
    }
    countTraces(state, in.nTraces());
}
BENCHMARK(BM_Dsp2_Migration)
    ->ArgNames({"width", "threads"})
    ->Args({60, 1})
    ->Args({60, 3})
    ->Args({600, 1})
    ->Args({600, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_Dsp2_Deconvolution(benchmark::State &state)
{
    const int threads = int(state.range(0));
    const dsp::RowBlock &in = block();
    dsp::RowBlock out(Samples, in.nTraces());
    for (auto _ : state) {
        dsp::applyPredictiveDeconvolution(out.rows(), in.rows(), Samples, in.nTraces(), 31, 5, 10.0, threads);
        benchmark::ClobberMemory();
    }
    countTraces(state, in.nTraces());
}
BENCHMARK(BM_Dsp2_Deconvolution)->ArgName("threads")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The estimator's use: 26 traces, at 512 samples and resampled from 1024.
static void BM_Dsp2_AdaptiveGainFit(benchmark::State &state)
{
    const int scanLen = int(state.range(0)), m = 26;
    const QVector<qint16> &s = profileSamples(scanLen, 100);
    std::vector<double> gain(scanLen);
    for (auto _ : state) {
        // Fits traces 26 to 51, so the input starts 26 x 512 = 13,312 samples in for the shorter
        // length; a profile of 100 traces is long enough for that.
        dsp::estimateAdaptiveGainBuffer(gain.data(), s.constData() + 26 * scanLen, m, scanLen, 40);
        benchmark::DoNotOptimize(gain.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * m);
    state.counters["traces/s"] = benchmark::Counter(double(m) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Dsp2_AdaptiveGainFit)->ArgName("samples")->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
