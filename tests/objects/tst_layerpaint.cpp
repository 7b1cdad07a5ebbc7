/*
 * Checks what Layer::draw() paints: the line as polylines or X marks, velocity segments in a
 * darker shade, the label box and the selection frame. Most tests build a flat line with line(),
 * change one property, and pick the recorded operations of one kind with paintOps(). Expected
 * coordinates follow from param(): x = 100 + 2 * (scan - begin scan) and y = 50 + sample. The
 * order of operations matters, since the tests find the line, the segments and the marks by their
 * index. The last test paints on a real image and samples single pixels.
 */
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"

#include "core/DrawParam.h"
#include "core/Layer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
// The arguments move just the left and bottom edges of the plot. The origin stays at (100, 50), so
// tests can push points out of the plot without changing where they are computed.
DrawParam param(int xLeft = 100, int yBottom = 550)
{
    DrawParam dp;
    dp.setOrigin(100, 50);
    dp.setTraceWidth(2.f);
    dp.setSampleHeight(1.f);
    dp.setBeginScan(0);
    dp.setEndScan(1000);
    dp.setXRange(xLeft, 900);
    dp.setYRange(50, yBottom);
    return dp;
}

// Makes the layer visible as its last step, so a test that wants it hidden has to switch it off
// afterwards.
void line(Layer &l, int n, int sample = 20)
{
    for (int i = 0; i < n; ++i)
        l.appendCurvePoint(i, sample);
    l.setVisible(true);
}

QList<PaintOp> paintOps(Layer &l, const DrawParam &dp, PaintOp::Kind kind)
{
    PaintRecorder dev;
    {
        QPainter p(&dev);
        l.draw(&p, dp);
    }
    return dev.ops(kind);
}

// One number for each polyline, in painting order, so a line split into pieces shows as several
// counts.
QList<int> vertexCounts(const QList<PaintOp> &ops)
{
    QList<int> out;
    for (const PaintOp &op : ops)
        out << op.points.size();
    return out;
}
} // namespace

class TestLayerPaint : public QObject {
    Q_OBJECT
private slots:
    void invisibleLayerPaintsNothing()
    {
        Layer l;
        line(l, 5);
        l.setVisible(false);
        PaintRecorder dev;
        {
            QPainter p(&dev);
            l.draw(&p, param());
        }
        QVERIFY(dev.ops().isEmpty());
    }

    void lineSplitsAtUnpickedPoints()
    {
        Layer l;
        line(l, 10);
        l.setLineMode(true);
        // Scan 4 is left out of both pieces: scans 0 to 3 give 4 vertices and scans 5 to 9 give 5.
        // The second piece starts at x = 100 + 5 * 2 = 110.
        l.curve().at(4)->setSample(-1);
        const QList<PaintOp> polys = paintOps(l, param(), PaintOp::Polyline);
        QCOMPARE(vertexCounts(polys), (QList<int>{4, 5}));
        QCOMPARE(polys[1].points.first(), QPointF(110, 70));
        QCOMPARE(polys[0].pen.color(), QColor(255, 0, 0));
        QCOMPARE(polys[0].pen.width(), 4);
    }

    void lineEndsAtLastShownTrace()
    {
        Layer l;
        line(l, 10);
        l.setLineMode(true);
        DrawParam dp = param();
        dp.setBeginScan(2);
        dp.setEndScan(6);
        const QList<PaintOp> polys = paintOps(l, dp, PaintOp::Polyline);
        // The end scan is included: scans 2 to 6 are 5 vertices. Scan 2 is drawn at the origin, x
        // 100, because positions count from the begin scan.
        QCOMPARE(vertexCounts(polys), QList<int>{5});
        QCOMPARE(polys[0].points.first(), QPointF(100, 70));
    }

