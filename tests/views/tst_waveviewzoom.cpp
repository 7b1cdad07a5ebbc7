/*
 * Checks how a QWaveView turns wheel events and pans into zoom ratios, scan windows, drawn
 * rectangles and signals. The tests lay out a view, send synthetic wheel events through
 * input::wheel or call the pan and zoom methods directly, then compare the view's state with what
 * QSignalSpy caught. Throughout, zoom direction 1 is horizontal, 2 vertical and 3 both, while type
 * 1 enlarges and type 2 shrinks. Layout has to come first, because pointer positions are worked
 * out from the view's current rectangles. Tips pass through one static hook into a shared list,
 * which outlives the single test.
 */
#include "support/TestRegistry.h"

#include "ViewFixture.h"
#include "WaveViewInput.h"
#include "views/QColorPalette.h"
#include "views/ViewHost.h"
#include "views/ViewMath.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

namespace {
// A main window whose hyperbola dialogs take the wheel's values.
class HyperbolaHost : public TestHost {
public:
    // The setters store into the same structs the test presets and reads, so the result of one
    // wheel event is the starting value of the next.
    void setVelocityEstimationVelocity(float v) override { velocity.waveVelocity = v; }
    void setMigrationVelocity(float v) override { migration.waveVelocity = v; }
    void setMigrationWidth(int w) override { migration.hyperbolaWidth = w; }
};

// Maps fractions of the plot to a position in the view: 0.5, 0.5 is the centre and 0, 0 the top
// left corner. The rectangle is read at each call, so a point taken before a layout change would
// be stale.
QPointF plotPoint(const QWaveView &v, double fx = 0.5, double fy = 0.5)
{
    const QRectF r = v.plotRect();
    return QPointF(r.x() + fx * r.width(), r.y() + fy * r.height());
}
} // namespace

