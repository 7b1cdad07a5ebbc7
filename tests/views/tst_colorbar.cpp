/*
 * Drives a QColorBar with resize, paint and mouse events and checks where its thumb lies, what
 * colour is painted there and which pans it reports. The geometry tests grab the bar as an image,
 * then compare rectangles and pixels; the drag test reads the panColorBar signals from a spy. The
 * bar is 406 x 20 in all of them, so the frame inside the inset is 400 x 14 and the expected
 * numbers stay round.
 */
#include "support/TestRegistry.h"

#include "views/QColorBar.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {
void send(QWidget *w, QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

class TestColorBar : public QObject {
    Q_OBJECT
private slots:
    // The frame is inset by 3 pixels; the thumb shows the window, at least 2 pixels wide.
    void thumb_data()
    {
        QTest::addColumn<int>("beg");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<QRectF>("thumb");
        QTest::newRow("whole profile") << 0 << 99 << 100 << QRectF(3, 3, 400, 14);
        // The 400 pixels stand for count scans and end is inclusive: 25 to 49 of 100 are 25 scans,
        // so x is 3 + 25 * 4 = 103 and the width 100. Scan 5000 of 100000 starts 20 pixels in, and
        // its width of 0.004 pixels is raised to 2.
        QTest::newRow("middle quarter") << 25 << 49 << 100 << QRectF(103, 3, 100, 14);
        QTest::newRow("one scan of a long profile") << 5000 << 5000 << 100000 << QRectF(23, 3, 2, 14);
    }
    void thumb()
    {
        QFETCH(int, beg);
        QFETCH(int, end);
        QFETCH(int, count);
        QFETCH(QRectF, thumb);
        QColorBar bar;
        bar.resize(406, 20);
        bar.setScanRange(beg, end, count);
        const QImage shot = bar.grab().toImage();
        QCOMPARE(bar.frameRect(), QRectF(3, 3, 400, 14));
        QCOMPARE(bar.thumbRect(), thumb);
        QCOMPARE(shot.pixel(thumb.center().toPoint()), qRgb(65, 105, 225));
    }

    void emptyProfileShowsTheFrameOnly()
    {
        QColorBar bar;
        bar.resize(406, 20);
        bar.setScanRange(0, 0, 0);
        const QImage shot = bar.grab().toImage();
        QVERIFY(bar.thumbRect().isNull());
        QVERIFY(shot.pixel(200, 10) != qRgb(65, 105, 225));
    }

    // Dragging the thumb reports whole scans: 1000 scans on a 400-pixel frame
    // make 2.5 scans per pixel; less than half a scan reports 0.
    void dragging()
    {
        QColorBar bar;
        bar.resize(406, 20);
        bar.setScanRange(0, 99, 1000);
        bar.grab();
        QSignalSpy pans(&bar, &QColorBar::panColorBar);
        const QPointF inThumb(10, 10);
        send(&bar, QEvent::MouseButtonPress, inThumb, Qt::LeftButton, Qt::LeftButton);
        // A move reports the step since the move before it, not since the press: 4 pixels make 10
        // scans, the next 0.1 pixel makes 0.25 and reports 0, and 2 pixels back give -5.
        send(&bar, QEvent::MouseMove, inThumb + QPointF(4, 0), Qt::NoButton, Qt::LeftButton);
        send(&bar, QEvent::MouseMove, inThumb + QPointF(4.1, 0), Qt::NoButton, Qt::LeftButton);
        send(&bar, QEvent::MouseMove, inThumb + QPointF(2.1, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(pans.size(), 3);
        QCOMPARE(pans.at(0).at(0).toInt(), 10);
        QCOMPARE(pans.at(1).at(0).toInt(), 0);
        QCOMPARE(pans.at(2).at(0).toInt(), -5);
        send(&bar, QEvent::MouseButtonRelease, inThumb, Qt::LeftButton, Qt::NoButton);
        pans.clear();

        // Outside the thumb, or with the right button, nothing starts.
        send(&bar, QEvent::MouseButtonPress, QPointF(300, 10), Qt::LeftButton, Qt::LeftButton);
        send(&bar, QEvent::MouseMove, QPointF(320, 10), Qt::NoButton, Qt::LeftButton);
        send(&bar, QEvent::MouseButtonRelease, QPointF(320, 10), Qt::LeftButton, Qt::NoButton);
        // A right press inside the thumb must not arm the drag, even though the move after it has
        // the left button down.
        send(&bar, QEvent::MouseButtonPress, inThumb, Qt::RightButton, Qt::RightButton);
        send(&bar, QEvent::MouseMove, inThumb + QPointF(20, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(pans.size(), 0);
    }
};

MIRDALE_TEST(TestColorBar)
#include "tst_colorbar.moc"