    void strokeTracesPaintedWhite()
    {
        Layer l;
        line(l, 10);
        l.setLineMode(true);
        LayerCurve stroke;
        for (int s = 3; s <= 5; ++s)
            stroke.append(s, 60);
        l.setRefCurve(&stroke);
        const QList<PaintOp> polys = paintOps(l, param(), PaintOp::Polyline);
        // The line is cut where the stroke has points: scans 0 to 2 in red, 3 to 5 in white, 6 to
        // 9 in red again.
        QCOMPARE(vertexCounts(polys), (QList<int>{3, 3, 4}));
        QCOMPARE(polys[1].pen.color(), QColor(Qt::white));
        QCOMPARE(polys[1].pen.width(), 4);
        QCOMPARE(polys[2].pen.color(), QColor(255, 0, 0));
        // The layer was given the address of a local that is destroyed before the layer is, so the
        // pointer is cleared here. Without it the line is one piece of 10 vertices again.
        l.setRefCurve(nullptr);
        QCOMPARE(vertexCounts(paintOps(l, param(), PaintOp::Polyline)), QList<int>{10});
    }

    void lineVerticesClampedToPlot()
    {
        Layer l;
        l.appendCurvePoint(0, 20);   // x 100: 50 px left of the plot
        l.appendCurvePoint(1, 600);  // y 650: below the plot
        l.appendCurvePoint(2, 20);
        l.setVisible(true);
        l.setLineMode(true);
        // The three points lie at x 100, 102 and 104, all left of the edge at 150. Vertices are
        // moved to the edge and not dropped, so the polyline keeps its three points.
        const QList<PaintOp> polys = paintOps(l, param(150), PaintOp::Polyline);
        QCOMPARE(polys.size(), 1);
        QCOMPARE(polys[0].points,
                 QPolygonF(QVector<QPointF>{QPointF(150, 70), QPointF(150, 550), QPointF(150, 70)}));
    }

    void pointMarks_data()
    {
        QTest::addColumn<int>("xLeft");
        QTest::addColumn<int>("marks");
        // Marks go on each second point, so 10 points give marks at scans 0, 2, 4, 6 and 8.
        QTest::newRow("all inside") << 90 << 5;
        // Point 0 is at x 100 and its mark reaches to 97, outside an edge at 98, so the whole mark
        // is left out. The next one, at x 104, starts at 101 and stays.
        QTest::newRow("first crosses the edge") << 98 << 4;
    }
    void pointMarks()
    {
        QFETCH(int, xLeft);
        QFETCH(int, marks);
        Layer l;
        line(l, 10);
        const QList<PaintOp> lines = paintOps(l, param(xLeft), PaintOp::Line);
        // A mark is two separate lines, recorded one after the other.
        QCOMPARE(lines.size(), 2 * marks);
        QCOMPARE(lines.last().pen.width(), 1);
        // The X of point 8: n = 3 pixels around (116, 70).
        QCOMPARE(lines[lines.size() - 2].points, QPolygonF(QVector<QPointF>{QPointF(113, 67), QPointF(119, 73)}));
        QCOMPARE(lines.last().points, QPolygonF(QVector<QPointF>{QPointF(119, 67), QPointF(113, 73)}));
        // Without line mode the points must not be joined as well.
        QVERIFY(paintOps(l, param(xLeft), PaintOp::Polyline).isEmpty());
    }

    // A wiggle view's wide traces and an image view's narrow ones give marks
    // of the same size, centred on the point.
    void pointMarksKeepTheirSize_data()
    {
        QTest::addColumn<float>("traceWidth");
        QTest::addColumn<float>("sampleHeight");
        // Points 0 and 2 fall on the same pixel column here, as int(2 * 0.25) is 0, yet both marks
        // are expected.
        QTest::newRow("image, many traces a pixel") << 0.25f << 1.f;
        QTest::newRow("image") << 1.f << 1.f;
        QTest::newRow("wiggle") << 24.f << 1.5f;
    }
    void pointMarksKeepTheirSize()
    {
        QFETCH(float, traceWidth);
        QFETCH(float, sampleHeight);
        Layer l;
        line(l, 3);
        l.setNodeSize(4);
        // A plot much larger than the marks keeps the edge test from dropping one at any of the
        // scales.
        DrawParam dp = param(0, 10000);
        dp.setXRange(0, 10000);
        dp.setTraceWidth(traceWidth);
        dp.setSampleHeight(sampleHeight);
        const QList<PaintOp> lines = paintOps(l, dp, PaintOp::Line);
        QCOMPARE(lines.size(), 4); // points 0 and 2
        // The offset from the origin is cut to whole pixels. For the wiggle row that is 100 + 48 =
        // 148 and 50 + 30 = 80.
        const QPointF centre(100 + int(2 * traceWidth), 50 + int(20 * sampleHeight));
        QCOMPARE(lines[2].points, QPolygonF(QVector<QPointF>{centre + QPointF(-4, -4), centre + QPointF(4, 4)}));
        QCOMPARE(lines[3].points, QPolygonF(QVector<QPointF>{centre + QPointF(4, -4), centre + QPointF(-4, 4)}));
    }

