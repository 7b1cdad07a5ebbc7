// The floor: a plain block-wise read and write of a 50,000-trace channel.
#include "BenchData.h"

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
