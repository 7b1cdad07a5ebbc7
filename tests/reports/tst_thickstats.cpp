/*
 * Checks layer thickness statistics at three levels: functions over a range of points, the
 * coefficient and count helpers, and the two reports calcUnitStats and calcPointStats. Tests on a
 * layer start from the Input that line() builds and change the fields under test. A Results holds
 * parallel lists with one entry per unit or point, followed by a summary entry at index unitCount.
 * NaN stands for a value that cannot be computed, and -1 for a report entry with nothing to show.
 */
#include "support/TestRegistry.h"

#include "reports/ThickStats.h"

#include <QtTest>
#include <cmath>

using namespace thickstats;

namespace {
// A layer of `points` line points over chainage [begin, end] with one
// thickness per point (reference layer at 0) and one selected segment.
Input line(int points, double begin, double end, float thick = 0.3f)
{
    Input in;
    in.thick = QVector<float>(points, thick);
    in.refThick = QVector<float>(points, 0.f);
    in.firstScan = 0;
    in.lastScan = points - 1;
    in.begin = begin;
    in.end = end;
    in.pointCount = points;
    // A segment is a pair of point indices. Neighbours share their boundary index, as in {0, 40},
    // {40, 100}.
    in.segments = {{0, points - 1}};
    // One flag per segment, not a list of indices: {0, 1} picks the second of two segments.
    in.selected = {1};
    in.defaultDesign = {300, 20, 20};
    in.evalLength = 20;
    return in;
}
} // namespace

class TestThickStats : public QObject {
    Q_OBJECT
private slots:
    void rangeStatistics()
    {
        Input in = line(10, 0, 9);
        QVERIFY(std::fabs(meanThick(in, 0, 10) - 0.3) < 1e-6);
        // QCOMPARE on doubles allows a relative error, which leaves no slack around 0.0, so ten
        // equal values must give a spread of exactly zero.
        QCOMPARE(thickStdDev(in, 0, 10, meanThick(in, 0, 10)), 0.0);
        for (double rate : {0.99, 0.95, 0.90})
            QVERIFY(std::fabs(representThick(0, 10, 0.3, 0.0, rate) - 0.3) < 1e-12);

        // Values alternate between 0.2 and 0.4, each 0.1 away from the mean of 0.3. Dividing by n
        // gives 0.1; dividing by n - 1 would give about 0.105 and fail the check below.
        for (int i = 0; i < 10; ++i)
            in.thick[i] = i % 2 ? 0.4f : 0.2f;
        const double mean = meanThick(in, 0, 10);
        const double sd = thickStdDev(in, 0, 10, mean);
        QVERIFY(std::fabs(mean - 0.3) < 1e-6);
        QVERIFY(std::fabs(sd - 0.1) < 1e-6); // divided by n, not n - 1
        // The coefficient for 10 points at 0.95 is 0.58, so the representative value is 0.3 - 0.58
        // * 0.1 = 0.242.
        QVERIFY(std::fabs(representThick(0, 10, mean, sd, 0.95) - 0.242) < 1e-6);
        // The end is clamped to the list; the reference list bounds it too.
        QVERIFY(std::fabs(meanThick(in, 0, 1000) - mean) < 1e-9);
        // With four reference points left, only 0.2, 1.0, 0.2 and 0.4 count: 1.8 / 4 = 0.45.
        in.refThick.resize(4);
        in.thick[1] = 1.0f;
        QVERIFY(std::fabs(meanThick(in, 0, 10) - meanThick(in, 0, 4)) < 1e-9);
        QVERIFY(std::fabs(meanThick(in, 0, 4) - 0.45) < 1e-6);
    }

    void emptyAndOutsideRanges()
    {
        Input in = line(10, 0, 9);
        QVERIFY(std::isnan(thickAt(in, -1)));
        QVERIFY(std::isnan(thickAt(in, 10)));
        // Ranges are half-open, so [5, 5) holds no point. A reversed range and one that starts at
        // the list's end are empty as well, and their mean is NaN, not 0.
        QVERIFY(std::isnan(meanThick(in, 5, 5)));
        QVERIFY(std::isnan(meanThick(in, 8, 3)));
        QVERIFY(std::isnan(meanThick(in, 10, 20)));
        QVERIFY(std::isnan(thickStdDev(in, 12, 20, 0.3)));
        // A count over an empty range is a plain 0, unlike the mean and the deviation.
        QCOMPARE(qualifiedCount(in, 12, 20, 300, 20), 0);
        QCOMPARE(qualifiedCount(in, -5, 3, 300, 20), 3); // start clipped to 0
        in.visible = false;
        // A hidden layer yields 0.0 here, not the NaN of an empty range, so callers cannot treat
        // the two cases alike.
        QCOMPARE(meanThick(in, 0, 10), 0.0);
        QCOMPARE(qualifiedCount(in, 0, 10, 300, 20), 0);
    }

