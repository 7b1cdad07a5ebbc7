// Labels of the horizontal ruler: enough of them at every zoom, evenly
// spaced, no extra label at the left end, and a title that stays in view.
#include "ViewFixture.h"
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"

#include "core/QRuler.h"
#include "core/ViewMath.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

namespace {
ProfileWriter distanceProfile(int traces, float scanInter, int unit = UnitDistance)
{
    ProfileWriter w(64, traces);
    w.header().setTimeWnd(20.f);
    w.header().setScanInter(scanInter);
    w.header().setHorRulerUnit(unit);
    w.noise(300, 5);
    return w;
}

// 2000 traces from K1+000 to K1+100 (5 cm a trace), stakes shown every 10 m.
ProfileWriter chainageProfile(float scanInter = 5.f)
{
    ProfileWriter w = distanceProfile(2000, scanInter, UnitChainage);
    w.header().setPegRange(1, 0.f, 1, 1999 * scanInter / 100, 10);
    return w;
}

struct Label {
    double value;
    double x;
};

// The stakes of one top-ruler paint, as metres of chainage, left to right,
// each at the x of its long tick (under the label, at its start or at its
// end; the recorder measures text a little narrower than the ruler did).
QList<Label> stakes(const std::function<void(QPainter *)> &paintRuler, double *labelWidth = nullptr)
{
    PaintRecorder rec(2000, 600);
    {
        QPainter p(&rec);
        paintRuler(&p);
    }
    QList<double> longTicks;
    for (const PaintOp &op : rec.ops(PaintOp::Line))
        if (op.points.size() == 2 && op.points[0].x() == op.points[1].x()
            && qAbs(op.points[0].y() - op.points[1].y()) > 7)
            longTicks << op.points[0].x();
    QList<Label> out;
    static const QRegularExpression stake(QStringLiteral("^K(\\d+)\\+(\\d{3}(\\.\\d+)?)$"));
    for (const PaintOp &op : rec.ops(PaintOp::Text)) {
        const QRegularExpressionMatch m = stake.match(op.text);
        if (!m.hasMatch())
            continue;
        const double w = QFontMetricsF(op.font).horizontalAdvance(op.text);
        if (labelWidth)
            *labelWidth = qMax(*labelWidth, w);
        double tick = op.textPos.x() + w / 2, best = 1e9;
        for (double x : qAsConst(longTicks))
            if (x >= op.textPos.x() - 2 && x <= op.textPos.x() + 1.25 * w + 2
                && qAbs(x - op.textPos.x() - w / 2) < best) {
                best = qAbs(x - op.textPos.x() - w / 2);
                tick = x;
            }
        out.append({m.captured(1).toInt() * 1000 + m.captured(2).toDouble(), tick});
    }
    return out;
}
// The numeric labels of one top-ruler paint, left to right; the other texts
// (the title) go to others.
QList<Label> topLabels(QWaveView &v, QStringList *others = nullptr, QList<PaintOp> *all = nullptr)
{
    PaintRecorder rec(2000, 600);
    {
        QPainter p(&rec);
        v.drawTopRuler(&p);
    }
    QList<Label> out;
    for (const PaintOp &op : rec.ops(PaintOp::Text)) {
        bool ok = false;
        const double value = op.text.toDouble(&ok);
        if (ok)
            out.append({value, op.textPos.x()});
        else if (others)
            *others << op.text;
        if (all)
            all->append(op);
    }
    return out;
}
} // namespace

class TestRulerLabels : public QObject {
    Q_OBJECT
private slots:
    void wiggleDistanceLabels_data()
    {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<float>("scanInter");
        QTest::addColumn<int>("first");
        for (float zoom : {0.5f, 1.f, 3.f}) {
            const QByteArray z = QByteArray::number(zoom);
            QTest::newRow("5 cm, zoom " + z + ", from 0") << zoom << 5.f << 0;
            // The window starts at 1.0 m, off the grid of a 2 m step.
            QTest::newRow("5 cm, zoom " + z + ", from 1 m") << zoom << 5.f << 20;
            QTest::newRow("2 cm, zoom " + z + ", from 1 m") << zoom << 2.f << 50;
            QTest::newRow("50 cm, zoom " + z + ", from 1 m") << zoom << 50.f << 2;
        }
    }
    void wiggleDistanceLabels()
    {
        QFETCH(float, zoom);
        QFETCH(float, scanInter);
        QFETCH(int, first);
        ProfileFixture f;
        f.open({distanceProfile(800, scanInter)});
        QWaveView v;
        f.setUp(v, 0, 1366, 500);
        v.setViewMode(ViewWiggle);
        v.setZoomRatio(zoom, 1);
        f.load(v, 0, first);
        v.grab(); // lays out
        QCOMPARE(f.doc.horRulerUnit(), int(UnitDistance));

        const double width = v.topRulerRect().width();
        QVERIFY(width > 900);
        const QList<Label> labels = topLabels(v);
        QVERIFY2(labels.size() * 1000.0 / width >= 3,
                 qPrintable(QString("%1 labels over %2 px").arg(labels.size()).arg(width)));
        // One step between neighbours, all inside the ruler, none on top of another.
        const double step = labels[1].value - labels[0].value;
        QVERIFY(step > 0);
        for (int i = 1; i < labels.size(); ++i) {
            QVERIFY2(qAbs(labels[i].value - labels[i - 1].value - step) < 1e-6,
                     qPrintable(QString("%1 after %2").arg(labels[i].value).arg(labels[i - 1].value)));
            QVERIFY(labels[i].x > labels[i - 1].x);
        }
        // The first label is on the grid, not the window's start.
        const double q = labels[0].value / step;
        QVERIFY(qAbs(q - std::round(q)) < 1e-6);
        QVERIFY(labels[0].value >= first * scanInter / 100 - 1e-6);
    }

