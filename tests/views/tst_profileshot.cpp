/*
 * Builds a synthetic two-channel radar profile, draws it with its interpretation in a real window,
 * saves a screenshot and looks for the expected colours in it. road() and lining() produce the
 * recorded signal, while track(), anomaly() and rebar() produce objects laid over the same traces
 * and samples, so the numbers of both groups have to agree. The window must be shown and sized
 * before the views are set up from their widths and heights, and the data loaded before the
 * picture is taken.
 */
#include "support/TestRegistry.h"
#include "Screenshots.h"
#include "ViewFixture.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/Target.h"
#include "views/ProfileView.h"
#include "views/QColorBar.h"
#include "views/QColorPalette.h"

#include <QCoreApplication>
#include <QDir>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Shared by the signal and the picked layers, so both cover the same traces.
constexpr int Traces = 1500;
constexpr int ScanLen = 512;

// Gives both channels the same scales. The time window of 40 is repeated in track(), and the
// constant 6.25 corresponds to a wave speed of 0.3 / sqrt(6.25) = 0.12, the velocity later set on
// the base course.
RadarHeader &common(ProfileWriter &w)
{
    w.header().setTimeWnd(40.f);
    w.header().setDielConst(6.25f);
    w.header().setScanInter(2.5f);
    w.header().setHorRulerUnit(8); // metres along the line
    return w.header();
}

// A road: surface, base course dipping down, subgrade, a row of rebars.
ProfileWriter road()
{
    ProfileWriter w(ScanLen, Traces);
    common(w);
    w.noise(350, 11).wavelet(0.045).hyperbolaSlope(0.6);
    w.reflector({30, 0, 22000});
    // Starts at sample 190 and sinks by 0.05 samples per trace, reaching 220 at trace 600. The
    // base layer is tracked with the same two numbers.
    w.reflector({190, 0.05, 9000});
    w.reflector({400, -0.02, 5000});
    for (int t = 100; t < Traces; t += 110)
        w.diffractor({double(t), 120, 14000});
    w.marks({300, 600, 900, 1200});
    return w;
}

// A tunnel lining: surface, lining back, steel arches and a void behind the lining.
ProfileWriter lining()
{
    ProfileWriter w(ScanLen, Traces);
    common(w);
    w.noise(350, 23).wavelet(0.04).hyperbolaSlope(0.7);
    w.reflector({28, 0, 20000});
    w.reflector({260, -0.03, 10000});
    for (int t = 180; t < Traces; t += 250)
        w.diffractor({double(t), 150, 16000});
    // Seven closely spaced diffractors, at traces 780 to 852, form the void that the second
    // channel's anomaly rectangle encloses.
    for (int t = 780; t < 860; t += 12)
        w.diffractor({double(t), 300, 9000});
    w.marks({300, 600, 900, 1200});
    return w;
}

// A layer along a straight line of samples, left unpicked over [gapBegin, gapEnd).
void track(Layer *l, double sample0, double dip, int colorIndex, const QString &label, int gapBegin = -1,
           int gapEnd = -1)
{
    // -1 marks a trace without a pick. With the default arguments no t satisfies both conditions,
    // so the layer has no gap.
    for (int t = 0; t < Traces; ++t)
        l->appendCurvePoint(t, t >= gapBegin && t < gapEnd ? -1 : qRound(sample0 + dip * t));
    // Runs after the loop because it works on the points just appended.
    l->calcTimes(0, Traces - 1, 40.f, ScanLen);
    l->setColorIndex(colorIndex);
    l->setLineMode(true);
    l->setLabelCaption(QStringLiteral("层号:"));
    l->setLabelText(label);
    l->setVisible(true);
}

