/*
 * Checks the layout, scan window, dragging and painting of an OutputView. The paint tests open
 * generated channel files through ProfileFixture, set the view up, give it a scan window and then
 * run single paint methods into a PaintRecorder, whose list of operations is compared with
 * positions worked out from contentRect. The order matters: until a window is set there is nothing
 * to draw, and positions are valid only after the layout. Palette folder, tip function and style
 * name are global state, which the tests put back when they are done.
 */
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"
#include "ViewFixture.h"

#include "core/Exception.h"
#include "core/Layer.h"
#include "core/Mark.h"
#include "core/Target.h"
#include "views/QColorPalette.h"
#include "views/Theme.h"

#include <QFile>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

namespace {
// Notices shown by the views end up here once initTestCase has installed recordTip. The list is
// shared by the tests, so clear it before checking it.
QStringList s_tips;
void recordTip(const QString &text, int) { s_tips.append(text); }

// Row 10 of trace 0 is 20000, of every other trace -1000; all else 0.
qint16 rowTen(int trace, int sample) { return sample == 10 ? (trace == 0 ? 20000 : -1000) : 0; }

ProfileWriter depthProfile(int traces = 100)
{
    ProfileWriter w(500, traces);
    w.header().setTimeWnd(50.f); // 2.5 m at permittivity 9
    w.header().setDielConst(9.f);
    return w;
}

// A layer whose thickness at trace t is thick[t] metres (negative: not picked).
Layer *thickLayer(const QVector<float> &thick, Layer *reference, int colorIndex)
{
    // Thickness = sample x 50 ns / 500 x 0.1 m/ns / 2 = sample x 0.005 m.
    auto *l = new Layer;
    // The inverse of the formula above: 0.5 m becomes sample 100. A sample of -1 marks a trace as
    // not picked.
    for (int t = 0; t < thick.size(); ++t)
        l->appendCurvePoint(t, thick[t] < 0 ? -1 : qRound(thick[t] / 0.005f));
    // The steps build on each other: times from the picked samples, then the velocity, then the
    // thickness below the reference layer. The reference needs its own times before this is
    // called.
    l->calcTimes(0, thick.size() - 1, 50.f, 500);
    l->setVelocity(0.1);
    l->calcThick(reference);
    l->setColorIndex(colorIndex);
    l->setVisible(true);
    return l;
}

// Puts the ground at sample 0 of each trace, so that a layer's thickness equals its depth and the
// expected numbers need no offset.
void reference(Layer *ground, int traces)
{
    for (int t = 0; t < traces; ++t)
        ground->appendCurvePoint(t, 0);
    ground->calcTimes(0, traces - 1, 50.f, 500);
}

// Runs one paint method of the view on its own and returns what it drew. Each call uses a new
// recorder, so nothing is left from an earlier paint, and the painter is ended before the
// operations are read.
QList<PaintOp> paintContent(OutputView &o, void (OutputView::*painter)(QPainter *))
{
    PaintRecorder rec(o.width(), o.height());
    QPainter p(&rec);
    (o.*painter)(&p);
    p.end();
    return rec.ops();
}

// Filters by kind and, if a valid colour is given, by pen colour. The default QColor is invalid
// and lets any pen through.
QList<PaintOp> only(const QList<PaintOp> &ops, PaintOp::Kind kind, const QColor &penColour = QColor())
{
    QList<PaintOp> out;
    for (const PaintOp &op : ops)
        if (op.kind == kind && (!penColour.isValid() || op.pen.color() == penColour))
            out.append(op);
    return out;
}

// Sends a press and one move but no release. The next call starts with a press of its own, which
// begins a new drag.
void drag(QWidget *w, const QPointF &from, const QPointF &to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from.toPoint()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to.toPoint()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}
} // namespace

