/*
 * Paints a QWaveView over small generated profiles and checks the outcome in two ways: a
 * PaintRecorder collects the drawing operations in sequence, and grab() gives an image whose
 * pixels can be compared. The usual path is that a ProfileWriter describes a file, ProfileFixture
 * opens it, setUp ties the view to the document at a given size, load brings in scans from a start
 * scan, and a render or grab then lays out and paints. Draw functions called on their own come
 * after a grab, since they read the layout it leaves behind. The palette directory is static state
 * shared between tests, so a test that changes it puts it back.
 */
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"
#include "ViewFixture.h"

#include "core/DrawParam.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/Target.h"
#include "views/QColorPalette.h"
#include "views/Theme.h"

#include <QPainter>
#include <QtTest>
#include <functional>

namespace {
// Returns the writer by value and unopened, so that a test can still change the header before the
// fixture writes the file. The parameters are traces then scan length, the reverse of the order
// ProfileWriter takes them in.
ProfileWriter plainProfile(int traces = 400, int scanLen = 512)
{
    ProfileWriter w(scanLen, traces);
    // At permittivity 9 a wave travels about 0.3 / sqrt(9) = 0.1 m/ns, so a 30 ns two-way window
    // reaches 0.1 * 30 / 2 = 1.5 m. sideRulersCoverTheWindow relies on these two header values.
    w.header().setTimeWnd(30.f);
    w.header().setDielConst(9.f);
    w.noise(300, 3).reflector({60, 0, 12000});
    return w;
}

// Gives one point per scan from 0 to traces - 1, at a constant sample, so a further point may be
// appended at scan number traces. The layer comes back as a raw pointer that callers hand to the
// document with appendLayer.
Layer *flatLayer(int sample, int colorIndex, int traces)
{
    auto *l = new Layer;
    for (int s = 0; s < traces; ++s)
        l->appendCurvePoint(s, sample);
    l->setColorIndex(colorIndex);
    l->setLineMode(true);
    l->setVisible(true);
    return l;
}

// Returns the position of the first match, or -1. The operations are listed in the order they were
// painted, so two positions can be compared to tell which figure was drawn underneath.
int firstIndex(const QList<PaintOp> &ops, const std::function<bool(const PaintOp &)> &match)
{
    for (int i = 0; i < ops.size(); ++i)
        if (match(ops.at(i)))
            return i;
    return -1;
}

// Looks for an exact colour, so antialiased blends do not count. The area is cut to the image
// first; one that lies wholly outside becomes empty and gives false without reading a pixel.
bool anyPixel(const QImage &img, const QRect &area, QRgb colour)
{
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) == colour)
                return true;
    return false;
}

// Samples of one scan: odd rows +20000, even rows -8000 (control words 0).
qint16 alternating(int, int sample)
{
    if (sample < 2)
        return 0;
    // The two values serve scanWaveCurve at display gain 2: 20000 becomes 40000 and passes the
    // 16-bit limit, while -8000 becomes -16000 and stays in range, so clamping and plain scaling
    // are both seen.
    return sample % 2 ? 20000 : -8000;
}
} // namespace

