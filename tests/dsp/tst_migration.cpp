/*
 * Checks the Kirchhoff migration of a sample-by-trace block and the scaling of its result to the
 * 16-bit range. The tests go from refused settings, through a width of one trace where each output
 * can be computed by hand, to a synthetic hyperbola that must collapse to a point, and then to
 * runs with different thread counts. The scale is tested on its own, since it keeps state from one
 * block to the next: a block is measured first and then scaled in place.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Migration.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {

const double Pi = 3.14159265358979323846;
// Marks output cells that were not written. It lies outside the -10000 to 9999 that fillRandom
// draws, so a copied input value cannot be mistaken for it.
const float Unset = 12345.f;

void fillRandom(dsp::RowBlock &b, quint32 seed)
{
    QRandomGenerator g(seed);
    for (int j = 0; j < b.nSamples(); ++j)
        for (int i = 0; i < b.nTraces(); ++i)
            b.at(j, i) = float(g.bounded(20000) - 10000);
}

void fillConst(dsp::RowBlock &b, float v)
{
    for (int j = 0; j < b.nSamples(); ++j)
        for (int i = 0; i < b.nTraces(); ++i)
            b.at(j, i) = v;
}

// Compares bit patterns, not values, so even 0 and -0 count as different. The shape is taken from
// a; b must have at least as many samples and traces.
bool sameBits(const dsp::RowBlock &a, const dsp::RowBlock &b)
{
    for (int j = 0; j < a.nSamples(); ++j)
        if (memcmp(a.row(j), b.row(j), sizeof(float) * a.nTraces()) != 0)
            return false;
    return true;
}

} // namespace

class TestMigration : public QObject {
    Q_OBJECT
private slots:
    void refusedSettingsLeaveTheBlock_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("timeWindow");
        QTest::addColumn<int>("dw");
        QTest::addColumn<double>("velocity");
        // The block has 20 traces, and the width must be at least 1 and less than that, so 20
        // itself is already refused.
        QTest::newRow("width = traces") << 20 << 40 << 5 << 0.1;
        QTest::newRow("width > traces") << 21 << 40 << 5 << 0.1;
        QTest::newRow("width 0") << 0 << 40 << 5 << 0.1;
        QTest::newRow("zero velocity") << 10 << 40 << 5 << 0.0;
        QTest::newRow("zero time window") << 10 << 0 << 5 << 0.1;
        QTest::newRow("negative time zero") << 10 << 40 << -1 << 0.1;
    }
    void refusedSettingsLeaveTheBlock()
    {
        QFETCH(int, width);
        QFETCH(int, timeWindow);
        QFETCH(int, dw);
        QFETCH(double, velocity);
        const int N = 64, traces = 20;
        dsp::RowBlock in(N, traces), out(N, traces);
        fillRandom(in, 1);
        fillConst(out, Unset);
        QVERIFY(!dsp::applyKirchhoffMigration(out.rows(), in.rows(), N, traces, timeWindow, dw, dw + 1, N, width,
                                              velocity, 0.02, 3));
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < traces; ++i)
                QCOMPARE(out.at(j, i), Unset);
    }

    // Width 1: every output sample comes from its own trace, rows s, s + 1 and
    // s + 2 (the hyperbola apex sits one sample below the output row).
    void zeroOffsetReadsTheThreeRowsBelow_data()
    {
        QTest::addColumn<int>("dw");
        QTest::newRow("time zero 6") << 6;
        QTest::newRow("time zero 0") << 0;
    }
    void zeroOffsetReadsTheThreeRowsBelow()
    {
        QFETCH(int, dw);
        const int N = 48, traces = 5, T = 30;
        // dt is 30 / 48 = 0.625 ns per sample.
        const double v = 0.12, dx = 0.05, dt = double(T) / N, K = 1.0 / (2 * Pi * dt * v * v);
        dsp::RowBlock in(N, traces), out(N, traces);
        fillRandom(in, 2);
        fillConst(out, Unset);
        QVERIFY(dsp::applyKirchhoffMigration(out.rows(), in.rows(), N, traces, T, dw, dw + 1, N, 1, v, dx, 3));
        for (int s = 0; s < N; ++s)
            for (int x = 0; x < traces; ++x) {
                // Rows above time zero are skipped by the migration, so they keep what the caller
                // had in them.
                if (s < dw) {
                    QCOMPARE(out.at(s, x), Unset);
                    continue;
                }
                double want = 0;
                // In the last two rows, 46 and 47, row s + 2 would lie past the end of the trace.
                // They are still written, with 0.
                if (s + 2 < N) {
                    const int m = s - dw + 1;
                    const double t = (m + 1) * dt;
                    const float R = float(1 / t), t0 = float(t);
                    // A central difference over rows s and s + 2 plus a weighted middle row. For
                    // dw = 6 and s = 6, m is 1, t is 1.25 and R is 0.8, so the middle weight is 2
                    // * 0.625 * 0.8 = 1 and the outer factor about 15.7.
                    want = (double(in.at(s + 2, x)) - in.at(s, x) + 2 * dt * R * double(in.at(s + 1, x)))
                        * (K * dx * t0 * R * R + 15);
                }
                // The relative part allows for float rounding; the absolute part is needed where
                // the three rows nearly cancel or the expected value is 0.
                QVERIFY2(std::fabs(out.at(s, x) - want) <= 1e-5 * std::fabs(want) + 1e-3,
                         qPrintable(QString("s=%1 x=%2: %3 vs %4").arg(s).arg(x).arg(out.at(s, x)).arg(want)));
            }
    }

    // A point diffractor's hyperbola, drawn with the travel times the
    // migration assumes, collapses into a focus at its apex, symmetric left
    // and right.
    void diffractorFocusesAtTheApex()
    {
        const int N = 256, traces = 121, x0 = 60, apex = 100, dw = 10, W = 60, T = 40;
        const double v = 0.1, dx = 0.02, dt = double(T) / N, sigma = 1.5;
        // Both are in samples: tau0 is 91, and each trace away from the apex adds slope = 2.56
        // under the root. At x0 the hyperbola lies at r = 9 + 91 = 100, the apex; 30 traces away
        // it has dropped to about 128.
        const double tau0 = apex - dw + 1, slope = 2 * dx / (v * dt);
        dsp::RowBlock in(N, traces), out(N, traces);
        for (int x = 0; x < traces; ++x) {
            const double r = dw - 1 + std::hypot(tau0, slope * (x - x0));
            for (int j = 0; j < N; ++j) {
                const double u = (j - r) / sigma;
                // The wavelet crosses zero at r, where it rises fastest. As the migration takes a
                // difference in time, this makes the focus a positive peak, which is checked
                // below.
                in.at(j, x) = float(4000 * u * std::exp(-u * u / 2)); // its time derivative peaks at r
            }
        }
        QVERIFY(dsp::applyKirchhoffMigration(out.rows(), in.rows(), N, traces, T, dw, dw + 1, N, W, v, dx, 3));

        int bs = -1, bx = -1;
        float peak = 0;
        // The search starts at dw because the rows above it are not results.
        for (int s = dw; s < N; ++s)
            for (int x = 0; x < traces; ++x)
                if (std::fabs(out.at(s, x)) > peak) {
                    peak = std::fabs(out.at(s, x));
                    bs = s;
                    bx = x;
                }
        QCOMPARE(bx, x0);
        // The hyperbola apex lies one sample below the output row, so the focus comes out at row
        // 99 for an apex at 100.
        QCOMPARE(bs, apex - 1);
        QVERIFY(out.at(bs, bx) > 0);
        // x0 is the middle of 121 traces, so both sides lose equally much at the block edges and
        // mirror images must match.
        for (int s = apex - 8; s <= apex + 6; ++s)
            for (int k = 1; k <= 40; ++k)
                QVERIFY2(std::fabs(out.at(s, x0 - k) - out.at(s, x0 + k)) <= 1e-4 * peak,
                         qPrintable(QString("s=%1 k=%2: %3 vs %4").arg(s).arg(k).arg(out.at(s, x0 - k)).arg(out.at(s, x0 + k))));
        // Focused: well away from the apex the energy has gone.
        for (int k = 15; k <= 40; ++k)
            QVERIFY(std::fabs(out.at(bs, x0 + k)) < 0.25 * peak);
    }

    void threadCountDoesNotChangeTheResult()
    {
        const int N = 200, traces = 333;
        dsp::RowBlock in(N, traces), one(N, traces), three(N, traces);
        fillRandom(in, 3);
        // The two calls differ only in the last argument, the thread count. Equality to the bit
        // means that how the traces are shared out must not change the order in which a sample's
        // float contributions are added.
        QVERIFY(dsp::applyKirchhoffMigration(one.rows(), in.rows(), N, traces, 25, 8, 9, N, 40, 0.1, 0.02, 1));
        QVERIFY(dsp::applyKirchhoffMigration(three.rows(), in.rows(), N, traces, 25, 8, 9, N, 40, 0.1, 0.02, 3));
        QVERIFY(sameBits(one, three));
    }

    // The output scale is set by the first block that has values of each
    // sign; rows above time zero become 0.
    void outputScale()
    {
        const int N = 6, traces = 2, dw = 2;
        dsp::MigrationScale scale;
        dsp::RowBlock first(N, traces), later(N, traces);
        first.at(3, 0) = 50.f; // positive values only
        first.at(4, 1) = 200.f;
        first.at(0, 0) = 9999.f; // above time zero
        // Measuring starts at row dw, so the 9999 in row 0 does not count. It must come before
        // apply, which overwrites the values in place.
        scale.measure(first.rows(), dw, N, traces);
        QCOMPARE(scale.maxPositive, 200.f);
        QCOMPARE(scale.minNegative, 0.f);
        scale.apply(first.rows(), 0, N, traces, dw);
        QCOMPARE(first.at(0, 0), 0.f);
        QCOMPARE(first.at(4, 1), 32767.f);
        // Positive values are scaled by 32767 / 200, so 50 becomes 8191.75; the result stays float
        // and is not rounded here.
        QCOMPARE(first.at(3, 0), float(50.0 / 200 * 32767));

        later.at(2, 0) = -40.f; // the first negative values appear here
        later.at(3, 0) = -10.f;
        later.at(4, 0) = 400.f; // above the first block's maximum
        // Each sign is settled separately: the positive limit stays at 200 although this block
        // holds 400, while the negative limit, still 0, is now set to -40.
        scale.measure(later.rows(), dw, N, traces);
        QCOMPARE(scale.maxPositive, 200.f);
        QCOMPARE(scale.minNegative, -40.f);
        scale.apply(later.rows(), 0, N, traces, dw);
        QCOMPARE(later.at(2, 0), -32767.f);
        // Negative values use their own limit, so -10 of -40 is a quarter of full scale, -8191.75.
        QCOMPARE(later.at(3, 0), float(-10.0 / -40 * -32767));
        // 400 against the kept limit of 200 scales to 65534, beyond 16 bits; apply does not limit
        // it, toInt16 does.
        QCOMPARE(dsp::toInt16(later.at(4, 0)), qint16(32767)); // clipped on the way out
        QCOMPARE(later.at(5, 1), 0.f);
    }
};

MIRDALE_TEST(TestMigration)
#include "tst_migration.moc"
