// One 512 x 512 window through the detector (mapping, network, decoding,
// suppression) on one and on three threads, beside a plain copy of the same
// samples as the floor.
#include "support/ProfileWriter.h"

#include "detection/Detector.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {
constexpr int Window = 512;

const QVector<qint16> &windowSamples()
{
    static const QVector<qint16> data = [] {
        ProfileWriter w(Window, Window);
        w.noise(600);
        w.reflector({12, 0, 16000});
        w.reflector({300, 0.01, 5000});
        for (int i = 0; i < 6; ++i)
            w.diffractor({40.0 + 80 * i, 60.0 + 50 * i, 9000});
        return w.samples();
    }();
    return data;
}
} // namespace

static void BM_Detect_Floor_Copy(benchmark::State &state)
{
    const QVector<qint16> &in = windowSamples();
    QVector<qint16> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.constData(), size_t(in.size()) * sizeof(qint16));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["windows/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Detect_Floor_Copy)->Unit(benchmark::kMicrosecond);

static void BM_Detect_Window(benchmark::State &state)
{
    const QVector<qint16> &in = windowSamples();
    Detector d;
    d.setInputSize(Window, Window);
    d.setThresholds(0.5f, 0.35f);
    d.setIntraOpThreads(int(state.range(0)));
    if (!d.loadModel(":/res/radar.enc")) {
        state.SkipWithError("model not loaded");
        return;
    }
    int found = 0;
    for (auto _ : state)
        found = d.detectTraces(in.constData(), Window, Window, 32).size();
    state.counters["windows/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["traces/s"] = benchmark::Counter(double(state.iterations()) * Window, benchmark::Counter::kIsRate);
    state.counters["found"] = found;
}
BENCHMARK(BM_Detect_Window)->ArgName("threads")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