// Tests with a document declare the fixture before the view. Locals are destroyed in reverse
// order, so the view goes first, while its document still exists.
class TestWaveViewPaint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QColorPalette::setPaletteDir(QStringLiteral("/nonexistent")); } // grey ramp
    // The directory set above would otherwise outlast this class.
    void cleanupTestCase() { QColorPalette::setPaletteDir(QString()); }

    // Layers, anomalies, targets, explanations, grid, reference lines and the
    // tool figure follow one another in this order in a single paint.
    void overlaysInTheirOrder()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        Layer *ground = f.doc.groundLayer(0);
        for (int s = 0; s < 400; ++s)
            ground->appendCurvePoint(s, 40);
        // The matchers below recognise a layer's polyline by pen colour alone, so the ground layer
        // and the added layer need different colour indexes, 0 and 2.
        ground->setColorIndex(0);
        ground->setLineMode(true);
        ground->setVisible(true);
        f.doc.appendLayer(flatLayer(200, 2, 400), 0);
        auto *exc = new Exception(QRectF(50, 100, 40, 60));
        exc->setPenColor(qRgb(255, 0, 255));
        exc->setTypeName(QStringLiteral("空洞"));
        f.doc.appendExc(exc, 0);
        auto *t = new Target;
        t->setPos(120, 200);
        t->setColor(qRgb(0, 128, 255));
        f.doc.appendTarget(t, 0);
        auto *note = new Explain;
        note->setText(QStringLiteral("note"));
        note->setPos(200, 300);
        f.doc.appendExplain(note, 0);

        QWaveView v;
        f.setUp(v, 0, 800, 400);
        f.load(v, 0, 0);
        v.setShowGrid(true);
        // This pen is dashed like the grid's, so only its unusual colour separates a reference
        // line from a grid line in the recorded operations.
        QPen refPen(QBrush(QColor(10, 20, 30)), 2, Qt::DashLine);
        v.setRefLinePen(&refPen);
        v.setRefLines({100});
        v.setShowRefLines(true);
        v.setCutScanRange(10, 30);
        v.setToolMode(ToolCutRange);

        PaintRecorder rec(800, 400);
        // render() runs the widget's own paint event, so the sequence recorded is that of a real
        // paint and not of separate calls made by the test.
        v.render(&rec);
        const QList<PaintOp> &ops = rec.ops();
        const QColor groundColour(Layer::indexColor(0)), layerColour(Layer::indexColor(2));
        const int iGround = firstIndex(ops, [&](const PaintOp &o) {
            return o.kind == PaintOp::Polyline && o.pen.color() == groundColour;
        });
        const int iLayer = firstIndex(ops, [&](const PaintOp &o) {
            return o.kind == PaintOp::Polyline && o.pen.color() == layerColour;
        });
        const int iExc = firstIndex(ops, [&](const PaintOp &o) {
            return o.kind == PaintOp::Rect && o.pen.color() == QColor(255, 0, 255);
        });
        const int iTarget = firstIndex(ops, [&](const PaintOp &o) {
            return o.kind == PaintOp::Ellipse && o.brush.color() == QColor(0, 128, 255);
        });
        const int iNote = firstIndex(ops, [](const PaintOp &o) { return o.kind == PaintOp::Text && o.text == "note"; });
        // Style and colour are both tested, because the plot holds other dashed lines as well.
        const int iGrid = firstIndex(ops, [](const PaintOp &o) {
            return o.kind == PaintOp::Line && o.pen.style() == Qt::DashLine && o.pen.color() == QColor(0, 0, 255);
        });
        const int iRef = firstIndex(ops, [](const PaintOp &o) {
            return o.kind == PaintOp::Line && o.pen.color() == QColor(10, 20, 30);
        });
        const int iCut = firstIndex(ops, [](const PaintOp &o) {
            return o.kind == PaintOp::Rect && o.brush.color() == QColor(0, 255, 0, 80);
        });
        const QList<int> order = {iGround, iLayer, iExc, iTarget, iNote, iGrid, iRef, iCut};
        // Presence is checked before order: an overlay that was not found has position -1, which
        // would pass as being earlier than its successor.
        for (int i : order)
            QVERIFY2(i >= 0, qPrintable(QStringLiteral("missing overlay in %1").arg(i)));
        for (int k = 1; k < order.size(); ++k)
            QVERIFY2(order.at(k - 1) < order.at(k), qPrintable(QStringLiteral("overlay %1 out of order").arg(k)));
        // The cut range (10..30) is shaded over its scans, the whole drawn height.
        const PaintOp cut = ops.at(iCut);
        // At one pixel per scan the range 10..30 starts 10 pixels into the image and is 30 - 10 =
        // 20 pixels wide.
        QCOMPARE(cut.rect.left(), v.imageRect().x() + 10);
        QCOMPARE(cut.rect.width(), 20.0);
    }

    // Figures that reach past the image stay inside the plot.
    void overlaysClippedToThePlot()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        auto *t = new Target;
        // Centred on scan 0 with radius 14, the target has its left half beyond the plot's left
        // edge, which gives the clipping something to cut off.
        t->setPos(0, 220);
        t->setRadius(14);
        t->setColor(qRgb(255, 0, 0));
        f.doc.appendTarget(t, 0);
        QWaveView v;
        f.setUp(v, 0, 800, 400);
        f.load(v, 0, 0);
        v.setShowGrid(true);
        for (int i = 0; i < 12; ++i)
            v.zoomStep(2, 1); // vertical zoom: the drawn plot overhangs the layout plot
        // Sample 255 is about the middle of 512, so the zoomed plot grows past both its upper and
        // its lower edge, and the strips checked above and below could each catch an unclipped
        // grid line.
        v.applyVerticalZoom(255);
        const QImage shot = v.grab().toImage();
        // toAlignedRect() rounds outwards, so a pixel column or row that the plot covers only in
        // part counts as plot and not as the surroundings that must stay free.
        const QRect plot = v.plotRect().toAlignedRect();
        QVERIFY(anyPixel(shot, plot, qRgb(255, 0, 0))); // the target's visible half
        QVERIFY(!anyPixel(shot, QRect(0, 0, plot.left(), shot.height()), qRgb(255, 0, 0)));
        QVERIFY(anyPixel(shot, plot, qRgb(0, 0, 255))); // grid lines
        QVERIFY(!anyPixel(shot, QRect(0, 0, shot.width(), plot.top()), qRgb(0, 0, 255)));
        // QRect::bottom() is the last row inside the rectangle, so the strip below the plot begins
        // one row further down.
        QVERIFY(!anyPixel(shot, QRect(0, plot.bottom() + 1, shot.width(), 10), qRgb(0, 0, 255)));
    }

    void pixelToProfileClamps()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        QWaveView v;
        f.setUp(v, 0, 800, 400);
        f.load(v, 0, 300); // the last 100 scans: the image ends inside the plot
        const QRectF A = v.imageRect();
        QCOMPARE(A.width(), 100.0);
        // Left of the image the answer is the first loaded scan, 300, not scan 0 of the file.
        QCOMPARE(v.pixelToProfile(A.left() - 50, A.top() - 50), QPointF(300, 0));
        // The upper limits are the last indexes, 399 and 511, not the counts 400 and 512.
        QCOMPARE(v.pixelToProfile(A.right() + 50, A.bottom() + 50), QPointF(399, 511));
        // Inside the image fractions are kept: 10.5 pixels are 10.5 scans past 300, and a quarter
        // of the height is 512 / 4 = sample 128.
        QCOMPARE(v.pixelToProfile(A.left() + 10.5, A.top() + A.height() / 4), QPointF(310.5, 128));
        // Zoomed vertically about the middle, the top of the image shows a deeper sample.
        v.zoomStep(2, 1);
        v.applyVerticalZoom(255);
        // The paint brings the layout up to date with the zoom before a pixel is converted.
        v.grab();
        // Row 0 is at or above the top of the image, so the result is the uppermost visible
        // sample: above 0 because the first samples were pushed out of sight, and below 50 after a
        // single step.
        const QPointF top = v.pixelToProfile(A.left(), 0);
        QVERIFY(top.y() > 0 && top.y() < 50);
        // An empty profile clamps to scan 0.
        QWaveView empty;
        // This view has neither document nor scans, so no last scan exists to serve as an upper
        // limit, and a pixel far to the right must still give scan 0.
        empty.resize(400, 300);
        empty.resetView();
        QCOMPARE(empty.pixelToProfile(1000, 1000).x(), 0.0);
    }

    // The draw functions that other tests call directly take their geometry from a DrawParam, so
    // it must agree with what the view itself painted. The left edge comes from the image
    // rectangle, while the top and the sample height come from the drawn plot.
    void drawParamFollowsTheWindow()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        QWaveView v;
        f.setUp(v, 0, 800, 400);
        f.load(v, 0, 300);
        v.grab();
        DrawParam p;
        v.fillDrawParam(p);
        const QRectF A = v.imageRect(), D = v.plotDrawnRect();
        QCOMPARE(p.origin(), QPoint(int(A.x()), int(D.y())));
        QCOMPARE(p.traceWidth(), 1.0f);
        QCOMPARE(p.sampleHeight(), float(D.height() / 512));
        QCOMPARE(p.beginScan(), 300);
        // The last scan is inclusive: 100 scans from 300 on end at 399. The right edge below is
        // instead the coordinate just behind the last column.
        QCOMPARE(p.endScan(), 399);
        QCOMPARE(p.xRight(), int(A.x() + A.width()));
        QCOMPARE(p.yBottom(), int(A.y() + A.height()));
    }

    // The panel of a 1000-pixel view: its place, the colour legend above it
    // (one cell per colour, 0.6875 pixel each) and its black frame.
    void panelAndLegend()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        QWaveView v;
        f.setUp(v, 0, 1000, 400);
        v.setShowRightRuler(false);
        v.setShowScanWave(true);
        f.load(v, 0, 0);
        const QImage shot = v.grab().toImage();
        // The panel ends at 819 + 176 = 995, 5 pixels before the view's right edge, and the plot
        // ends at 815, 4 pixels before the panel. The right ruler is hidden, so it takes no room
        // here.
        QCOMPARE(v.panelInnerRect().x(), 819.0);
        QCOMPARE(v.panelInnerRect().width(), 176.0);
        QCOMPARE(v.plotRect().right(), 815.0);
        const QRectF L = v.legendRect();
        // The legend starts 18 pixels above the panel's inner area and is 16 high, which leaves 2
        // pixels between them.
        QCOMPARE(L, QRectF(819, v.panelInnerRect().y() - 18, 176, 16));
        const int y = int(L.y() + 8);
        const float cw = 176.f / 256;
        for (int px = 0; px < 176; px += 7) {
            int expected = -1; // the last cell that covers the column
            for (int i = 0; i < 256; ++i) {
                // Cells are narrower than a pixel, so after rounding some cover no column. Cell 1
                // runs from int(820.19) to int(820.88), both 820, and is empty; cell 2 runs from
                // 820 to 821, so column 820 shows colour 2. At px = 7 the colour is number 10.
                const int x0 = int(819 + i * cw + 0.5), x1 = int(819 + (i + 1) * cw + 0.5);
                if (x0 <= 819 + px && 819 + px < x1)
                    expected = i;
            }
            QCOMPARE(shot.pixel(819 + px, y), v.colorPalette()->color(expected));
        }
        // Column 818 is just left of the legend and the next check reads the row just above it, so
        // these two pixels belong to the frame.
        QCOMPARE(shot.pixel(818, y), qRgb(0, 0, 0));
        QCOMPARE(shot.pixel(900, int(L.y()) - 1), qRgb(0, 0, 0));

        // Wiggles with colour fill show the 129 fill colours.
        v.setViewMode(2);
        v.setFillMode(3);
        const QImage wiggle = v.grab().toImage();
        // The first and last columns, 819 and 819 + 176 - 1 = 994, must show the two ends of the
        // fill colours, 0 and 128.
        QCOMPARE(wiggle.pixel(819, y), v.colorPalette()->fillColor(0));
        QCOMPARE(wiggle.pixel(994, y), v.colorPalette()->fillColor(128));
    }

    // The last clicked scan as a curve about the panel's centre line; the
    // display gain applies and full scale reaches the panel's edges.
    void scanWaveCurve()
    {
        ProfileWriter w(64, 50);
        w.fill(alternating);
        ProfileFixture f;
        f.open({w});
        // Takes the place of a click on scan 10, which picks the scan whose samples the curve
        // shows.
        f.doc.setPressPos(10, 0, 0);
        QWaveView v;
        f.setUp(v, 0, 1000, 400);
        v.setShowScanWave(true);
        v.setShowPlus(2);
        f.load(v, 0, 0);
        v.grab(); // lays out
        PaintRecorder rec(1000, 400);
        {
            // The painter lives in its own block so that it has ended before the operations are
            // read, and before another painter is opened on the same recorder further down.
            QPainter p(&rec);
            v.drawScanWave(&p);
        }
        const QList<PaintOp> lines = rec.ops(PaintOp::Polyline);
        QCOMPARE(lines.size(), 1);
        const QPolygonF wave = lines.first().points;
        QCOMPARE(wave.size(), 64);
        const QRectF A = v.panelInnerRect();
        const double centre = A.x() + A.width() / 2;
        // The curve has one point per sample, 64 in all. The first is a control word of value 0,
        // so it sits on the centre line at the top of the ruler.
        QCOMPARE(wave.at(0), QPointF(centre, v.leftRulerRect().y()));
        QVERIFY(qAbs(wave.at(3).x() - (A.x() + A.width())) < 1e-3);  // 40000 clamped to full scale
        // 65534 is twice 32767, so full scale moves the curve by half the panel's width. In a
        // panel 176 pixels wide, -16000 would lie 16000 * 176 / 65534, about 43 pixels, left of
        // the centre.
        QVERIFY(qAbs(wave.at(4).x() - (centre - 16000 * A.width() / 65534)) < 1e-3);
        QVERIFY(qAbs(wave.last().y() - v.leftRulerRect().bottom()) < 1e-6);

        // Without the data file the curve lies on the centre line.
        f.doc.setChannelFiles({QFileInfo(f.dir.filePath("missing.grd"))});
        v.clearImage(); // the document reloads
        rec.clear();
        {
            QPainter p(&rec);
            v.drawScanWave(&p);
        }
        const QList<PaintOp> flat = rec.ops(PaintOp::Polyline);
        // A line is still drawn when the data cannot be read: one polyline without deflection, not
        // an empty result.
        QCOMPARE(flat.size(), 1);
        for (const QPointF &pt : flat.first().points)
            QCOMPARE(pt.x(), centre);
    }

    void inactiveDocumentShowsBackgroundOnly()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        QWaveView v;
        f.setUp(v, 0, 600, 300);
        f.load(v, 0, 0);
        GRDView other;
        TestHost host;
        // The view keeps f.doc with its scans loaded while another document is the active one, so
        // having data to show is not enough for it to paint.
        host.active = &other;
        const QImage shot = v.grab().toImage();
        const QRgb bg = shot.pixel(0, 0);
        // Rulers and frames are drawn in black, so the whole image is searched for it. The
        // comparison with the corner pixel afterwards takes every fifth pixel in both directions.
        QVERIFY(!anyPixel(shot, shot.rect(), qRgb(0, 0, 0)));
        for (int y = 0; y < shot.height(); y += 5)
            for (int x = 0; x < shot.width(); x += 5)
                QCOMPARE(shot.pixel(x, y), bg);
        // The velocity-calibration view paints whatever document is active.
        v.setToolMode(ToolVelocityCalibration);
        QVERIFY(anyPixel(v.grab().toImage(), v.rightRulerRect().toAlignedRect(), qRgb(0, 0, 0)));
        // With its own document active again, the ordinary arrow tool paints the ruler too, so the
        // earlier blank image was due to the active document alone.
        host.active = &f.doc;
        v.setToolMode(ToolArrow);
        QVERIFY(anyPixel(v.grab().toImage(), v.rightRulerRect().toAlignedRect(), qRgb(0, 0, 0)));
    }

    // Before any traces arrive, or with a window past the end of the file,
    // the plot stays empty: no stretched blank column of the last colour.
    void emptyWindowDrawsNothing()
    {
        // The real palettes are needed here, because the last colour must be one that cannot be
        // mistaken for other parts of the paint. The path depends on an environment variable
        // naming the source folder.
        QColorPalette::setPaletteDir(qEnvironmentVariable("MIRDALE_SOURCE_DIR") + "/resources/colorpalette");
        ProfileFixture f;
        f.open({plainProfile()});
        auto *t = new Target;
        t->setPos(5, 100);
        f.doc.appendTarget(t, 0);
        QWaveView v;
        f.setUp(v, 0, 600, 300);
        v.setPalette(2); // blue-white-red: the fill colour is dark red
        const QRgb fill = v.colorPalette()->color(255);
        // Taken before load, so the view has a document and a size but no traces.
        QImage shot = v.grab().toImage();
        QVERIFY(!anyPixel(shot, v.plotRect().toAlignedRect(), fill));
        f.load(v, 0, 450); // the profile has 400 scans
        // The end is held at the last scan, 399, while the window starts at 450. The end thus lies
        // before the start, which is the empty window this test is about.
        QCOMPARE(v.endScan(), 399);
        shot = v.grab().toImage();
        QVERIFY(!anyPixel(shot, v.plotRect().toAlignedRect(), fill));
        QVERIFY(!anyPixel(shot, v.plotRect().toAlignedRect(), qRgb(0, 255, 0)));
        // Puts back the grey ramp chosen in initTestCase for the tests that follow.
        QColorPalette::setPaletteDir(QStringLiteral("/nonexistent"));
    }

    // A chainage range of zero length: the paint switches the ruler to
    // distance in memory, and the files are written after the paint.
    void zeroChainageFallsBackToDistanceOutsidePaint()
    {
        ProfileWriter w = plainProfile();
        w.header().setHorRulerUnit(9);
        // Begin and end are the same chainage, 12 + 100, so the range has no length to divide a
        // ruler by.
        w.header().setPegRange(12, 100.f, 12, 100.f, 10);
        ProfileFixture f;
        f.open({w});
        QWaveView v;
        f.setUp(v, 0, 800, 400);
        f.load(v, 0, 0);
        v.grab();
        QCOMPARE(f.doc.horRulerUnit(), 8);
        // Byte 860 of the file holds the ruler unit. This must be read before events are
        // processed, since the aim is to see that the paint changed only the value in memory, from
        // 9 to 8.
        QCOMPARE(quint8(readAll(f.files.at(0).absoluteFilePath()).at(860)), quint8(9)); // not yet written
        // QTRY_COMPARE runs the event loop while it waits, which gives the postponed write its
        // chance to happen.
        QTRY_COMPARE(quint8(readAll(f.files.at(0).absoluteFilePath()).at(860)), quint8(8));
    }

    void sideRulersCoverTheWindow()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        QWaveView v;
        f.setUp(v, 0, 800, 400);
        f.load(v, 0, 0);
        v.grab();
        // Neither range contains -1, so a value left unset by the call would fail the comparison.
        double b = -1, e = -1;
        v.rightRulerRange(&b, &e);
        QCOMPARE(b, 0.0);
        // The right ruler reads in depth and the left one in time. The whole scan is shown, so
        // they end at 1.5 and at 30.
        QVERIFY(qAbs(e - 1.5) < 1e-6); // depth of 30 ns at permittivity 9
        v.leftRulerRange(&b, &e);
        QCOMPARE(e, 30.0);
    }

    // The anomaly overlapping the window by its right edge is painted, one
    // that starts after the window is not; a cut range before the window shades nothing.
    void overlayWindowTests()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        auto *inside = new Exception(QRectF(80, 100, 20, 50)); // ends at scan 100
        inside->setPenColor(qRgb(255, 0, 255));
        auto *after = new Exception(QRectF(100 + 0, 100, 20, 50));
        after->setPenColor(qRgb(0, 255, 255));
        f.doc.appendExc(inside, 0);
        f.doc.appendExc(after, 0);
        QWaveView v;
        f.setUp(v, 0, 200, 300); // about 166 scans from 100 on
        f.load(v, 0, 100);
        // The first scan behind the window is known only once the view is laid out and loaded, so
        // the rectangle given at construction is replaced here. One scan beyond the end is the
        // tightest case that must be left out.
        after->setRect(QRectF(v.endScan() + 1, 100, 20, 50));
        v.grab();
        DrawParam p;
        v.fillDrawParam(p);
        PaintRecorder rec(200, 300);
        {
            QPainter painter(&rec);
            // Calling just these draw functions keeps rectangles from other parts of the paint out
            // of the count.
            v.drawExceptions(&painter, p);
            v.setToolMode(ToolCutRange);
            // Scans 10 to 60 end before the window's first scan, 100. Together with the anomaly
            // behind the window this leaves a single rectangle.
            v.setCutScanRange(10, 60);
            v.drawCutRange(&painter, p);
        }
        const QList<PaintOp> rects = rec.ops(PaintOp::Rect);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects.first().pen.color(), QColor(255, 0, 255));
    }

    // The three range tools shade the picked scans over the selected layer's rows.
    void rangeShades_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("delete part of layer") << int(ToolDeleteLayerPart) << QColor(255, 255, 0, 80);
        QTest::newRow("mark segment") << int(ToolMarkSegment) << QColor(0, 255, 255, 80);
        QTest::newRow("delete segment") << int(ToolDeleteSegment) << QColor(255, 0, 255, 80);
    }
    void rangeShades()
    {
        QFETCH(int, tool);
        QFETCH(QColor, colour);
        ProfileFixture f;
        f.open({plainProfile()});
        Layer *layer = flatLayer(100, 1, 400);
        // The other points are all at sample 100. This one lies outside the picked scans 20 to 50
        // and still decides the lower edge of the shade, so the rows come from the whole layer.
        layer->appendCurvePoint(400, 140); // rows 100..140
        f.doc.appendLayer(layer, 0);
        // The document hands out a pointer to its own pair of scans, so writing through it changes
        // the state that the draw functions read.
        int *range = tool == ToolDeleteLayerPart ? f.doc.delLayerRange(0)
            : tool == ToolMarkSegment            ? f.doc.markSegRange(0)
                                                 : f.doc.delSegRange(0);
        // The ends are set in reverse, yet the shade must start at the smaller one and be 50 - 20
        // = 30 scans wide.
        range[0] = 50;
        range[1] = 20;
        QWaveView v;
        f.setUp(v, 0, 800, 400);
        f.load(v, 0, 0);
        v.setToolMode(tool);
        v.grab();
        DrawParam p;
        v.fillDrawParam(p);
        // All three functions are called whichever tool is set, so a single rectangle also shows
        // that the other two drew nothing. A new recorder per call keeps the results apart.
        auto shades = [&] {
            PaintRecorder rec(800, 400);
            QPainter painter(&rec);
            v.drawLayerPartRange(&painter, p);
            v.drawMarkSegRange(&painter, p);
            v.drawDelSegRange(&painter, p);
            painter.end();
            return rec.ops(PaintOp::Rect);
        };
        QVERIFY(shades().isEmpty()); // nothing selected
        // The shade takes its rows from the selected layer, so it appears only after this call.
        f.doc.setSelectedObj(layer, 0);
        const QList<PaintOp> r = shades();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().brush.color(), colour);
        const double sh = p.sampleHeight();
        QCOMPARE(r.first().rect.left(), p.originX() + 20.0);
        QCOMPARE(r.first().rect.width(), 30.0);
        QVERIFY(qAbs(r.first().rect.top() - (p.originY() + 100 * sh)) < 1e-3);
        QVERIFY(qAbs(r.first().rect.bottom() - (p.originY() + 140 * sh)) < 1e-3);
        range[0] = -1;
        QVERIFY(shades().isEmpty()); // an end not picked yet
    }

    // Tool lines: the tracking range on plot and panel, the calibration
    // lines across the plot, and a labelled reference line.
    void toolLines()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        QWaveView v;
        f.setUp(v, 0, 1000, 400);
        v.setShowScanWave(true);
        f.load(v, 0, 0);
        v.grab();
        DrawParam p;
        v.fillDrawParam(p);
        v.setToolMode(ToolGroundRange); // rows 64 and 102
        PaintRecorder rec(1000, 400);
        {
            QPainter painter(&rec);
            v.drawLayerRange(&painter, p);
        }
        QList<PaintOp> lines = rec.ops(PaintOp::Line);
        // Two rows, each drawn once across the plot and once across the panel; the plot's line
        // comes first.
        QCOMPARE(lines.size(), 4);
        const double y64 = p.originY() + 64 * double(p.sampleHeight());
        QCOMPARE(lines.at(0).points.at(0).y(), y64);
        QCOMPARE(lines.at(1).points.at(0).x(), v.panelInnerRect().left());
        QCOMPARE(lines.at(1).points.at(1).x(), v.panelInnerRect().right());
        QCOMPARE(lines.at(0).pen.color(), QColor(255, 255, 0));

        v.setToolMode(ToolVelocityCalibration);
        v.setGrdPos(99);
        // A position of -1 means that no line is set, so only the ground line is expected.
        v.setLayerPos(-1);
        rec.clear();
        {
            QPainter painter(&rec);
            v.drawVelocityCalLines(&painter);
        }
        lines = rec.ops(PaintOp::Line);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().pen.color(), QColor(Qt::green));
        const QRectF P = v.plotRect();
        // A plot position of 99 is drawn at the lower edge of that sample, hence 100 sample
        // heights below the top, cut to a whole pixel.
        QCOMPARE(lines.first().points.at(0).y(), double(int(P.height() / 512 * 100 + P.y())));
    }

    void referenceLines()
    {
        QWaveView v;
        v.setScanLen(512);
        QList<int> out;
        // The result counts the lines in use, here none, but the list still receives three
        // positions: one, two and three quarters of 512, less 1.
        QCOMPARE(v.refLines(out), 0);
        QCOMPARE(out, (QList<int>{127, 255, 383}));
        v.setRefLines({10, 900});
        out.clear();
        QCOMPARE(v.refLines(out), 2);
        // 10 is taken as given, 900 is held at the last sample, 511, and the third entry, which
        // was not set, keeps its default of 383.
        QCOMPARE(out, (QList<int>{10, 511, 383}));
        // Setting the scan length puts the lines back to their defaults, even when the length is
        // the same as before.
        v.setScanLen(512);
        out.clear();
        v.refLines(out);
        QCOMPARE(out, (QList<int>{127, 255, 383}));

        // Shown with no line in use: nothing drawn.
        v.setRefLines({});
        v.setShowRefLines(true);
        PaintRecorder rec(400, 300);
        QPainter painter(&rec);
        v.drawRefLines(&painter);
        QVERIFY(rec.ops().isEmpty());
    }

    // The hyperbola tools end when their dialog is gone or bound elsewhere.
    void hyperbolaToolEndsWithoutItsDialog()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        QWaveView v;
        f.setUp(v, 0, 600, 300);
        f.load(v, 0, 0);
        v.setToolMode(ToolVelocityHyperbola);
        // The tool is checked during a paint, so each change of a dialog is followed by a grab
        // before the mode is read.
        v.grab();
        QCOMPARE(v.toolMode(), int(ToolVelocityHyperbola)); // no main window: nothing happens
        TestHost host;
        // The tool survives while its dialog is visible and bound to this view's document. Below,
        // the velocity dialog loses the document and the migration dialog is hidden, and either
        // one ends its tool.
        host.velocity.visible = true;
        host.velocity.grdView = &f.doc;
        v.grab();
        QCOMPARE(v.toolMode(), int(ToolVelocityHyperbola));
        host.velocity.grdView = nullptr;
        v.grab();
        QCOMPARE(v.toolMode(), int(ToolArrow));
        v.setToolMode(ToolMigrationHyperbola);
        host.migration.visible = false;
        v.grab();
        QCOMPARE(v.toolMode(), int(ToolArrow));
    }

    void darkThemeRulers()
    {
        ProfileFixture f;
        f.open({plainProfile()});
        QWaveView v;
        f.setUp(v, 0, 600, 300);
        f.load(v, 0, 0);
        // The rulers follow the view's own background.
        const QPalette light = v.palette();
        QPalette darkPalette = light;
        darkPalette.setColor(v.backgroundRole(), QColor(0x3f, 0x3f, 0x46));
        // This overload takes the widget's QPalette; the one called with a number elsewhere
        // selects the colours of the radargram.
        v.setPalette(darkPalette);
        const QImage dark = v.grab().toImage();
        v.setPalette(light);
        const QRectF band = v.rightRulerRect();
        // The left column of the band at half height is where the ruler's own line runs, so its
        // colour can be read from one pixel: white on the dark background, black on the light one.
        const int x = int(band.left()), y = int(band.center().y());
        QCOMPARE(dark.pixel(x, y), qRgb(255, 255, 255));
        QCOMPARE(v.grab().toImage().pixel(x, y), qRgb(0, 0, 0));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included here as
// well.
MIRDALE_TEST(TestWaveViewPaint)
#include "tst_waveviewpaint.moc"
