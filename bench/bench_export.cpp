// Profile-image export (job 17) of a six-channel profile at 2000 traces per
// picture, both sections, merged channels; compare with BM_Export_PlainRead,
// which reads the same channels block by block. Counters: traces/s over all
// channels and the peak memory the job added (MB).
#include "BenchData.h"
#include "core/Layer.h"
#include "engine/FileProcessThread.h"
#include "engine/ProfileImageExport.h"
#include "engine/ProfileSnapshot.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {
constexpr int Channels = 6;

// A channel of the given trace count: the 50,000-trace profile repeated.
QString longProfile(int traces)
{
    // Files made so far, keyed by trace count, so both benchmarks read the same file for one size.
    // A failed open returns an empty path without storing it, and the next call tries again.
    static QHash<int, QString> made;
    if (made.contains(traces))
        return made.value(traces);
    const QString base = benchdata::profile(512);
    const QString path = benchdata::outPath(QStringLiteral("long-%1.grd").arg(traces));
    QFile in(base), out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The first 1024 bytes are the header, taken over unchanged; only the traces after it are
    // repeated.
    out.write(in.read(1024));
    const QByteArray body = in.readAll();
    const qint64 traceBytes = 512 * 2;
    // Writes the whole body while enough remains, then cuts the last piece to fit: 100,000 traces
    // are 102,400,000 bytes, two rounds of the 51,200,000-byte body.
    for (qint64 left = qint64(traces) * traceBytes; left > 0; left -= body.size())
        out.write(body.constData(), qMin<qint64>(left, body.size()));
    made.insert(traces, path);
    return path;
}

// Peak resident memory since the last reset, in bytes (Linux).
qint64 peakRss()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The kernel gives the value in kB, so a line "VmHWM:   20480 kB" returns 20,971,520.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}
qint64 currentRss()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets the process's peak back to its present resident size; without it VmHWM would
    // still hold the peak of an earlier benchmark.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// What the export steps share: a 256-step grey palette and six channels that all name the same
// file, each with a default-made Layer of its own.
std::shared_ptr<ProfileSnapshot> snapshot(const QString &path, int traces)
{
    auto s = std::make_shared<ProfileSnapshot>();
    s->viewType = 1;
    for (int i = 0; i < 256; ++i)
        s->palette << qRgb(i, i, i);
    s->outputCurveType = 1;
    for (int c = 0; c < Channels; ++c) {
        ChannelSnapshot ch;
        ch.path = path;
        ch.scanCount = traces;
        ch.scanLen = 512;
        ch.timeWnd = 40;
        ch.maxDepth = 2;
        ch.pressZPos = 100;
        ch.ground = std::make_unique<Layer>();
        s->chans.push_back(std::move(ch));
    }
    return s;
}
} // namespace

static void BM_Export_Images(benchmark::State &state)
{
    const int traces = int(state.range(0));
    const QString path = longProfile(traces);
    const QString out = benchdata::outPath(QStringLiteral("images"));
    qint64 added = 0;
    for (auto _ : state) {
        // Built anew in each iteration, one snapshot for all six steps; the shared pointer in each
        // parameter block keeps it alive.
        auto snap = snapshot(path, traces);
        QList<QProcessParam *> steps;
        for (int c = 0; c < Channels; ++c) {
            auto *b = new ExportImageParam;
            b->snapshot = snap;
            b->name = QStringLiteral("bench");
            b->format = QStringLiteral("png");
            b->mergeChannels = 1;
            b->viewKind = 2;
            b->begScan = 0;
            // The last trace is included: 100,000 traces run from 0 to 99999, or 50 stretches of
            // 2000.
            b->endScan = traces - 1;
            b->scansPerImage = 2000;
            auto *s = new QProcessParam;
            s->setType(StepType::ExportImage);
            s->setChan(c);
            s->setFilePath(path);
            s->setOutFilePath(out);
            s->setParam(b);
            steps << s;
        }
        FileProcessThread t;
        t.setJobKind(JobKind::ExportImage);
        t.setProcessParams(steps);
        // The steps were allocated above and are deleted here when one of these codes arrives. The
        // direct connection runs the handler in the emitting thread; a queued one would not be
        // served while this thread blocks in wait().
        QObject::connect(&t, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &t,
                         [](int code, QProcessParam *p) {
                             if (code == 12 || code == 14 || code == 16)
                                 delete p;
                         }, Qt::DirectConnection);
        // Read after the steps and snapshot exist, so their memory is not counted as added by the
        // job. The reset must come before start(), or the job's early peak would be lost.
        const qint64 before = currentRss();
        resetPeak();
        t.start();
        t.wait();
        added = qMax(added, peakRss() - before);
    }
    // A trace is 512 samples of 2 bytes, hence 1024 bytes; at 100,000 traces the six channels make
    // 600,000 traces.
    benchdata::report(state, qint64(traces) * Channels, qint64(traces) * Channels * 1024);
    state.counters["peak_added_MB"] = double(added) / (1 << 20);
    QDir(out).removeRecursively();
}
// One iteration per size, so each figure comes from a single export.
BENCHMARK(BM_Export_Images)->Arg(100000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Export_PlainRead(benchmark::State &state)
{
    const int traces = int(state.range(0));
    const QString path = longProfile(traces);
    // Allocated once outside the timed loop, so the reads alone are measured.
    QVector<qint16> block(benchdata::BlockTraces * 512);
    for (auto _ : state) {
        for (int c = 0; c < Channels; ++c) {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                break;
            in.seek(1024);
            // The size is doubled because the block counts 16-bit samples while read() takes
            // bytes. A short last block still counts; 0 at the end of the file or -1 on an error
            // ends the loop.
            while (in.read(reinterpret_cast<char *>(block.data()), block.size() * 2) > 0)
                benchmark::DoNotOptimize(block.data());
        }
    }
    benchdata::report(state, qint64(traces) * Channels, qint64(traces) * Channels * 1024);
}
BENCHMARK(BM_Export_PlainRead)->Arg(100000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
