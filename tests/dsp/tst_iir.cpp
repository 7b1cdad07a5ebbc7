/*
 * Checks the design of Butterworth IIR filters and the routines that run them over float blocks,
 * 16-bit scans and 32-bit traces. The design is tested first: its coefficients go through
 * responseAt and are held against the analytic curve of butterworthGain. The filter routines are
 * then fed tones, constants and seeded noise, and compared with that curve, with each other and
 * with the recursion written out by hand. The last tests cover a band of zero width and the
 * settings that must be refused, including what happens to the output buffer then.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Iir.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <complex>
#include <vector>

namespace {
const double Pi = 3.14159265358979323846;

// Evaluates the transfer function on the unit circle: the sum of b[k] z^-k over the sum of a[k]
// z^-k, with f in cycles per sample. Both arrays need n + 1 entries, a[0] included.
double responseAt(const double *b, const double *a, int n, double f)
{
    std::complex<double> num, den;
    for (int k = 0; k <= n; ++k) {
        const std::complex<double> z = std::polar(1.0, -2 * Pi * f * k);
        num += b[k] * z;
        den += a[k] * z;
    }
    return std::abs(num / den);
}

// Second-order Butterworth prototype |H|^2 = 1 / (1 + nu^4) with the band
// mapping of each kind on the pre-warped axis W = tan(pi f).
double butterworthGain(int kind, double f, double f1, double f2)
{
    // For the low-pass and high-pass f2 is not used and may be 0. At W = w1 these two give nu = 1,
    // hence a gain of sqrt(1/2), the -3 dB point.
    const double W = std::tan(Pi * f), w1 = std::tan(Pi * f1), w2 = std::tan(Pi * f2);
    double nu = 0;
    switch (kind) {
    case 1: nu = W / w1; break;
    case 2: nu = w1 / W; break;
    // At the edges nu is -1 and +1, and zero where W * W = w1 * w2, the centre with gain 1. The
    // fourth power drops the sign, so both edges give the same gain.
    case 3: nu = (W * W - w1 * w2) / ((w2 - w1) * W); break;
    case 4: nu = (w2 - w1) * W / (W * W - w1 * w2); break;
    }
    return 1 / std::sqrt(1 + std::pow(nu, 4));
}
} // namespace

class TestIir : public QObject {
    Q_OBJECT
private slots:
    void prototypeAndBilinear()
    {
        double d[5], c[5];
        // The second-order section is 1 / (1 + sqrt(2) s + s^2), with coefficients stored from the
        // lowest power up.
        dsp::butterworthSection(2, 0, 4, d, c);
        QCOMPARE(d[0], 1.0);
        QCOMPARE(d[1], 0.0);
        QCOMPARE(c[0], 1.0);
        QVERIFY(std::fabs(c[1] - std::sqrt(2.0)) < 1e-12);
        QCOMPARE(c[2], 1.0);
        dsp::butterworthSection(3, 1, 4, d, c); // real pole of a third-order prototype
        QCOMPARE(c[1], 1.0);
        QCOMPARE(c[2], 0.0);
        // 1 / (s + 1) -> (1 + z^-1) / 2
        const double d1[] = {1, 0}, c1[] = {1, 1};
        double b[2], a[2];
        dsp::bilinearTransform(d1, c1, b, a, 1);
        QCOMPARE(b[0], 0.5);
        QCOMPARE(b[1], 0.5);
        QCOMPARE(a[0], 1.0);
        QCOMPARE(a[1], 0.0);
        QCOMPARE(dsp::factorial(0), 1.0);
        // Negative arguments give 1, like 0, instead of failing.
        QCOMPARE(dsp::factorial(-3), 1.0);
        QCOMPARE(dsp::factorial(5), 120.0);
    }

    void lowPassNumerator()
    {
        const double fc = 0.1, w = std::tan(Pi * fc);
        double b[3], a[3];
        QVERIFY(dsp::designIirFilter(1, 1, 2, fc, 0, 0, 0, b, a));
        QCOMPARE(a[0], 1.0);
        // Putting s = (1 - z^-1) / (w (1 + z^-1)) into the prototype gives this b0, about 0.0675
        // for fc = 0.1. The numerator is b0 (1 + z^-1)^2, hence the ratio 1 : 2 : 1 checked below.
        const double b0 = w * w / (1 + std::sqrt(2.0) * w + w * w);
        QVERIFY(std::fabs(b[0] - b0) < 1e-15);
        QVERIFY(std::fabs(b[1] - 2 * b0) < 1e-15);
        QVERIFY(std::fabs(b[2] - b0) < 1e-15);
    }

    void frequencyResponse_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("f1");
        QTest::addColumn<double>("f2");
        QTest::newRow("low-pass") << 1 << 0.12 << 0.0;
        QTest::newRow("high-pass") << 2 << 0.2 << 0.0;
        QTest::newRow("band-pass") << 3 << 0.05 << 0.25;
        QTest::newRow("band-stop") << 4 << 0.1 << 0.3;
    }
    void frequencyResponse()
    {
        QFETCH(int, kind);
        QFETCH(double, f1);
        QFETCH(double, f2);
        double b[5], a[5];
        // Mapping a low-pass prototype to a band doubles its order, so the band kinds have 5
        // coefficients in each array instead of 3.
        const int n = kind <= 2 ? 2 : 4;
        // edges as the filter routines pass them
        switch (kind) {
        // The four edge arguments are not interchangeable: the low-pass takes its cut-off in the
        // first, the high-pass in the second, the band-pass uses the second and third, and the
        // band-stop the first and fourth. The others are passed as 0.
        case 1: QVERIFY(dsp::designIirFilter(1, 1, 2, f1, 0, 0, 0, b, a)); break;
        case 2: QVERIFY(dsp::designIirFilter(2, 1, 2, 0, f1, 0, 0, b, a)); break;
        case 3: QVERIFY(dsp::designIirFilter(3, 1, 4, 0, f1, f2, 0, b, a)); break;
        case 4: QVERIFY(dsp::designIirFilter(4, 1, 4, f1, 0, 0, f2, b, a)); break;
        }
        QCOMPARE(a[0], 1.0);
        for (double f = 0.01; f < 0.5; f += 0.0175) {
            const double got = responseAt(b, a, n, f), expect = butterworthGain(kind, f, f1, f2);
            QVERIFY2(std::fabs(got - expect) < 1e-9, qPrintable(QString("f %1: %2 vs %3").arg(f).arg(got).arg(expect)));
        }
        // -3 dB at the edges
        QVERIFY(std::fabs(responseAt(b, a, n, f1) - std::sqrt(0.5)) < 1e-9);
    }

    void toneAmplitude()
    {
        // 1024 samples over 100 ns: fs = 10240 MHz; band-pass 500-1500 MHz;
        // a 1000 MHz tone leaves with the gain of the design
        const int n = 1024;
        const double fs = 10240, f = 1000 / fs;
        // f is 25/256, so the tone repeats its phases after 256 samples and the 512 samples
        // measured below contain all of them. The largest sample therefore lies very close to the
        // true crest.
        std::vector<qint32> in(n), out(n);
        for (int t = 0; t < n; ++t)
            in[t] = qint32(20000 * std::sin(2 * Pi * f * t));
        QVERIFY(dsp::applyIirFilterInt(out.data(), in.data(), n, 100, dsp::BandPass, 500, 1500));
        double peak = 0;
        // The first half is skipped because the filter starts from rest and its transient would
        // distort the peak.
        for (int t = n / 2; t < n; ++t)
            peak = std::max(peak, std::fabs(double(out[t])));
        const double expect = 20000 * butterworthGain(3, f, 500 / fs, 1500 / fs);
        QVERIFY2(std::fabs(peak - expect) < 0.01 * expect, qPrintable(QString("%1 vs %2").arg(peak).arg(expect)));
    }

    void constantInput()
    {
        const int n = 512;
        dsp::RowBlock in(n, 1), lp(n, 1), hp(n, 1);
        for (int t = 0; t < n; ++t)
            in.at(t, 0) = 1000.f;
        // The low-pass reads its cut-off from the last argument and the high-pass from the one
        // before it; the unused one is 0 here. A constant has frequency 0, so after the transient
        // the first must return it unchanged and the second must remove it.
        QVERIFY(dsp::applyIirFilter(lp.rows(), in.rows(), n, 1, 50, dsp::BandLowPass, 0, 1000));
        QVERIFY(dsp::applyIirFilter(hp.rows(), in.rows(), n, 1, 50, dsp::BandHighPass, 500, 0));
        QVERIFY(std::fabs(lp.at(n - 1, 0) - 1000.f) < 0.01f);
        QVERIFY(std::fabs(hp.at(n - 1, 0)) < 0.01f);
    }

    void blockAndRealtimeAgree_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("low-pass") << 1;
        QTest::newRow("high-pass") << 2;
        QTest::newRow("band-pass") << 3;
        QTest::newRow("band-stop") << 4;
    }
    void blockAndRealtimeAgree()
    {
        QFETCH(int, kind);
        const int n = 512;
        QRandomGenerator g(kind);
        dsp::RowBlock in(n, 1), out(n, 1);
        std::vector<qint16> raw(n), rt(n);
        std::vector<qint32> wide(n), wideOut(n);
        for (int t = 0; t < n; ++t) {
            // Input stays within -10000 to 9999 and is held in three types, so the three routines
            // start from identical values. Seeding with kind keeps each row repeatable.
            raw[t] = qint16(g.bounded(20000) - 10000);
            in.at(t, 0) = raw[t];
            wide[t] = raw[t];
        }
        QVERIFY(dsp::applyIirFilter(out.rows(), in.rows(), n, 1, 40, kind, 300, 1500));
        QVERIFY(dsp::applyIirFilterScan(rt.data(), raw.data(), n, 40, kind, 300, 1500));
        QVERIFY(dsp::applyIirFilterInt(wideOut.data(), wide.data(), n, 40, kind, 300, 1500));
        int maxDiff = 0;
        for (int t = 0; t < n; ++t) {
            // The block result is converted to 16 bits before comparing; a difference of one count
            // is allowed for rounding.
            QVERIFY2(std::abs(dsp::toInt16(out.at(t, 0)) - rt[t]) <= 1, qPrintable(QString::number(t)));
            maxDiff = std::max(maxDiff, std::abs(wideOut[t] - rt[t]));
        }
        QVERIFY(maxDiff < 100); // the truncated state of the preview drifts by well under 1%
    }

    void blockMatchesPlainRecursion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("traces");
        // The trace counts are chosen so that traces left over after the full tiles, or too few to
        // fill one, are compared as well.
        QTest::newRow("band-pass, a part of a tile") << int(dsp::BandPass) << 5;
        QTest::newRow("band-pass, two tiles and a part") << int(dsp::BandPass) << 70;
        QTest::newRow("low-pass") << int(dsp::BandLowPass) << 33;
    }
    void blockMatchesPlainRecursion()
    {
        // Every trace exactly as the recursion written out sample by sample.
        QFETCH(int, kind);
        QFETCH(int, traces);
        const int n = 200;
        dsp::RowBlock in(n, traces), out(n, traces);
        QRandomGenerator g(static_cast<quint32>(traces));
        for (int t = 0; t < n; ++t)
            for (int i = 0; i < traces; ++i)
                in.at(t, i) = float(g.bounded(20000) - 10000);
        QVERIFY(dsp::applyIirFilter(out.rows(), in.rows(), n, traces, 40, kind, 300, 1500));
        double b[2 * dsp::MaxIirSectionOrder + 1], a[2 * dsp::MaxIirSectionOrder + 1];
        int order = 0;
        // Yields the coefficients and order for this trace length, time window and band, so the
        // reference below runs the same filter as the block routine.
        QVERIFY(dsp::designIirForTrace(n, 40, kind, 300, 1500, b, a, &order));
        std::vector<float> y(n);
        for (int i = 0; i < traces; ++i) {
            for (int t = 0; t < n; ++t) {
                double acc = 0;
                // Samples before the start of the trace count as zero, so early sums are cut to
                // the t + 1 samples that exist. At t = 1 only k = 0 and 1 take part.
                for (int k = 0; k <= std::min(order, t); ++k)
                    acc += b[k] * in.at(t - k, i);
                for (int k = 1; k <= std::min(order, t); ++k)
                    acc -= a[k] * y[t - k];
                // The output is rounded to float before it is fed back, while the sum runs in
                // double. Keeping y in double would change the later samples and the comparison
                // would drift.
                y[t] = float(acc);
                QCOMPARE(out.at(t, i), y[t]);
            }
        }
    }

    void equalBandEdgesGiveZero()
    {
        const int n = 64;
        dsp::RowBlock in(n, 1), out(n, 1);
        for (int t = 0; t < n; ++t)
            in.at(t, 0) = float(t % 7 * 1000);
        // Equal edges are accepted, not refused: a band of zero width passes nothing, so the
        // output is zero for whatever input.
        QVERIFY(dsp::applyIirFilter(out.rows(), in.rows(), n, 1, 20, dsp::BandPass, 600, 600));
        for (int t = 0; t < n; ++t)
            QCOMPARE(out.at(t, 0), 0.f);
    }

    void refusals()
    {
        // 32 samples over 20 ns give fs = 1600 MHz, so edges must lie below 800 MHz; the 900 used
        // below is refused while 100 and 400 would pass.
        const int n = 32;
        dsp::RowBlock in(n, 1), out(n, 1);
        // A marker that shows whether a refused call has touched the output.
        out.at(4, 0) = 6.f;
        QVERIFY(!dsp::applyIirFilter(out.rows(), in.rows(), n, 1, 20, 5, 100, 400));
        QVERIFY(!dsp::applyIirFilter(out.rows(), in.rows(), n, 1, 20, 0, 100, 400));
        QVERIFY(!dsp::applyIirFilter(out.rows(), in.rows(), n, 1, 20, dsp::BandLowPass, 100, 0)); // cut-off 0
        QVERIFY(!dsp::applyIirFilter(out.rows(), in.rows(), n, 1, 20, dsp::BandPass, 100, 900)); // above fs / 2
        // A time window of 0 gives no sampling frequency to relate the edges to.
        QVERIFY(!dsp::applyIirFilter(out.rows(), in.rows(), n, 1, 0, dsp::BandPass, 100, 400));
        QCOMPARE(out.at(4, 0), 6.f);
        std::vector<qint32> i32(n, 100), o32(n, 9);
        QVERIFY(!dsp::applyIirFilterInt(o32.data(), i32.data(), n, 20, 7, 100, 400));
        QCOMPARE(o32[4], 9);
        std::vector<qint16> i16(n, 100), o16(n, 9);
        // On refusal the scan form differs from the other two: it clears the output to 0 instead
        // of leaving it as it was.
        QVERIFY(!dsp::applyIirFilterScan(o16.data(), i16.data(), n, 20, 7, 100, 400));
        QCOMPARE(o16[4], qint16(0));
        double b[5] = {7, 7, 7, 7, 7}, a[5] = {7, 7, 7, 7, 7};
        // Kind 9 does not exist; the coefficient arrays must keep their contents.
        QVERIFY(!dsp::designIirFilter(9, 1, 2, 0.1, 0.1, 0.2, 0.2, b, a));
        QCOMPARE(b[0], 7.0);
    }
};

MIRDALE_TEST(TestIir)
#include "tst_iir.moc"
