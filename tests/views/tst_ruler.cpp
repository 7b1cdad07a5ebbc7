/*
 * Tests a ruler that turns a value range and a long step into ticks, labels and painted pixels.
 * Range, step and the number of short ticks per long one are set first, then ticks(),
 * chainageTicks() or paint() work out the result. Painting a top ruler also records where its long
 * ticks fell; scalePositions() reads that record, so it tells of the last paint only. The painting
 * tests draw on a white image.
 */
#include "support/TestRegistry.h"

#include "views/QRuler.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
QStringList labels(const QVector<QRuler::Tick> &ticks)
{
    QStringList out;
    for (const QRuler::Tick &t : ticks)
        if (t.isLong)
            out << t.label;
    return out;
}

QImage canvas() { QImage img(400, 300, QImage::Format_ARGB32_Premultiplied); img.fill(Qt::white); return img; }
} // namespace

class TestRuler : public QObject {
    Q_OBJECT
private slots:
    void autoLongScaleInter_data()
    {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        // Rows sit on both sides of a limit: a span of 0.4 still gets 0.1, while 0.41 already gets
        // 0.2. Whole steps take 0 decimals, the others 2.
        QTest::newRow("0.4") << 0.4 << 0.1 << 2;
        QTest::newRow("0.41") << 0.41 << 0.2 << 2;
        QTest::newRow("10") << 10.0 << 2.0 << 0;
        QTest::newRow("10.5") << 10.5 << 2.5 << 2;
        QTest::newRow("20") << 20.0 << 2.5 << 2;
        QTest::newRow("4096") << 4096.0 << 800.0 << 0;
        QTest::newRow("5000") << 5000.0 << 1000.0 << 0;
        // This span gets exactly a fifth of itself, 4097 / 5 = 819.4, whereas 4096 and 5000 get
        // round steps.
        QTest::newRow("4097") << 4097.0 << 819.4 << 2;
        QTest::newRow("zero span") << 0.0 << 0.1 << 2;
        QTest::newRow("negative span") << -3.0 << 0.1 << 2;
    }
    void autoLongScaleInter()
    {
        QFETCH(double, span);
        QFETCH(double, step);
        QFETCH(int, decimals);
        QRuler r;
        // A count set beforehand must survive, since the automatic step may change the long
        // interval and the decimals but not this.
        r.setShortsInLong(7);
        r.setRange(0, span);
        r.autoLongScaleInter();
        QCOMPARE(r.longScaleInter(), step);
        QCOMPARE(r.decimals(), decimals);
        QCOMPARE(r.shortsInLong(), 7);
    }

    void settingsAndCaptions()
    {
        QRuler r;
        QCOMPARE(r.orientation(), 1);
        QCOMPARE(r.pegType(), QStringLiteral("K"));
        r.setLongScaleInter(5);
        QCOMPARE(r.decimals(), 0);
        r.setLongScaleInter(0.5);
        QCOMPARE(r.decimals(), 2);
        r.setUnit(9);
        QCOMPARE(r.title(), QStringLiteral("桩号"));
        r.setUnit(6);
        QVERIFY(r.title().isEmpty());
        // A negative value closer to zero than 1e-9 loses its sign; exactly -1e-9 keeps it.
        QCOMPARE(QRuler::labelText(-5e-10, 2), QStringLiteral("0.00"));
        QCOMPARE(QRuler::labelText(-1e-9, 2), QStringLiteral("-0.00"));
        QCOMPARE(QRuler::pegText("K", 345.6), QStringLiteral("K0+346"));
        QCOMPARE(QRuler::pegText("DK", 12005), QStringLiteral("DK12+005"));
        // Stakes finer than a metre keep their decimals; the carry reaches the kilometre.
        QCOMPARE(QRuler::pegText("K", 1000.2, 1), QStringLiteral("K1+000.2"));
        QCOMPARE(QRuler::pegText("K", 1005.25, 2), QStringLiteral("K1+005.25"));
        // Rounding takes effect before the split: 1999.996 becomes 2000.00, then 2 km and 000.00
        // m, not K1+1000.00.
        QCOMPARE(QRuler::pegText("K", 1999.996, 2), QStringLiteral("K2+000.00"));
    }

