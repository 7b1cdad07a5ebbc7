// One 512 x 512 window through the detector (mapping, network, decoding,
// suppression), and a 50,000-trace profile through it chunk by chunk on one
// thread and on several, each beside a plain copy of the same samples as the
// floor.
#include "support/ProfileWriter.h"

#include "detection/Detector.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <climits>
#include <cstring>
#include <ctime>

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
    d.setWindowThreads(1); // one window: the network's own threads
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

namespace {
constexpr int ProfileTraces = 50000;

// A 50,000-trace profile: a generated stretch of 2,000 traces (layers,
// noise, a hyperbola every 40 traces at changing depths) laid end to end.
const QVector<qint16> &profileSamples()
{
    static const QVector<qint16> data = [] {
        const int stretch = 2000;
        ProfileWriter w(Window, stretch);
        w.noise(600, 3);
        w.reflector({12, 0, 16000});
        w.reflector({300, 0.02, 5000});
        for (int x = 20; x < stretch; x += 40)
            w.diffractor({double(x), 60.0 + (x / 40) % 7 * 40, 9000});
        const QVector<qint16> s = w.samples();
        QVector<qint16> all(qint64(ProfileTraces) * Window);
        for (qint64 at = 0; at < all.size(); at += s.size())
            std::copy(s.begin(), s.begin() + std::min<qint64>(s.size(), all.size() - at), all.begin() + at);
        return all;
    }();
    return data;
}

// The profile as the detection job reads it: chunks of 8 windows, each
// chunk's boxes merged with those held back from the chunk before.
QList<Detection> detectProfile(Detector &d)
{
    const QVector<qint16> &in = profileSamples();
    QList<Detection> pending, settled;
    const QVector<TraceSpan> chunks = detectionChunks(ProfileTraces, Window, 32, 8);
    for (int i = 0; i < chunks.size(); ++i) {
        const TraceSpan &c = chunks[i];
        for (Detection det : d.detectTracesUnmerged(in.constData() + qint64(c.first) * Window, c.count, Window, 32)) {
            det.box.translate(c.first, 0);
            pending.append(det);
        }
        settled += d.takeSettled(pending, i + 1 < chunks.size() ? chunks[i + 1].first : INT_MAX);
    }
    return settled;
}

QList<Detection> &firstRunBoxes()
{
    static QList<Detection> boxes;
    return boxes;
}
} // namespace

// Floor: a plain copy of the profile's samples.
static void BM_DetectProfile_Floor_Copy(benchmark::State &state)
{
    const QVector<qint16> &in = profileSamples();
    QVector<qint16> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.constData(), size_t(in.size()) * sizeof(qint16));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["traces/s"] = benchmark::Counter(double(state.iterations()) * ProfileTraces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetectProfile_Floor_Copy)->Unit(benchmark::kMillisecond);

// Detection of the whole profile with windows examined one after another
// on one thread (threads = 1), a few at once, and on every core (threads =
// 0). Every run checks that its boxes equal those of the first run. Each
// warms up for two seconds first (the first runs in a fresh process take
// up to three times as long). On a
// machine busy with other work the wall times are noisy: process_cpu_s
// shows the processor time spent for the same boxes.
static void BM_DetectProfile(benchmark::State &state)
{
    const int threads = int(state.range(0));
    Detector d;
    d.setInputSize(Window, Window);
    d.setThresholds(0.5f, 0.35f);
    d.setWindowThreads(threads);
    // One thread: OpenCV's pool held at one thread for the whole run, so
    // that no run resizes it.
    struct PoolSize {
        int old = cv::getNumThreads();
        explicit PoolSize(bool one) { if (one) cv::setNumThreads(1); }
        ~PoolSize() { cv::setNumThreads(old); }
    } pool(threads == 1);
    if (threads == 1)
        d.setIntraOpThreads(1);
    if (!d.loadModel(":/res/radar.enc")) {
        state.SkipWithError("model not loaded");
        return;
    }
    // Each session's first run sets its network up: left out of the timing.
    {
        const QVector<qint16> &in = profileSamples();
        d.detectTraces(in.constData(), d.sessionCount() * (Window - 32) + 32, Window, 32);
    }
    QList<Detection> found;
    // Processor time of the whole process (every thread), beside wall time.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state)
        found = detectProfile(d);
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["process_cpu_s/iter"] = cpuSeconds / double(state.iterations());
    if (firstRunBoxes().isEmpty()) {
        firstRunBoxes() = found;
    } else {
        const QList<Detection> &ref = firstRunBoxes();
        bool same = ref.size() == found.size();
        for (int i = 0; same && i < ref.size(); ++i)
            same = ref[i].classId == found[i].classId && ref[i].confidence == found[i].confidence
                && ref[i].box == found[i].box;
        if (!same)
            state.SkipWithError("boxes differ from those of the first run");
    }
    state.counters["sessions"] = d.sessionCount();
    state.counters["boxes"] = found.size();
    state.counters["traces/s"] = benchmark::Counter(double(state.iterations()) * ProfileTraces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetectProfile)->ArgName("threads")->Arg(1)->Arg(0)->Arg(2)->Arg(4)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(2.0)->MinTime(3.0);
