// Radargram repaint: a 1920 x 1080 view with rulers, the scan-wave panel and
// the overlays of a worked profile (layers, anomalies, targets, notes, marks,
// grid), beside a bare QPainter::drawImage of the indexed image onto the same
// 1920 x 1080 target (the floor). And the output pane in amplitude mode, whose
// paints reuse the traces read for the window, beside a paint that reads them.
#include "support/ProfileWriter.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/Mark.h"
#include "core/Target.h"
#include "document/GRDView.h"
#include "views/OutputView.h"
#include "views/QColorPalette.h"
#include "views/QWaveView.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int Width = 1920, Height = 1080;
constexpr int ScanLen = 512, Traces = 5000;

struct Profile {
    QTemporaryDir dir;
    GRDView doc;
    QVector<qint16> samples;

    Profile()
    {
        QColorPalette::setPaletteDir(QStringLiteral("/nonexistent"));
        ProfileWriter w(ScanLen, Traces);
        w.header().setTimeWnd(40.f);
        w.header().setDielConst(6.25f);
        w.noise(300).reflector({30, 0, 20000}).reflector({200, 0.02, 8000});
        for (int t = 100; t < Traces; t += 110)
            w.diffractor({double(t), 120, 12000});
        const QString path = dir.filePath(QStringLiteral("bench.grd"));
        w.write(path);
        samples = w.samples();
        *doc.header(0) = w.header();
        doc.setChannelFiles({QFileInfo(path)});

        QList<Mark *> marks;
        for (int t = 250; t < Traces; t += 250)
            marks.append(new Mark(t, 0));
        doc.setMarks(marks, 0);
        auto line = [](Layer *l, double s0, double dip, int colour) {
            for (int t = 0; t < Traces; ++t)
                l->appendCurvePoint(t, int(s0 + dip * t));
            l->calcTimes(0, Traces - 1, 40.f, ScanLen);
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
        for (int k = 0; k < 20; ++k) {
            auto *e = new Exception(QRectF(100 + 240 * k, 250, 60, 60));
            e->setTypeName(QStringLiteral("空洞"));
            e->setPenColor(qRgb(255, 0, 255));
            doc.appendExc(e, 0);
        }
        for (int t = 100; t < Traces; t += 110) {
            auto *target = new Target;
            target->setPos(t, 120);
            doc.appendTarget(target, 0);
        }
        for (int k = 0; k < 10; ++k) {
            auto *note = new Explain;
            note->setText(QStringLiteral("基层厚度不足"));
            note->setPos(150 + 480 * k, 400);
            doc.appendExplain(note, 0);
        }
        doc.setPressPos(540, 122, 0);
        doc.setDisplayedScans(0, Width);
    }
};

Profile &profile()
{
    static Profile p;
    return p;
}

void describe(QWaveView &v, Profile &p)
{
    const RadarHeader &h = *p.doc.header(0);
    v.setScanLen(ScanLen);
    v.setTimeWnd(h.timeWnd());
    v.setDielConst(h.dielConst());
    v.setScanInter(5);
    v.setShowLeftRuler(true);
    v.setShowRightRuler(true);
    v.setShowScanWave(true);
    v.setShowGrid(true);
    v.setToolMargin(false, 32);
    v.resize(Width, Height);
    v.setGrdView(&p.doc);
    v.initImage(Width, 512);
    v.resetView();
    v.setScanWindow(Traces, 0);
    v.loadScans(p.samples.constData(), uint(v.bufferScanCount() * ScanLen * 2), ScanLen, 0);
}
} // namespace

// A repaint of the full view: rulers, image, panel and every overlay.
static void BM_Views2_PaintWithOverlays(benchmark::State &state)
{
    Profile &p = profile();
    QWaveView v;
    describe(v, p);
    QImage out(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        v.render(&out);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Views2_PaintWithOverlays)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the indexed image drawn onto the whole 1920 x 1080 target.
static void BM_Views2_BareDrawImage(benchmark::State &state)
{
    Profile &p = profile();
    QWaveView v;
    describe(v, p);
    const QImage img = v.image();
    QImage out(Width, Height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    for (auto _ : state) {
        painter.drawImage(QRectF(0, 0, Width, Height), img, QRectF(0, 0, Width, 512));
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Views2_BareDrawImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The output pane in amplitude mode: repaints reuse the traces of the window
// (arg 0), or every paint reads them again from the file (arg 1).
static void BM_Views2_OutputAmplitude(benchmark::State &state)
{
    Profile &p = profile();
    OutputView o;
    o.setChanNum(0);
    o.setScanLen(ScanLen);
    o.setTimeWnd(40.f);
    o.setShowLeftRuler(true);
    o.setShowRightRuler(true);
    o.setToolMargin(false, 32);
    o.resize(Width, 200);
    o.setGrdView(&p.doc);
    o.resetView();
    o.setScanWindow(Traces, 0);
    const bool reread = state.range(0) != 0;
    QImage out(Width, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (reread)
            o.invalidateData();
        o.render(&out);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Views2_OutputAmplitude)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