    void setPegRange_data()
    {
        QTest::addColumn<double>("begin");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("scans");
        QTest::addColumn<double>("storedBegin");
        QTest::addColumn<double>("storedEnd");
        QTest::newRow("negative begin") << -5.0 << 300.0 << 100 << 0.0 << 300.0;
        QTest::newRow("20 m per trace") << 0.0 << 2000.0 << 100 << 0.0 << 0.0;
        QTest::newRow("largest stake") << 10000999.0 << 10000999.0 << 2 << 10000999.0 << 10000999.0;
        // Two million traces keep the spacing near 5 m, well under the 20 m row above, so the
        // zeros here come from a begin past 10000999.
        QTest::newRow("beyond largest") << 10001000.0 << 0.0 << 2000000 << 0.0 << 0.0;
    }
    void setPegRange()
    {
        QFETCH(double, begin);
        QFETCH(double, end);
        QFETCH(int, scans);
        QFETCH(double, storedBegin);
        QFETCH(double, storedEnd);
        QRuler r;
        r.setPegRange(begin, end, 10, scans);
        QCOMPARE(r.beginPeg(), storedBegin);
        QCOMPARE(r.endPeg(), storedEnd);
    }

    void leftRulerTicks()
    {
        QRuler r;
        r.setRange(0, 1);
        r.setLongScaleInter(0.2);
        r.setShortsInLong(5);
        const QVector<QRuler::Tick> t = r.ticks(10, 200);
        // One short step is 0.2 / 5 = 0.04, so the span of 1 holds 25 steps and, with both ends,
        // 26 ticks. Every fifth step is long.
        QCOMPARE(t.size(), 26);
        QCOMPARE(labels(t), QStringList({"0.00", "0.20", "0.40", "0.60", "0.80", "1.00"}));
        QCOMPARE(t.first().pos, 10.0);
        QVERIFY(qAbs(t.last().pos - 210.0) < 1e-6);

        // A start below zero off the grid begins at the next tick above.
        r.setRange(-0.3, 1);
        r.setShortsInLong(1);
        QCOMPARE(r.ticks(0, 100).first().value, -0.2);
    }

    void emptyOrReversedRangeHasNoTicks()
    {
        QRuler r;
        r.setLongScaleInter(1);
        r.setRange(5, 5);
        QVERIFY(r.ticks(0, 100).isEmpty());
        r.setRange(6, 5);
        QVERIFY(r.ticks(0, 100).isEmpty());
        // Painting such rulers draws no tick and does not divide by zero.
        QImage img = canvas();
        QPainter p(&img);
        for (int o : {1, 2, 3}) {
            r.setOrientation(o);
            r.setRange(5, 5);
            r.paint(&p, QRectF(0, 0, 100, 100));
        }
        QVERIFY(r.scalePositions().isEmpty());
    }

    void unusableStepFallsBackToTheAutomaticOne_data()
    {
        QTest::addColumn<double>("step");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -2.0;
        QTest::newRow("tiny") << 1e-7;
        // NaN fails every ordered comparison, so a plain step <= 0 test would let it through.
        QTest::newRow("nan") << qQNaN();
    }
    void unusableStepFallsBackToTheAutomaticOne()
    {
        QFETCH(double, step);
        QRuler r;
        r.setRange(0, 30);
        r.setLongScaleInter(step);
        r.setShortsInLong(5);
        const QVector<QRuler::Tick> t = r.ticks(0, 300);
        QCOMPARE(r.longScaleInter(), 5.0); // the automatic step for a span of 30
        // A long step of 5 split in 5 puts a tick on each whole number from 0 to 30; the multiples
        // of 5 carry the 7 labels.
        QCOMPARE(t.size(), 31);
        QCOMPARE(labels(t).size(), 7);
    }

