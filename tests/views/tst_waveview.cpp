/*
 * Checks QWaveView on its own: construction defaults, the conversion of samples to colour indexes,
 * layout, zooming, the visible scan window, tool modes and the side panel. Tests that read pixels
 * set size and mode, create the image, load made-up scans and then look at indexes or painted
 * colours. The palette folder points at a missing path, so the colours are a grey ramp in which
 * index and grey level are equal. Crosshair and palette folder are static state shared by all
 * views, so a test cannot count on what an earlier one left there.
 */
#include "support/TestRegistry.h"

#include "document/GRDView.h"
#include "views/QColorPalette.h"
#include "views/QWaveView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Scans of scanLen samples: sample r of scan s = f(s, r); words 0 and 1 zero.
QVector<short> scans(int count, int scanLen, short (*f)(int, int))
{
    // Words 0 and 1 stay zero because they are not treated as samples here: word 1 is where a scan
    // carries its mark.
    QVector<short> v(count * scanLen);
    for (int s = 0; s < count; ++s)
        for (int r = 0; r < scanLen; ++r)
            v[s * scanLen + r] = r < 2 ? 0 : f(s, r);
    return v;
}

uint bytesOf(const QVector<short> &v) { return uint(v.size() * 2); }

QVector<short> constantScans(int count, int scanLen, short value)
{
    QVector<short> v(count * scanLen, value);
    for (int s = 0; s < count; ++s)
        v[s * scanLen] = v[s * scanLen + 1] = 0;
    return v;
}

