// Radargram image rendering: a 1920-pixel-wide window of 512-sample traces at
// zoom 0.1, 1 and 10, beside a bare QPainter::drawImage of a 1920 x 512
// indexed image of the same size (the floor).
#include "support/ProfileWriter.h"
#include "views/QColorPalette.h"
#include "views/QWaveView.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
constexpr int WindowWidth = 1920;
constexpr int ScanLen = 512;

// Traces of a profile with noise, two interfaces and a row of rebars, made once.
const QVector<qint16> &traces()
{
    static const QVector<qint16> all = [] {
        ProfileWriter w(ScanLen, WindowWidth * 10);
        w.noise(300).reflector({50, 0.0, 9000}).reflector({200, 0.001, 4000});
        for (int k = 500; k < WindowWidth * 10; k += 700)
            w.diffractor({double(k), 120, 9000});
        return w.samples();
    }();
    return all;
}

// A view whose plot is exactly WindowWidth x 512 pixels, showing the window at the zoom.
struct Window {
    QWaveView view;
    int scans;
    explicit Window(float zoom)
    {
        traces();
        QColorPalette::setPaletteDir(QStringLiteral("/nonexistent"));
        view.setToolMargin(false, 32);
        view.setShowHorRuler(false);
        view.resize(WindowWidth + 4, ScanLen + 6);
        view.setZoomRatio(zoom, 1);
        scans = int(WindowWidth / zoom + 0.5f);
        view.initImage(scans, ScanLen);
        view.resetView();
        view.setScanWindow(scans, 0);
    }
    void load() { view.loadScans(traces().constData(), uint(scans * ScanLen * 2), ScanLen, 0); }
};

float zoomOf(const benchmark::State &state) { return float(state.range(0)) / 10.f; }

QImage target() { return QImage(WindowWidth + 4, ScanLen + 6, QImage::Format_ARGB32_Premultiplied); }
} // namespace

// Samples to colour indexes: the work done when a window of traces arrives.
static void BM_Views_LoadScans(benchmark::State &state)
{
    Window w(zoomOf(state));
    for (auto _ : state)
        w.load();
    state.counters["traces/s"] = benchmark::Counter(double(w.scans) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(double(w.scans) * ScanLen * 2 * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Views_LoadScans)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A repaint of the window at the zoom (crosshair moves, overlays change).
static void BM_Views_DrawImage(benchmark::State &state)
{
    Window w(zoomOf(state));
    w.load();
    QImage out = target();
    QPainter p(&out);
    for (auto _ : state) {
        w.view.drawImage(&p);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Views_DrawImage)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window that has just arrived: the traces become colour indexes and the
// first paint scales them.
static void BM_Views_LoadAndDraw(benchmark::State &state)
{
    Window w(zoomOf(state));
    QImage out = target();
    QPainter p(&out);
    for (auto _ : state) {
        w.load();
        w.view.drawImage(&p);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Views_LoadAndDraw)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: a bare drawImage of an indexed image of the window's size.
static void BM_Views_BareDrawImage(benchmark::State &state)
{
    Window w(1.f);
    w.load();
    const QImage img = w.view.image().copy(0, 0, WindowWidth, ScanLen);
    QImage out = target();
    QPainter p(&out);
    for (auto _ : state) {
        p.drawImage(QPointF(2, 4), img);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Views_BareDrawImage)->Unit(benchmark::kMillisecond)->UseRealTime();