    // Wiggle traces span a metre or two of a line staked every 10 m: the
    // stakes go down to decimetres or centimetres, so that the chainage ruler
    // reads at every position; each stake stands at its own chainage.
    void wiggleChainageLabels_data()
    {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<float>("scanInter");
        QTest::addColumn<int>("first");
        for (float zoom : {0.5f, 1.f, 3.f}) {
            const QByteArray z = QByteArray::number(zoom);
            QTest::newRow("5 cm, zoom " + z + ", from K1+000") << zoom << 5.f << 0;
            QTest::newRow("5 cm, zoom " + z + ", from K1+012.35") << zoom << 5.f << 247;
            QTest::newRow("2 cm, zoom " + z + ", from K1+013.02") << zoom << 2.f << 651;
        }
    }
    void wiggleChainageLabels()
    {
        QFETCH(float, zoom);
        QFETCH(float, scanInter);
        QFETCH(int, first);
        ProfileFixture f;
        f.open({chainageProfile(scanInter)});
        QWaveView v;
        f.setUp(v, 0, 1366, 500);
        v.setViewMode(ViewWiggle);
        v.setZoomRatio(zoom, 1);
        f.load(v, 0, first);
        v.grab();
        QCOMPARE(f.doc.horRulerUnit(), int(UnitChainage));

        const QRectF ruler = v.topRulerRect();
        double labelWidth = 0;
        const QList<Label> labels = stakes([&v](QPainter *p) { v.drawTopRuler(p); }, &labelWidth);
        QVERIFY2(labels.size() >= 3, qPrintable(QString("%1 stakes over %2 px").arg(labels.size()).arg(ruler.width())));
        const double step = labels[1].value - labels[0].value;
        QVERIFY(step > 0);
        QVERIFY(labels[1].x - labels[0].x >= 2 * labelWidth); // never on top of each other
        const double metresPerTrace = scanInter / 100.0;
        for (int i = 0; i < labels.size(); ++i) {
            if (i > 0)
                QVERIFY2(qAbs(labels[i].value - labels[i - 1].value - step) < 1e-6,
                         qPrintable(QString("%1 after %2").arg(labels[i].value).arg(labels[i - 1].value)));
            // Within half a trace of its own chainage (a wiggle trace stands
            // in the middle of its cell).
            const double trace = v.begScan() + (labels[i].x - v.imageRect().x()) / v.scanWidth() - 0.5;
            QVERIFY2(qAbs(1000 + trace * metresPerTrace - labels[i].value) <= metresPerTrace / 2 + 1e-6,
                     qPrintable(QString("%1 at trace %2").arg(labels[i].value).arg(trace)));
        }

        // The output pane's own top ruler under the wiggle traces, likewise.
        if (zoom != 1.f)
            return;
        OutputView o;
        f.setUp(o, 0, 1366, 200);
        o.setShowHorRuler(true);
        o.setViewMode(ViewWiggle);
        o.setScanWindow(f.traces(0), first);
        o.grab();
        QVERIFY(stakes([&o](QPainter *p) { o.paintHorRuler(p); }).size() >= 3);
    }

    // Image traces show tens of metres: the stakes keep the file's display
    // interval.
    void imageChainageKeepsTheInterval()
    {
        ProfileFixture f;
        f.open({chainageProfile()});
        QWaveView v;
        f.setUp(v, 0, 1366, 500);
        f.load(v, 0, 0);
        v.grab();
        const QList<Label> labels = stakes([&v](QPainter *p) { v.drawTopRuler(p); });
        QVERIFY(labels.size() >= 3);
        QCOMPARE(labels[0].value, 1000.0);
        QCOMPARE(labels[1].value, 1010.0);
    }

