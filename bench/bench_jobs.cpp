// Field-file conversion and amplitude CSV export on the 50,000-trace channel;
// compare with BM_Floor_ReadWrite of the same run.
#include "BenchData.h"
#include "engine/AmplitudeExport.h"
#include "engine/FileProcessThread.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {
// A field copy of the benchmark profile: tag 0 and, with full settings,
// dewow, FIR band-pass, background removal and stacking.
QString fieldProfile(int scanLen, bool full)
{
    static QHash<int, QString> made;
    // Gives each pair its own key: 512 with full settings is 1025, 1024 without is 2048.
    const int key = scanLen * 2 + (full ? 1 : 0);
    if (made.contains(key))
        return made.value(key);
    const QString path = benchdata::outPath(QStringLiteral("field-%1-%2.grd").arg(scanLen).arg(int(full)));
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
    QFile::remove(path);
    QFile::copy(benchdata::profile(scanLen), path);
    QFile f(path);
    RadarHeader h;
    // The header is read from the copy before it is changed, so fields not set here keep the
    // profile's values.
    if (f.open(QIODevice::ReadWrite) && h.read(&f)) {
        h.setTag(0);
        // Without full settings the default-constructed values are written.
        RealtimeParam p;
        if (full) {
            p.dewow = 1;
            p.filterType = 1;
            p.lowFreq = 100;
            p.highFreq = 800;
            p.subBkCount = 16;
            p.stackCount = 4;
        }
        h.setRealtimeParam(p);
        h.write(&f);
    }
    made.insert(key, path);
    return path;
}

// Blocks until the job's thread has ended; the job kind and steps must be set before the call.
void runJob(FileProcessThread &t)
{
    t.start();
    t.wait();
}
} // namespace

static void BM_Jobs_FieldFile(benchmark::State &state)
{
    const int scanLen = int(state.range(0));
    const QString in = fieldProfile(scanLen, state.range(1) != 0);
    // The name leaves out the "full" setting, so both variants of one trace length write to the
    // same path.
    const QString out = benchdata::outPath(QStringLiteral("proc/field-%1-P.grd").arg(scanLen));
    for (auto _ : state) {
        auto *step = new QProcessParam;
        step->setFilePath(in);
        step->setOutFilePath(out);
        FileProcessThread t;
        t.setJobKind(JobKind::ConvertFieldFiles);
        t.setProcessParams({step});
        runJob(t);
    }
    benchdata::report(state, benchdata::Traces, QFile(in).size());
}
BENCHMARK(BM_Jobs_FieldFile)
    ->ArgNames({"scanLen", "full"})
    ->Args({512, 0})->Args({512, 1})->Args({1024, 0})->Args({1024, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes are those of the input channel; "csvMB/s" counts the text written.
static void BM_Jobs_AmplitudeCsv(benchmark::State &state)
{
    const int scanLen = int(state.range(0));
    const QString in = benchdata::profile(scanLen);
    const QString folder = benchdata::outPath(QStringLiteral("csv-%1").arg(scanLen));
    QDir().mkpath(folder);
    qint64 csvBytes = 0;
    for (auto _ : state) {
        FileProcessThread t;
        t.setJobKind(JobKind::ExportAmplitude);
        t.setProcessParams(amplitudeExportSteps({in}, {benchdata::Traces}, -1, folder, "a", 1000));
        runJob(t);
        // Listing the folder is not part of the export, so the clock stands still meanwhile.
        state.PauseTiming();
        // Starts again at zero each time, so after the loop it holds the size of one export, not a
        // sum.
        csvBytes = 0;
        for (const QFileInfo &fi : QDir(folder + QString::fromUtf8("/a-导出振幅")).entryInfoList(QDir::Files))
            csvBytes += fi.size();
        state.ResumeTiming();
    }
    benchdata::report(state, benchdata::Traces, QFile(in).size());
    // One export's bytes times the iterations give the total, which kIsRate divides by the elapsed
    // time: 3 runs of 200 MB in 6 s show as 100.
    state.counters["csvMB/s"] = benchmark::Counter(double(csvBytes) * double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Jobs_AmplitudeCsv)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