class TestOutputView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A folder that does not exist keeps installed palette files from influencing the
        // pictures.
        QColorPalette::setPaletteDir(QStringLiteral("/nonexistent"));
        ViewHost::setTipFunction(recordTip);
    }
    void cleanupTestCase()
    {
        QColorPalette::setPaletteDir(QString());
        ViewHost::setTipFunction(nullptr);
    }

    void layout()
    {
        OutputView o;
        o.setToolMargin(false, 32);
        o.resize(1000, 200);
        o.updateLayout();
        QCOMPARE(o.plotRect().y(), 4.0);
        QCOMPARE(o.plotRect().bottom(), 198.0);
        o.setShowTitle(true);
        o.updateLayout();
        const double titleH = QFontMetrics(QFont("Times New Roman", 11, 63)).boundingRect("雷达图像").height();
        QCOMPARE(o.plotRect().y(), titleH + 4);
        // The title is still on, yet the plot starts at the ruler's thickness plus 4: the ruler
        // takes the title's band and is not stacked below it. There is no updateLayout call here,
        // so the change must show right after the setter.
        o.setShowHorRuler(true);
        QRuler top;
        top.setOrientation(RulerTop);
        QCOMPARE(o.plotRect().y(), double(top.thickness() + 4));

        o.setShowRightRuler(true);
        o.setShowScanWave(true);
        o.updateLayout();
        // Laid out from the right edge inwards: a margin of 2 gives 998, the panel is 121 wide and
        // starts at 877, a gap of 2 puts the end of the ruler at 875, and the plot ends 2 before
        // the ruler.
        QCOMPARE(o.panelRect().x(), 877.0);
        QCOMPARE(o.panelRect().right(), 998.0);
        QCOMPARE(o.rightRulerRect().right(), 875.0);
        QCOMPARE(o.plotRect().right(), o.rightRulerRect().x() - 2);
        QCOMPARE(o.panelBox().width(), 120.0);
    }

    void outputModes()
    {
        OutputView o;
        QCOMPARE(o.leftRulerUnit(), int(UnitAmplitude));
        o.setShowExcDist(true);
        o.setShowTargetDist(true);
        o.setOutputMode(OutputDistribution);
        QCOMPARE(o.leftRulerUnit(), int(UnitTime));
        QCOMPARE(o.rightRulerUnit(), int(UnitDepth));
        QVERIFY(o.showExcDist() && o.showTargetDist());
        // Switching to the thickness mode must clear both distribution flags, which were set above
        // and survived the switch to the distribution mode.
        o.setOutputMode(OutputLayerThick);
        QCOMPARE(o.rightRulerUnit(), int(UnitThickness));
        QVERIFY(!o.showExcDist() && !o.showTargetDist());
    }

    void scanWindowAndZoom()
    {
        OutputView o;
        o.setToolMargin(false, 32);
        o.resize(600, 150);
        o.resetView();
        o.setScanWindow(10000, 100);
        const QRectF plot = o.plotRect();
        QCOMPARE(o.contentRect().x(), plot.x());
        // One pixel shows one trace here and endScan is inclusive, hence the minus 1. In the
        // shorter profile below, traces 100 to 119 give a content 20 pixels wide.
        QCOMPARE(o.endScan(), int(100 + plot.width() - 1));
        QCOMPARE(o.contentRect().width(), plot.width());
        o.setScanWindow(120, 100); // the profile ends inside the plot
        QCOMPARE(o.endScan(), 119);
        QCOMPARE(o.contentRect().width(), 20.0);
        // More steps than needed to reach the limit, so the ratio must stop at 10 and, stepping
        // the other way, at 0.1.
        for (int i = 0; i < 100; ++i)
            o.zoomStep(1, 1);
        QCOMPARE(o.zoomRatio(), 10.0f);
        for (int i = 0; i < 200; ++i)
            o.zoomStep(1, 2);
        QCOMPARE(o.zoomRatio(), 0.1f);
    }

    void dragging()
    {
        OutputView o;
        o.setToolMargin(false, 32);
        o.resize(600, 150);
        o.resetView();
        o.setScanWindow(1000, 10);
        QSignalSpy pans(&o, &OutputView::panView);
        const QPointF start = o.plotRect().center();

        // Dragging right moves the window back: 3.5 pixels take it from scan 10 to 7 as 3 whole
        // traces, and the remaining 0.5 is kept in dragAccum for the next move.
        drag(&o, start, start + QPointF(3.5, 0));
        QCOMPARE(o.begScan(), 7);
        QCOMPARE(o.dragAccum(), 0.5);
        QCOMPARE(pans.size(), 1);
        QCOMPARE(pans.last().at(0).toPointF(), QPointF(3, 0));
        QCOMPARE(pans.last().at(1).value<long>(), 7L);

        o.setScanWindow(1000, 0);
        pans.clear();
        drag(&o, start, start + QPointF(2, 0)); // already at the start
        QCOMPARE(pans.size(), 0);
        // This drag still sends a signal, with a shift of 0, while the drag of 2 pixels before it
        // sent none because the window could not move.
        drag(&o, start, start + QPointF(0.4, 0)); // less than a trace
        QCOMPARE(pans.size(), 1);
        QCOMPARE(pans.last().at(0).toPointF(), QPointF(0, 0));

        // Past the end: the window stops at the last traces, with a notice.
        o.setScanWindow(1000, 380);
        s_tips.clear();
        pans.clear();
        const int visible = o.drawnScanCount();
        // Makes sure the drag really runs past the end: 380 + 100 must lie beyond the last
        // possible start, 1000 minus the visible traces. Otherwise the checks below would not test
        // the limit.
        QVERIFY(380 + 100 > 1000 - visible);
        const QPointF right(o.plotRect().right() - 10, start.y());
        drag(&o, right, right - QPointF(100, 0));
        QCOMPARE(o.begScan(), 1000 - visible);
        QCOMPARE(o.endScan(), 999);
        QCOMPARE(s_tips, QStringList{QStringLiteral("已经移动到剖面结束位置！")});
        QCOMPARE(pans.last().at(3).toBool(), false);
    }

    // The curve of the clicked row: positive up, full scale at the top edge,
    // nothing for a single trace, and the traces read once per window.
    void amplitudeCurve()
    {
        ProfileWriter w(64, 2);
        w.fill(rowTen);
        ProfileFixture f;
        f.open({w});
        f.doc.setPressPos(0, 10, 0);
        // Doubles the samples: 20000 becomes 40000, beyond full scale, and -1000 becomes -2000,
        // which is drawn 2000 / 65534 of the height below the centre.
        f.doc.setShowPlus(2);
        f.doc.setDisplayedScans(0, 1);
        OutputView o;
        f.setUp(o, 0, 600, 200);
        QVERIFY(paintContent(o, &OutputView::paintAmplitudeCurve).isEmpty()); // no window yet
        o.setScanWindow(2, 0);
        QCOMPARE(o.endScan(), 1);

        const QRectF C = o.contentRect();
        const double mid = C.y() + C.height() / 2;
        QList<PaintOp> curves = only(paintContent(o, &OutputView::paintAmplitudeCurve), PaintOp::Polyline);
        QCOMPARE(curves.size(), 1);
        QPolygonF pts = curves.first().points;
        // Two traces give three points: the curve starts on the centre line at the left edge, then
        // come trace 0 and, at the right edge, trace 1.
        QCOMPARE(pts.size(), 3);
        QCOMPARE(pts.at(0), QPointF(C.x(), mid));
        QVERIFY(std::abs(pts.at(1).y() - C.y()) < 0.01); // 40000 clamped: the top
        QCOMPARE(pts.at(2), QPointF(C.x() + C.width(), mid + 2000 * C.height() / 65534));

        // The file changes under the view: the paint keeps the traces it read,
        // the next window reads again.
        {
            QFile file(f.files.at(0).absoluteFilePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Overwrites sample 10 of trace 0: the samples start at byte 1024 and take 2 bytes
            // each, so the offset is 1044. The enclosing block closes the file, which flushes the
            // write before the view reads again.
            file.seek(1024 + 2 * 10);
            const qint16 zero = 0;
            file.write(reinterpret_cast<const char *>(&zero), 2);
        }
        pts = only(paintContent(o, &OutputView::paintAmplitudeCurve), PaintOp::Polyline).first().points;
        QVERIFY(std::abs(pts.at(1).y() - C.y()) < 0.01);
        // The window is the same as before, yet setting it must drop the traces that were read.
        o.setScanWindow(2, 0);
        pts = only(paintContent(o, &OutputView::paintAmplitudeCurve), PaintOp::Polyline).first().points;
        QCOMPARE(pts.at(1).y(), mid);

        // A clicked row past the trace reads the trace's last sample.
        f.doc.setPressPos(0, 5000, 0);
        pts = only(paintContent(o, &OutputView::paintAmplitudeCurve), PaintOp::Polyline).first().points;
        QCOMPARE(pts.at(1).y(), mid);

        o.setScanWindowRange(0, 0);
        QVERIFY(paintContent(o, &OutputView::paintAmplitudeCurve).isEmpty());
    }

    // Thickness curves split where a layer is not picked; the fill reaches
    // down to the curve; the design line stands at its depth.
    void layerCurves()
    {
        ProfileFixture f;
        f.open({depthProfile(60)});
        reference(f.doc.groundLayer(0), 60);
        QVector<float> thick(60, 0.5f);
        for (int t = 10; t < 20; ++t)
            thick[t] = -1;
        Layer *l = thickLayer(thick, f.doc.groundLayer(0), 1);
        QVERIFY(l->hasThick());
        f.doc.appendLayer(l, 0);
        // This layer has a picked point but calcThick was never run, so it must not be drawn. Its
        // own colour index lets the check below look for it.
        auto *noThick = new Layer;
        noThick->appendCurvePoint(0, 10);
        noThick->setColorIndex(3);
        noThick->setVisible(true);
        f.doc.appendLayer(noThick, 0);

        OutputView o;
        f.setUp(o, 0, 400, 306); // content 300 pixels high
        o.setOutputMode(OutputLayerThick);
        o.setScanWindow(60, 0);
        QVERIFY(std::abs(o.maxDepth() - 2.5f) < 1e-5);
        const QRectF C = o.contentRect();
        QCOMPARE(C.height(), 300.0);
        // The full height stands for 2.5 m, so a thickness of 0.5 m lies 0.5 * 300 / 2.5 = 60
        // pixels below the top.
        const double y = C.y() + 0.5 * 300 / o.maxDepth();
        const QColor colour(Layer::indexColor(1));

        o.setLayerFill(false);
        QList<PaintOp> runs = only(paintContent(o, &OutputView::paintLayerCurves), PaintOp::Polyline, colour);
        // Traces 10 to 19 are not picked, which leaves runs of 10 and 40 points. The 60 traces
        // span the width in 59 steps, so trace 20 stands at 20 / 59 of it.
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.at(0).points.size(), 10);
        QCOMPARE(runs.at(1).points.size(), 40);
        QCOMPARE(runs.at(1).points.first().x(), C.x() + 20 * C.width() / 59);
        for (const QPointF &p : runs.at(0).points)
            QVERIFY(std::abs(p.y() - y) < 1e-3);
        QVERIFY(only(paintContent(o, &OutputView::paintLayerCurves), PaintOp::Polyline, QColor(Layer::indexColor(3)))
                    .isEmpty());

        o.setLayerFill(true);
        const QList<PaintOp> fills = only(paintContent(o, &OutputView::paintLayerCurves), PaintOp::Line, colour);
        // One vertical line for each of the 50 picked traces, from the top of the content to the
        // curve, with both ends cut to whole pixels.
        QCOMPARE(fills.size(), 50);
        for (const PaintOp &op : fills) {
            QCOMPARE(op.points.at(0).y(), double(int(C.y())));
            QCOMPARE(op.points.at(1).y(), double(int(y)));
        }

        o.setShowDesignThick(true);
        // The value is in millimetres: 0.25 m of 2.5 m is a tenth of the 300 pixels, so the line
        // stands 30 below the top.
        o.setDesignThick(250);
        const QList<PaintOp> design =
            only(paintContent(o, &OutputView::paintLayerCurves), PaintOp::Polyline, QColor(Qt::blue));
        QCOMPARE(design.size(), 1);
        QVERIFY(std::abs(design.first().points.first().y() - (C.y() + 30)) < 1e-3);
    }

    void distribution()
    {
        ProfileFixture f;
        f.open({depthProfile(400)});
        auto *left = new Exception(QRectF(80, 100, 40, 50)); // reaches left of the window
        left->setPenColor(qRgb(255, 0, 255));
        auto *after = new Exception(QRectF(0, 100, 40, 50));
        after->setShape(int(0x80000000u | 2)); // unconfirmed ellipse
        auto *target = new Target;
        // The centre lies on the first visible scan, so the left half of the symbol is cut off and
        // 6 of its 12 pixels remain.
        target->setPos(100, 250);
        target->setRadius(6);
        f.doc.appendExc(left, 0);
        f.doc.appendExc(after, 0);
        f.doc.appendTarget(target, 0);

        OutputView o;
        f.setUp(o, 0, 400, 206);
        o.setOutputMode(OutputDistribution);
        o.setShowExcDist(true);
        o.setShowTargetDist(true);
        o.setScanWindow(400, 100);
        // The last visible scan is known only after the window is set. One scan past it must not
        // be drawn; further down the anomaly is moved to 5 scans before it and has to be cut at
        // the plot's right edge.
        after->setRect(QRectF(o.endScan() + 1, 100, 20, 50));
        const QRectF C = o.contentRect();
        const QList<PaintOp> ops = paintContent(o, &OutputView::paintDistribution);
        const QList<PaintOp> rects = only(ops, PaintOp::Rect);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects.first().rect.left(), C.x());
        QCOMPARE(rects.first().brush.color(), QColor(255, 0, 255));
        QCOMPARE(only(ops, PaintOp::Ellipse).size(), 1); // the target; the late anomaly is not drawn
        const QRectF t = only(ops, PaintOp::Ellipse).first().rect;
        QCOMPARE(t.left(), C.x());
        QCOMPARE(t.right(), C.x() + 6);

        after->setRect(QRectF(o.endScan() - 5, 100, 20, 50));
        const QList<PaintOp> more = only(paintContent(o, &OutputView::paintDistribution), PaintOp::Ellipse);
        // Anomalies are painted before targets, so the first ellipse is the anomaly and the second
        // the target.
        QCOMPARE(more.size(), 2);
        QCOMPARE(more.first().brush.color(), QColor(0, 0, 255)); // unconfirmed: blue
        QCOMPARE(more.first().rect.right(), o.plotRect().right());
    }

    // Under a style that paints the views dark, the amplitude curve's red
    // centre line, the red mark lines and the outlines of the distribution's
    // shapes reach 4.5:1 on the pane's background (else the ruler colour);
    // under the other styles they keep red and black whatever the
    // background. Fills and titles keep theirs under every style.
    void inkOnThePane_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<QColor>("red");
        const QColor black(Qt::black), white(Qt::white), red(Qt::red);
        QTest::newRow("light style") << "Office2016Colorful" << QColor("#f3f3f3") << black << red;
        QTest::newRow("light style, mid grey pane") << "AdobePhotoshopGray" << QColor("#b8b8b8") << black << red;
        QTest::newRow("light style, dark pane") << "Office2013White" << QColor("#1e1e1e") << black << red;
        // Red reaches no more than about 4.0:1 even on white (1.05 / 0.2626), and less on the
        // other panes here, so no row with a dark style expects red.
        QTest::newRow("dark style, dark pane") << "Office2016Black" << QColor("#444444") << white << white;
        QTest::newRow("dark style, near black pane") << "AdobePhotoshopBlack" << QColor("#323232") << white << white;
        QTest::newRow("dark style, light pane") << "Office2013Dark" << QColor("#f3f3f3") << black << black;
        QTest::newRow("dark style, mid grey pane") << "Office2016DarkGray" << QColor("#b2b2b2") << black << black;
        QTest::newRow("dark style, white pane") << "Office2010Black" << QColor(Qt::white) << black << black;
    }
    void inkOnThePane()
    {
        QFETCH(QString, style);
        QFETCH(QColor, background);
        QFETCH(QColor, outline);
        QFETCH(QColor, red);
        const QString before = theme::styleName();
        theme::setStyleName(style);
        // A failing check returns from the test early; the guard puts the style back in that case
        // too.
        auto restore = qScopeGuard([&] { theme::setStyleName(before); });
        ProfileFixture f;
        f.open({depthProfile(400)});
        auto *unconfirmed = new Exception(QRectF(150, 100, 40, 50));
        unconfirmed->setShape(int(0x80000001u));
        unconfirmed->setTypeName(QStringLiteral("Pipe"));
        auto *target = new Target;
        target->setPos(200, 250);
        target->setRadius(6);
        target->setColor(qRgb(255, 0, 0));
        f.doc.appendExc(unconfirmed, 0);
        f.doc.appendTarget(target, 0);
        f.doc.setMarks({new Mark(120, 0), new Mark(260, 0)}, 0);

        OutputView o;
        QPalette pal = o.palette();
        pal.setColor(o.backgroundRole(), background);
        o.setPalette(pal);
        f.setUp(o, 0, 400, 206);
        o.setScanWindow(400, 100);
        const QRectF C = o.contentRect();
        const double mid = C.y() + C.height() / 2;
        QList<QColor> lines;
        // The centre line is found by its position, both ends on the middle row, and not by its
        // colour, so a wrong colour shows up as a difference and not as an empty list.
        for (const PaintOp &op : only(paintContent(o, &OutputView::paintAmplitudeCurve), PaintOp::Line))
            if (op.points.at(0).y() == int(mid) && op.points.at(1).y() == int(mid))
                lines << op.pen.color();
        QCOMPARE(lines, QList<QColor>{red});

        o.setOutputMode(OutputLayerThick);
        QList<QColor> marks;
        // The document has no layers, so no fill lines can appear among the vertical ones. The
        // solid vertical lines are the two marks.
        for (const PaintOp &op : only(paintContent(o, &OutputView::paintLayerCurves), PaintOp::Line))
            if (op.points.at(0).x() == op.points.at(1).x() && op.pen.style() == Qt::SolidLine)
                marks << op.pen.color();
        QCOMPARE(marks, (QList<QColor>{red, red}));

        o.setOutputMode(OutputDistribution);
        o.setShowExcDist(true);
        o.setShowTargetDist(true);
        const QList<PaintOp> ops = paintContent(o, &OutputView::paintDistribution);
        const QList<PaintOp> box = only(ops, PaintOp::Rect), symbol = only(ops, PaintOp::Ellipse);
        QCOMPARE(box.size(), 1);
        QCOMPARE(box.first().pen.color(), outline);
        QCOMPARE(box.first().brush.color(), QColor(0, 0, 255));
        QCOMPARE(symbol.size(), 1);
        QCOMPARE(symbol.first().pen.color(), outline);
        QCOMPARE(symbol.first().brush.color(), QColor(255, 0, 0));
        const QList<PaintOp> titles = only(ops, PaintOp::Text);
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles.first().pen.color(), QColor(Qt::black)); // on the shape's fill
    }

    // A single visible trace gives finite figures in every mode.
    void singleTraceIsGuarded()
    {
        ProfileFixture f;
        f.open({depthProfile(60)});
        reference(f.doc.groundLayer(0), 60);
        f.doc.appendLayer(thickLayer(QVector<float>(60, 0.4f), f.doc.groundLayer(0), 2), 0);
        auto *e = new Exception(QRectF(10, 10, 5, 5));
        f.doc.appendExc(e, 0);
        OutputView o;
        f.setUp(o, 0, 400, 206);
        o.setScanWindow(60, 30);
        // With one trace the number of steps across the width, traces minus one, is 0. Dividing by
        // it would give infinite or undefined positions, which the checks below look for in points
        // and rectangles.
        o.setScanWindowRange(30, 30);
        o.setShowExcDist(true);
        o.setShowDesignThick(true);
        for (auto painter : {&OutputView::paintLayerCurves, &OutputView::paintDistribution}) {
            for (const PaintOp &op : paintContent(o, painter)) {
                for (const QPointF &p : op.points)
                    QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
                QVERIFY(std::isfinite(op.rect.x()) && std::isfinite(op.rect.width()));
            }
        }
    }

    // The panel: without a band above it the colour bar is left out, the
    // frame, grid and wave stay; with the top ruler the bar stands above it.
    void scanWavePanel()
    {
        ProfileWriter w(64, 20);
        w.fill(rowTen);
        ProfileFixture f;
        f.open({w});
        f.doc.setPressPos(0, 10, 0);
        OutputView o;
        f.setUp(o, 0, 600, 200);
        o.setShowScanWave(true);
        o.setScanWindow(20, 0);
        o.updateLayout();
        PaintRecorder rec(600, 200);
        {
            QPainter p(&rec);
            o.paintColorBar(&p);
            o.paintScanWaveFrame(&p);
            o.paintScanWave(&p);
        }
        const QRectF b = o.panelBox();
        QCOMPARE(rec.ops(PaintOp::Rect).size(), 0); // no colour bar
        const QList<PaintOp> lines = rec.ops(PaintOp::Polyline);
        QCOMPARE(lines.size(), 2); // frame and wave
        const QPolygonF wave = lines.at(1).points;
        QCOMPARE(wave.size(), 64);
        // Zero lies in the middle of the 120 pixel box, at 60, and full scale either way is half
        // the width: 20000 is drawn 36.6 pixels to the right. The 64 samples span the height in 63
        // steps.
        QCOMPARE(wave.at(10), QPointF(b.x() + 60 + 20000 * 120.0 / 65534, b.y() + 10 * b.height() / 63));
        QCOMPARE(rec.ops(PaintOp::Line).size(), 17);

        o.setShowHorRuler(true);
        o.updateLayout();
        // The recorder still holds the first painting, so it must be emptied before cells are
        // counted.
        rec.clear();
        {
            QPainter p(&rec);
            o.paintColorBar(&p);
        }
        const QList<PaintOp> cells = rec.ops(PaintOp::Rect);
        QCOMPARE(cells.size(), 121); // the frame, then one cell per pixel column shown
        // The frame is 1 pixel wider than the box on either side, and at 18 high, starting 19
        // above the box, it ends 1 pixel short of it.
        QCOMPARE(cells.first().rect, QRectF(b.x() - 1, o.panelBox().y() - 19, 122, 18));
    }

    void zeroChainageFallsBackToDistance()
    {
        ProfileWriter w = depthProfile();
        w.header().setHorRulerUnit(9);
        // Both ends lie within the same metre. Painting the ruler must then change the unit from 9
        // to 8, in the document and in the file header.
        w.header().setPegRange(3, 10.2f, 3, 10.7f, 10); // half a metre
        ProfileFixture f;
        f.open({w});
        OutputView o;
        f.setUp(o, 0, 600, 200);
        o.setShowHorRuler(true);
        o.setScanWindow(100, 0);
        o.grab();
        QCOMPARE(f.doc.horRulerUnit(), 8);
        // The file may be written some time after the paint, so the byte is read again until it
        // matches or the time runs out.
        QTRY_COMPARE(quint8(readAll(f.files.at(0).absoluteFilePath()).at(860)), quint8(8));
    }

    void amplitudeRulerPutsPositiveOnTop()
    {
        OutputView o;
        o.setToolMargin(false, 32);
        o.setShowLeftRuler(true);
        o.resize(400, 200);
        PaintRecorder rec(400, 200);
        {
            QPainter p(&rec);
            o.updateLayout();
            o.resetView();
            o.paintLeftRuler(&p);
        }
        QList<PaintOp> labels;
        // Texts that do not parse as a whole number, such as a caption, are left out. The rest are
        // sorted by height, and as y grows downwards the first label is the topmost.
        for (const PaintOp &op : rec.ops(PaintOp::Text)) {
            bool number = false;
            op.text.toInt(&number);
            if (number)
                labels.append(op);
        }
        QVERIFY(labels.size() >= 9);
        std::sort(labels.begin(), labels.end(),
                  [](const PaintOp &a, const PaintOp &b) { return a.textPos.y() < b.textPos.y(); });
        QCOMPARE(labels.first().text, QStringLiteral("32767"));
        QCOMPARE(labels.last().text, QStringLiteral("-32767"));
    }
};

MIRDALE_TEST(TestOutputView)
#include "tst_outputview.moc"
