// Merging and splitting whole data files, beside the floor (bench_floor.cpp):
// the merge joins the 50,000-trace channel to itself, the split cuts it in ten.
#include "BenchData.h"

#include "engine/FileTools.h"

static void BM_FileTools_Merge(benchmark::State &state)
{
    const int scanLen = int(state.range(0));
    const QString in = benchdata::profile(scanLen);
    const QString out = benchdata::outPath("merge-out.grd");
    const std::atomic_bool stop{false};
    for (auto _ : state) {
        const filetools::MergeResult r = filetools::mergeFiles({in, in}, out, stop);
        if (r.status != filetools::Status::Done)
            state.SkipWithError("merge failed");
    }
    // Bytes counted as the floor counts them: each byte moved once.
    const qint64 traces = 2 * qint64(benchdata::Traces);
    benchdata::report(state, traces, 1024 + traces * 2 * scanLen);
}

static void BM_FileTools_Split(benchmark::State &state)
{
    const int scanLen = int(state.range(0));
    const QString in = benchdata::profile(scanLen);
    QList<filetools::SplitPiece> pieces;
    const int n = 10, each = benchdata::Traces / n;
    for (int i = 0; i < n; ++i)
        pieces.append({benchdata::outPath(QStringLiteral("split-%1.grd").arg(i + 1)), qint64(i) * each, each});
    const std::atomic_bool stop{false};
    for (auto _ : state) {
        const filetools::SplitResult r = filetools::splitFile(in, pieces, stop);
        if (r.status != filetools::Status::Done)
            state.SkipWithError("split failed");
    }
    benchdata::report(state, benchdata::Traces, n * 1024 + qint64(benchdata::Traces) * 2 * scanLen);
}

BENCHMARK(BM_FileTools_Merge)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileTools_Split)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