// Qt Test runs the private slots in order of declaration and feeds a slot from the one with the
// same name plus _data. Tests that need a view build their own, so zoom and scan position do not
// carry over between them.
class TestWaveViewZoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QColorPalette::setPaletteDir(QStringLiteral("/nonexistent"));
        ViewHost::setTipFunction(input::recordTip);
    }
    // Both settings are static and outlive this object. Without the reset, later code in the same
    // process would still call the recorder and look for palettes in the folder set above.
    void cleanupTestCase()
    {
        QColorPalette::setPaletteDir(QString());
        ViewHost::setTipFunction(nullptr);
    }

    void roundingHelper_data()
    {
        // Halves go towards plus infinity, not away from zero: 2.5 gives 3 but -2.5 gives -2.
        // Values too large for an int stop at INT_MAX, and NaN becomes 0 instead of reaching an
        // undefined conversion.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("2.5") << 2.5 << 3;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("2.49") << 2.49 << 2;
        QTest::newRow("-2.51") << -2.51 << -3;
        QTest::newRow("0.5") << 0.5 << 1;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("huge") << 1e12 << INT_MAX;
        QTest::newRow("nan") << std::nan("") << 0;
    }
    void roundingHelper()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(roundHalfUp(value), rounded);
    }

    // Wheel angles add up to notches of 120; each notch is one zoom step.
    void notches_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("type");
        QTest::newRow("two of 60") << QList<int>{60, 60} << 1 << 1;
        QTest::newRow("one of 60") << QList<int>{60} << 0 << 0;
        QTest::newRow("one of 360") << QList<int>{360} << 3 << 1;
        QTest::newRow("backward") << QList<int>{-240} << 2 << 2;
        // 100 gives no step, 200 gives one and leaves 80, and 80 + 40 = 120 gives the second.
        // Dropping the remainder after a step would lose that last one.
        QTest::newRow("remainder kept") << QList<int>{100, 100, 40} << 2 << 1;
        // The angles are summed with their sign: 60, 0, 60 never reaches 120. Summing their sizes
        // would give a step here.
        QTest::newRow("turned back") << QList<int>{60, -60, 60} << 0 << 0;
    }
    void notches()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(int, steps);
        QFETCH(int, type);
        QWaveView v;
        layOut(v);
        QSignalSpy zoom(&v, &QWaveView::zoomScanView);
        for (int d : deltas)
            input::wheel(&v, plotPoint(v), d);
        // One signal comes per notch, not per event, so a single event of 360 is expected to give
        // three. For rows with no steps the loop below has nothing to check, and their type 0 is
        // just a filler.
        QCOMPARE(zoom.size(), steps);
        for (const QList<QVariant> &args : zoom) {
            QCOMPARE(args.at(0).toInt(), 3);
            QCOMPARE(args.at(1).toInt(), type);
        }
        float x, y;
        v.zoomRatio(&x, &y);
        // Steps multiply: two notches back give (1 / 1.05)² or about 0.907, and no steps give 1.
        // The comparison needs a tolerance because repeated float products need not equal std::pow
        // exactly.
        const float expected = type == 2 ? std::pow(1 / 1.05f, steps) : std::pow(1.05f, steps);
        QVERIFY(std::abs(x - expected) < 1e-5f);
        QVERIFY(std::abs(y - expected) < 1e-5f);
    }

    // The region under the pointer chooses the direction of the zoom.
    void regions_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("dir");
        QTest::addColumn<bool>("refit");
        QTest::newRow("plot") << "plot" << 3 << true;
        QTest::newRow("top ruler") << "top" << 1 << true;
        QTest::newRow("left ruler") << "left" << 2 << false;
        QTest::newRow("right ruler") << "right" << 2 << false;
        // The corners differ: above the left ruler the wheel acts like the top ruler, above the
        // right ruler like the right ruler itself.
        QTest::newRow("above the left ruler") << "leftCorner" << 1 << true;
        QTest::newRow("above the right ruler") << "rightCorner" << 2 << false;
        QTest::newRow("tool margin") << "margin" << 0 << false;
    }
    void regions()
    {
        QFETCH(QString, where);
        QFETCH(int, dir);
        QFETCH(bool, refit);
        QWaveView v;
        v.setShowLeftRuler(true);
        v.setShowRightRuler(true);
        v.setScanLen(512);
        v.resize(800, 600);
        v.resetView();
        v.setScanWindow(1000, 0);
        const QRectF top = v.topRulerRect(), left = v.leftRulerRect(), right = v.rightRulerRect();
        QPointF pos;
        if (where == "plot")
            pos = plotPoint(v);
        else if (where == "top")
            pos = top.center();
        else if (where == "left")
            pos = left.center();
        else if (where == "right")
            pos = right.center();
        else if (where == "leftCorner")
            pos = QPointF(left.center().x(), top.center().y());
        else if (where == "rightCorner")
            pos = QPointF(right.center().x(), top.center().y());
        else
            pos = QPointF(10, 300); // left of the left ruler: the tool margin
        QSignalSpy zoom(&v, &QWaveView::zoomScanView);
        QSignalSpy fill(&v, &QWaveView::fillZoomScanView);
        bool accepted = false;
        input::wheel(&v, pos, 120, Qt::ControlModifier, &accepted);
        // The event is accepted only where it zooms; in the margin it stays unaccepted and neither
        // signal is sent.
        QCOMPARE(accepted, dir != 0);
        QCOMPARE(zoom.size(), dir ? 1 : 0);
        if (dir)
            QCOMPARE(zoom.first().at(0).toInt(), dir);
        // The refit signal belongs to horizontal changes, directions 1 and 3. A purely vertical
        // zoom leaves the range of scans alone and must not send it.
        QCOMPARE(fill.size(), refit ? 1 : 0);
        float x, y;
        v.zoomRatio(&x, &y);
        QCOMPARE(x != 1.f, dir == 1 || dir == 3);
        QCOMPARE(y != 1.f, dir == 2 || dir == 3);
    }

    // Zooming over the plot keeps the scan and the sample under the pointer.
    void anchoredInPlot()
    {
        QWaveView v;
        layOut(v);
        const QPointF pos(400, 300);
        // Read before the wheel event, since the same pixel is converted with the new zoom
        // afterwards.
        const QPointF before = v.pixelToProfile(pos.x(), pos.y());
        QSignalSpy fill(&v, &QWaveView::fillZoomScanView);
        input::wheel(&v, pos, 120);
        // Scan 398 (of the plot from x 2) stays under x 400; the window starts at 19.
        QCOMPARE(v.anchorScan(), 398);
        QCOMPARE(fill.size(), 1);
        // At 1.05 pixels per scan, the 398 pixels left of the pointer hold 398 / 1.05 = 379.05
        // scans, so the window starts at 398 - 379.05 = 18.95, rounded to 19.
        QCOMPARE(fill.first().at(0).toLongLong(), 19LL);
        QCOMPARE(fill.first().at(1).toLongLong(), 398LL);
        const QRectF d = v.plotDrawnRect();
        // Places the old sample in the enlarged image, 512 samples over its height, and expects it
        // at the pointer's y again.
        QVERIFY(std::abs(d.y() + d.height() * before.y() / 512 - pos.y()) < 1e-3);
        QVERIFY(std::abs(v.verZoomAnchor() - before.y()) < 1e-3);
        QVERIFY(std::abs(d.height() - v.plotRect().height() * 1.05) < 1e-3);
    }

    void zoomLimits()
    {
        QWaveView v;
        layOut(v);
        // 0.1 and 10 are the ends of the horizontal range. Over the plot both axes move together
        // or not at all, so a blocked horizontal step must hold back the vertical one too.
        v.setZoomRatio(0.1f, 1.f);
        QSignalSpy zoom(&v, &QWaveView::zoomScanView);
        QSignalSpy fill(&v, &QWaveView::fillZoomScanView);
        input::wheel(&v, plotPoint(v), -120); // nothing at all, not even vertically
        float x, y;
        v.zoomRatio(&x, &y);
        QCOMPARE(x, 0.1f);
        QCOMPARE(y, 1.f);
        QCOMPARE(zoom.size(), 0);
        input::wheel(&v, v.topRulerRect().center(), -120); // the top ruler still zooms
        QCOMPARE(zoom.size(), 1);
        QCOMPARE(fill.size(), 1);
        // Setting the ratio directly sends no zoomScanView, so the spy's running count stays at 1
        // until a wheel step succeeds.
        v.setZoomRatio(10.f, 1.f);
        input::wheel(&v, plotPoint(v), 120);
        QCOMPARE(zoom.size(), 1);
        input::wheel(&v, plotPoint(v), -120); // a backward notch zooms out
        QCOMPARE(zoom.size(), 2);
    }

    void plainWheel()
    {
        QWaveView v;
        layOut(v);
        QSignalSpy spy(&v, &QWaveView::wheelScanViewDib);
        input::wheel(&v, plotPoint(v), -120, Qt::NoModifier);
        QCOMPARE(v.chanWidth(), 1.f); // steps of 2 m within [-1, 1]
        // Three notches in one event, yet one signal: the first step, 1 - 2 = -1, already reaches
        // the lower bound.
        input::wheel(&v, plotPoint(v), 360, Qt::NoModifier);
        QCOMPARE(v.chanWidth(), -1.f);
        QCOMPARE(spy.size(), 2);
        QSignalSpy zoom(&v, &QWaveView::zoomScanView);
        // Ctrl zooms only on its own. With Shift added, or with Alt, the wheel must neither zoom
        // nor change the channel width.
        input::wheel(&v, plotPoint(v), 120, Qt::ControlModifier | Qt::ShiftModifier);
        input::wheel(&v, plotPoint(v), 120, Qt::AltModifier);
        QCOMPARE(zoom.size(), 0);
        QCOMPARE(spy.size(), 2);
    }

    // Velocities and the migration width stay in range whatever the notches.
    void hyperbolaParameters()
    {
        HyperbolaHost host;
        GRDView doc, other;
        QWaveView v;
        layOut(v, 40);
        v.setGrdView(&doc);
        // The velocity starts less than one step of 0.005 below its upper limit, so one notch
        // forward would give 0.303 and is held at 0.3.
        host.velocity = {true, &doc, 0, 5, 0.298f, 60};
        host.migration = {true, &doc, 0, 5, 0.035f, 38};

        v.setToolMode(ToolVelocityHyperbola);
        input::wheel(&v, plotPoint(v), 120, Qt::NoModifier);
        QCOMPARE(host.velocity.waveVelocity, 0.3f);
        host.velocity.waveVelocity = 0.1f;
        input::wheel(&v, plotPoint(v), -360, Qt::NoModifier); // one step per event
        QVERIFY(std::abs(host.velocity.waveVelocity - 0.095f) < 1e-6f);
        host.velocity.grdView = &other; // bound to another document
        input::wheel(&v, plotPoint(v), -120, Qt::NoModifier);
        QVERIFY(std::abs(host.velocity.waveVelocity - 0.095f) < 1e-6f);

        v.setToolMode(ToolMigrationHyperbola);
        // One step down from 0.035 would be 0.030, which is held at the lower limit of 0.0333.
        input::wheel(&v, plotPoint(v), -120, Qt::NoModifier);
        QCOMPARE(host.migration.waveVelocity, 0.0333f);

        input::wheel(&v, plotPoint(v), 120, Qt::ShiftModifier);
        QCOMPARE(host.migration.hyperbolaWidth, 40); // the scan count
        host.migration.hyperbolaWidth = 4;
        input::wheel(&v, plotPoint(v), -120, Qt::ShiftModifier);
        QCOMPARE(host.migration.hyperbolaWidth, 2);
        // A hidden dialog no longer takes the wheel's values, so the width stays at 2.
        host.migration.visible = false;
        input::wheel(&v, plotPoint(v), 120, Qt::ShiftModifier);
        QCOMPARE(host.migration.hyperbolaWidth, 2);
    }

    void panToTheEnds()
    {
        QWaveView v;
        layOut(v);
        QSignalSpy pans(&v, &QWaveView::panScanView);
        // The list is shared by everything that records tips, so it must be emptied before the
        // counts below mean anything.
        input::tips().clear();
        v.pan(QPointF(10, 0)); // at scan 0: nothing
        QCOMPARE(pans.size(), 0);
        QVERIFY(input::tips().isEmpty());

        const int shown = v.drawnScanCount();
        v.pan(QPointF(-500, 0)); // past the last scan
        // The window keeps its length when it meets the end: it stops with its last scan at 999
        // and does not shrink.
        QCOMPARE(v.begScan(), 1000 - shown);
        QCOMPARE(v.endScan(), 999);
        QCOMPARE(input::tips(), QStringList({"已经移动到剖面结束位置！"}));
        QCOMPARE(pans.size(), 1);
        // The fourth argument is the panOnly flag that followers() acts on; false tells the other
        // views to take a new window.
        QCOMPARE(pans.last().at(3).toBool(), false);

        v.setScanWindow(1000, 5);
        v.pan(QPointF(12, 0)); // 5 - 12 < 1: the start
        QCOMPARE(v.begScan(), 0);
        QCOMPARE(input::tips().size(), 2);
        QCOMPARE(input::tips().last(), QStringLiteral("已经移动到剖面起始位置！"));
        // 50 - 20 = 30 lies inside the profile, so no further tip is recorded.
        v.setScanWindow(1000, 50);
        v.pan(QPointF(20, 0));
        QCOMPARE(v.begScan(), 30);
        QCOMPARE(input::tips().size(), 2);
    }

    // A gap left of the image is closed first; the scans stay.
    void panClosesGap()
    {
        QWaveView v;
        layOut(v, 100);
        v.fillZoom(0, 0);
        v.setZoomAnchor(v.plotRect().x() + 40);
        v.fillZoom(0, 0); // the image starts 40 px right of the plot
        const double gap = v.imageRect().x() - v.plotRect().x();
        QCOMPARE(gap, 40.0);
        QSignalSpy pans(&v, &QWaveView::panScanView);
        // The drag of 30 is used up by the gap, 40 - 30 = 10, so nothing is left to move the
        // scans.
        v.pan(QPointF(-30, 0));
        QCOMPARE(v.imageRect().x() - v.plotRect().x(), 10.0);
        QCOMPARE(v.begScan(), 0);
        QCOMPARE(v.endScan(), 99);
        QCOMPARE(pans.size(), 1);
    }

    // The other channel views follow a pan: inside their loaded traces they
    // only move the image, otherwise they take the new window.
    void followers()
    {
        QWaveView leader, follower;
        layOut(leader);
        layOut(follower);
        // Naming the follower as context ends the connection when it is destroyed, so the lambda
        // cannot run on a dead view. The image is moved before the window is set, because panBy
        // decides whether the next setScanWindow is skipped.
        connect(&leader, &QWaveView::panScanView, &follower,
                [&](QPointF offset, long beg, long end, bool panOnly) {
                    follower.panBy(offset.x());
                    if (panOnly)
                        follower.setScanWindowRange(int(beg), int(end));
                    else
                        follower.setScanWindow(1000, int(beg)); // the document reloads the window
                });
        leader.setScanWindow(1000, 100);
        follower.setScanWindow(1000, 100);
        leader.pan(QPointF(-30, 0));
        QCOMPARE(leader.begScan(), 130);
        QCOMPARE(follower.begScan(), 130);
        leader.pan(QPointF(45, 0));
        QCOMPARE(follower.begScan(), 85);
        QCOMPARE(follower.imageRect().x(), follower.plotRect().x());

        // At scan 0 with a gap, a follower keeps its traces and moves the image.
        QWaveView f2;
        layOut(f2);
        f2.setZoomAnchor(f2.plotRect().x() + 20);
        f2.fillZoom(0, 0);
        const double x0 = f2.imageRect().x();
        f2.panBy(-15);
        QCOMPARE(f2.imageRect().x(), x0 - 15);
        f2.setScanWindow(1000, 15); // skipped once
        QCOMPARE(f2.begScan(), 0);
        f2.panBy(10);
        QCOMPARE(f2.imageRect().x(), x0 - 5);
        f2.setScanWindow(1000, 15);
        QCOMPARE(f2.begScan(), 0); // skipped again
        // The gap is now 20 - 15 + 10 = 15, so a drag of 50 closes it and leaves 35 scans to move.
        // The image returns to the plot's edge and the next window, starting at 35, is taken.
        f2.panBy(-50); // beyond the plot's edge: the traces are reloaded
        QCOMPARE(f2.imageRect().x(), f2.plotRect().x());
        f2.setScanWindow(1000, 35);
        QCOMPARE(f2.begScan(), 35);
    }

    void verticalPanReset()
    {
        QWaveView v;
        layOut(v);
        v.zoomStep(2, 1);
        v.applyVerticalZoom(0);
        // Moves the image down by 40, so its top lies below the plot's top; the reset has to bring
        // both level again.
        v.pan(QPointF(0, 40));
        QVERIFY(v.plotDrawnRect().y() > v.plotRect().y());
        v.resetVerticalPan();
        QVERIFY(std::abs(v.plotDrawnRect().y() - v.plotRect().y()) < 1e-6);
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
MIRDALE_TEST(TestWaveViewZoom)
#include "tst_waveviewzoom.moc"
