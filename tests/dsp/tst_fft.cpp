/*
 * Checks the Fourier and Hilbert routines against a direct DFT and against tones whose envelope,
 * phase and frequency are known in closed form. Random signals go forward, are compared bin by
 * bin, and then go back to the input. The tones mostly have a whole number of periods in the
 * trace, so the periodic transform sees no jump at the ends and tight limits hold up to the edges.
 * Rejected arguments must return false, and sentinel values show that the output was left alone.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Fft.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <complex>
#include <vector>

namespace {
const double Pi = 3.14159265358979323846;
using cd = std::complex<double>;

// Textbook DFT, O(n^2).
std::vector<cd> naiveDft(const std::vector<cd> &x, bool inverse)
{
    const int n = int(x.size());
    std::vector<cd> y(n);
    const double sign = inverse ? 1 : -1;
    for (int m = 0; m < n; ++m) {
        cd s;
        // Reducing k * m modulo n keeps the angle within one turn, so the reference does not lose
        // accuracy at large products. The 1LL makes the product 64 bits wide.
        for (int k = 0; k < n; ++k)
            s += x[k] * std::polar(1.0, sign * 2 * Pi * double((1LL * k * m) % n) / n);
        y[m] = inverse ? s / double(n) : s;
    }
    return y;
}

// Real and imaginary parts lie between -1000 and 1000, the scale on which the error limits below
// rest.
std::vector<cd> randomSignal(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    std::vector<cd> x(n);
    for (auto &v : x)
        v = cd(g.bounded(2000.0) - 1000.0, g.bounded(2000.0) - 1000.0);
    return x;
}

double angleDiff(double a, double b)
{
    return std::remainder(a - b, 2 * Pi);
}
} // namespace

class TestFft : public QObject {
    Q_OBJECT
private slots:
    void radix2MatchesDft_data()
    {
        QTest::addColumn<int>("n");
        // Length 1 is the smallest power of two, where the transform is the identity.
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("8") << 8;
        QTest::newRow("256") << 256;
        QTest::newRow("1024") << 1024;
    }
    void radix2MatchesDft()
    {
        QFETCH(int, n);
        const std::vector<cd> x = randomSignal(n, quint32(n));
        const std::vector<cd> ref = naiveDft(x, false);
        std::vector<float> re(n), im(n), fr(n), fi(n);
        // The radix-2 call overwrites its input arrays, so x stays as the untouched double
        // precision copy for the later checks.
        for (int i = 0; i < n; ++i) {
            re[i] = float(x[i].real());
            im[i] = float(x[i].imag());
        }
        QVERIFY(dsp::fftRadix2(re.data(), im.data(), fr.data(), fi.data(), n, false));
        double err = 0, mag = 0;
        for (int m = 0; m < n; ++m) {
            // The error is measured against the largest bin, since a bin that happens to be small
            // carries rounding errors of the larger terms.
            err = std::max(err, std::abs(cd(fr[m], fi[m]) - ref[m]));
            mag = std::max(mag, std::abs(ref[m]));
        }
        QVERIFY2(err <= 1e-5 * mag, qPrintable(QString::number(err / mag)));
        // the input arrays now hold the forward twiddle table
        for (int j = 0; j < n; j += std::max(1, n / 16)) {
            // The table entry j is exp(-2 pi i j / n), hence the plus sign in the sine check.
            // About 16 entries are sampled for the long lengths.
            QVERIFY(std::fabs(re[j] - std::cos(2 * Pi * j / n)) < 1e-5);
            QVERIFY(std::fabs(im[j] + std::sin(2 * Pi * j / n)) < 1e-5);
        }
        // and the inverse brings the input back
        std::vector<float> br(n), bi(n);
        // This call takes fr and fi as its input and may overwrite them, so it has to come after
        // the comparison with ref.
        QVERIFY(dsp::fftRadix2(fr.data(), fi.data(), br.data(), bi.data(), n, true));
        for (int i = 0; i < n; ++i) {
            QVERIFY(std::fabs(br[i] - x[i].real()) < 2e-3);
            QVERIFY(std::fabs(bi[i] - x[i].imag()) < 2e-3);
        }
    }

    void radix2RefusesOtherLengths()
    {
        // Neither 12 nor 0 is a power of two. The sentinels show that a refused call changes
        // neither the output nor the input, which a successful one would overwrite.
        std::vector<float> re(12, 1.f), im(12, 0.f), fr(12, 7.f), fi(12, 7.f);
        QVERIFY(!dsp::fftRadix2(re.data(), im.data(), fr.data(), fi.data(), 12, false));
        QVERIFY(!dsp::fftRadix2(re.data(), im.data(), fr.data(), fi.data(), 0, false));
        QCOMPARE(fr[0], 7.f);
        QCOMPARE(re[0], 1.f);
    }

    void radix2Polar()
    {
        // x = 3 cos(2 pi 2 i / 8): bins 2 and 6 of modulus 12, phase 0
        const int n = 8;
        std::vector<float> re(n), im(n, 0.f), fr(n), fi(n);
        for (int i = 0; i < n; ++i)
            re[i] = float(3 * std::cos(2 * Pi * 2 * i / n));
        // With the last argument set, modulus and phase come back in re and im, where the twiddle
        // table would otherwise be. The modulus is amplitude times n / 2, here 3 * 4 = 12.
        QVERIFY(dsp::fftRadix2(re.data(), im.data(), fr.data(), fi.data(), n, false, true));
        QVERIFY(std::fabs(re[2] - 12.f) < 1e-4);
        QVERIFY(std::fabs(im[2]) < 1e-3);
        QVERIFY(std::fabs(re[1]) < 1e-4);
        QVERIFY(!std::isnan(im[1])); // an empty bin has phase 0, not NaN
    }

    void anyLengthDft_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("3") << 3;
        QTest::newRow("12") << 12;
        QTest::newRow("500") << 500;
        // Two lengths transformed through the same power of two, one after
        // the other.
        QTest::newRow("600") << 600;
        // Rows run in the order they are added, so this length directly follows 600. Anything
        // wrongly kept from the shorter length would show up here.
        QTest::newRow("1000") << 1000;
        QTest::newRow("1536") << 1536;
        QTest::newRow("64") << 64;
    }
    void anyLengthDft()
    {
        QFETCH(int, n);
        const std::vector<cd> x = randomSignal(n, 7);
        const std::vector<cd> ref = naiveDft(x, false);
        std::vector<cd> y = x;
        QVERIFY(dsp::dft(y.data(), n, false));
        double err = 0;
        for (int m = 0; m < n; ++m)
            err = std::max(err, std::abs(y[m] - ref[m]));
        // n * 1000 is the scale a bin could reach if the terms added up in phase. For n = 500 the
        // limit is 0.05.
        QVERIFY2(err < 1e-7 * n * 1000, qPrintable(QString::number(err)));
        QVERIFY(dsp::dft(y.data(), n, true));
        for (int i = 0; i < n; ++i)
            QVERIFY(std::abs(y[i] - x[i]) < 1e-8);
    }

    // Envelope of an amplitude-modulated tone: A (1 + m cos(wm t)) cos(wc t)
    // has the Hilbert envelope A (1 + m cos(wm t)) when wc > wm.
    void envelopeOfModulatedTone_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("carrierPeriods");
        QTest::addColumn<int>("modPeriods");
        // The spectrum lies in bins 60 to 68, clear of bin 0 and of n / 2 = 256, as the envelope
        // formula requires.
        QTest::newRow("power of two") << 512 << 64 << 4;
        QTest::newRow("other length") << 500 << 50 << 5;
    }
    void envelopeOfModulatedTone()
    {
        QFETCH(int, n);
        QFETCH(int, carrierPeriods);
        QFETCH(int, modPeriods);
        const double a = 8000, m = 0.5;
        std::vector<float> x(n), env(n);
        std::vector<double> xd(n), envd(n);
        std::vector<double> expect(n);
        for (int i = 0; i < n; ++i) {
            // Swings between 4000 and 12000 and never reaches zero, so the envelope equals this
            // factor without an absolute value.
            expect[i] = a * (1 + m * std::cos(2 * Pi * modPeriods * i / n));
            xd[i] = expect[i] * std::cos(2 * Pi * carrierPeriods * i / n);
            x[i] = float(xd[i]);
        }
        QVERIFY(dsp::hilbertTransformScan(env.data(), x.data(), n, dsp::HilbertAmplitude));
        QVERIFY(dsp::envelope(envd.data(), xd.data(), n));
        for (int i = 0; i < n; ++i) {
            // The float version is allowed 0.5 on values up to 12000, the double version only
            // 1e-6.
            QVERIFY2(std::fabs(env[i] - expect[i]) < 0.5, qPrintable(QString("%1: %2 vs %3").arg(i).arg(env[i]).arg(expect[i])));
            QVERIFY(std::fabs(envd[i] - expect[i]) < 1e-6);
        }
    }

    void envelopeOfCosineIsFlat()
    {
        const int n = 1024;
        dsp::RowBlock in(n, 2), out(n, 2);
        for (int j = 0; j < n; ++j) {
            in.at(j, 0) = float(1000 * std::cos(2 * Pi * 8 * j / n));
            // Negative sign and sine phase must not matter: the envelope is the positive 300.
            in.at(j, 1) = float(-300 * std::sin(2 * Pi * 100 * j / n));
        }
        QVERIFY(dsp::applyHilbertTransform(out.rows(), in.rows(), n, 2, dsp::HilbertAmplitude));
        for (int j = 0; j < n; ++j) {
            QVERIFY(std::fabs(out.at(j, 0) - 1000.f) < 0.05f);
            QVERIFY(std::fabs(out.at(j, 1) - 300.f) < 0.05f);
        }
    }

    // Padding to a longer transform: zero-padded envelope stays the tone's
    // amplitude away from the ends.
    void paddedEnvelope()
    {
        const int n = 512, len = 1536;
        std::vector<double> x(n), env(n);
        // 0.1 periods per sample make 51.2 periods in the trace, so the tone is cut off mid-cycle.
        // The ends are disturbed, and the check leaves out 50 samples on either side.
        for (int i = 0; i < n; ++i)
            x[i] = 500 * std::cos(2 * Pi * 0.1 * i);
        QVERIFY(dsp::envelope(env.data(), x.data(), n, len));
        for (int i = 50; i < n - 50; ++i)
            QVERIFY(std::fabs(env[i] - 500) < 10);
        // A transform shorter than the trace is refused.
        QVERIFY(!dsp::envelope(env.data(), x.data(), n, n - 1));
    }

    void phaseAndFrequency_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("512") << 512;
        QTest::newRow("480") << 480;
    }
    void phaseAndFrequency()
    {
        QFETCH(int, n);
        const double w = 2 * Pi * 20 / n; // 20 periods in the trace
        const double phase0 = 0.3;
        // The 123 proves that freq[0] is really written as 0: the first sample has no predecessor
        // to take a phase step from.
        std::vector<float> x(n), phase(n), freq(n, 123.f);
        for (int i = 0; i < n; ++i)
            x[i] = float(2000 * std::cos(w * i + phase0));
        QVERIFY(dsp::hilbertTransformScan(phase.data(), x.data(), n, dsp::HilbertPhase));
        QVERIFY(dsp::hilbertTransformScan(freq.data(), x.data(), n, dsp::HilbertFrequency));
        for (int i = 0; i < n; ++i) {
            QVERIFY(phase[i] > -Pi - 1e-6 && phase[i] <= Pi + 1e-6);
            // The expected phase grows to about 40 pi while the result is wrapped, so they can
            // only be compared modulo 2 pi.
            QVERIFY2(std::fabs(angleDiff(phase[i], w * i + phase0)) < 1e-3, qPrintable(QString::number(i)));
        }
        QCOMPARE(freq[0], 0.f);
        // Frequency is in radians per sample, about 0.245 for n = 512. It has to stay level where
        // the phase jumps from pi to -pi.
        for (int i = 1; i < n; ++i)
            QVERIFY2(std::fabs(freq[i] - w) < 1e-3, qPrintable(QString("%1: %2").arg(i).arg(freq[i])));
    }

    void scaledAttributesSaturate()
    {
        // phase of cos(w i) runs through the whole circle: the scaled values
        // reach the 16-bit limits once converted
        const int n = 256;
        dsp::RowBlock in(n, 1), out(n, 1);
        for (int j = 0; j < n; ++j)
            in.at(j, 0) = float(1000 * std::cos(2 * Pi * 4 * j / n));
        QVERIFY(dsp::applyHilbertTransform(out.rows(), in.rows(), n, 1, dsp::HilbertPhase));
        int lo = 0, hi = 0;
        for (int j = 0; j < n; ++j) {
            // An angle of pi scales to about 65536, twice the 16-bit range, so phases beyond
            // roughly pi / 2 saturate.
            const int v = dsp::toInt16(out.at(j, 0));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            // At j = 32 the angle is exactly pi, and rounding decides whether it comes out as pi
            // or -pi. The second condition accepts either sign there.
            QVERIFY(std::fabs(out.at(j, 0) / dsp::HilbertAngleScale
                              - std::remainder(2 * Pi * 4 * j / n, 2 * Pi)) < 1e-3
                    || std::fabs(std::fabs(out.at(j, 0)) - 65536.0) < 70); // +-pi
        }
        // Saturation is symmetric: the lower limit is -32767, not -32768.
        QCOMPARE(lo, -32767);
        QCOMPARE(hi, 32767);
    }

    void unknownKindLeavesOutput()
    {
        dsp::RowBlock in(8, 1), out(8, 1);
        out.at(3, 0) = 42.f;
        // Kinds 4 and 0 lie just outside the accepted range of 1 to 3.
        QVERIFY(!dsp::applyHilbertTransform(out.rows(), in.rows(), 8, 1, 4));
        QVERIFY(!dsp::applyHilbertTransform(out.rows(), in.rows(), 8, 1, 0));
        QCOMPARE(out.at(3, 0), 42.f);
        std::vector<float> t(8, 5.f), o(8, 9.f);
        QVERIFY(!dsp::hilbertTransformScan(o.data(), t.data(), 8, 7));
        QCOMPARE(o[0], 9.f);
    }
};

MIRDALE_TEST(TestFft)
#include "tst_fft.moc"
