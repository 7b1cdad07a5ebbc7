// Drag-pan of a 50,000-trace profile with marks, layers, anomalies, targets
// and notes: one frame is the document's work for one mouse move of 38
// traces (read, convert, paint of the whole document window offscreen), at
// 1920x1080 and 2560x1440. Beside it the floor: the same frame with a fresh
// full load of the window (every trace of the window read and converted).
// Where wall time is noisy, count instructions per frame with callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*PanDoc::move*'
//     --toggle-collect='*PanDoc::paint*' --toggle-collect='GRDView::loadChanView*'
//     build/bin/mirdale_bench --benchmark_filter=DragFrame/1920/0 --benchmark_min_time=0.01
// Arg 0: width of the window (1920 or 2560); arg 1: 0 image, 1 wiggle.
// BM_ViewsPan_XDrag measures whole frames on an X display, e.g.
//   Xvfb :99 -screen 0 2560x1440x24 & DISPLAY=:99 QT_QPA_PLATFORM=xcb
//     build/bin/mirdale_bench --benchmark_filter=XDrag
#include "BenchData.h"
#include "document/DocHost.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/Mark.h"
#include "core/Target.h"
#include "document/GRDView.h"
#include "views/OutputView.h"
#include "views/QColorPalette.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
constexpr int MoveScans = 38;

void addOverlays(GRDView &doc, int traces)
{
    QList<Mark *> marks;
    for (int t = 250; t < traces; t += 250)
        marks.append(new Mark(t, 0));
    doc.setMarks(marks, 0);
    auto line = [traces](Layer *l, double s0, double dip, int colour) {
        for (int t = 0; t < traces; ++t)
            l->appendCurvePoint(t, int(s0 + dip * (t % 5000)));
        l->calcTimes(0, traces - 1, 40.f, 512);
        l->setColorIndex(colour);
        l->setLineMode(true);
        l->setVisible(true);
    };
    line(doc.groundLayer(0), 30, 0, 0);
    for (int k = 0; k < 2; ++k) {
        auto *l = new Layer;
        line(l, 200 + 100 * k, 0.02, 1 + k);
        l->setVelocity(0.12);
        l->calcThick(doc.groundLayer(0));
        doc.appendLayer(l, 0);
    }
    for (int t = 100; t < traces; t += 240) {
        auto *e = new Exception(QRectF(t, 250, 60, 60));
        e->setTypeName(QStringLiteral("空洞"));
        e->setPenColor(qRgb(255, 0, 255));
        doc.appendExc(e, 0);
    }
    for (int t = 100; t < traces; t += 110) {
        auto *target = new Target;
        target->setPos(t, 120);
        doc.appendTarget(target, 0);
    }
    for (int t = 150; t < traces; t += 480) {
        auto *note = new Explain;
        note->setText(QStringLiteral("基层厚度不足"));
        note->setPos(t, 400);
        doc.appendExplain(note, 0);
    }
}

// A document of the given size showing the profile from its start, with a
// display image as wide as a screen of that width.
struct PanDoc {
    DocHost host;
    GRDView doc;
    QImage frame;
    int width;

    PanDoc(int w, int h, bool wiggle) : width(w)
    {
        QColorPalette::setPaletteDir(QStringLiteral("/nonexistent"));
        const QString path = benchdata::profile(512);
        doc.resize(w, h);
        doc.show();
        doc.openFiles({QFileInfo(path)}, QStringLiteral("bench"));
        for (int i = 0; i < 5; ++i) // let the layouts settle
            QApplication::processEvents();
        doc.fillAllView();
        addOverlays(doc, benchdata::Traces);
        doc.setViewType(wiggle ? ViewWiggle : ViewImage, false);
        doc.waveView(0)->createImage(w, GRDView::ImageRows);
        start();
        frame = QImage(w, h, QImage::Format_RGB32);
    }
    void start()
    {
        QWaveView *v = doc.waveView(0);
        doc.setDisplayedScans(0, qMin(v->bufferScanCount(), benchdata::Traces) - 1);
        doc.loadChanView(0);
    }
    Q_NEVER_INLINE void paint() { doc.render(&frame); }
    // One drag step of the lead view; back to the start before the end.
    Q_NEVER_INLINE void move()
    {
        QWaveView *v = doc.waveView(0);
        if (v->endScan() + MoveScans >= benchdata::Traces - 1)
            start();
        v->pan(QPointF(-MoveScans * double(v->scanWidth()), 0));
    }
};

