/*
 * Checks marked areas on a profile, each a rectangle in scans and samples with a type name, a pen
 * and a title, from default values to drawn pixels. Records are written to bytes, compared with
 * bytes built field by field and read back. Painting goes either into a PaintRecorder, which gives
 * the drawing operations as a list, or into a QImage. plot() supplies the mapping to pixels behind
 * the expected rectangles. Each QPainter is closed by its scope before the results are read.
 */
#include "RecordUtil.h"
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"

#include "core/DrawParam.h"
#include "core/Exception.h"
#include "core/Local8Bit.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
// Scan s lands at x = 50 + 2 * s and sample n at y = 20 + n, so the area (10, 30, 20, 40) is drawn
// at (70, 50, 40, 40). The ranges limit drawing to x 50 to 450 and y 20 to 280.
DrawParam plot()
{
    DrawParam dp;
    dp.setOrigin(50, 20);
    dp.setTraceWidth(2.f);
    dp.setSampleHeight(1.f);
    dp.setBeginScan(0);
    dp.setEndScan(1000);
    dp.setXRange(50, 450);
    dp.setYRange(20, 280);
    return dp;
}

// A view's ink rule as a stand-in: every colour given to it turns grey.
QColor greyInk(const QColor &, const QColor &) { return QColor(128, 128, 128); }

} // namespace

