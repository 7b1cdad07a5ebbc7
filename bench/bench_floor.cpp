// The floor: a plain block-wise read and write of a 50,000-trace channel.
#include "BenchData.h"

#include <QFile>

static void BM_Floor_ReadWrite(benchmark::State &state)
{
    const int scanLen = int(state.range(0));
    const QString in = benchdata::profile(scanLen);
    const QString out = benchdata::outPath("floor-out.grd");
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = benchdata::copyBlockwise(in, out);
    benchdata::report(state, benchdata::Traces, bytes);
}
BENCHMARK(BM_Floor_ReadWrite)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The kernel's copy of the same file: the floor of the streaming steps.
static void BM_Floor_KernelCopy(benchmark::State &state)
{
    const int scanLen = int(state.range(0));
    const QString in = benchdata::profile(scanLen);
    const QString out = benchdata::outPath("floor-kernel.grd");
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out); // a new file, as a step writes
        state.ResumeTiming();
        bytes = 2 * benchdata::copyKernel(in, out);
    }
    benchdata::report(state, benchdata::Traces, bytes);
}
BENCHMARK(BM_Floor_KernelCopy)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