int heightOf(int width) { return width == 2560 ? 1440 : 1080; }

void report(benchmark::State &state)
{
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

// One move of a drag: the document follows the lead view and repaints.
static void BM_ViewsPan_DragFrame(benchmark::State &state)
{
    const int w = int(state.range(0));
    PanDoc d(w, heightOf(w), state.range(1) != 0);
    d.paint();
    for (auto _ : state) {
        d.move();
        d.paint();
        benchmark::DoNotOptimize(d.frame.constBits());
    }
    report(state);
}
BENCHMARK(BM_ViewsPan_DragFrame)
    ->Args({1920, 0})->Args({2560, 0})->Args({1920, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same frame, with the window read and converted in full.
static void BM_ViewsPan_FullLoadFrame(benchmark::State &state)
{
    const int w = int(state.range(0));
    PanDoc d(w, heightOf(w), state.range(1) != 0);
    d.paint();
    for (auto _ : state) {
        d.move();
        d.doc.loadChanView(0);
        d.paint();
        benchmark::DoNotOptimize(d.frame.constBits());
    }
    report(state);
}
BENCHMARK(BM_ViewsPan_FullLoadFrame)
    ->Args({1920, 0})->Args({2560, 0})->Args({1920, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The paint alone, for the share of the frame that does not depend on loading.
static void BM_ViewsPan_PaintOnly(benchmark::State &state)
{
    const int w = int(state.range(0));
    PanDoc d(w, heightOf(w), state.range(1) != 0);
    for (auto _ : state) {
        d.paint();
        benchmark::DoNotOptimize(d.frame.constBits());
    }
    report(state);
}
BENCHMARK(BM_ViewsPan_PaintOnly)
    ->Args({1920, 0})->Args({2560, 0})->Args({1920, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// On an X display (run under Xvfb with QT_QPA_PLATFORM=xcb): the document
// fills the screen and is dragged by the mouse, 200 moves of 38 pixels; a
// frame runs from the move event to the X server having the repainted window
// (a one-pixel grab waits for it). Counters: median and 95th percentile frame
// in ms, and the median of the program's own part (move, read, paint, hand-over
// to the server). Arg 0: image, 1: wiggle.
static void BM_ViewsPan_XDrag(benchmark::State &state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X display (QT_QPA_PLATFORM=xcb)");
        return;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect geo = screen->geometry();
    PanDoc d(geo.width(), geo.height(), state.range(0) != 0);
    d.doc.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    d.doc.setGeometry(geo);
    d.doc.show();
    QWaveView *v = d.doc.waveView(0);
    const auto settle = [&] {
        QApplication::processEvents();
        screen->grabWindow(0, 0, 0, 1, 1);
    };
    const auto mouse = [&](QEvent::Type type, const QPointF &pos, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(type, pos, v->mapToGlobal(pos.toPoint()), b, bs, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    };
    std::vector<double> frames, client;
    for (auto _ : state) {
        d.start();
        settle();
        const double step = MoveScans * double(v->scanWidth());
        QPointF pos(v->plotRect().right() - 20, v->plotRect().center().y());
        mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        settle();
        QElapsedTimer t;
        for (int i = 0; i < 200; ++i) {
            pos.rx() -= step;
            if (pos.x() < v->plotRect().x() + 20) { // back to the right with the button up
                mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
                pos.setX(v->plotRect().right() - 20);
                mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
                settle();
                pos.rx() -= step;
            }
            t.start();
            mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
            QApplication::processEvents();
            client.push_back(double(t.nsecsElapsed()) / 1e6);
            screen->grabWindow(0, 0, 0, 1, 1);
            frames.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    std::sort(frames.begin(), frames.end());
    std::sort(client.begin(), client.end());
    state.counters["client_median_ms"] = client[client.size() / 2];
    const auto at = [&](double q) { return frames[std::min(frames.size() - 1, size_t(q * frames.size()))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["over_16.7ms"] =
        double(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 16.7; })) / frames.size();
    state.counters["frames/s"] = 1000.0 / at(0.5);
}
BENCHMARK(BM_ViewsPan_XDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