    void velocitySegmentLeavesOutLastTrace()
    {
        Layer l;
        line(l, 200);
        l.setLineMode(true);
        QVERIFY(l.addVelocitySegment(100, 110, 0.1));
        const QList<PaintOp> polys = paintOps(l, param(), PaintOp::Polyline);
        // The segment is painted over the full line and does not cut it: 200 vertices, then scans
        // 100 to 109. Its last vertex is at x = 100 + 109 * 2 = 318.
        QCOMPARE(vertexCounts(polys), (QList<int>{200, 10}));
        QCOMPARE(polys[1].points.first(), QPointF(300, 70));
        QCOMPARE(polys[1].points.last(), QPointF(318, 70));
        QCOMPARE(polys[1].pen.color(), QColor(128, 0, 0));

        l.setLineMode(false);
        // The left edge of 90 leaves room for the mark of point 0, which starts at x 97; with the
        // default edge of 100 it would be missing from the count.
        const QList<PaintOp> lines = paintOps(l, param(90), PaintOp::Line);
        // 100 marks of the line, then 5 in the dark shade (100, 102, ..., 108).
        QCOMPARE(lines.size(), 2 * (100 + 5));
        QCOMPARE(lines.last().pen.color(), QColor(128, 0, 0));
        QCOMPARE(lines.last().pen.width(), 1);
    }