    void chainageSteps_data()
    {
        QTest::addColumn<int>("showInter");
        QTest::addColumn<double>("pxPerMetre");
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        // Label 50 px wide, 70 px with decimals.
        QTest::newRow("image, 5 cm a trace") << 10 << 20.0 << 60.0 << 10.0 << 0;
        QTest::newRow("image, zoomed out: whole metres grow") << 10 << 2.0 << 600.0 << 50.0 << 0;
        QTest::newRow("wiggle, 5 cm a trace") << 10 << 320.0 << 4.0 << 0.5 << 1;
        QTest::newRow("wiggle, 2 cm a trace") << 10 << 800.0 << 1.6 << 0.2 << 1;
        QTest::newRow("wiggle, 1 mm a trace") << 10 << 16000.0 << 0.08 << 0.01 << 2;
        QTest::newRow("between: whole metres below the interval") << 10 << 60.0 << 15.0 << 2.0 << 0;
        QTest::newRow("no display interval") << 0 << 20.0 << 60.0 << 5.0 << 0;
        QTest::newRow("no width") << 10 << 0.0 << 1.0 << 10.0 << 0;
    }
    void chainageSteps()
    {
        QFETCH(int, showInter);
        QFETCH(double, pxPerMetre);
        QFETCH(double, span);
        QFETCH(double, step);
        QFETCH(int, decimals);
        int d = -1;
        QCOMPARE(chainageRulerStep(showInter, pxPerMetre, span, 50, 70, &d), step);
        QCOMPARE(d, decimals);
    }

    // Trace numbering keeps its label 1 at the left end.
    void traceNumbersStartAtOne()
    {
        ProfileFixture f;
        f.open({distanceProfile(800, 5.f, UnitTraces)});
        QWaveView v;
        f.setUp(v, 0, 1366, 500);
        v.setViewMode(ViewWiggle);
        f.load(v, 0, 0);
        v.grab();
        const QList<Label> labels = topLabels(v);
        QVERIFY(labels.size() >= 3);
        QCOMPARE(labels[0].value, 1.0);
        QCOMPARE(labels[1].value, 10.0);
    }

    // A profile narrower than the view: the title is centred over the whole
    // ruler, not over the few traces drawn.
    void titleOverTheWholeRuler()
    {
        ProfileFixture f;
        f.open({distanceProfile(30, 5.f)});
        QWaveView v;
        f.setUp(v, 0, 1366, 500);
        f.load(v, 0, 0);
        v.grab();
        QStringList others;
        QList<PaintOp> ops;
        topLabels(v, &others, &ops);
        // The title may come in pieces, one per font that draws its glyphs.
        QCOMPARE(others.join(QString()), QStringLiteral("距离(m)"));
        const PaintOp *title = nullptr;
        for (const PaintOp &op : ops)
            if (op.text == others.first())
                title = &op;
        QVERIFY(title);
        const QRectF band = v.topRulerRect();
        const double w = QFontMetrics(title->font).horizontalAdvance(QStringLiteral("距离(m)"));
        // Within a few pixels of the band's middle (font metrics of the
        // recording device differ slightly); the drawn part is 30 traces wide.
        QVERIFY(qAbs(title->textPos.x() - (band.x() + (band.width() - w) / 2)) <= 4.0);
    }

    // Distance steps: multiples of the trace-interval base while one base is
    // too narrow for a label; finer 1-2-5 steps only when zoomed in past it.
    void distanceSteps_data()
    {
        QTest::addColumn<float>("scanInter");
        QTest::addColumn<double>("pxPerCm");
        QTest::addColumn<double>("step");
        QTest::newRow("5 cm at 1 px a trace") << 5.f << 0.2 << 400.0;
        QTest::newRow("5 cm at 0.25 px a trace") << 5.f << 0.05 << 1600.0;
        QTest::newRow("5 cm, base just wide enough") << 5.f << 0.4 << 200.0;
        QTest::newRow("5 cm at 16 px a trace") << 5.f << 3.2 << 50.0;
        QTest::newRow("5 cm at 48 px a trace") << 5.f << 9.6 << 10.0;
        QTest::newRow("0.1 cm at 16 px a trace") << 0.1f << 160.0 << 1.0;
        QTest::newRow("no width") << 5.f << 0.0 << 200.0;
    }
    void distanceSteps()
    {
        QFETCH(float, scanInter);
        QFETCH(double, pxPerCm);
        QFETCH(double, step);
        QCOMPARE(distanceRulerStep(scanInter, pxPerCm, 80), step);
    }

    void centimetreStepsTakeTwoDecimals()
    {
        int decimals = 0;
        QCOMPARE(distanceRulerLongStep(5.f, 3.2, 40, 48, &decimals), 0.5);
        QCOMPARE(decimals, 1);
        QCOMPARE(distanceRulerLongStep(0.1f, 20.0, 40, 48, &decimals), 0.05);
        QCOMPARE(decimals, 2);
    }
};

MIRDALE_TEST(TestRulerLabels)
#include "tst_rulerlabels.moc"
