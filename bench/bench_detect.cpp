// One 512 x 512 window through the detector (mapping, network, decoding,
// suppression), and a 50,000-trace profile through it chunk by chunk on one
// thread and on several, each beside a plain copy of the same samples as the
// floor.
#include "BenchData.h"
#include "support/ProfileWriter.h"

#include "detection/ChunkedDetection.h"
#include "detection/Detector.h"
#include "core/TraceIO.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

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

// The profile as the detection job reads it (detectInChunks with the job's
// chunks of 8 windows). read puts a chunk's samples into the buffer it is
// given and returns false when they cannot be read.
QList<Detection> detectChunks(Detector &d, const std::function<bool(const TraceSpan &, qint16 *)> &read)
{
    QList<Detection> settled;
    bool failed = false;
    ChunkedDetection io;
    io.read = [&](const TraceSpan &c, qint16 *buf) -> qint64 {
        failed = failed || !read(c, buf);
        return failed ? 0 : c.count;
    };
    io.publish = [&](int, QList<Detection> boxes) { settled += boxes; };
    detectInChunks(d, detectionChunks(ProfileTraces, Window, 32, 8), Window, 32, 8, io);
    return failed ? QList<Detection>() : settled;
}

// The profile from memory, each chunk copied as if read.
QList<Detection> detectProfile(Detector &d)
{
    const QVector<qint16> &in = profileSamples();
    return detectChunks(d, [&](const TraceSpan &c, qint16 *buf) {
        std::memcpy(buf, in.constData() + qint64(c.first) * Window, size_t(c.count) * Window * sizeof(qint16));
        return true;
    });
}

// Sets a detector up as the benchmarks run it: windows one after another
// with the network on one thread (threads = 1), or that many windows at once
// (0: every core, as the detection job runs it).
bool loadDetector(Detector &d, int threads)
{
    d.setInputSize(Window, Window);
    d.setThresholds(0.5f, 0.35f);
    d.setWindowThreads(threads);
    if (threads == 1)
        d.setIntraOpThreads(1);
    return d.loadModel(":/res/radar.enc");
}

// One thread: OpenCV's pool held at one thread for the whole run, so that no
// run resizes it.
struct PoolSize {
    int old = cv::getNumThreads();
    explicit PoolSize(bool one)
    {
        if (one)
            cv::setNumThreads(1);
    }
    ~PoolSize() { cv::setNumThreads(old); }
};

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

QList<Detection> &firstRunBoxes()
{
    static QList<Detection> boxes;
    return boxes;
}

// Class, confidence and box of every detection in order, hashed (FNV-1a).
quint64 digest(const QList<Detection> &boxes)
{
    quint64 h = 1469598103934665603ull;
    auto add = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (const Detection &d : boxes) {
        quint32 conf;
        std::memcpy(&conf, &d.confidence, sizeof conf);
        for (quint32 v : {quint32(d.classId), conf, quint32(d.box.x()), quint32(d.box.y()), quint32(d.box.width()),
                          quint32(d.box.height())})
            add(v);
    }
    return h ^ quint64(boxes.size());
}