    void colours_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("dark");
        QTest::newRow("green") << 0 << false << QColor(0, 255, 0) << QColor(0, 128, 0);
        QTest::newRow("blue") << 2 << false << QColor(0, 0, 255) << QColor(0, 0, 128);
        // Yellow and the custom colour are paired with black, while the other rows halve their
        // channels from 255 to 128.
        QTest::newRow("yellow has black") << 3 << false << QColor(255, 255, 0) << QColor(0, 0, 0);
        QTest::newRow("magenta") << 4 << false << QColor(255, 0, 255) << QColor(128, 0, 128);
        QTest::newRow("7 is cyan") << 7 << false << QColor(0, 255, 255) << QColor(0, 128, 128);
        QTest::newRow("custom has black") << 0 << true << QColor(1, 2, 3) << QColor(0, 0, 0);
    }
    void colours()
    {
        QFETCH(int, index);
        QFETCH(bool, custom);
        QFETCH(QColor, color);
        QFETCH(QColor, dark);
        Layer l;
        line(l, 20);
        l.setLineMode(true);
        l.setColorIndex(index);
        // The custom colour wins over index 0, which alone would give green. Its alpha of 0x80 is
        // not painted but must still be there in customColor().
        if (custom)
            l.setCustomColor(0x80010203);
        // Without a segment nothing is painted in the dark shade, and the second polyline checked
        // below would not exist.
        QVERIFY(l.addVelocitySegment(5, 10, 0.1));
        const QList<PaintOp> polys = paintOps(l, param(), PaintOp::Polyline);
        QCOMPARE(polys.size(), 2);
        QCOMPARE(polys[0].pen.color(), color);
        QCOMPARE(polys[1].pen.color(), dark);
        // The record carries the colour last painted.
        QCOMPARE(l.customColor(), custom ? QRgb(0x80010203) : color.rgb());
    }

    void label_data()
    {
        QTest::addColumn<bool>("showLabel");
        QTest::addColumn<int>("yBottom");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("text");
        QTest::newRow("shown") << true << 550 << true << true;
        // Hiding the name removes just the text; the white box is still painted.
        QTest::newRow("hidden name still filled") << false << 550 << true << false;
        // The box would start at y 77, which leaves 3 pixels above the bottom edge at 80. It does
        // not fit, so box and text are both left out.
        QTest::newRow("below the plot") << true << 80 << false << false;
    }
    void label()
    {
        QFETCH(bool, showLabel);
        QFETCH(int, yBottom);
        QFETCH(bool, filled);
        QFETCH(bool, text);
        Layer l;
        line(l, 30);
        // One point deeper than the rest shows that the box hangs below the deepest point, 50 + 25
        // + 2 = 77, and not below the start of the line, which would give 72.
        l.curve().at(7)->setSample(25);
        l.setLineMode(true);
        l.setName(QStringLiteral("L1"));
        l.setShowLabel(showLabel);
        PaintRecorder dev;
        {
            QPainter p(&dev);
            l.draw(&p, param(100, yBottom));
        }
        const QList<PaintOp> rects = dev.ops(PaintOp::Rect);
        QCOMPARE(rects.size(), filled ? 1 : 0);
        if (filled) {
            QCOMPARE(rects[0].brush.color(), QColor(Qt::white));
            QCOMPARE(rects[0].rect.topLeft(), QPointF(100, 77)); // two samples below the deepest point
            // Measured against the recorder because text size in pixels depends on the resolution
            // of the paint device.
            const QSize size = QFontMetrics(l.font(), &dev).size(Qt::TextSingleLine, l.name());
            QCOMPARE(rects[0].rect.size(), QSizeF(size));
        }
        const QList<PaintOp> texts = dev.ops(PaintOp::Text);
        QCOMPARE(texts.size(), text ? 1 : 0);
        if (text)
            QCOMPARE(texts[0].text, QStringLiteral("L1"));
    }

    void selectionFrame_data()
    {
        QTest::addColumn<int>("yBottom");
        QTest::addColumn<bool>("framed");
        QTest::newRow("inside") << 550 << true;
        // The line's upper edge at y 70 still touches the plot, but the deepest point at 80 does
        // not, and that is enough to drop the frame.
        QTest::newRow("deepest point below the plot") << 70 << false;
    }
    void selectionFrame()
    {
        QFETCH(int, yBottom);
        QFETCH(bool, framed);
        Layer l;
        line(l, 10);
        l.curve().at(3)->setSample(30);
        l.setLineMode(true);
        l.select();
        const QList<PaintOp> rects = paintOps(l, param(100, yBottom), PaintOp::Rect);
        QList<PaintOp> frames;
        // The label box is a rectangle too, so the frame is told apart by its dashed pen.
        for (const PaintOp &op : rects)
            if (op.pen.style() == Qt::DashLine)
                frames << op;
        QCOMPARE(frames.size(), framed ? 1 : 0);
        if (framed) {
            // The frame spans the plot's full width, 100 to 900, and not just the line's scans. In
            // height it runs from the shallowest point at 70 to the deepest at 80.
            QCOMPARE(frames[0].rect, QRectF(100, 70, 800, 10));
            QCOMPARE(frames[0].pen.color(), QColor(Qt::lightGray));
            QCOMPARE(frames[0].pen.width(), 2);
        }
    }

    // On an image: the line in the layer's colour, the velocity segment in its
    // dark shade, the label box filled white over the radargram.
    void pixels()
    {
        QImage img(400, 200, QImage::Format_RGB32);
        // A grey that no part of the layer uses, so painted and untouched pixels can be told
        // apart.
        img.fill(QColor(90, 90, 90));
        Layer l;
        line(l, 100, 40);
        l.setLineMode(true);
        l.setColorIndex(7);
        l.setName(QStringLiteral("Layer"));
        QVERIFY(l.addVelocitySegment(60, 80, 0.1));
        DrawParam dp;
        dp.setOrigin(0, 0);
        dp.setTraceWidth(3.f);
        dp.setBeginScan(0);
        dp.setEndScan(99);
        dp.setXRange(0, 400);
        dp.setYRange(0, 200);
        {
            QPainter p(&img);
            l.draw(&p, dp);
        }
        // At 3 pixels a trace, x 30 is scan 10 on the plain line and x 210 is scan 70, inside the
        // segment from 60 to 80.
        QCOMPARE(img.pixelColor(30, 40), QColor(0, 255, 255));
        QCOMPARE(img.pixelColor(210, 40), QColor(0, 128, 128));
        // The box starts at 40 + 2 = 42, so y 44 is inside it and clear of the 4 pixel line around
        // y 40.
        QCOMPARE(img.pixelColor(1, 44), QColor(Qt::white)); // label box under the line start
        QCOMPARE(img.pixelColor(30, 120), QColor(90, 90, 90));
    }
};

MIRDALE_TEST(TestLayerPaint)
#include "tst_layerpaint.moc"
