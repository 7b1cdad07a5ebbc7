#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"

#include "processing/QSingleWaveView.h"
#include "processing/SpectrumWidget.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {
void press(QWidget *w, Qt::MouseButton b, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void move(QWidget *w, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void release(QWidget *w, Qt::MouseButton b, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonRelease, at, b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A spectrum widget laid out at a fixed size with one trace.
struct Spectrum {
    SpecWidget w;
    Spectrum(int scanLen, float timeWnd, const QVector<qint16> &trace)
    {
        w.resize(600, 300);
        w.setScanLen(scanLen);
        w.setTimeWnd(timeWnd);
        w.initFFT();
        w.setScanData(trace.constData());
        w.grab(); // lays out the plot
    }
};

// The text the left axis shows at its bottom tick, as painted.
QString paintedBottomLabel(SpecWidget &w)
{
    PaintRecorder rec(w.width(), w.height());
    w.render(&rec);
    const QRectF plot = w.plotArea();
    QString text;
    for (const PaintOp &op : rec.ops(PaintOp::Text))
        if (op.textPos.x() < plot.x() && op.textPos.y() > plot.bottom() - plot.height() / 12)
            text += op.text; // a label may come in pieces, one per font
    return text;
}

QVector<qint16> sine(int n, double cycles, double amp = 8000)
{
    QVector<qint16> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = qint16(amp * std::sin(2 * M_PI * cycles * i / n));
    return t;
}
} // namespace

class TestTraceViews : public QObject {
    Q_OBJECT
private slots:
    void gainPointsStayWithinTheirLimits()
    {
        QSingleWaveView v;
        v.resize(212, 412); // plot 200 x 400 at (6, 6)
        v.setScanLen(512);
        QCOMPARE(v.plotRect(), QRect(6, 6, 200, 400));
        // Point 4 at 0 dB: x = 20 * 200 / 160 + 6 = 31.
        const QPointF p4 = v.pointCentre(4);
        QCOMPARE(p4, QPointF(31, 206));
        press(&v, Qt::LeftButton, p4);
        QCOMPARE(v.selectedPointIndex(), 4);
        move(&v, Qt::LeftButton, p4 + QPointF(400, 0)); // far right: 140 dB
        QCOMPARE(v.plusPoint(4), 140);
        move(&v, Qt::LeftButton, p4 + QPointF(390, 0)); // back from the limit
        QCOMPARE(v.plusPoint(4), 132);
        release(&v, Qt::LeftButton, p4);
        // The curve follows the points: sample 256 lies on point 4.
        QVERIFY(std::abs(v.gainAt(256) - std::pow(10.0, 132 / 20.0)) < 1e-6 * v.gainAt(256));

        // A right drag moves every point with the grabbed one, each clipped.
        const QPointF p0 = v.pointCentre(0);
        press(&v, Qt::RightButton, p0);
        move(&v, Qt::RightButton, QPointF(6 + 200 * 30 / 160.0, p0.y())); // to +10 dB
        QCOMPARE(v.plusPoint(0), 10);
        QCOMPARE(v.plusPoint(4), 140);
        QCOMPARE(v.plusPoint(8), 10);
        release(&v, Qt::RightButton, p0);

        // Fewer points clear the points and the base, keep the type curve.
        QVector<double> type(512, 2.0), base(512, 3.0);
        v.setTypeCurve(type.constData());
        v.setBaseCurve(base.constData());
        v.setPointCount(4);
        QCOMPARE(v.pointCountValue(), 4);
        QCOMPARE(v.plusPoint(4), 0);
        QCOMPARE(v.gainAt(100), 2.0);
        v.setPointCount(12);
        QCOMPARE(v.pointCountValue(), 9);
    }

    void lastSamplesKeepTheirGainBeyondWholeSegments()
    {
        QSingleWaveView v;
        v.resize(212, 412);
        v.setScanLen(515); // seg = 515 / 8 = 64: samples 512.. keep 1.0
        const QPointF p8 = v.pointCentre(8);
        press(&v, Qt::LeftButton, p8);
        move(&v, Qt::LeftButton, p8 + QPointF(25, 0)); // +20 dB
        QCOMPARE(v.plusPoint(8), 20);
        QVERIFY(v.gainAt(511) > 9.0);
        QCOMPARE(v.gainAt(512), 1.0);
        QCOMPARE(v.gainAt(514), 1.0);
        QVector<double> out(515);
        v.plusCurve(out.data());
        QCOMPARE(out[514], 1.0);
    }

    void zeroLineStaysOnTheTrace()
    {
        QSingleWaveView v;
        v.setMode(QSingleWaveView::ZeroPointMode);
        v.resize(212, 412);
        v.setScanLen(400); // one sample per pixel
        v.setZeroPoint(100);
        QSignalSpy moved(&v, &QSingleWaveView::zeroPointChanged);
        QCOMPARE(v.zeroLineY(), 106.0);

        // A press off the line does not grab it.
        press(&v, Qt::LeftButton, QPointF(50, 120));
        move(&v, Qt::LeftButton, QPointF(50, 140));
        QCOMPARE(moved.count(), 0);
        release(&v, Qt::LeftButton, QPointF(50, 140));

        press(&v, Qt::LeftButton, QPointF(50, 106.5));
        move(&v, Qt::LeftButton, QPointF(50, 146.5));
        QCOMPARE(moved.last().at(0).toInt(), 140);
        move(&v, Qt::LeftButton, QPointF(50, 2000));
        QCOMPARE(moved.last().at(0).toInt(), 399);
        QCOMPARE(v.zeroPointValue(), 399.0);
        move(&v, Qt::LeftButton, QPointF(50, -5000));
        QCOMPARE(moved.last().at(0).toInt(), 0);
        release(&v, Qt::LeftButton, QPointF(50, 0));
    }

    void spectrumAxesAndZoom()
    {
        Spectrum s(512, 25.f, sine(512, 40));
        QCOMPARE(s.w.visibleBinCount(), 125);
        QCOMPARE(s.w.maxFreq(), 5000);
        for (int i = 0; i <= 10; ++i)
            QCOMPARE(s.w.frequencyLabel(i), i * 500);
        for (int i = 0; i < 40; ++i)
            s.w.zoomIn();
        QCOMPARE(s.w.visibleBinCount(), 30);
        for (int i = 0; i < 40; ++i)
            s.w.zoomOut();
        QCOMPARE(s.w.visibleBinCount(), 128);
        s.w.restoreZoom();
        QCOMPARE(s.w.visibleBinCount(), 125);
    }

    void zoomFromThirtyOne()
    {
        // 31 bins: a 124-sample trace in 1 ns restores to q = 31.
        Spectrum s(124, 1.f, sine(124, 10));
        QCOMPARE(s.w.visibleBinCount(), 31);
        s.w.zoomIn();
        QCOMPARE(s.w.visibleBinCount(), 30);
    }

    void firstFourSamplesNeverCount()
    {
        QVector<qint16> a = sine(256, 20), b = a;
        for (int i = 0; i < 4; ++i) {
            a[i] = 32000;
            b[i] = 0;
        }
        Spectrum sa(256, 20.f, a), sb(256, 20.f, b);
        QCOMPARE(sa.w.spectrum(), sb.w.spectrum());
    }

    void dbScaleEdgesAndSilence()
    {
        Spectrum s(256, 20.f, sine(256, 20));
        int lo = 0, hi = 0;
        s.w.ampRange(&lo, &hi);
        QVERIFY(hi > 0);
        const QRectF r = s.w.plotArea();
        QCOMPARE(s.w.magnitudeY(hi), r.top());
        // Decibels of amplitude: a tenth of the largest magnitude lies on the
        // "-20" tick, a hundredth on "-40", -50 dB (1/316.2) on "-50".
        for (int i : {2, 4})
            QVERIFY(std::abs(s.w.magnitudeY(hi * std::pow(10.0, -i / 2.0)) - (r.top() + r.height() * i / 6)) <= 1.0);
        QVERIFY(std::abs(s.w.magnitudeY(hi / 316.2278) - (r.top() + r.height() * 5 / 6)) <= 1.0);
        QCOMPARE(s.w.magnitudeY(0.0), r.top() + r.height());

        // A silent trace lies on the bottom edge, never at NaN.
        Spectrum z(256, 20.f, QVector<qint16>(256, 0));
        z.w.ampRange(&lo, &hi);
        QCOMPARE(hi, 0);
        for (float m : z.w.spectrum())
            QCOMPARE(z.w.magnitudeY(m), z.w.plotArea().top() + z.w.plotArea().height());
        const QImage img = z.w.grab().toImage();
        QVERIFY(!img.isNull());
    }

    // The bottom tick of the dB axis is labelled with the level of the
    // smallest magnitude, where that magnitude is drawn.
    void bottomLevelLabel_data()
    {
        QTest::addColumn<QVector<qint16>>("trace");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("lowestOnBottom");
        // Pulses of 30000 and 29999 half a trace apart: odd bins hold 1, even
        // bins 59999, 96 dB apart.
        QVector<qint16> deep(256, 0);
        deep[8] = 30000;
        deep[136] = 29999;
        QTest::newRow("96 dB deep") << deep << QString("-96") << true;
        // Two equal pulses half a trace apart cancel in every odd bin; those
        // magnitudes count as 1, the largest is 2 x 1000.
        QVector<qint16> pair(256, 0);
        pair[8] = pair[136] = 1000;
        QTest::newRow("bins of nothing") << pair << QString("-66") << true; // 20 log10(1 / 2000)
        // One pulse: a flat spectrum never falls below -50 dB; the steps of
        // 10 dB go on to the bottom.
        QVector<qint16> pulse(256, 0);
        pulse[8] = 1000;
        QTest::newRow("flat") << pulse << QString("-60") << false;
        QTest::newRow("silent") << QVector<qint16>(256, 0) << QString("-\u221E") << false;
    }
    void bottomLevelLabel()
    {
        QFETCH(QVector<qint16>, trace);
        QFETCH(QString, label);
        QFETCH(bool, lowestOnBottom);
        Spectrum s(256, 20.f, trace);
        int lo = 0, hi = 0;
        s.w.ampRange(&lo, &hi);
        QCOMPARE(s.w.levelLabel(6), label);
        QCOMPARE(paintedBottomLabel(s.w), label);
        QCOMPARE(s.w.levelLabel(5), QString("-50"));
        const QRectF r = s.w.plotArea();
        if (lowestOnBottom) {
            const float lowest = *std::min_element(s.w.spectrum().begin(), s.w.spectrum().end());
            QCOMPARE(s.w.magnitudeY(qMax(1.f, lowest)), r.bottom());
            // Halfway down the last sixth lies halfway between -50 dB and the bottom level.
            const double mid = hi * std::pow(10.0, (-50 + s.w.bottomLevel()) / 2 / 20);
            QVERIFY(std::abs(s.w.magnitudeY(mid) - (r.top() + r.height() * 11 / 12)) <= 1.0);
        } else if (hi > 0) {
            // -55 dB halfway between the -50 tick and the bottom.
            QVERIFY(std::abs(s.w.magnitudeY(hi * std::pow(10.0, -55.0 / 20)) - (r.top() + r.height() * 11 / 12)) <= 1.0);
        }
    }

    // A range taken from another spectrum: its bottom level in decibels of
    // amplitude (20 log10), a smallest magnitude below 1 counting as 1.
    void fixedRangeBottomLevel_data()
    {
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<QString>("label");
        QTest::newRow("65 dB") << 1 << 1778 << QString("-65");
        QTest::newRow("zero counts as one") << 0 << 20000 << QString("-86");
        QTest::newRow("10 to 20000") << 10 << 20000 << QString("-66");
        QTest::newRow("only 49.5 dB: steps of 10") << 1 << 300 << QString("-60");
    }
    void fixedRangeBottomLevel()
    {
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(QString, label);
        Spectrum s(256, 20.f, sine(256, 20));
        s.w.setAmpRange(lo, hi);
        QCOMPARE(s.w.levelLabel(6), label);
        QCOMPARE(paintedBottomLabel(s.w), label);
        // -20 dB is a tenth of the largest magnitude.
        const QRectF r = s.w.plotArea();
        QVERIFY(std::abs(s.w.magnitudeY(hi / 10.0) - (r.top() + r.height() * 2 / 6)) <= 1.0);
    }

    void fixedRangeSharesTheScale()
    {
        Spectrum loud(256, 20.f, sine(256, 20, 12000));
        Spectrum quiet(256, 20.f, sine(256, 20, 3000));
        int lo = 0, hi = 0;
        loud.w.ampRange(&lo, &hi);
        quiet.w.setAmpRange(lo, hi);
        // The same magnitude sits at the same height on both.
        for (double a : {double(hi), hi / 4.0, hi / 100.0})
            QCOMPARE(quiet.w.magnitudeY(a), loud.w.magnitudeY(a));
        // ... and the same bottom level, the one of the range taken.
        QCOMPARE(quiet.w.levelLabel(6), loud.w.levelLabel(6));
    }

    void shortTracesAndNoWindow()
    {
        // 40 samples: a quarter is 10 bins; zooming never shows more bins
        // than the spectrum has, and painting reads none past it.
        Spectrum s(40, 20.f, sine(40, 5));
        QVERIFY(s.w.visibleBinCount() <= 10);
        s.w.zoomIn();
        QVERIFY(s.w.visibleBinCount() <= 10);
        s.w.zoomOut();
        QVERIFY(s.w.visibleBinCount() <= 10);
        QVERIFY(!s.w.grab().isNull());

        // A time window of 0 gives maxFreq 0; moving the mouse divides by nothing.
        Spectrum none(64, 0.f, sine(64, 5));
        QCOMPARE(none.w.maxFreq(), 0);
        QSignalSpy spy(&none.w, &SpecWidget::mouseMoved);
        move(&none.w, Qt::NoButton, none.w.plotArea().center());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), 0);
        QVERIFY(!none.w.grab().isNull());
    }

    void bandLinesDragAndReport()
    {
        Spectrum s(512, 25.f, sine(512, 40));
        s.w.setBandFreqLow(1000);
        s.w.setBandFreqHigh(3000);
        s.w.setBandFreqLowVisible(true);
        s.w.setBandFreqHighVisible(true);
        const QRectF r = s.w.plotArea();
        const double px = r.width() / 5000;
        QSignalSpy low(&s.w, &SpecWidget::bandFreqLowChanged), moved(&s.w, &SpecWidget::mouseMoved);
        const QPointF onLow(r.x() + 1000 * px, r.center().y());
        move(&s.w, Qt::NoButton, onLow);
        press(&s.w, Qt::LeftButton, onLow);
        move(&s.w, Qt::LeftButton, QPointF(r.x() + 0.01, r.center().y()));
        QCOMPARE(low.count(), 1);
        QCOMPARE(low.last().at(0).toInt(), 0);
        QCOMPARE(s.w.bandFreqLow(), 0);
        release(&s.w, Qt::LeftButton, QPointF(r.x(), r.center().y()));
        QCOMPARE(moved.count(), 2); // inside the plot, also while dragging
        move(&s.w, Qt::NoButton, QPointF(1, 1));
        QCOMPARE(moved.count(), 2); // never outside
        // At 2500 MHz the bin under the cursor is 62 of 125.
        move(&s.w, Qt::NoButton, QPointF(r.x() + 2500 * px, r.center().y()));
        QCOMPARE(moved.last().at(0).toInt(), 2500);
        QCOMPARE(moved.last().at(1).toInt(), int(std::floor(s.w.spectrum().at(62) + 0.5)));
    }
};
MIRDALE_TEST(TestTraceViews)
#include "tst_traceviews.moc"