int profileWindows()
{
    int n = 0;
    for (const TraceSpan &c : detectionChunks(ProfileTraces, Window, 32, 8))
        n += Detector::windows(c.count, Window, 32).size();
    return n;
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
// 0). Every run checks that its boxes equal those of the first run
// (box_digest: the same figure for the same boxes, in any build). Each warms
// up for two seconds first; BM_DetectProfileFresh below measures the same
// without. On a machine busy with other work the wall times are noisy:
// process_cpu_s shows the processor time spent for the same boxes, and
// faults/window the fresh pages each window asks for.
static void BM_DetectProfile(benchmark::State &state)
{
    const int threads = int(state.range(0));
    PoolSize pool(threads == 1);
    Detector d;
    if (!loadDetector(d, threads)) {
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
    const long faultsStart = minorFaults();
    for (auto _ : state)
        found = detectProfile(d);
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["process_cpu_s/iter"] = cpuSeconds / double(state.iterations());
    state.counters["faults/window"] = double(minorFaults() - faultsStart) / double(state.iterations())
        / double(profileWindows());
    if (firstRunBoxes().isEmpty())
        firstRunBoxes() = found;
    else if (digest(found) != digest(firstRunBoxes()))
        state.SkipWithError("boxes differ from those of the first run");
    state.counters["sessions"] = d.sessionCount();
    state.counters["boxes"] = found.size();
    state.counters["box_digest"] = double(digest(found) % 1000000);
    state.counters["traces/s"] = benchmark::Counter(double(state.iterations()) * ProfileTraces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetectProfile)->ArgName("threads")->Arg(1)->Arg(0)->Arg(2)->Arg(4)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(2.0)->MinTime(3.0);

namespace {
// The profile as a data file: a header, then the samples of profileSamples().
QString profileFile()
{
    static const QString path = [] {
        const QString p = benchdata::outPath(QStringLiteral("detect-profile.grd"));
        ProfileWriter w(Window, ProfileTraces);
        const QVector<qint16> &samples = profileSamples();
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(w.header().data(), RadarHeader::Size) != RadarHeader::Size
            || !traceio::writeTraces(f, samples.constData(), Window, ProfileTraces))
            return QString();
        f.flush();
        ::fsync(f.handle());
        return p;
    }();
    return path;
}

// Resident memory of this process in KB, now (VmRSS) or at its peak (VmHWM;
// getrusage's peak would count the parent's memory from before the exec).
qint64 residentKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
} // namespace

// Child process of BM_DetectProfileFresh: loads the model and detects the
// profile file read chunk by chunk on a worker thread, as the detection job
// does, in a process that did nothing before but make its application object
// (as the program starts). Prints seconds of detection, seconds of loading,
// boxes, their digest, resident KB after loading and at the peak, minor page
// faults and processor seconds (every thread) of the detection.
int detectFreshChild(const QString &path, int threads)
{
    int rc = 1;
    QThread *worker = QThread::create([&] {
        PoolSize pool(threads == 1);
        QElapsedTimer clock;
        clock.start();
        Detector d;
        if (!loadDetector(d, threads))
            return;
        const double loadSeconds = clock.nsecsElapsed() / 1e9;
        const qint64 loadedKb = residentKb("VmRSS:");
        const long faults = minorFaults();
        const std::clock_t cpuStart = std::clock();
        clock.restart();
        QFile in(path);
        RadarHeader h;
        if (!in.open(QIODevice::ReadOnly) || !h.read(&in) || h.scanLen() != Window
            || h.scanCount(in.size()) != ProfileTraces)
            return;
        const QList<Detection> found = detectChunks(d, [&](const TraceSpan &c, qint16 *buf) {
            return traceio::seekTrace(in, Window, c.first) && traceio::readTraces(in, buf, Window, c.count) == c.count;
        });
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        std::printf("%.6f %.6f %d %llu %lld %lld %ld %.6f\n", seconds, loadSeconds, int(found.size()),
                    static_cast<unsigned long long>(digest(found)), static_cast<long long>(loadedKb),
                    static_cast<long long>(residentKb("VmHWM:")), minorFaults() - faults, cpuSeconds);
        std::fflush(stdout);
        rc = found.isEmpty() ? 1 : 0;
    });
    worker->start();
    worker->wait();
    delete worker;
    return rc;
}

// Detection of the whole profile as the program runs it: every iteration
// starts a fresh process (this program, see detectFreshChild) that loads the
// model and detects the profile file once, with no warm-up and the memory
// allocator as the process starts it. The time is the child's detection
// alone (without start-up and loading, shown as load_s); its boxes must equal
// those of the warm runs above. peak_rss_mb is the child's peak resident
// memory, loaded_rss_mb its resident memory once the model is loaded, and
// process_cpu_s the processor time of its detection, as in the warm runs.
static void BM_DetectProfileFresh(benchmark::State &state)
{
    const int threads = int(state.range(0));
    const QString path = profileFile();
    if (path.isEmpty()) {
        state.SkipWithError("profile not written");
        return;
    }
    if (firstRunBoxes().isEmpty()) {
        Detector d;
        if (loadDetector(d, 0))
            firstRunBoxes() = detectProfile(d);
    }
    const quint64 want = digest(firstRunBoxes());
    double load = 0, peakKb = 0, loadedKb = 0, faults = 0, cpu = 0;
    int boxes = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--detect-fresh"), path, QString::number(threads)});
        const bool finished = child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().simplified().split(' ');
        if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || f.size() != 8) {
            std::fputs(child.readAllStandardError().constData(), stderr);
            state.SkipWithError("the child process failed");
            return;
        }
        if (f[3].toULongLong() != want) {
            state.SkipWithError("boxes differ from those of the warm runs");
            return;
        }
        state.SetIterationTime(f[0].toDouble());
        load += f[1].toDouble();
        boxes = f[2].toInt();
        loadedKb = std::max(loadedKb, f[4].toDouble());
        peakKb = std::max(peakKb, f[5].toDouble());
        faults += f[6].toDouble();
        cpu += f[7].toDouble();
    }
    const double n = double(state.iterations());
    state.counters["load_s"] = load / n;
    state.counters["boxes"] = boxes;
    state.counters["box_digest"] = double(want % 1000000);
    state.counters["loaded_rss_mb"] = loadedKb / 1024;
    state.counters["peak_rss_mb"] = peakKb / 1024;
    state.counters["faults/window"] = faults / n / double(profileWindows());
    state.counters["process_cpu_s/iter"] = cpu / n;
    state.counters["traces/s"] = benchmark::Counter(n * ProfileTraces, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetectProfileFresh)->ArgName("threads")->Arg(1)->Arg(0)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
