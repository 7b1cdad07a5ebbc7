/*
 * Renders a synthetic profile in a QWaveView, grabs the widget as an image, saves it as a PNG and
 * checks chosen pixels. roadProfile() makes the samples, setUp() ties view and document together
 * and sets scales and size, and load() fills the view's buffer from a given first trace. The view
 * mode is set before load(), because the number of scans the buffer takes depends on it. The
 * palette folder is static, so it is reset at the end.
 */
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"
#include "Screenshots.h"

#include "document/GRDView.h"
#include "views/QColorPalette.h"
#include "views/QWaveView.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

namespace {
// A road section: direct wave, two interfaces, a row of rebars and three marks.
ProfileWriter roadProfile()
{
    ProfileWriter w(512, 1200);
    w.header().setTimeWnd(40.f);
    w.header().setDielConst(6.25f);
    w.noise(400, 7).wavelet(0.045).hyperbolaSlope(0.6);
    w.reflector({30, 0, 22000});
    w.reflector({210, 0.04, 9000});
    w.reflector({400, -0.03, 6000});
    // Ten rebars, at traces 100, 210 and so on to 1090; 1200 is already past the last trace.
    for (int t = 100; t < 1200; t += 110)
        w.diffractor({double(t), 120, 14000});
    w.marks({300, 600, 900});
    return w;
}

// The document gets the header first; the view then takes its scales from the same writer, so
// rulers and samples agree.
void setUp(QWaveView &v, GRDView &doc, ProfileWriter &w)
{
    *doc.header(0) = w.header();
    v.setGrdView(&doc);
    v.setScanLen(w.scanLen());
    v.setTimeWnd(w.header().timeWnd());
    v.setDielConst(w.header().dielConst());
    v.setScanInter(w.header().scanInter());
    v.setShowLeftRuler(true);
    v.setShowRightRuler(true);
    v.setToolMargin(false, 32);
    v.resize(1200, 640);
}

void load(QWaveView &v, const QVector<qint16> &all, int scanLen, int first)
{
    const int traces = all.size() / scanLen;
    v.setScanWindow(traces, first);
    // Neither the buffer nor the profile may be overrun: starting at trace 400 of 1200, at most
    // 800 are left.
    const int n = qMin(v.bufferScanCount(), traces - first);
    // The offset counts samples and the length counts bytes, two per sample; the final 0 is the
    // first column to fill.
    v.loadScans(all.constData() + qint64(first) * scanLen, uint(n * scanLen * 2), scanLen, 0);
}

bool isDark(QRgb c) { return qGray(c) < 80; }
} // namespace

class TestScreenshot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip here skips the whole class, as the tests need the named palettes.
        if (!useSourcePalettes())
            QSKIP("MIRDALE_SOURCE_DIR not set");
    }
    void cleanupTestCase() { QColorPalette::setPaletteDir(QString()); }

    void colourImage()
    {
        ProfileWriter w = roadProfile();
        const QVector<qint16> all = w.samples();
        GRDView doc;
        QWaveView v;
        setUp(v, doc, w);
        const int palette = paletteNumber("03-blue-white-red");
        QVERIFY(palette >= 0);
        v.initImage(1200, 512);
        v.setPalette(palette);
        v.resetView();
        load(v, all, w.scanLen(), 100);

        const QImage shot = v.grab().toImage();
        QVERIFY(shot.save(screenshotDir() + "/waveview_image.png"));

        const QRectF area = v.imageRect();
        QCOMPARE(v.begScan(), 100);
        QCOMPARE(v.endScan(), 100 + int(v.plotRect().width()) - 1);
        QCOMPARE(area.width(), v.plotRect().width());
        // A marked trace is one column of the palette's last colour, top to bottom.
        const int markX = int(area.x()) + (300 - 100);
        // Trace 300 stands 200 pixels right of the image edge, because the window starts at 100
        // and a trace takes one pixel.
        for (int y = int(area.top()) + 1; y < int(area.bottom()) - 1; y += 23)
            QCOMPARE(shot.pixel(markX, y), v.colorPalette()->color(255));
        // Noise above the direct wave sits in the middle colours.
        const int noiseY = int(area.y() + area.height() * 5.0 / 512);
        const QRgb mid = shot.pixel(int(area.x()) + 50, noiseY);
        bool middle = false;
        // A zero sample has index 127, so weak noise of either sign falls in this band.
        for (int i = 120; i <= 135; ++i)
            middle |= mid == v.colorPalette()->color(i);
        QVERIFY(middle);
        // The rulers stand beside the plot, the image inside it.
        QVERIFY(isDark(shot.pixel(int(v.leftRulerRect().right()), int(area.center().y()))));
        QVERIFY(isDark(shot.pixel(int(v.rightRulerRect().left()), int(area.center().y()))));
    }

    void wiggleTraces()
    {
        ProfileWriter w = roadProfile();
        const QVector<qint16> all = w.samples();
        GRDView doc;
        QWaveView v;
        setUp(v, doc, w);
        v.setViewMode(2);
        v.setWiggleInter(1);
        v.setFillMode(0);
        v.initImage(1200, 512);
        v.resetView();
        load(v, all, w.scanLen(), 400);
        QImage shot = v.grab().toImage();
        QVERIFY(shot.save(screenshotDir() + "/waveview_wiggle.png"));

        const QRectF area = v.imageRect();
        // A wiggle trace takes 16 pixels, so far fewer scans fit than in the image mode.
        QCOMPARE(v.endScan() - v.begScan() + 1, int(v.plotRect().width() / 16));
        // Filled positive lobes: dark pixels inside the image area, none in the
        // gap between the left ruler and the plot.
        int dark = 0;
        for (int y = int(area.top()); y < int(area.bottom()); y += 3)
            for (int x = int(area.left()); x < int(area.right()); x += 2)
                dark += isDark(shot.pixel(x, y));
        QVERIFY(dark > 2000);
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            QVERIFY(!isDark(shot.pixel(int(v.plotRect().left()) - 1, y)));

        // Colour fill with the rainbow palette: lobes take palette colours.
        v.setPalette(paletteNumber("05-rainbow"));
        v.setFillMode(3);
        v.setWiggleInter(2);
        v.setSelectedScan(450);
        // No second load: the scans already in the buffer are drawn with the new settings.
        shot = v.grab().toImage();
        QVERIFY(shot.save(screenshotDir() + "/waveview_wiggle_colour.png"));
        int red = 0;
        // Middle of the selected trace's 16-pixel slot: 50 * 16 + 8 = 808 pixels from the image
        // edge.
        const int selX = int(area.x() + (450 - 400) * 16 + 8);
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            for (int x = selX - 20; x <= selX + 20; ++x)
                red += shot.pixel(x, y) == qRgb(255, 0, 0);
        QVERIFY(red > 200); // the selected trace drawn again in red
    }
};

MIRDALE_TEST(TestScreenshot)
#include "tst_screenshot.moc"