    void topRulerScalePositions()
    {
        QRuler r;
        r.setOrientation(3);
        r.setUnit(7);
        r.setRange(1, 100);
        r.setLongScaleInter(10);
        r.setShortsInLong(5);
        QImage img = canvas();
        QPainter p(&img);
        r.paint(&p, QRectF(0, 0, 396, 40));
        const QList<double> pos = r.scalePositions();
        // 396 px over 99 units is 4 px a unit, so value 10 lies at (10 - 1) * 4 = 36. The begin,
        // 1, is off the grid and gets no position.
        QCOMPARE(pos.size(), 10);
        QVERIFY(qAbs(pos.first() - 36.0) < 1e-6); // value 10
        QVERIFY(qAbs(pos.last() - 396.0) < 1e-6); // value 100

        // Begin after end: base line and title only, no positions.
        r.setRange(100, 1);
        r.paint(&p, QRectF(0, 0, 396, 40));
        QVERIFY(r.scalePositions().isEmpty());
    }

    void chainageLabels()
    {
        QRuler r;
        r.setOrientation(3);
        r.setUnit(9);
        r.setRange(0, 100);
        r.setLongScaleInter(20);
        r.setShortsInLong(2);
        r.setPegRange(500, 600, 10, 101);
        QVector<QRuler::Tick> t = r.chainageTicks(0, 400);
        QCOMPARE(labels(t), QStringList({"K0+500", "K0+520", "K0+540", "K0+560", "K0+580", "K0+600"}));
        // A label every 20 m with one short tick between makes a tick every 10 m: 100 / 10 + 1 =
        // 11.
        QCOMPARE(t.size(), 11);
        QCOMPARE(t.first().pos, 0.0);
        QCOMPARE(t.last().pos, 400.0);

        // With the stakes falling, positions still run from 0 to 400: the begin stays at the left
        // and only the labels reverse.
        r.setPegRange(600, 500, 10, 101);
        t = r.chainageTicks(0, 400);
        QCOMPARE(labels(t), QStringList({"K0+600", "K0+580", "K0+560", "K0+540", "K0+520", "K0+500"}));
        QCOMPARE(t.first().pos, 0.0);
        QCOMPARE(t.last().pos, 400.0);

        // Painting records the long-tick positions.
        QImage img = canvas();
        QPainter p(&img);
        r.paint(&p, QRectF(0, 0, 400, 40));
        QCOMPARE(r.scalePositions().size(), 6);

        // A zero chainage span, or a file of one trace, gives no ticks.
        r.setPegRange(500, 500, 10, 101);
        QVERIFY(r.chainageTicks(0, 400).isEmpty());
        r.setPegRange(500, 505, 10, 1);
        QVERIFY(r.chainageTicks(0, 400).isEmpty());
        r.paint(&p, QRectF(0, 0, 400, 40));
    }

    void thickness()
    {
        // v keeps the default orientation 1, where labels lie across the band and a longer suffix
        // widens it. At orientation 3 the suffix runs along the band and leaves the thickness
        // alone.
        QRuler v, t;
        t.setOrientation(3);
        const int v0 = v.thickness(), t0 = t.thickness();
        QVERIFY(v0 > v.longTickLength());
        v.setLabelSuffix(" ns");
        t.setLabelSuffix(" ns");
        QVERIFY(v.thickness() > v0);
        QCOMPARE(t.thickness(), t0);
    }

    void paintsIntoItsRectangle()
    {
        // Left and right rulers draw ticks and labels inside their rectangle and
        // leave the painter's transform as it was.
        for (int o : {1, 2}) {
            QRuler r;
            r.setOrientation(o);
            r.setUnit(1);
            r.setRange(0, 30);
            r.setLongScaleInter(5);
            QImage img = canvas();
            QPainter p(&img);
            p.translate(3, 4);
            const QRectF rect(100, 20, r.thickness(), 250);
            r.paint(&p, rect);
            QCOMPARE(p.transform(), QTransform::fromTranslate(3, 4));
            p.end();
            // Subtracting 3 and 4 undoes the translation, bringing image pixels back to the
            // rectangle's coordinates. The margins let ink reach 8 px above and below, 6 px to the
            // right and 1 px to the left.
            int inside = 0, outside = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 128)
                        (rect.adjusted(-1, -8, 6, 8).contains(x - 3, y - 4) ? inside : outside)++;
            // Without a floor on the dark pixels inside, a ruler that paints nothing would pass
            // the check on outside.
            QVERIFY(inside > 200);
            QCOMPARE(outside, 0);
        }
    }
};

MIRDALE_TEST(TestRuler)
#include "tst_ruler.moc"