class TestException : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        Exception e(QRectF(1, 2, 3, 4));
        QCOMPARE(e.rect(), QRectF(1, 2, 3, 4));
        QCOMPARE(e.shape(), 1);
        QCOMPARE(e.penWidth(), 2);
        QCOMPARE(e.penColor(), QRgb(0xffff0000));
        QVERIFY(!e.frameVisible());
        e.setTypeName(QStringLiteral("空洞"));
        QCOMPARE(e.text(), QStringLiteral("空洞"));
    }

    // The area reacts beyond its own edges: with the left edge at 100, x = 91 hits and 89 misses;
    // with the bottom at 60, y = 69 hits and 71 misses.
    void hitTest()
    {
        Exception e(QRectF(100, 50, 20, 10));
        QVERIFY(e.contains(QPointF(91, 55)));
        QVERIFY(!e.contains(QPointF(89, 55)));
        QVERIFY(e.contains(QPointF(125, 69)));
        QVERIFY(!e.contains(QPointF(125, 71)));
    }

    void moveHandle_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRectF>("result");
        QTest::newRow("1 top-left") << 1 << QPointF(5, 10) << QRectF(5, 10, 35, 50);
        QTest::newRow("2 top") << 2 << QPointF(99, 30) << QRectF(10, 30, 30, 30);
        // Handles in the middle of an edge move that edge alone: x = 99 is ignored, and the top
        // goes from 20 to 30 while the bottom stays at 60, leaving a height of 30.
        QTest::newRow("3 top-right") << 3 << QPointF(50, 15) << QRectF(10, 15, 40, 45);
        QTest::newRow("4 right") << 4 << QPointF(20, 99) << QRectF(10, 20, 10, 40);
        QTest::newRow("5 bottom-right") << 5 << QPointF(45, 65) << QRectF(10, 20, 35, 45);
        QTest::newRow("6 bottom") << 6 << QPointF(99, 70) << QRectF(10, 20, 30, 50);
        QTest::newRow("7 bottom-left") << 7 << QPointF(15, 50) << QRectF(15, 20, 25, 30);
        // The right edge stays at 40 while the left goes to 60, so the width becomes -20.
        // moveHandle() leaves the flip in place; normalize() then turns it into (40, 20, 20, 40).
        QTest::newRow("8 left past right") << 8 << QPointF(60, 99) << QRectF(60, 20, -20, 40);
    }
    void moveHandle()
    {
        QFETCH(int, handle);
        QFETCH(QPointF, to);
        QFETCH(QRectF, result);
        Exception e(QRectF(10, 20, 30, 40));
        e.moveHandle(handle, to.x(), to.y());
        QCOMPARE(e.rect(), result);
        e.normalize();
        QCOMPARE(e.rect(), result.normalized());
    }

    void handles()
    {
        Exception e(QRectF(10.7, 20.2, 31, 41));
        QCOMPARE(e.handleRect(2), QRectF(16, 10, 20, 20));  // (26.2, 20.2) truncated
        QCOMPARE(e.handleRect(5), QRectF(31, 51, 20, 20));  // (41.7, 61.2)
        QCOMPARE(e.handleRect(9), QRectF(-10, -10, 20, 20));
        const Qt::CursorShape cursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(Exception::handleCursor(k), cursors[k - 1]);
    }

    void recordRoundTrip()
    {
        Exception e(QRectF(10, 20, 3, 20));
        // The top bit marks the area as unconfirmed and the rest holds the shape, here 2, as the
        // isUnconfirmed() and isRectangle() checks below show.
        e.setShape(int(0x80000002u));
        e.setTypeName(QStringLiteral("脱空"));
        e.setPenWidth(3);
        // The alpha of 0x7f is not kept: the record is expected to hold 0xff112233.
        e.setPenColor(0x7f112233);
        e.setLon(116.25);
        e.setLat(39.5);
        e.setBeginPeg(1, 20.5f);
        e.setEndPeg(2, 0.25f);
        e.setDepthRange(0.5f, 1.25f);
        e.setConfLevel(2);
        e.setSeverity(1);
        e.setPos(11.5, 60.25);
        // The record ends with the title in the form an Explain writes, so one with the same text,
        // position and colour supplies those bytes.
        const QByteArray title = [&] { Explain t; t.setText(e.text()); t.setPos(11.5, 60.25); t.setColor(e.color()); return rec::bytesOf(t); }();
        const QByteArray bytes = rec::bytesOf(e);
        QCOMPARE(bytes, rec::build([&](BinWriter &w) {
                     w.i32(int(0x80000002u));
                     w.f32(10); w.f32(13); w.f32(20); w.f32(40);
                     w.i32(3); w.u32(0xff112233);
                     local8::writeText(w, QStringLiteral("脱空"));
                     w.f64(116.25); w.f64(39.5);
                     w.i32(1); w.f32(20.5f); w.i32(2); w.f32(0.25f);
                     w.f32(0.5f); w.f32(1.25f);
                     w.i32(2); w.i32(1);
                     w.bytes(title);
                 }));
        // The numbers fill 76 bytes; the other 4 + 5 are the type name as writeText() stores it.
        QCOMPARE(bytes.size(), 80 + 5 + title.size());

        Exception back;
        qint64 used = 0;
        QVERIFY(rec::readFrom(back, bytes, &used));
        QCOMPARE(used, qint64(bytes.size()));
        QCOMPARE(back.centerScan(), 12); // 11.5 rounds up
        QCOMPARE(back.rect(), QRectF(10, 20, 3, 20));
        QCOMPARE(back.shape(), int(0x80000002u));
        QVERIFY(back.isUnconfirmed() && !back.isRectangle());
        QCOMPARE(back.typeName(), QStringLiteral("脱空"));
        QCOMPARE(back.text(), QStringLiteral("脱空"));
        QCOMPARE(back.pos(), QPointF(11.5, 60.25));
        float db = 0, de = 0, m = 0;
        int km = 0;
        back.depthRange(&db, &de);
        QCOMPARE(db, 0.5f);
        QCOMPARE(de, 1.25f);
        back.endPeg(&km, &m);
        QCOMPARE(km, 2);
        QCOMPARE(m, 0.25f);
        QCOMPARE(back.lon(), 116.25);
        QCOMPARE(back.confLevel(), 2);
        QCOMPARE(back.severity(), 1);
        // Writing the copy again also covers fields without a check of their own, such as lat and
        // the begin peg.
        QCOMPARE(rec::bytesOf(back), bytes);
    }

    void damagedRecordsFailCleanly()
    {
        Exception e(QRectF(10, 20, 3, 20));
        e.setTypeName(QStringLiteral("含水"));
        const QByteArray bytes = rec::bytesOf(e);
        // Cuts the record at every length below the full one. A failed read must leave the object
        // as it was, so each round starts from a fresh one with a rectangle the record does not
        // contain.
        for (int n = 0; n < bytes.size(); ++n) {
            Exception back(QRectF(1, 1, 1, 1));
            QVERIFY2(!rec::readFrom(back, bytes.left(n)), qPrintable(QString::number(n)));
            QCOMPARE(back.rect(), QRectF(1, 1, 1, 1));
            QCOMPARE(back.typeName(), QString());
            QCOMPARE(back.centerScan(), 0);
        }
        QByteArray nan = bytes;
        // Offset 4 is the left edge, right behind the 4-byte shape; the bits form a NaN.
        rec::put<quint32>(nan, 4, 0x7fc00000u);
        Exception back;
        QVERIFY(!rec::readFrom(back, nan));
    }

    void paintStyle_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("figure");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<QColor>("title");
        QTest::addColumn<bool>("ink"); // drawn over the view's background (wiggle display)
        const QColor blue(0, 0, 255), green(0, 128, 0), magenta(255, 0, 255), grey(128, 128, 128);
        // Blue replaces both the pen's green and the title's magenta while an area is unconfirmed.
        QTest::newRow("unconfirmed rectangle") << int(0x80000001u) << int(PaintOp::Rect) << blue << blue << false;
        QTest::newRow("ellipse") << 2 << int(PaintOp::Ellipse) << green << magenta << false;
        QTest::newRow("rectangle") << 1 << int(PaintOp::Rect) << green << magenta << false;
        // Over the background the outline and title take the view's ink,
        // confirmed or not (the ink keeps a colour that reads there).
        QTest::newRow("unconfirmed, view's ink") << int(0x80000001u) << int(PaintOp::Rect) << grey << grey << true;
        QTest::newRow("confirmed, view's ink") << 1 << int(PaintOp::Rect) << grey << grey << true;
    }
    void paintStyle()
    {
        QFETCH(int, shape);
        QFETCH(int, figure);
        QFETCH(QColor, outline);
        QFETCH(QColor, title);
        QFETCH(bool, ink);
        Exception e(QRectF(10, 30, 20, 40));
        e.setShape(shape);
        e.setPenColor(0xff008000);
        e.setTypeName(QStringLiteral("Void"));
        e.setColor(0xffff00ff);
        DrawParam dp = plot();
        if (ink)
            dp.setInk(QColor(40, 40, 40), greyInk);
        PaintRecorder dev;
        {
            QPainter p(&dev);
            e.paint(&p, dp);
        }
        const QList<PaintOp> figures = dev.ops(PaintOp::Kind(figure));
        QCOMPARE(figures.size(), 1);
        QCOMPARE(figures[0].rect, QRectF(70, 50, 40, 40));
        QCOMPARE(figures[0].pen.color(), outline);
        QCOMPARE(figures[0].pen.width(), 2);
        QCOMPARE(figures[0].brush.style(), Qt::NoBrush);
        const QList<PaintOp> texts = dev.ops(PaintOp::Text);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].pen.color(), title);
        QCOMPARE(dev.ops(PaintOp::Kind(figure == PaintOp::Rect ? PaintOp::Ellipse : PaintOp::Rect)).size(), 0);
    }

    void outlineClippedAndTitlePlaced()
    {
        Exception e(QRectF(-10, 10, 20, 40)); // pixels: x 30 to 70, y 25 to 45
        e.setTypeName(QStringLiteral("Void"));
        e.select();
        DrawParam dp = plot();
        // Rows now lie at 20 + 0.5 * sample, giving 25 to 45, while drawing starts at 40. What is
        // left of the outline is 50 to 70 by 40 to 45.
        dp.setSampleHeight(0.5f);
        dp.setYRange(40, 280);
        PaintRecorder dev;
        int t = 0;
        {
            QPainter p(&dev);
            t = QFontMetrics(e.font(), &dev).height();
            e.paint(&p, dp);
        }
        const QList<PaintOp> rects = dev.ops(PaintOp::Rect);
        QCOMPARE(rects.size(), 1 + 8);
        QCOMPARE(rects[0].rect, QRectF(50, 40, 20, 5));
        // Handles: 6 x 6 white squares on the clipped box, top-left first, left last.
        QCOMPARE(rects[1].rect, QRectF(47, 37, 6, 6));
        // The left handle is centred at y = 42.5, halfway down the clipped 40 to 45, so 3 less
        // gives 39.5; the unclipped edge would give 32.
        QCOMPARE(rects[8].rect, QRectF(47, 39.5, 6, 6));
        QCOMPARE(rects[3].pen.color(), QColor(Qt::white));
        // Title bottom p + t + 2 pixels under the outline.
        QCOMPARE(e.pos(), QPointF(0, 50 + (2 + t + 2) / 0.5));
    }

    void unconfirmedIsBlueOnImage()
    {
        QImage img(300, 200, QImage::Format_RGB32);
        img.fill(Qt::black);
        Exception e(QRectF(20, 20, 40, 60));
        e.setShape(int(0x80000001u));
        e.setTypeName(QStringLiteral("Pipe"));
        DrawParam dp = plot();
        // With the origin at 0 the area covers x 40 to 120 and y 20 to 80, so (80, 20) is on the
        // top edge and (80, 50) well inside.
        dp.setOrigin(0, 0);
        dp.setXRange(0, 300);
        dp.setYRange(0, 200);
        {
            QPainter p(&img);
            e.paint(&p, dp);
        }
        QCOMPARE(img.pixelColor(80, 20), QColor(0, 0, 255)); // top edge
        QCOMPARE(img.pixelColor(80, 50), QColor(Qt::black)); // inside stays clear
        // Once confirmed, the same area is drawn over the old outline in its own pen colour, the
        // default red.
        e.setShape(1);
        {
            QPainter p(&img);
            e.paint(&p, dp);
        }
        QCOMPARE(img.pixelColor(80, 20), QColor(255, 0, 0));
    }
};

MIRDALE_TEST(TestException)
#include "tst_exception.moc"