    void qualifiedTolerance()
    {
        Input in = line(2, 0, 1);
        // Thickness is in metres, design and tolerance in millimetres. The limit is 300 - 20 = 280
        // mm and is itself accepted: 0.28 passes, 0.2799 does not.
        in.thick = {0.28f, 0.2799f};
        QCOMPARE(qualifiedCount(in, 0, 1, 300, 20), 1);
        QCOMPARE(qualifiedCount(in, 1, 2, 300, 20), 0);
    }

    void studentCoefficients_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("c99");
        QTest::addColumn<double>("c95");
        QTest::addColumn<double>("c90");
        QTest::newRow("1 point") << 1 << 0.0 << 0.0 << 0.0;
        // Up to 100 points the value is the one-sided Student quantile for n - 1 degrees of
        // freedom over sqrt(n): 31.821 / 1.4142 = 22.501. From 101 points on, the normal quantile
        // takes its place.
        QTest::newRow("2") << 2 << 22.501 << 4.465 << 2.176;
        QTest::newRow("10") << 10 << 0.892 << 0.58 << 0.437;
        QTest::newRow("11") << 11 << 0.833 << 0.546 << 0.414;
        QTest::newRow("50") << 50 << 0.34 << 0.237 << 0.184;
        QTest::newRow("95") << 95 << 0.243 << 0.171 << 0.133;
        QTest::newRow("100") << 100 << 0.236 << 0.166 << 0.129;
        QTest::newRow("101") << 101 << 2.3265 / std::sqrt(101.) << 1.6449 / std::sqrt(101.)
                             << 1.2815 / std::sqrt(101.);
    }
    void studentCoefficients()
    {
        QFETCH(int, n);
        QFETCH(double, c99);
        QFETCH(double, c95);
        QFETCH(double, c90);
        QCOMPARE(representCoefficient(n, 0.99), c99);
        QCOMPARE(representCoefficient(n, 0.95), c95);
        QCOMPARE(representCoefficient(n, 0.90), c90);
        // Just the three rates above are known; another one gives NaN for any n, and
        // representThick passes that NaN on.
        QVERIFY(std::isnan(representCoefficient(n, 0.8)));
        QVERIFY(std::isnan(representThick(0, n, 0.3, 0.01, 0.8)));
    }

    void unitAndPointCounts_data()
    {
        QTest::addColumn<double>("len");
        QTest::addColumn<int>("evalLength");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("points");
        QTest::newRow("100/20") << 100.0 << 20 << 5 << 6;
        QTest::newRow("101/20") << 101.0 << 20 << 6 << 7;
        // A leftover of 5 mm opens no further unit, while the 1 m left over in the row above does.
        QTest::newRow("100.005/20") << 100.005 << 20 << 5 << 6;
        QTest::newRow("20/5") << 20.0 << 5 << 4 << 5;
        QTest::newRow("22/5") << 22.0 << 5 << 5 << 6;
        // Points are the unit ends, one more than the units, so an empty stretch still has one. An
        // evaluation length of 0 gives neither and must not be divided by.
        QTest::newRow("empty") << 0.0 << 5 << 0 << 1;
        QTest::newRow("no length") << 10.0 << 0 << 0 << 0;
    }
    void unitAndPointCounts()
    {
        QFETCH(double, len);
        QFETCH(int, evalLength);
        QFETCH(int, units);
        QFETCH(int, points);
        QCOMPARE(unitsOf(len, evalLength), units);
        QCOMPARE(pointsOf(len, evalLength), points);
    }

    void unitsOfOneSegment()
    {
        Input in = line(101, 1000, 1100); // 1 m spacing
        const Results r = calcUnitStats(in);
        QCOMPARE(r.unitCount, 5);
        // Five units and the summary entry behind them.
        QCOMPARE(r.begin.size(), 6);
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(r.begin[k], 1000.0 + 20 * k);
            QCOMPARE(r.end[k], 1020.0 + 20 * k);
            QCOMPARE(r.length[k], 20.0);
            QCOMPARE(r.design[k], 300);
            QCOMPARE(r.qualified[k], r.count[k]);
            QCOMPARE(r.passRate[k], 1.0);
        }
        // ratio 1.01 points per metre: 20, 20, 20, 20, then the last unit
        // takes the rest including the final point of the list.
        QCOMPARE(r.count[0], 20);
        QCOMPARE(r.count[3], 20);
        QCOMPARE(r.count[4], 21);
        // Summary of a single segment: whole range.
        QCOMPARE(r.begin[5], 1000.0);
        QCOMPARE(r.end[5], 1100.0);
        QCOMPARE(r.length[5], 100.0);
        QCOMPARE(r.count[5], 101);
        QCOMPARE(r.qualified[5], 101);
        QCOMPARE(r.passRate[5], 1.0);

        // 101 m needs a sixth unit, which is cut to the 1 m that remains and does not run on to
        // 1120.
        in.end = 1101;
        const Results r6 = calcUnitStats(in);
        QCOMPARE(r6.unitCount, 6);
        QCOMPARE(r6.length[5], 1.0);
        QCOMPARE(r6.end[5], 1101.0);
    }

    void reversedChainage()
    {
        // Chainage falls along the layer: units step down from 100 to 80 and so on, but their
        // lengths stay positive.
        Input in = line(101, 100, 0);
        const Results r = calcUnitStats(in);
        QCOMPARE(r.unitCount, 5);
        QCOMPARE(r.begin[0], 100.0);
        QCOMPARE(r.end[0], 80.0);
        QCOMPARE(r.begin[4], 20.0);
        QCOMPARE(r.end[4], 0.0);
        QCOMPARE(r.length[4], 20.0);
    }

    void summaryVariants()
    {
        Input in = line(101, 0, 100);
        in.segments = {{0, 40}, {40, 100}};
        for (int i = 0; i < 101; ++i)
            in.thick[i] = i < 50 ? 0.3f : 0.2f; // second half below 280 mm

        in.selected = {1, 1};
        Results r = calcUnitStats(in);
        // 40 m make two units of 20 m and 60 m make three.
        QCOMPARE(r.unitCount, 2 + 3);
        const int U = r.unitCount;
        QCOMPARE(r.begin[U], 0.0);
        QCOMPARE(r.end[U], 100.0);
        // A summary over several segments has no single design or mean, so both are -1, while
        // counts and pass rate are still totalled.
        QCOMPARE(r.design[U], -1);
        QCOMPARE(r.mean[U], -1.0);
        QCOMPARE(r.count[U], 101);
        int sum = 0;
        for (int u = 0; u < U; ++u)
            sum += r.qualified[u];
        QCOMPARE(r.qualified[U], sum);
        QCOMPARE(r.passRate[U], double(sum) / 101);

        in.selected = {0, 1};
        r = calcUnitStats(in);
        QCOMPARE(r.unitCount, 3);
        QCOMPARE(r.begin[0], 40.0);
        QCOMPARE(r.begin[3], 40.0);
        QCOMPARE(r.end[3], 100.0);
        QCOMPARE(r.length[3], 60.0);
        QCOMPARE(r.count[3], r.count[0] + r.count[1] + r.count[2]);
        QVERIFY(std::fabs(r.mean[3] - meanThick(in, 40, 100)) < 1e-12);
        QCOMPARE(r.design[3], 300);

        in.segments = {{0, 30}, {30, 60}, {60, 100}};
        in.selected = {1, 0, 1};
        r = calcUnitStats(in);
        const int V = r.unitCount;
        QCOMPARE(V, 2 + 2);
        // The selected segments do not touch, so there is no continuous range to sum up and the
        // summary stays at -1.
        QCOMPARE(r.begin[V], -1.0);
        QCOMPARE(r.length[V], -1.0);
        QCOMPARE(r.count[V], -1);
        QCOMPARE(r.qualified[V], -1);
        QCOMPARE(r.passRate[V], -1.0);
        // Units of the third segment start after the skipped one.
        QCOMPARE(r.begin[2], 60.0);
    }

    void nothingToReport()
    {
        Input in = line(101, 0, 100);
        in.thick.clear();
        QCOMPARE(calcUnitStats(in).unitCount, 0);
        QCOMPARE(calcPointStats(in).unitCount, 0);
        in = line(101, 0, 100);
        in.visible = false;
        QCOMPARE(calcUnitStats(in).unitCount, 0);
        in = line(101, 0, 100);
        in.selected = {0};
        QCOMPARE(calcUnitStats(in).unitCount, 0);
        in.selected = {1};
        // 1e12 units of 1 m would exhaust memory; the report comes back empty instead.
        in.end = 1e12; // damaged chainage: far too many units
        in.evalLength = 1;
        QCOMPARE(calcUnitStats(in).unitCount, 0);
        QCOMPARE(calcPointStats(in).unitCount, 0);
        in.selected.clear(); // fewer flags than segments: not selected
        QCOMPARE(calcPointStats(in).unitCount, 0);
        QVERIFY(calcUnitStats(in).begin.isEmpty());
    }

    void emptyUnitLeavesRateEmpty()
    {
        // 5 points over 100 m: the first 10 m unit holds no point.
        Input in = line(5, 0, 100);
        // 5 points over 100 m are 0.05 per metre, so a 10 m unit gets 0.5, cut to 0. The rate is
        // then -1, as there is nothing to divide by.
        in.evalLength = 10;
        const Results r = calcUnitStats(in);
        QCOMPARE(r.unitCount, 10);
        QCOMPARE(r.count[0], 0);
        QCOMPARE(r.passRate[0], -1.0);
        QVERIFY(std::isnan(r.mean[0]));
    }

    void zeroLengthSegmentIsSkipped()
    {
        Input in = line(101, 0, 100);
        in.segments = {{0, 0}, {0, 100}};
        in.selected = {1, 1};
        const Results r = calcUnitStats(in);
        QCOMPARE(r.unitCount, 5);
        QCOMPARE(r.begin[0], 0.0);
        QCOMPARE(r.end[0], 20.0);
    }

    void singlePoints()
    {
        Input in = line(41, 0, 40); // 1 m spacing
        in.evalLength = 5;
        in.segments = {{0, 20}, {20, 40}};
        in.selected = {1, 1};
        in.thick[5] = 0.2f;   // not qualified
        in.thick[10] = -1.0f; // unpicked: invalid
        const Results r = calcPointStats(in);
        // 20 m at 5 m steps give five points per segment, both ends included. Chainage 20 is
        // listed in both segments but measured once, hence 9 measured for 10 entries.
        QCOMPARE(r.unitCount, 10); // 5 + 5 entries
        QCOMPARE(r.begin[0], 0.0);
        QCOMPARE(r.begin[4], 20.0);
        QCOMPARE(r.begin[5], 20.0); // shared boundary, not counted again
        QCOMPARE(r.begin[9], 40.0);
        QCOMPARE(r.measured, 9);
        QCOMPARE(r.qualified[1], 0);
        QCOMPARE(r.qualified[2], 0);
        QCOMPARE(r.qualified[P(r)], 7);
        // Of 9 measured points one is invalid and one too thin: 7 of 8 pass, 87.5. This rate is a
        // percentage, whereas calcUnitStats gives a fraction.
        QCOMPARE(r.passRate[P(r)], 7.0 / 8 * 100); // invalid point left out
        QCOMPARE(r.begin[P(r)], 40.0);
        QCOMPARE(r.design[0], 300);

        in.segments = {{0, 10}, {10, 20}, {20, 40}};
        in.selected = {1, 0, 1};
        QCOMPARE(calcPointStats(in).begin.last(), -1.0);

        in = line(21, 0, 20, -1.0f); // every point invalid
        in.evalLength = 5;
        const Results bad = calcPointStats(in);
        QCOMPARE(bad.measured, 5);
        QCOMPARE(bad.passRate[5], -1.0);
    }

private:
    // Index of the summary entry.
    static int P(const Results &r) { return r.unitCount; }
};

// The class is declared in a .cpp file, so its moc output has to be included below for the test to
// link.
MIRDALE_TEST(TestThickStats)
#include "tst_thickstats.moc"
