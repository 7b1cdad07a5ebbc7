/*
 * Checks the gain routines in dsp against values worked out independently: dB points expanded to
 * linear factors, factors applied to samples, a curve normalised to a mean level, and curves
 * estimated from the data itself. A test builds its own small block or trace, calls the routine
 * under test and compares the result with a closed formula or a hand-worked number, so no state
 * passes between tests and their order does not matter. Output buffers are often preset to an
 * impossible factor such as -1 or -5, which exposes samples that were not written.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Gain.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <vector>

namespace {
const double Pi = 3.14159265358979323846;

// Builds a block of n samples by m traces from f(sample, trace). f is a plain function pointer, so
// a lambda passed here must not capture anything; its double result is narrowed to float when
// stored.
dsp::RowBlock filled(int n, int m, double (*f)(int s, int i))
{
    dsp::RowBlock b(n, m);
    for (int s = 0; s < n; ++s)
        for (int i = 0; i < m; ++i)
            b.at(s, i) = float(f(s, i));
    return b;
}
} // namespace

// QTest finds the private slots through the meta-object, and a slot ending in _data supplies the
// rows for the slot it is named after. The moc include at the end is needed because a Q_OBJECT
// class is defined in a .cpp.
class TestGain : public QObject {
    Q_OBJECT
private slots:
    void expandTwoPoints()
    {
        // Two points make one segment of all 10 samples, so the 20 dB point falls at sample 10,
        // just past the end. Sample i stands at 2i dB, a factor of 10^(i/10), and the last one
        // reaches 18 dB, or 7.94, not 10.
        const qint16 p[] = {0, 20};
        std::vector<double> f(10, -1);
        dsp::expandGainCurve(p, f.data(), 10, 2);
        for (int i = 0; i < 10; ++i)
            QVERIFY(std::fabs(f[i] - std::pow(10.0, i / 10.0)) < 1e-12);
        QVERIFY(std::fabs(f[1] - 1.2589254) < 1e-6);
        QVERIFY(std::fabs(f[9] - 7.9432823) < 1e-6);
    }

    void expandNinePointsOver500()
    {
        const qint16 p[9] = {0, 6, 12, 12, 20, 30, 36, 40, 48};
        std::vector<double> f(500, -1);
        // Nine points make eight segments of 500 / 8 = 62 whole samples, covering samples 0 to
        // 495; the remaining 4 belong to no segment.
        dsp::expandGainCurve(p, f.data(), 500, 9);
        // seg = 62: point k at sample 62 k, dB linear in between
        for (int k = 0; k < 8; ++k) {
            QVERIFY(std::fabs(f[62 * k] - std::pow(10.0, p[k] / 20.0)) < 1e-12);
            const double mid = p[k] + double(float(p[k + 1] - p[k]) / 62.f) * 31; // slope held as float
            QVERIFY(std::fabs(f[62 * k + 31] - std::pow(10.0, mid / 20.0)) < 1e-9);
        }
        // Sample 495 = 7 * 62 + 61 is the last of the final segment and reaches about 47.87 dB,
        // just short of the 48 dB point.
        QVERIFY(std::fabs(f[495] - std::pow(10.0, (40 + 8.0 / 62 * 61) / 20)) < 1e-4);
        for (int s = 496; s < 500; ++s)
            QCOMPARE(f[s], -1.0); // left as they were
        // A single point has no segment to interpolate, so the buffer keeps its preset.
        std::vector<double> g(10, -1);
        dsp::expandGainCurve(p, g.data(), 10, 1);
        QCOMPARE(g[0], -1.0);
    }

    void realtimeFactorsCoverTheTrace()
    {
        const qint16 p[9] = {0, 6, 12, 12, 20, 30, 36, 40, 48};
        std::vector<float> f(500, 0.f);
        // In this float form the samples past the last segment must have a factor too, unlike the
        // double form. No points at all means factor 1, and a single point means one constant
        // level: p + 1 hands over just the 6 dB entry, a factor of about 1.995.
        dsp::expandGainFactors(p, f.data(), 500, 9);
        QCOMPARE(f[62], float(std::pow(10.0, 6 / 20.0)));
        for (int s = 496; s < 500; ++s)
            QCOMPARE(f[s], float(std::pow(10.0, 48 / 20.0))); // the last level carries on
        std::vector<float> none(16, 0.f);
        dsp::expandGainFactors(p, none.data(), 16, 0);
        for (float v : none)
            QCOMPARE(v, 1.f);
        dsp::expandGainFactors(p + 1, none.data(), 16, 1);
        QCOMPARE(none[15], float(std::pow(10.0, 6 / 20.0)));
    }

    void applyCurves()
    {
        dsp::RowBlock in(3, 2), out(3, 2);
        in.at(0, 0) = 100;
        in.at(2, 1) = -7;
        // One factor per sample, shared by all traces: row 0 is multiplied by 2.5 and row 2 by 3.
        const double f[] = {2.5, 1, 3};
        QVERIFY(dsp::applyGainCurve(out.rows(), in.rows(), 3, 2, f));
        QCOMPARE(out.at(0, 0), 250.f);
        QCOMPARE(out.at(2, 1), -21.f);

        // Scaled in place. 40000 is limited to 32767 and -40000 to -32767, one short of the qint16
        // minimum, so the limits are symmetric. Fractions are cut toward zero: -50.5 gives -50,
        // where rounding down would give -51.
        qint16 t[] = {0x7fff, 20000, -20000, 101, -101};
        const float g[] = {1, 2, 2, 0.5f, 0.5f};
        dsp::applyGainScan(t, g, 5);
        QCOMPARE(t[0], qint16(32767));
        QCOMPARE(t[1], qint16(32767));
        QCOMPARE(t[2], qint16(-32767));
        QCOMPARE(t[3], qint16(50));
        QCOMPARE(t[4], qint16(-50));
    }

    void normalise()
    {
        const int n = 4, m = 3;
        // Three traces of four samples, stored one after another. With the factors below, the
        // absolute values add up to 800 + 225 + 500 = 1525, a mean of about 127.1 over 12 values,
        // so a target of 3000 multiplies the curve by about 23.6.
        std::vector<qint16> traces = {100, -200, 300, 0, 50, 50, -50, 50, 0, 0, 0, 1000};
        std::vector<double> g = {1, 2, 1, 0.5};
        QVERIFY(dsp::normalizeGainCurve(g.data(), traces.data(), m, n));
        double sum = 0;
        for (int t = 0; t < m; ++t)
            for (int s = 0; s < n; ++s)
                sum += std::fabs(traces[t * n + s] * g[s]);
        QVERIFY(std::fabs(sum / (m * n) - 3000) < 1e-9);
        // One common multiplier is expected, so the ratio between factors survives.
        QVERIFY(std::fabs(g[1] / g[0] - 2) < 1e-12);
        // the pointer form agrees
        std::vector<double> h = {1, 2, 1, 0.5};
        const qint16 *ptrs[] = {traces.data(), traces.data() + 4, traces.data() + 8};
        QVERIFY(dsp::normalizeGainCurve(h.data(), ptrs, m, n));
        // Compared without a tolerance: both forms have to arrive at the same doubles, so their
        // arithmetic must stay in step.
        QVERIFY(h == g);
        // silent or empty data: unchanged
        std::vector<qint16> silent(8, 0);
        std::vector<double> k = {1, 2, 3, 4};
        // A mean of zero cannot be scaled to 3000, so the call returns false and leaves the curve
        // alone; zero traces end the same way.
        QVERIFY(!dsp::normalizeGainCurve(k.data(), silent.data(), 2, 4));
        QVERIFY(!dsp::normalizeGainCurve(k.data(), silent.data(), 0, 4));
        QCOMPARE(k[3], 4.0);
    }

    void autoGainSilentIsOne_data()
    {
        QTest::addColumn<int>("n");
        // 512 samples split into 32 bands of 16; 500 make bands of 15 with 20 samples left over;
        // 20 samples are too few for 32 bands of even one sample.
        QTest::newRow("512") << 512;
        QTest::newRow("500") << 500;
        QTest::newRow("too short") << 20;
    }
    void autoGainSilentIsOne()
    {
        QFETCH(int, n);
        // silent traces: the envelope is zero everywhere
        const dsp::RowBlock in = filled(n, 2, [](int, int) { return 0.0; });
        std::vector<double> f(n, -5);
        dsp::estimateAutoGain(in.rows(), n, 2, f.data());
        for (double v : f)
            QCOMPARE(v, 1.0);
        // With no traces the call reports failure but still writes 1, so a caller that ignores the
        // result gets a neutral factor.
        std::vector<double> e(n, -5);
        QVERIFY(!dsp::estimateAutoGain(in.rows(), n, 0, e.data()));
        QCOMPARE(e[n - 1], 1.0);
    }

    // A constant mean trace of 1 at 512 samples (L = 16): bands 0-11 have
    // level 1, 12-15 level 5, 16-31 level 10/3, the deep end 3.1 (mean of nine
    // 10/3 and one 1); made non-increasing, 1/B is 0.2 down to band 14, rises
    // to 0.3 across band 15 and to 1/3.1 across band 31.
    void autoGainConstantTrace()
    {
        const int n = 512;
        const dsp::RowBlock in = filled(n, 3, [](int, int) { return 1.0; });
        std::vector<double> f(n);
        QVERIFY(dsp::estimateAutoGain(in.rows(), n, 3, f.data()));
        // The factor is 5000 times 1/B: 0.2 gives 1000 in band 6, and 0.3 gives 1500 in band 18.
        QVERIFY(std::fabs(f[100] - 1000) < 1e-9);
        QVERIFY(std::fabs(f[300] - 1500) < 1e-9);
        // Band 15 starts at sample 240 and climbs 0.1 over 16 samples. The five averaged samples
        // stand at steps 0, 0, 1, 2 and 3, which adds 0.0075 to 0.2 and makes the factor 1037.5.
        QVERIFY(std::fabs(f[239] - 5000 * (0.2 + 0.1 * 6 / 80)) < 1e-9); // mean of samples 239-243: ramp steps 0..3
        QVERIFY(f[510] > 1500 && f[510] < 5000 / 3.1);
    }

    void autoGainBoundsAndTail()
    {
        const int n = 500; // not a multiple of 32: samples 480-499 follow the deep level
        QRandomGenerator g(17);
        dsp::RowBlock in(n, 20);
        for (int s = 0; s < n; ++s)
            for (int i = 0; i < 20; ++i)
                in.at(s, i) = float((g.bounded(2000) - 1000) * std::exp(-s / 100.0) + 40 * std::sin(s * 0.3));
        std::vector<double> f(n, 0.0);
        QVERIFY(dsp::estimateAutoGain(in.rows(), n, 20, f.data()));
        for (double v : f)
            QVERIFY(v >= 1 && v <= 2000);
        // 476 is the first sample whose five-sample mean (476-480) reaches into the leftover part.
        for (int s = 476; s < n; ++s)
            QVERIFY2(std::fabs(f[s] - f[470]) < 0.1 * f[470], qPrintable(QString("%1: %2 vs %3").arg(s).arg(f[s]).arg(f[470])));
    }

    void compensationFollowsEnvelope()
    {
        // A decaying tone: the envelope is 8000 e^(-s/150), so the factor
        // grows as e^(s/150) against the start (away from the trace ends)
        const int n = 512;
        const dsp::RowBlock in = filled(n, 4, [](int s, int i) {
            return 8000 * std::exp(-s / 150.0) * std::cos(2 * Pi * 0.1 * s + i);
        });
        std::vector<double> f(n);
        QVERIFY(dsp::estimateCompensationGain(in.rows(), n, 4, f.data()));
        // Dividing by the value at sample 40 removes the overall scale of the curve, so only its
        // growth is tested: about 14.4 times from sample 40 to 440.
        const double ref = f[40] / std::exp(40 / 150.0);
        for (int s = 40; s < 450; s += 10)
            QVERIFY2(std::fabs(f[s] / (ref * std::exp(s / 150.0)) - 1) < 0.02,
                     qPrintable(QString("%1: %2").arg(s).arg(f[s] / (ref * std::exp(s / 150.0)))));
        QVERIFY(*std::min_element(f.begin(), f.end()) >= 1.0 - 1e-12);
    }

    void compensationSilentOrDegenerate()
    {
        const int n = 64;
        dsp::RowBlock zero(n, 3);
        std::vector<double> f(n, -1);
        // A silent block returns false, yet the curve is still overwritten with 1.
        QVERIFY(!dsp::estimateCompensationGain(zero.rows(), n, 3, f.data()));
        for (double v : f)
            QCOMPARE(v, 1.0);
        // a trace silent in its second half: bounded factors there
        const dsp::RowBlock half = filled(n, 1, [](int s, int) { return s < 32 ? 1000.0 * std::cos(s * 0.9) : 0.0; });
        QVERIFY(dsp::estimateCompensationGain(half.rows(), n, 1, f.data()));
        for (double v : f)
            QVERIFY(std::isfinite(v) && v >= 1.0 && v <= 1e6);
        dsp::RowBlock one(1, 2);
        one.at(0, 0) = 5;
        // A single sample is accepted and has nothing to be compensated against, so its factor is
        // 1.
        double single = -1;
        QVERIFY(dsp::estimateCompensationGain(one.rows(), 1, 2, &single));
        QCOMPARE(single, 1.0);
    }

    void timeGainPoints_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("amplitude");
        QTest::addColumn<QVector<int>>("expect");
        // |x| = amplitude everywhere: 20 log10(target / amplitude), truncated
        QVector<int> at1500, other;
        // The 1e-6 mirrors a guard that keeps the division finite at amplitude 0. 5000 / 1000 is
        // 13.98 dB and becomes 13; 6500 / 1000 is 16.26 dB and becomes 16.
        for (double t : {5000, 6500, 6500, 6000, 5500, 5200, 4800, 4400, 4000})
            at1500 << int(std::trunc(20 * std::log10(t / (1000 + 1e-6))));
        for (double t : {5000, 5200, 5200, 5200, 5000, 4000, 3200, 3000, 2800})
            other << int(std::trunc(20 * std::log10(t / (1000 + 1e-6))));
        QTest::newRow("1500 MHz") << 1500 << 1000 << at1500;
        QTest::newRow("400 MHz") << 400 << 1000 << other;
        // 5000 / 7000 is about -2.9 dB; negative values are limited to 0, so a strong trace is not
        // turned down.
        QTest::newRow("above every target") << 400 << 7000 << QVector<int>(9, 0);
        QTest::newRow("silent") << 1500 << 0 << QVector<int>(9, 60);
        QTest::newRow("weak, limited to 60") << 900 << 1 << QVector<int>(9, 60);
    }
    void timeGainPoints()
    {
        QFETCH(int, frequency);
        QFETCH(int, amplitude);
        QFETCH(QVector<int>, expect);
        const int n = 512;
        std::vector<qint16> x(n);
        // Alternating signs give a plain mean of 0, so the expected points come out only if levels
        // are taken from absolute values.
        for (int s = 0; s < n; ++s)
            x[s] = qint16(s % 2 ? amplitude : -amplitude);
        qint16 p[9];
        QVERIFY(dsp::estimateTimeGainPoints(x.data(), n, frequency, p));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(int(p[i]), expect[i]);
    }

    void timeGainShortTraces()
    {
        std::vector<qint16> x(24, 1000);
        qint16 p[9];
        // c = 3: no first band; it takes the level of band 1 (samples 1-5 over 4.5)
        QVERIFY(dsp::estimateTimeGainPoints(x.data(), 24, 1500, p));
        QCOMPARE(int(p[0]), 13); // 20 log10(5000 / 1111.1)
        QCOMPARE(int(p[1]), 15); // 20 log10(6500 / 1111.1)
        // 7 / 8 leaves no whole sample per band. The call fails and clears all nine points,
        // including those the call before left in p.
        QVERIFY(!dsp::estimateTimeGainPoints(x.data(), 7, 1500, p));
        for (qint16 v : p)
            QCOMPARE(v, qint16(0));
    }
};

MIRDALE_TEST(TestGain)
#include "tst_gain.moc"
