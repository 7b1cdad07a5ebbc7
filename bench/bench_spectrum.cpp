// Spectrum of a clicked trace as the filter dialog shows it (copy, transform
// with the plan kept for the length, magnitudes and their range), beside the
// bare transform of the same length on a ready plan (the floor).
#include "processing/SpectrumWidget.h"

#include <QVector>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fftw3.h>

namespace {
QVector<qint16> trace(int n)
{
    QVector<qint16> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = qint16(9000 * std::sin(i * 0.37) * std::exp(-i / double(n)));
    return t;
}
} // namespace

static void BM_Spectrum_Widget(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QVector<qint16> t = trace(n);
    SpecWidget w;
    w.setScanLen(n);
    w.setTimeWnd(40.f);
    w.initFFT();
    for (auto _ : state) {
        w.setScanData(t.constData());
        benchmark::DoNotOptimize(w.spectrum().constData());
    }
}
BENCHMARK(BM_Spectrum_Widget)->Arg(512)->Arg(2048)->Arg(8192)->Unit(benchmark::kMicrosecond);

static void BM_Spectrum_BareFft(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QVector<qint16> t = trace(n);
    auto *in = static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * size_t(n)));
    auto *out = static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * size_t(n)));
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            in[i][0] = t[i];
            in[i][1] = 0.0;
        }
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}
BENCHMARK(BM_Spectrum_BareFft)->Arg(512)->Arg(2048)->Arg(8192)->Unit(benchmark::kMicrosecond);
