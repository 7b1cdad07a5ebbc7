/*
 * Checks window functions, FIR design and the ways of applying a filter: to a block, to an integer
 * trace, and to a 16-bit trace in the scan form. Window and tap values are compared with closed
 * formulas, and designs with their frequency response. The filtering tests then design the same
 * taps through the library and repeat the convolution as a plain sum, so they depend on the design
 * tests holding. Design functions take cut-offs as fractions of the sampling rate, whereas the
 * apply functions take MHz and a trace length in ns, and the tests convert between the two.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Fir.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <complex>
#include <vector>

namespace {
const double Pi = 3.14159265358979323846;

// Magnitude of the frequency response at f periods per sample, meaningful from 0 to 0.5. Taking
// the modulus drops the phase caused by the delay of half the order.
double gainAt(const std::vector<double> &h, double f)
{
    std::complex<double> s;
    for (size_t k = 0; k < h.size(); ++k)
        s += h[k] * std::polar(1.0, -2 * Pi * f * double(k));
    return std::abs(s);
}

// Values run from -30000 to 29999, so the tests that copy them into qint16 lose nothing.
std::vector<qint32> randomTrace(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    std::vector<qint32> t(n);
    for (auto &v : t)
        v = g.bounded(60000) - 30000;
    return t;
}
} // namespace

class TestFir : public QObject {
    Q_OBJECT
private slots:
    void windows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("L");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("expect");
        QTest::newRow("rectangular") << 1 << 31 << 0 << 1.0;
        // A kind without a formula counts as rectangular rather than as an error. Kaiser does too
        // in this form, which has no beta argument.
        QTest::newRow("unknown kind") << 9 << 31 << 3 << 1.0;
        QTest::newRow("kind 0") << 0 << 31 << 3 << 1.0;
        QTest::newRow("kaiser outside scan form") << 7 << 31 << 0 << 1.0;
        QTest::newRow("tukey 0") << 2 << 31 << 0 << 0.0;
        // The taper is 3 samples long, a tenth of L - 1 = 30: (1 - cos(pi / 3)) / 2 = 0.25 here
        // and (1 - cos(2 pi / 3)) / 2 = 0.75 at n = 2. The rows for 27 to 30 mirror 3 to 0.
        QTest::newRow("tukey 1") << 2 << 31 << 1 << 0.25;
        QTest::newRow("tukey 2") << 2 << 31 << 2 << 0.75;
        QTest::newRow("tukey 3") << 2 << 31 << 3 << 1.0;
        QTest::newRow("tukey 27") << 2 << 31 << 27 << 1.0;
        QTest::newRow("tukey 28") << 2 << 31 << 28 << 0.75;
        QTest::newRow("tukey 29") << 2 << 31 << 29 << 0.25;
        QTest::newRow("tukey 30") << 2 << 31 << 30 << 0.0;
        QTest::newRow("triangular quarter") << 3 << 9 << 2 << 0.5;
        QTest::newRow("hann centre") << 4 << 31 << 15 << 1.0;
        // 0.5 - 0.5 cos(2 pi * 2 / 8) = 0.5; the divisor is L - 1, so both end points belong to
        // the window.
        QTest::newRow("hann quarter") << 4 << 9 << 2 << 0.5;
        QTest::newRow("hamming edge") << 5 << 31 << 0 << 0.08;
        QTest::newRow("blackman edge") << 6 << 31 << 30 << 0.0;
        QTest::newRow("blackman centre") << 6 << 31 << 15 << 1.0;
    }
    void windows()
    {
        QFETCH(int, kind);
        QFETCH(int, L);
        QFETCH(int, n);
        QFETCH(double, expect);
        QVERIFY(std::fabs(dsp::windowCoefficient(kind, L, n) - expect) < 1e-12);
    }

    void besselAndKaiser()
    {
        // The standard library's Bessel function is the reference, and the limit is relative
        // because I0 grows quickly with x.
        for (double x : {0.0, 0.5, 1.0, 3.0, 6.0, 9.5})
            QVERIFY2(std::fabs(dsp::besselI0(x) - std::cyl_bessel_i(0.0, x)) < 1e-7 * std::cyl_bessel_i(0.0, x),
                     qPrintable(QString::number(x)));
        const double beta = 6.0;
        // n = 0 gives r = -1 and the smallest weight, 1 / I0(beta); n = 15 is the centre, where r
        // = 0 and the weight is 1.
        for (int n : {0, 5, 15, 22}) {
            const double r = 2.0 * n / 30 - 1;
            const double expect = std::cyl_bessel_i(0.0, beta * std::sqrt(1 - r * r)) / std::cyl_bessel_i(0.0, beta);
            QVERIFY(std::fabs(dsp::windowCoefficientScan(7, 31, n, beta) - expect) < 1e-7);
            // The argument order differs: kaiserWindow takes the index before the length,
            // windowCoefficientScan the length before the index.
            QCOMPARE(dsp::kaiserWindow(n, 31, beta), dsp::windowCoefficientScan(7, 31, n, beta));
        }
        QCOMPARE(dsp::windowCoefficientScan(7, 31, 0, 0.0), 1.0); // beta 0 is rectangular
        // Beta has no effect on a Hann window.
        QCOMPARE(dsp::windowCoefficientScan(4, 9, 2, 5.0), 0.5);
    }

    void designSymmetryAndCentre()
    {
        const double f1 = 0.05, f2 = 0.2;
        std::vector<double> h(31, 0.0);
        // Order 30 means 31 taps. The result 14 is the index of the last mirrored pair, with tap
        // 15 alone in the centre; order 31 has no centre tap and gives 15.
        QCOMPARE(dsp::designFirFilter(30, dsp::BandPass, f1, f2, dsp::WindowHamming, h.data()), 14);
        for (int k = 0; k <= 30; ++k)
            QCOMPARE(h[k], h[30 - k]);
        // This is 2 * (f2 - f1) = 0.3, the limit of the sinc difference at x = 0, where the
        // general formula would divide by zero.
        QCOMPARE(h[15], (2 * Pi * f2 - 2 * Pi * f1) / Pi); // not windowed
        // a tap off the centre: windowed band-pass sinc
        const double x = 3 - 15.0;
        QVERIFY(std::fabs(h[3] - dsp::windowCoefficient(5, 31, 3) * (std::sin(2 * Pi * f2 * x) - std::sin(2 * Pi * f1 * x)) / (Pi * x)) < 1e-15);

        std::vector<double> odd(32, 0.0);
        QCOMPARE(dsp::designFirFilter(31, dsp::BandLowPass, 0, 0.2, 1, odd.data()), 15);
        for (int k = 0; k <= 31; ++k)
            QCOMPARE(odd[k], odd[31 - k]);

        std::vector<double> kept(31, 7.0);
        // The return value does not signal failure: an unknown band kind still gives 14, and only
        // the untouched array shows that nothing was designed.
        QCOMPARE(dsp::designFirFilter(30, 5, f1, f2, 1, kept.data()), 14);
        QCOMPARE(dsp::designFirFilter(30, 0, f1, f2, 1, kept.data()), 14);
        for (double v : kept)
            QCOMPARE(v, 7.0);
    }

    // Windowed-sinc responses against the ideal bands (Hamming: < 0.3% ripple,
    // about -53 dB in the stop band).
    void frequencyResponse_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("f1");
        QTest::addColumn<double>("f2");
        QTest::addColumn<double>("pass");
        QTest::addColumn<double>("stop");
        QTest::newRow("low-pass") << 1 << 0.0 << 0.2 << 0.05 << 0.35;
        // A high-pass takes its cut-off from f1 and a low-pass from f2; the unused one is 0 in
        // these rows.
        QTest::newRow("high-pass") << 2 << 0.2 << 0.0 << 0.35 << 0.05;
        QTest::newRow("band-pass") << 3 << 0.1 << 0.3 << 0.2 << 0.45;
        QTest::newRow("band-pass below") << 3 << 0.1 << 0.3 << 0.2 << 0.0;
        QTest::newRow("band-stop") << 4 << 0.1 << 0.3 << 0.02 << 0.2;
        QTest::newRow("band-stop above") << 4 << 0.1 << 0.3 << 0.45 << 0.2;
    }
    void frequencyResponse()
    {
        QFETCH(int, kind);
        QFETCH(double, f1);
        QFETCH(double, f2);
        QFETCH(double, pass);
        QFETCH(double, stop);
        std::vector<double> h(61);
        dsp::designFirFilter(60, kind, f1, f2, dsp::WindowHamming, h.data());
        QVERIFY2(std::fabs(gainAt(h, pass) - 1) < 0.01, qPrintable(QString::number(gainAt(h, pass))));
        QVERIFY2(gainAt(h, stop) < 0.01, qPrintable(QString::number(gainAt(h, stop))));
        // the cut-off edges sit at half amplitude
        const double edge = kind == 2 ? f1 : f2;
        QVERIFY(std::fabs(gainAt(h, edge) - 0.5) < 0.02);
    }

    void blockFilterPassesAndStopsTones()
    {
        // 512 samples over 50 ns: fs = 10240 MHz; low-pass at 1024 MHz
        const int n = 512;
        dsp::RowBlock in(n, 2), out(n, 2);
        for (int j = 0; j < n; ++j) {
            // The cut-off is 1024 / 10240 = 0.1 periods per sample, so the tone at 0.03 passes and
            // the one at 0.3 is stopped.
            in.at(j, 0) = float(10000 * std::sin(2 * Pi * 0.03 * j));
            in.at(j, 1) = float(10000 * std::sin(2 * Pi * 0.3 * j));
        }
        QVERIFY(dsp::applyFirFilter(out.rows(), in.rows(), n, 2, 50, 60, dsp::BandLowPass, dsp::WindowHamming, 0, 1024));
        // The filter reaches 30 samples to either side, so near the ends part of it lies outside
        // the trace. The margin of 60 keeps clear of that.
        for (int j = 60; j < n - 60; ++j) {
            QVERIFY(std::fabs(out.at(j, 0) - in.at(j, 0)) < 100); // no delay: order / 2 compensated
            QVERIFY(std::fabs(out.at(j, 1)) < 100);
        }
    }

    void blockFilterMatchesSum_data()
    {
        QTest::addColumn<int>("m");
        QTest::newRow("fewer traces than a tile") << 3;
        QTest::newRow("two tiles and a part") << 70;
    }
    void blockFilterMatchesSum()
    {
        QFETCH(int, m);
        const int n = 40, order = 10;
        dsp::RowBlock in(n, m), out(n, m), out7(n, m);
        QRandomGenerator g(4);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < m; ++i)
                in.at(j, i) = float(g.bounded(20000) - 10000);
        QVERIFY(dsp::applyFirFilter(out.rows(), in.rows(), n, m, 20, order, dsp::BandPass, 1, 100, 600));
        QVERIFY(dsp::applyFirFilter(out7.rows(), in.rows(), n, m, 20, order, dsp::BandPass, 7, 100, 600));
        // Samples per ns times 1000 gives MHz: 40 / 20 * 1000 = 2000, so the cut-offs become 0.05
        // and 0.3.
        const double fs = n / 20.0 * 1000;
        std::vector<double> h(order + 1);
        dsp::designFirFilter(order, dsp::BandPass, 100 / fs, 600 / fs, 1, h.data());
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < n; ++j) {
                double s = 0;
                for (int k = 0; k <= order; ++k) {
                    // Adding order / 2 centres the filter on j. For j = 0 and order 10, tap 5
                    // meets sample 0, and taps 6 to 10 fall before the trace and count as zero.
                    const int r = order / 2 + j - k;
                    if (r >= 0 && r < n)
                        s += h[k] * in.at(r, i);
                }
                // The reference is summed in double and rounded to float once at the end.
                QCOMPARE(out.at(j, i), float(s));
                QCOMPARE(out7.at(j, i), out.at(j, i)); // Kaiser in a stored step is rectangular
            }
        }
    }

    void intFilterTruncates()
    {
        const int n = 64, order = 30;
        const std::vector<qint32> in = randomTrace(n, 8);
        std::vector<qint32> out(n, 0);
        QVERIFY(dsp::applyFirFilterInt(out.data(), in.data(), n, 10, order, dsp::BandHighPass, dsp::WindowHann, 800, 0));
        const double fs = n / 10.0 * 1000;
        std::vector<double> h(order + 1);
        dsp::designFirFilter(order, dsp::BandHighPass, 800 / fs, 0, dsp::WindowHann, h.data());
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k <= order; ++k) {
                const int r = order / 2 + j - k;
                if (r >= 0 && r < n)
                    s += h[k] * in[r];
            }
            // The fraction is cut off towards zero, so -2.7 becomes -2, not -3.
            QCOMPARE(out[j], qint32(std::trunc(s)));
        }
    }

    void realtimeFilter_data()
    {
        QTest::addColumn<int>("n");
        // Besides the normal length, the rows cover traces shorter than the 31 taps, where the
        // filter overhangs the end for much or all of the output.
        QTest::newRow("512") << 512;
        QTest::newRow("short trace 10") << 10;
        QTest::newRow("20") << 20;
    }
    void realtimeFilter()
    {
        QFETCH(int, n);
        const std::vector<qint32> wide = randomTrace(n, 12);
        std::vector<qint16> in(wide.begin(), wide.end()), out(n, -5);
        // The order of 999 is ignored: the expected values below come from a fixed order of 30.
        QCOMPARE(dsp::applyFirFilterScan(in.data(), n, 40, 999, dsp::BandPass, 100, 800, 1, out.data()), 1);
        const double fs = n / 40.0 * 1000;
        double h[31];
        dsp::designFirFilterScan(30, dsp::BandPass, 100 / fs, 800 / fs, 1, h, 0.0);
        // The first four outputs are not written, so the caller's values stay there.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(out[i], qint16(-5));
        for (int i = 4; i < n; ++i) {
            float acc = 0;
            // Limits k so that the index i + 15 - k does not go below 0: i = 4 stops at k = 19,
            // and from i = 15 on the full 31 taps fit.
            const int kHi = i <= 14 ? i + 15 : 30;
            // Past the end the last sample is repeated, unlike the block filter, which counts
            // missing samples as zero. The sum is rounded to float after each term, so the order
            // of the terms is part of the expected result.
            for (int k = 0; k <= kHi; ++k)
                acc = float(acc + h[k] * in[std::min(i + 15 - k, n - 1)]);
            QCOMPARE(out[i], dsp::toInt16(acc));
        }
    }

    void realtimeKaiserBetaIsAParameter()
    {
        const int n = 128;
        const std::vector<qint32> wide = randomTrace(n, 21);
        std::vector<qint16> in(wide.begin(), wide.end()), rect(n), k0(n), k6(n);
        // The rectangular window is the yardstick: Kaiser with beta 0 must reproduce it exactly,
        // while beta 6 must change the output.
        dsp::applyFirFilterScan(in.data(), n, 40, 0, dsp::BandPass, 100, 800, 1, rect.data());
        dsp::applyFirFilterScan(in.data(), n, 40, 0, dsp::BandPass, 100, 800, 7, k0.data(), 0.0);
        dsp::applyFirFilterScan(in.data(), n, 40, 0, dsp::BandPass, 100, 800, 7, k6.data(), 6.0);
        QVERIFY(rect == k0);
        QVERIFY(rect != k6);
    }

    void refusals()
    {
        const int n = 16;
        dsp::RowBlock in(n, 2), out(n, 2);
        out.at(5, 1) = 3.f;
        // The calls cover two unknown band kinds, a zero trace length in ns, a negative order and
        // one just above the maximum. The 3 stored in the block must survive them.
        QVERIFY(!dsp::applyFirFilter(out.rows(), in.rows(), n, 2, 20, 30, 5, 1, 100, 200));
        QVERIFY(!dsp::applyFirFilter(out.rows(), in.rows(), n, 2, 20, 30, 0, 1, 100, 200));
        QVERIFY(!dsp::applyFirFilter(out.rows(), in.rows(), n, 2, 0, 30, 1, 1, 100, 200));
        QVERIFY(!dsp::applyFirFilter(out.rows(), in.rows(), n, 2, 20, -2, 1, 1, 100, 200));
        QVERIFY(!dsp::applyFirFilter(out.rows(), in.rows(), n, 2, 20, dsp::MaxFirOrder + 1, 1, 1, 100, 200));
        QCOMPARE(out.at(5, 1), 3.f);
        std::vector<qint32> i32(n, 1), o32(n, 9);
        QVERIFY(!dsp::applyFirFilterInt(o32.data(), i32.data(), n, 20, 30, 6, 1, 100, 200));
        QCOMPARE(o32[7], 9);
        std::vector<qint16> i16(n, 1), o16(n, 9);
        // The scan form reports refusal as 0 and success as 1 instead of a bool.
        QCOMPARE(dsp::applyFirFilterScan(i16.data(), n, 20, 30, 0, 100, 200, 1, o16.data()), 0);
        QCOMPARE(o16[7], qint16(9));
        // four samples or fewer: nothing to write
        QCOMPARE(dsp::applyFirFilterScan(i16.data(), 4, 20, 30, 3, 100, 200, 1, o16.data()), 1);
        QCOMPARE(o16[3], qint16(9));
    }
};

MIRDALE_TEST(TestFir)
#include "tst_fir.moc"