Exception *anomaly(const QRectF &rect, const QString &type, QRgb colour, bool unconfirmed = false)
{
    auto *e = new Exception(rect);
    e->setTypeName(type);
    e->setPenColor(colour);
    e->setPenWidth(2);
    e->setColor(colour);
    e->setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
    // The top bit marks the anomaly as unconfirmed. It is the sign bit of an int, so the value is
    // put together as unsigned and then cast.
    e->setShape(unconfirmed ? int(0x80000000u | 2) : 1);
    return e;
}

Target *rebar(double trace, double sample, QRgb colour)
{
    auto *t = new Target;
    t->setPos(trace, sample);
    t->setColor(colour);
    t->setRadius(5);
    t->setTypeName(QStringLiteral("钢筋"));
    return t;
}

// One exactly equal pixel is enough, alpha included, so blended edge pixels do not count. An area
// outside the image is clipped to an empty rectangle and gives false.
bool hasColour(const QImage &img, const QRect &area, QRgb colour)
{
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) == colour)
                return true;
    return false;
}
} // namespace

class TestProfileShot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip in initTestCase makes Qt Test skip the test functions of this class too.
        if (!useSourcePalettes())
            QSKIP("MIRDALE_SOURCE_DIR not set");
    }
    void cleanupTestCase() { QColorPalette::setPaletteDir(QString()); }

    // Two channels with their interpretation, the output panes and the
    // scroll-position bar, as a profile document shows them.
    void twoChannelProfile()
    {
        ProfileFixture f;
        f.open({road(), lining()}, {{300, 600, 900, 1200}, {300, 600, 900, 1200}});

        // Channel 1: ground and base course with thickness, rebars, one void.
        Layer *ground1 = f.doc.groundLayer(0);
        // Comes before calcThick() below, which measures the base course against this ground
        // layer.
        track(ground1, 30, 0, 0, QStringLiteral("0"));
        auto *base = new Layer;
        track(base, 190, 0.05, 1, QStringLiteral("1"), 700, 760);
        base->setVelocity(0.12);
        base->calcThick(ground1);
        f.doc.appendLayer(base, 0);
        // Traces 320, 430 up to 1090 fall on the diffractors that road() places every 110 traces
        // from 100, at the same sample 120.
        for (int t = 320; t < 1100; t += 110)
            f.doc.appendTarget(rebar(t, 120, qRgb(255, 200, 0)), 0);
        f.doc.appendExc(anomaly(QRectF(470, 225, 90, 70), QStringLiteral("空洞"), qRgb(255, 0, 255)), 0);
        auto *note = new Explain;
        note->setText(QStringLiteral("基层厚度不足"));
        note->setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
        note->setColor(qRgb(0, 0, 160));
        note->setPos(1000, 330);
        f.doc.appendExplain(note, 0);

        // Channel 2: lining back, arches, a void found by the detector.
        Layer *ground2 = f.doc.groundLayer(1);
        track(ground2, 28, 0, 0, QStringLiteral("0"));
        auto *back = new Layer;
        track(back, 260, -0.03, 2, QStringLiteral("1"));
        f.doc.appendLayer(back, 1);
        // Traces 430, 680, 930 and 1180 are arches of lining(), which start at 180 and repeat
        // every 250.
        for (int t = 430; t < 1200; t += 250)
            f.doc.appendTarget(rebar(t, 150, qRgb(0, 220, 0)), 1);
        f.doc.appendExc(anomaly(QRectF(760, 250, 120, 120), QStringLiteral("管线"), qRgb(255, 0, 0), true), 1);
        // 540 is a rebar trace in channel 1 and 805 at sample 300 lies within the void of channel
        // 2.
        f.doc.setPressPos(540, 122, 0);
        f.doc.setPressPos(805, 300, 1);

        // Declared after the fixture, so the window and its views are destroyed before the
        // document they show.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto *pv = new ProfileView;
        // Plain widget flags let the view sit in the layout as a child rather than as a window of
        // its own.
        pv->setWindowFlags(Qt::Widget);
        layout->addWidget(pv);
        auto *bar = new QColorBar;
        bar->setFixedHeight(16);
        layout->addWidget(bar);
        window.resize(1500, 940);
        f.doc.setProfileView(pv);
        for (int i = 2; i < ProfileView::SlotCount; ++i)
            pv->splitter()->widget(i)->hide();
        window.show();
        // The sizes read below are those of the laid-out widgets, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int c = 0; c < 2; ++c)
            pv->channelSplitter(c)->setSizes({300, 130});

        // A negative number falls back to palette 0.
        const int grey = qMax(0, paletteNumber(QStringLiteral("01-grey")));
        const int first = 150;
        for (int c = 0; c < 2; ++c) {
            QWaveView *v = pv->waveView(c);
            OutputView *o = pv->outputView(c);
            f.setUp(*v, c, v->width(), v->height());
            f.setUp(*o, c, o->width(), o->height());
            v->setPalette(grey);
            v->setTitle(QStringLiteral("通道%1").arg(c + 1));
            v->setShowScanWave(true);
            o->setShowScanWave(true);
            o->setPalette(grey);
            f.load(*v, c, first, o);
        }
        // Only the first pane switches to thickness; the second stays in its initial mode and
        // shows the amplitude curve.
        pv->outputView(0)->setOutputMode(OutputLayerThick);
        pv->outputView(0)->setShowDesignThick(true);
        pv->outputView(0)->setDesignThick(350);
        // The end of the range comes from the first view, which knows it once its data is loaded.
        bar->setScanRange(first, pv->waveView(0)->endScan(), Traces);

        const QImage shot = window.grab().toImage();
        // Saved ahead of the colour checks, so the picture is there to look at when one of them
        // fails.
        QVERIFY(shot.save(screenshotDir() + "/profileview.png"));

        // Each channel shows its objects inside its plot.
        auto plotIn = [&](QWidget *w, const QRectF &r) {
            // plotRect is relative to its own widget, whereas the screenshot starts at the
            // window's top left corner, so the position has to be mapped.
            return QRect(w->mapTo(&window, r.topLeft().toPoint()), r.size().toSize());
        };
        const QRect plot1 = plotIn(pv->waveView(0), pv->waveView(0)->plotRect());
        const QRect plot2 = plotIn(pv->waveView(1), pv->waveView(1)->plotRect());
        // The alpha bits are added because hasColour compares whole pixels and those of the
        // screenshot are opaque.
        QVERIFY(hasColour(shot, plot1, Layer::indexColor(0) | 0xff000000));
        QVERIFY(hasColour(shot, plot1, Layer::indexColor(1) | 0xff000000));
        QVERIFY(hasColour(shot, plot1, qRgb(255, 200, 0)));
        QVERIFY(hasColour(shot, plot1, qRgb(255, 0, 255)));
        QVERIFY(hasColour(shot, plot2, qRgb(0, 220, 0)));
        // The anomaly was given red, but its unconfirmed bit has it drawn in blue.
        QVERIFY(hasColour(shot, plot2, qRgb(0, 0, 255))); // the unconfirmed anomaly
        // The rebar colour of channel 1 must not turn up in channel 2, which would mean that
        // objects are drawn in the wrong channel.
        QVERIFY(!hasColour(shot, plot2, qRgb(255, 200, 0)));
        // The thickness pane is filled in the base course's colour; the
        // amplitude pane has its curve.
        const QRect out1 = plotIn(pv->outputView(0), pv->outputView(0)->plotRect());
        const QRect out2 = plotIn(pv->outputView(1), pv->outputView(1)->plotRect());
        QVERIFY(hasColour(shot, out1, Layer::indexColor(1) | 0xff000000));
        QVERIFY(hasColour(shot, out2, qRgb(0, 0, 0)));
        QVERIFY(hasColour(shot, QRect(bar->mapTo(&window, QPoint(0, 0)), bar->size()), qRgb(65, 105, 225)));
    }
};

MIRDALE_TEST(TestProfileShot)
#include "tst_profileshot.moc"