void sendDoubleClick(QWidget *w, const QPointF &pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton b = (buttons & Qt::LeftButton) ? Qt::LeftButton : Qt::RightButton;
    QMouseEvent e(QEvent::MouseButtonDblClick, pos, w->mapToGlobal(pos.toPoint()), b, buttons, Qt::NoModifier);
    // sendEvent() returns after the widget has handled the event, so the caller can check the
    // result at once.
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

class TestWaveView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QColorPalette::setPaletteDir(QStringLiteral("/nonexistent")); } // grey ramp
    void cleanupTestCase() { QColorPalette::setPaletteDir(QString()); }

    void constructionState()
    {
        QWaveView v;
        QCOMPARE(v.viewMode(), 1);
        QCOMPARE(v.scanLen(), 512);
        QCOMPARE(v.toolMode(), 1);
        QCOMPARE(v.fillRange(), 30);
        QCOMPARE(v.wiggleInter(), 2);
        QCOMPARE(v.title(), QStringLiteral("雷达图像"));
        QVERIFY(v.showHorRuler() && v.showContent() && !v.showGrid());
        QVERIFY(v.image().isNull());
        // A wave at 0.3 / sqrt(9) = 0.1 m/ns travels 15 ns down and 15 ns back, which gives 1.5 m.
        QCOMPARE(v.maxDepth(), 1.5f); // 30 ns at permittivity 9
        v.setViewMode(2);
        v.setZoomRatio(0.5f, 1);
        // A wiggle trace is 16 pixels wide at zoom 1, so 8 at zoom 0.5.
        QCOMPARE(v.scanWidth(), 8.0f);
        v.setScanLen(512);
        v.setScanLen(2);
    }

    void newViewResetsTheSharedCrosshair()
    {
        QWaveView a;
        a.setCursorScan(77);
        QCOMPARE(QWaveView::cursorScan(), 77);
        // The constructor of b does the reset while a is still alive, so opening one view also
        // moves the crosshair of the others.
        QWaveView b;
        QCOMPARE(QWaveView::cursorScan(), 0);
        QCOMPARE(QWaveView::zPos(), 50);
        QVERIFY(!QWaveView::crosshairActive());
    }

    // An image in mode 1 is widened to the next multiple of 4, so 1001 becomes 1004 and 1004
    // stays; mode 2 keeps the width as given.
    void initImageWidth_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("image 1001") << 1 << 1001 << 1004;
        QTest::newRow("image 1004") << 1 << 1004 << 1004;
        QTest::newRow("wiggle 1001") << 2 << 1001 << 1001;
    }
    void initImageWidth()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, expected);
        QWaveView v;
        v.resize(800, 600);
        v.setViewMode(mode);
        v.initImage(width, 512);
        QCOMPARE(v.imageWidth(), expected);
        QCOMPARE(v.image().format(), QImage::Format_Indexed8);
        QCOMPARE(v.image().colorCount(), 256);
        QCOMPARE(v.image().pixelIndex(0, 0), 255);
        QCOMPARE(v.image().pixelIndex(expected - 1, 511), 255);
        // Too wide: the old image stays.
        v.createImage(100001, 512);
        QCOMPARE(v.imageWidth(), expected);
    }

    // The expected values fit 256 steps of 65534 / 256, about 255.99 sample units, counted from
    // -32767, where a value exactly on a step's edge belongs to the step below. So 0 lies on edge
    // 128 and gives 127, while +1 gives 128. Gain is applied before the step is taken, and results
    // beyond the scale are held at 0 or 255.
    void sampleToIndex_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("index");
        QTest::newRow("0") << 1.f << false << false << 0 << 127;
        QTest::newRow("+1") << 1.f << false << false << 1 << 128;
        QTest::newRow("-1") << 1.f << false << false << -1 << 127;
        QTest::newRow("+32767") << 1.f << false << false << 32767 << 255;
        QTest::newRow("-32767") << 1.f << false << false << -32767 << 0;
        QTest::newRow("-32768") << 1.f << false << false << -32768 << 0;
        // 40000 after the gain no longer fits a short and must be held at the top, not wrap round
        // to a negative value.
        QTest::newRow("gain 2, 20000") << 2.f << false << false << 20000 << 255;
        QTest::newRow("gain 2, -20000") << 2.f << false << false << -20000 << 0;
        // (10000 + 32767) / 255.99 = 167.07, so index 167.
        QTest::newRow("gain 0.5, 20000") << 0.5f << false << false << 20000 << 167;
        QTest::newRow("-2") << 1.f << false << false << -2 << 127;
        QTest::newRow("32512") << 1.f << false << false << 32512 << 255;
        // (32767 - 256) / 255.99 falls just short of 127, so index 126.
        QTest::newRow("-256") << 1.f << false << false << -256 << 126;
        QTest::newRow("inverted 32767") << 1.f << true << false << 32767 << 0;
        QTest::newRow("absolute -32767") << 1.f << false << true << -32767 << 255;
        QTest::newRow("inversion wins") << 1.f << true << true << -32767 << 255;
        // This row settles the rule: the absolute value alone would give 255, the inversion gives
        // 0. For -32767 both give 255.
        QTest::newRow("inversion wins +") << 1.f << true << true << 32767 << 0;
    }
    void sampleToIndex()
    {
        QFETCH(float, gain);
        QFETCH(bool, inverted);
        QFETCH(bool, absolute);
        QFETCH(int, sample);
        QFETCH(int, index);
        QWaveView v;
        v.resize(800, 600);
        v.initImage(8, 512);
        v.setShowPlus(gain);
        v.setColorInverted(inverted);
        v.setColorAbsolute(absolute);
        const QVector<short> s = constantScans(1, 512, short(sample));
        v.loadScans(s.constData(), bytesOf(s), 512, 0);
        QCOMPARE(v.image().pixelIndex(0, 2), index);
        QCOMPARE(v.image().pixelIndex(0, 511), index);
        QCOMPARE(v.image().pixelIndex(1, 100), 255); // untouched column
    }

    void markedScanIsAColumnOfTheLastColour()
    {
        QWaveView v;
        v.resize(800, 600);
        v.initImage(8, 512);
        v.setShowPlus(0.01f);
        v.setColorInverted(true);
        QVector<short> s = constantScans(3, 512, -30000);
        s[512 + 1] = 0x4000; // scan 1 is marked
        // Loading at column 2 puts scans 0, 1 and 2 into columns 2, 3 and 4.
        v.loadScans(s.constData(), bytesOf(s), 512, 2);
        for (int r = 2; r < 512; r += 37) {
            // The sample turns into +300, and (300 + 32767) / 255.99 = 129.17.
            QCOMPARE(v.image().pixelIndex(2, r), 129); // -30000, inverted, x 0.01
            QCOMPARE(v.image().pixelIndex(3, r), 255);
            QCOMPARE(v.image().pixelIndex(4, r), 129);
        }
        QCOMPARE(v.image().pixelIndex(3, 511), 255);
    }

    void decimationAndClipping()
    {
        QWaveView v;
        v.resize(800, 600);
        v.initImage(16, 512);
        // 1024 samples: every second sample, 512 rows.
        auto ramp = [](int, int r) -> short { return short(r % 2 ? -32767 : 32767); };
        const QVector<short> a = scans(2, 1024, ramp);
        v.loadScans(a.constData(), bytesOf(a), 1024, 0);
        // Even samples are at the maximum and odd ones at the minimum, so a wrongly picked odd
        // sample would give index 0. Row 1 shows sample 2, row 511 sample 1022.
        QCOMPARE(v.image().pixelIndex(0, 1), 255);
        QCOMPARE(v.image().pixelIndex(1, 511), 255);
        // 256 samples fill 256 rows; the rest stays empty.
        const QVector<short> b = constantScans(1, 256, 0);
        v.loadScans(b.constData(), bytesOf(b), 256, 5);
        QCOMPARE(v.image().pixelIndex(5, 255), 127);
        QCOMPARE(v.image().pixelIndex(5, 256), 255);
        // Ten scans three columns before the end write three columns only.
        const QVector<short> c = constantScans(10, 512, 0);
        // The image is 16 wide, so columns 13 to 15 are filled and column 12 keeps its empty
        // value.
        v.loadScans(c.constData(), bytesOf(c), 512, v.imageWidth() - 3);
        QCOMPARE(v.image().pixelIndex(v.imageWidth() - 1, 100), 127);
        QCOMPARE(v.image().pixelIndex(v.imageWidth() - 4, 100), 255);
        // Bad arguments write nothing.
        v.clearImage();
        // In turn: a zero scan length, a negative column, a null pointer and two bytes too few for
        // one scan. The samples are zero, so a write to column 0 would show as 127 instead of 255.
        v.loadScans(c.constData(), bytesOf(c), 0, 0);
        v.loadScans(c.constData(), bytesOf(c), 512, -1);
        v.loadScans(nullptr, 1024, 512, 0);
        v.loadScans(c.constData(), 1022, 512, 0); // less than one scan
        QCOMPARE(v.image().pixelIndex(0, 100), 255);
    }

    // At zoom 2 each column covers two pixels. At zoom 0.5 a pixel covers two columns and shows
    // the second, so columns 1, 3, 5 and 7 remain and the image is four pixels wide.
    void drawImageFollowsTheHorizontalZoom_data()
    {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QVector<int>>("columns"); // image column shown at each pixel
        QTest::newRow("zoom 1") << 1.f << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("zoom 2") << 2.f << QVector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7};
        QTest::newRow("zoom 0.5") << 0.5f << QVector<int>{1, 3, 5, 7};
    }
    void drawImageFollowsTheHorizontalZoom()
    {
        QFETCH(float, zoom);
        QFETCH(QVector<int>, columns);
        QWaveView v;
        v.resize(300, 300);
        v.setZoomRatio(zoom, 1);
        v.initImage(8, 512);
        v.resetView();
        v.setScanWindow(8, 0);
        // Column c gets colour index 30 c (grey ramp: grey level 30 c).
        const double f = 65534.0 / 256;
        QVector<short> s;
        // The added 0.5 aims at the middle of a step, away from rounding at its edges. Column 5:
        // 150.5 * 255.99 is cut to 38526, less 32767 is 5759, which loads as index 150.
        for (int c = 0; c < 8; ++c)
            s += constantScans(1, 512, short(int((30 * c + 0.5) * f) - 32767));
        v.loadScans(s.constData(), bytesOf(s), 512, 0);
        QCOMPARE(v.image().pixelIndex(5, 300), 150);

        QImage out(300, 300, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::red);
        QPainter p(&out);
        v.drawImage(&p);
        p.end();
        const QRectF area = v.imageRect();
        QCOMPARE(area.width(), double(columns.size()));
        const int y = int(area.center().y());
        for (int x = 0; x < columns.size(); ++x)
            QCOMPARE(qRed(out.pixel(int(area.x()) + x, y)), 30 * columns.at(x));
        QCOMPARE(out.pixel(int(area.x()) + columns.size(), y), qRgb(255, 0, 0)); // nothing beyond
    }

    // A border of 2 pixels runs round the widget, so the plot ends at 798. The tool margin adds 32
    // on the left (34), and the panel takes 181 plus a gap of 2 on the right: 798 - 181 - 2 = 615.
    void layout800x600_data()
    {
        QTest::addColumn<bool>("margin");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<double>("plotLeft");
        QTest::addColumn<double>("plotRight");
        QTest::newRow("no margin") << false << false << 2.0 << 798.0;
        QTest::newRow("margin") << true << false << 34.0 << 798.0;
        QTest::newRow("panel") << true << true << 34.0 << 615.0;
    }
    void layout800x600()
    {
        QFETCH(bool, margin);
        QFETCH(bool, panel);
        QFETCH(double, plotLeft);
        QFETCH(double, plotRight);
        QWaveView v;
        v.resize(800, 600);
        v.setToolMargin(margin, 32);
        v.setShowScanWave(panel);
        v.updateLayout();
        QRuler top;
        top.setOrientation(3);
        const double t = top.thickness();
        QCOMPARE(v.topRulerRect(), QRectF(plotLeft, 2, plotRight - plotLeft, t));
        QCOMPARE(v.plotRect(), QRectF(plotLeft, t + 4, plotRight - plotLeft, 598 - (t + 4)));
        if (panel) {
            // The panel stands at (800 - 2) - 181; drawing starts 2 pixels in, 176 wide.
            QCOMPARE(v.panelInnerRect(), QRectF(619, t + 4, 176, 598 - (t + 4)));
            QCOMPARE(v.legendRect(), QRectF(619, t + 4 - 18, 176, 16));
        }
    }

    void layoutWithRulers()
    {
        QWaveView v;
        v.resize(1000, 600);
        v.setShowLeftRuler(true);
        v.setShowRightRuler(true);
        v.setShowScanWave(true);
        v.updateLayout();
        QRuler left, right;
        right.setOrientation(2);
        const QRectF lb = v.leftRulerRect(), rb = v.rightRulerRect(), plot = v.plotRect();
        QCOMPARE(lb.x(), 34.0);
        QCOMPARE(lb.width(), double(left.thickness()));
        QCOMPARE(plot.left(), lb.right() + 2);
        // The right ruler ends at 815, left of the panel and its gap.
        QCOMPARE(rb.right(), 1000 - 2 - 181 - 2.0);
        QCOMPARE(rb.width(), double(right.thickness() + 1));
        QCOMPARE(plot.right(), rb.left() - 2);
        QCOMPARE(lb.top(), plot.top());
        QCOMPARE(rb.bottom(), plot.bottom());
    }

    void scanWindow()
    {
        QWaveView v;
        v.resize(20 + 34 + 2, 300); // a plot of 20 pixels: 20 scans at zoom 1
        v.resetView();
        QCOMPARE(v.visibleScanCount(), 20);
        v.setScanWindow(100, 95);
        // endScan() is inclusive and stops at the profile's end: from 95 just five of the 100
        // scans are left, 95 to 99.
        QCOMPARE(v.endScan(), 99);
        QCOMPARE(v.imageRect().width(), 5.0);
        QCOMPARE(v.imageRect().x(), v.plotRect().x());
        v.setScanWindow(100, 10);
        QCOMPARE(v.endScan(), 29);
        QCOMPARE(v.imageRect().width(), 20.0);
        // An empty profile gives an empty image rectangle, not a negative one.
        v.setScanWindow(0, 0);
        QCOMPARE(v.imageRect().width(), 0.0);
    }

    // The first argument of zoomStep() picks the axis, 1 horizontal and 2 vertical; the second is
    // 1 to enlarge and 2 to shrink. The values fit a factor of 1.05 held between 0.1 and 10: 9.9
    // would become 10.395 and stops at 10.
    void zoomSteps()
    {
        QWaveView v;
        v.setZoomRatio(9.9f, 1);
        v.zoomStep(1, 1);
        float x, y;
        v.zoomRatio(&x, &y);
        QCOMPARE(x, 10.0f);
        v.setZoomRatio(0.1f, 1);
        v.zoomStep(1, 2);
        v.zoomRatio(&x, &y);
        QCOMPARE(x, 0.1f);
        QVERIFY(!v.isVerZoomed());
        v.zoomStep(2, 1);
        v.zoomRatio(&x, &y);
        QCOMPARE(y, 1.05f);
        QVERIFY(v.isVerZoomed());
        v.restoreZoom();
        QVERIFY(!v.isVerZoomed());
        v.zoomRatio(&x, &y);
        QCOMPARE(x, 1.0f);
        QCOMPARE(y, 1.0f);
    }

    void verticalZoomKeepsTheAnchorRow()
    {
        QWaveView v;
        v.resize(600, 600);
        v.resetView();
        const QRectF before = v.plotDrawnRect();
        const double sample = 255;
        // Sample 255 ends at (255 + 1) / 512, half the height. With the height doubled, the top
        // has to rise by half the old height for that row to stay put.
        const double rowBefore = before.y() + (sample + 1) / 512 * before.height();
        v.setZoomRatio(1, 2);
        v.applyVerticalZoom(sample);
        const QRectF after = v.plotDrawnRect();
        QCOMPARE(after.height(), before.height() * 2);
        QVERIFY(qAbs(after.y() + (sample + 1) / 512 * after.height() - rowBefore) < 1e-9);
    }

    void toolMargin()
    {
        QWaveView v;
        v.resize(800, 600);
        v.resetView();
        v.setScanWindow(10000, 0);
        const double x0 = v.imageRect().x();
        v.setToolMargin(false, 32);
        QCOMPARE(v.imageRect().x(), x0 - 32);
        QCOMPARE(v.plotRect().x(), 2.0);
        // Freeing a margin that is already free moves nothing.
        v.setToolMargin(false, 32);
        QCOMPARE(v.imageRect().x(), x0 - 32);
        v.setToolMargin(true, 32);
        QCOMPARE(v.imageRect().x(), x0);
        QCOMPARE(v.endScan(), int(v.plotRect().width()) - 1);
    }

    // In a scan of 512 samples mode 12 puts the rows at 512 / 8 = 64 and 512 / 5 = 102. Each mode
    // 13 adds 64 to both: 128 and 166. Six more steps would give 512 and 550, which are held at
    // 511.
    void toolModeRanges()
    {
        QWaveView v;
        v.setScanLen(512);
        int range[2];
        v.setToolMode(12);
        v.layerRange(range);
        QCOMPARE(QPoint(range[0], range[1]), QPoint(64, 102));
        v.setToolMode(13);
        v.layerRange(range);
        QCOMPARE(QPoint(range[0], range[1]), QPoint(128, 166));
        // Each step goes an eighth of the scan deeper, and stops at its last sample.
        for (int i = 0; i < 6; ++i)
            v.setToolMode(13);
        v.layerRange(range);
        QCOMPARE(QPoint(range[0], range[1]), QPoint(511, 511));

        // Equal rows (64, 64): reached by clamping in a 65-sample scan.
        QWaveView w;
        // 65 / 8 = 8 and 65 / 5 = 13; seven steps of 8 give 64 and 69, the latter held at 64.
        w.setScanLen(65);
        w.setToolMode(12);
        for (int i = 0; i < 7; ++i)
            w.setToolMode(13);
        w.layerRange(range);
        QCOMPARE(QPoint(range[0], range[1]), QPoint(64, 64));
        w.setScanLen(512);
        // Equal rows make the range start over at 64 and 102 before the step. Moving the old rows
        // by 64 would give 128 and 128.
        w.setToolMode(13);
        w.layerRange(range);
        QCOMPARE(QPoint(range[0], range[1]), QPoint(128, 166));
    }

    void toolModeCursors()
    {
        QWaveView v;
        v.setToolMode(2);
        const QCursor exc = v.cursor();
        QCOMPARE(exc.shape(), Qt::BitmapCursor);
        QCOMPARE(exc.hotSpot(), QPoint(16, 16));
        QCOMPARE(exc.pixmap().size(), QSize(32, 32));
        v.setToolMode(9); // keeps the previous cursor
        QCOMPARE(v.toolMode(), 9);
        QCOMPARE(v.cursor().shape(), Qt::BitmapCursor);
        v.setToolMode(1);
        QCOMPARE(v.cursor().shape(), Qt::ArrowCursor);
    }

    void doubleClickTogglesThePanel()
    {
        GRDView doc;
        QWaveView v;
        v.resize(1000, 600);
        v.setShowRightRuler(true);
        v.updateLayout();
        QSignalSpy spy(&v, &QWaveView::showScanWave);

        // Without a document, and with the right button only, nothing happens.
        sendDoubleClick(&v, v.rightRulerRect().center(), Qt::LeftButton);
        QVERIFY(!v.isScanWaveShown());
        v.setGrdView(&doc);
        sendDoubleClick(&v, v.rightRulerRect().center(), Qt::RightButton);
        QVERIFY(!v.isScanWaveShown());
        sendDoubleClick(&v, v.plotRect().center(), Qt::LeftButton);
        QVERIFY(!v.isScanWaveShown());

        sendDoubleClick(&v, v.rightRulerRect().center(), Qt::LeftButton);
        QVERIFY(v.isScanWaveShown());
        // The panel takes its room from the plot; the widget does not grow.
        QCOMPARE(v.size(), QSize(1000, 600));
        v.updateLayout();
        sendDoubleClick(&v, v.panelInnerRect().center(), Qt::LeftButton);
        QVERIFY(!v.isScanWaveShown());
        // One signal per real toggle, with the new state; the ignored clicks sent none.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
    }

    void lobePeaks()
    {
        const short pos[] = {-5, 3, 9, 4, -2};
        const short neg[] = {4, -1, -7, -3, 6};
        // Looking back from index 4, the run 4, 9, 3 ends at -5, so the peak is 9. With index 0
        // there is nothing to look back on and the sample itself is returned, even with the other
        // sign.
        QCOMPARE(QWaveView::positiveLobePeak(pos, 4), 9);
        QCOMPARE(QWaveView::negativeLobePeak(neg, 4), -7);
        QCOMPARE(QWaveView::positiveLobePeak(pos, 0), -5);
        const short up[] = {1, 2, 3, 100, 50};
        QCOMPARE(QWaveView::positiveLobePeak(up, 4), 100); // runs back to the start
    }

    void wiggleBufferIsBounded()
    {
        QWaveView v;
        v.resize(800, 600);
        v.setViewMode(2);
        v.initImage(800, 512);
        QCOMPARE(v.bufferScanCount(), int(v.plotRect().width() / 16));
        // A scan length whose buffer would pass the bound: nothing is kept or drawn.
        v.setScanLen(1 << 24);
        // The view holds 764 / 16 = 47 traces, and 47 of this length would be about 788 million
        // samples.
        QVector<short> s(1 << 24, 1000);
        v.loadScans(s.constData(), bytesOf(s), 1 << 24, 0);
        QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        v.resetView();
        v.setScanWindow(10, 0);
        v.drawImage(&p);
        p.end();
        QCOMPARE(img.pixel(400, 300), qRgb(255, 255, 255));
    }
};

MIRDALE_TEST(TestWaveView)
#include "tst_waveview.moc"
