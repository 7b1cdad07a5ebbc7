/*
 * Sends made-up mouse and key events to a ScreenCapture built over a generated picture, then
 * checks the selection, cursor, clipboard and image that result. The picture carries its
 * coordinates in its colours, so one pixel of a cropped part shows where in the grab it came from.
 * Outside keys() the widgets live on the stack and are not shown; keys() holds them through a
 * QPointer, because a finished copy or save closes and deletes the widget. Mouse positions are in
 * points, which equal grab pixels except in the test that sets a pixel ratio of 2.
 */
#include "support/TestRegistry.h"

#include "reports/ScreenCapture.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// Selecting, adjusting, copying and saving a region of a frozen grab.
namespace {

// A grab whose every pixel tells its position: red = x % 256, green = y % 256.
QPixmap patternGrab(int w = 800, int h = 600)
{
    // Colours repeat every 256 pixels, so x = 299 reads as red 43, the same as x = 43; expected
    // values beyond 255 need the same modulo.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 77));
    // A QPixmap needs the application object, so call this from a test body and not from a static
    // initialiser.
    return QPixmap::fromImage(image);
}

// Presses at from, moves in equal steps and releases at to. The default single step jumps straight
// to the end; more steps check that a selection follows a series of small moves without drifting.
void drag(QWidget *w, QPoint from, QPoint to, int steps = 1)
{
    QTest::mouseMove(w, from);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on to. From (95, 130) to
        // (65, 150) in 10 steps, each move adds (-3, +2).
        const QPoint p = from + (to - from) * i / steps;
        // A move event names no causing button; the held left button in the next argument is what
        // marks it as part of a drag.
        QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}

// Moves with no button held, delivered directly so that the handler has run by the time this
// returns.
void hover(QWidget *w, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

class TestScreenCapture : public QObject {
    Q_OBJECT

private slots:
    void selectionSizeAndCorners()
    {
        ScreenCapture c(patternGrab());
        drag(&c, {100, 100}, {300, 200});
        QVERIFY(c.hasSelection() && !c.isSelecting());
        // The release point lies just outside the selection: x runs from 100 to 299, which gives a
        // width of 200 and not 201.
        QCOMPARE(c.selectionRect(), QRect(100, 100, 200, 100));
        QCOMPARE(c.sizeText(), QString("200 x 100"));
        const QPixmap part = c.selectedPixmap();
        QCOMPARE(part.size(), QSize(200, 100));
        QCOMPARE(part.toImage().pixel(0, 0), qRgb(100, 100, 77));
        QCOMPARE(part.toImage().pixel(199, 99), qRgb(299 % 256, 199, 77));
    }

    void singleClickSelectsOnePixel()
    {
        ScreenCapture c(patternGrab());
        drag(&c, {50, 60}, {50, 60});
        // With press and release on the same point the size does not fall to zero; one pixel is
        // the smallest selection.
        QCOMPARE(c.selectionRect(), QRect(50, 60, 1, 1));
        QCOMPARE(c.sizeText(), QString("1 x 1"));
        // Every point within 10 pixels of a 1 x 1 selection is its top-left corner.
        const QRect r = c.selectionRect();
        for (const QPoint p : {QPoint(41, 51), QPoint(60, 70), QPoint(50, 60)})
            QCOMPARE(ScreenCapture::hitRegion(p, r), ScreenCapture::RegionTopLeft);
    }

    void cursorsAroundTheSelection_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("cursor");
        // The selection covers x 100 to 299 and y 100 to 199. Points 5 to 8 pixels outside it
        // still grab an edge or corner, while x = 89, 11 pixels to the left, counts as outside.
        QTest::newRow("left band") << QPoint(95, 150) << int(Qt::SizeHorCursor);
        QTest::newRow("inside") << QPoint(200, 150) << int(Qt::SizeAllCursor);
        QTest::newRow("outside") << QPoint(89, 150) << int(Qt::ArrowCursor);
        QTest::newRow("top-left") << QPoint(95, 95) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top") << QPoint(200, 92) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom-right") << QPoint(305, 205) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right") << QPoint(305, 95) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left") << QPoint(95, 205) << int(Qt::SizeBDiagCursor);
    }
    void cursorsAroundTheSelection()
    {
        QFETCH(QPoint, point);
        QFETCH(int, cursor);
        ScreenCapture c(patternGrab());
        drag(&c, {100, 100}, {300, 200});
        hover(&c, point);
        QCOMPARE(int(c.cursor().shape()), cursor);
    }

    void adjustingByAnEdgeAndACorner()
    {
        ScreenCapture c(patternGrab());
        drag(&c, {100, 100}, {300, 200});
        drag(&c, {95, 130}, {65, 150}, 10); // left edge only
        QVERIFY(!c.isAdjusting());
        // The drag moved by (-30, +20), but an edge follows one axis only: left goes from 100 to
        // 70, and top and bottom stay.
        QCOMPARE(c.selectionRect(), QRect(QPoint(70, 100), QPoint(299, 199)));

        ScreenCapture d(patternGrab());
        drag(&d, {100, 100}, {300, 200});
        drag(&d, {95, 195}, {65, 215}, 10); // bottom-left corner
        // A corner follows both axes: left 100 - 30 = 70 and bottom 199 + 20 = 219, while the
        // opposite corner stays put.
        QCOMPARE(d.selectionRect(), QRect(QPoint(70, 100), QPoint(299, 219)));

        // Inside moves the whole selection; far outside changes nothing.
        drag(&d, {200, 150}, {210, 160}, 2);
        QCOMPARE(d.selectionRect(), QRect(QPoint(80, 110), QPoint(309, 229)));
        drag(&d, {500, 500}, {520, 520}, 2);
        QCOMPARE(d.selectionRect(), QRect(QPoint(80, 110), QPoint(309, 229)));
    }

    void panelPlacement()
    {
        const int w = 799, h = 599;
        // The panel sits 50 right of and below the cursor as long as x + 220 <= w. One pixel
        // further it flips to x - 220: 579 gives 629, but 580 gives 360. The vertical rule is the
        // same with 280.
        QCOMPARE(ScreenCapture::panelOrigin({w - 220, 100}, w, h), QPoint(w - 220 + 50, 150));
        QCOMPARE(ScreenCapture::panelOrigin({w - 219, 100}, w, h), QPoint(w - 219 - 220, 150));
        QCOMPARE(ScreenCapture::panelOrigin({100, h - 280}, w, h), QPoint(150, h - 280 + 50));
        QCOMPARE(ScreenCapture::panelOrigin({100, h - 279}, w, h), QPoint(150, h - 279 - 280));
    }

    void keys()
    {
        // Held on the heap because the widget deletes itself on completion; the QPointer then
        // turns null, which the checks below wait for.
        QPointer<ScreenCapture> c(new ScreenCapture(patternGrab()));
        c->show();
        QSignalSpy saved(c.data(), &ScreenCapture::completeCature);
        hover(c, {30, 40});
        c->repaint(); // the panel reads the colour under the cursor
        QTest::keyClick(c, Qt::Key_C);
        QCOMPARE(QApplication::clipboard()->text(), QString("RGB: (30, 40, 77)"));

        // Nothing selected yet: Ctrl+S and Ctrl+C hand nothing over.
        QTest::keyClick(c, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(c, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(c && c->isVisible());
        QCOMPARE(saved.count(), 0);

        drag(c, {10, 10}, {30, 20});
        QTest::keyClick(c, Qt::Key_Return); // forgets the selection
        QVERIFY(!c->hasSelection());
        drag(c, {100, 100}, {300, 200});
        QTest::keyClick(c, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.count(), 1);
        const QPixmap image = saved.first().first().value<QPixmap>();
        QCOMPARE(image.size(), QSize(200, 100));
        // Pixel (10, 5) of the part is (110, 105) of the grab, so the image comes from the second
        // selection and not from the forgotten one.
        QCOMPARE(image.toImage().pixel(10, 5), qRgb(110, 105, 77));
        QTRY_VERIFY(c.isNull()); // closed and deleted

        QPointer<ScreenCapture> d(new ScreenCapture(patternGrab()));
        d->show();
        drag(d, {5, 6}, {25, 16});
        QTest::keyClick(d, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(20, 10));
        QCOMPARE(QApplication::clipboard()->image().pixel(0, 0), qRgb(5, 6, 77));
        QTRY_VERIFY(d.isNull());
    }

    void readsTheGrabAtItsPixelRatio()
    {
        // A grab with two device pixels per point: a selection of points
        // copies twice as many pixels, and the colour is read where the
        // point lies.
        QPixmap grab = patternGrab(400, 300);
        grab.setDevicePixelRatio(2.0);
        ScreenCapture c(grab);
        QCOMPARE(c.geometry().size(), QSize(200, 150));
        drag(&c, {10, 20}, {30, 30});
        const QImage part = c.selectedPixmap().toImage();
        QCOMPARE(part.size(), QSize(40, 20));
        QCOMPARE(part.pixel(0, 0), qRgb(20, 40, 77));
        QCOMPARE(c.colorTextAt({15, 25}), QString("RGB: (30, 50, 77)"));
        // Beyond the grab the reading stays inside it.
        QCOMPARE(c.colorTextAt({5000, -3}), QString("RGB: (143, 0, 77)"));
        c.repaint();
    }
};

MIRDALE_TEST(TestScreenCapture)
#include "tst_screencapture.moc"
