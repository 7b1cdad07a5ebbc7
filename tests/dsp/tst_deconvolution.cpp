/*
 * Checks predictive deconvolution against results worked out independently in the test. Synthetic
 * traces from a seeded generator or a reverberation recursion are written into the columns of a
 * block, passed through the library, and compared with a reference solve, a hand-computed
 * convolution or the input itself. The block function is also compared with the two single-trace
 * steps it should amount to, design first and then convolution with that filter. A prediction
 * filter has L + alpha taps, so the tests size their filter buffers that way.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Deconvolution.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <vector>

namespace {

// The fixed seed makes a trace reproducible from run to run. Values are whole numbers from -10000
// to 9999, which float holds exactly.
std::vector<float> randomTrace(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    std::vector<float> x(n);
    for (auto &v : x)
        v = float(g.bounded(20000) - 10000);
    return x;
}

// A short wavelet at t0 followed by its multiples every `period` samples,
// each `r` times the previous one: x[t] = w[t] + r x[t - period].
std::vector<float> reverberation(int n, int t0, int period, double r)
{
    const double w[3] = {6000, -3000, 1000};
    std::vector<double> x(n, 0.0);
    // Time must ascend because x[t - period] has to be final before it is reused. With r = -0.6
    // and period 25, the 6000 at t0 becomes -3600 at t0 + 25 and 2160 at t0 + 50.
    for (int t = 0; t < n; ++t) {
        const int k = t - t0;
        x[t] = (k >= 0 && k < 3 ? w[k] : 0.0) + (t >= period ? r * x[t - period] : 0.0);
    }
    return std::vector<float>(x.begin(), x.end());
}

// x must hold at least nSamples() values; its length is not checked.
void setColumn(dsp::RowBlock &b, int col, const std::vector<float> &x)
{
    for (int t = 0; t < b.nSamples(); ++t)
        b.at(t, col) = x[t];
}

// Normal equations built from the explicit convolution matrix and solved by
// Gaussian elimination in double precision.
std::vector<double> referencePredictor(const std::vector<float> &s, int L, int alpha, double eps)
{
    // The full convolution of N samples with L taps has N + L - 1 rows. X(r, m) is the trace
    // delayed by m, and d(j) is the trace advanced by alpha, both zero outside the trace.
    const int N = int(s.size()), rows = N + L - 1;
    auto X = [&](int r, int m) { return (m <= r && r < N + m) ? double(s[r - m]) : 0.0; };
    auto d = [&](int j) { return j < N - alpha ? double(s[alpha + j]) : 0.0; };
    std::vector<std::vector<double>> M(L, std::vector<double>(L + 1, 0.0));
    for (int a = 0; a < L; ++a) {
        for (int b = 0; b < L; ++b)
            for (int r = 0; r < rows; ++r)
                M[a][b] += X(r, a) * X(r, b);
        // eps is added to the diagonal as it stands, not scaled by the trace energy, and so must
        // be the same absolute value that the library call receives.
        M[a][a] += eps;
        for (int r = 0; r < rows; ++r)
            M[a][L] += X(r, a) * d(r);
    }
    for (int p = 0; p < L; ++p) {
        int best = p;
        for (int r = p + 1; r < L; ++r)
            if (std::fabs(M[r][p]) > std::fabs(M[best][p]))
                best = r;
        // Bringing the largest remaining pivot up avoids dividing by a tiny one.
        std::swap(M[p], M[best]);
        // Rows above the pivot are cleared as well as those below, so only the diagonal is left
        // and the final step is one division per unknown, without back substitution.
        for (int r = 0; r < L; ++r) {
            if (r == p)
                continue;
            const double f = M[r][p] / M[p][p];
            for (int c = p; c <= L; ++c)
                M[r][c] -= f * M[p][c];
        }
    }
    std::vector<double> f(L);
    for (int a = 0; a < L; ++a)
        f[a] = M[a][L] / M[a][a];
    return f;
}

// The range is half open, and an empty one gives 0.
double maxAbs(const dsp::RowBlock &b, int col, int from, int to)
{
    double m = 0;
    for (int t = from; t < to; ++t)
        m = std::max(m, double(std::fabs(b.at(t, col))));
    return m;
}

} // namespace

class TestDeconvolution : public QObject {
    Q_OBJECT
private slots:
    // Designs that must leave every trace exactly as it is.
    void identityFilters_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<int>("alpha");
        // Here alpha equals N, so the advanced trace is zero throughout and there is nothing to
        // predict.
        QTest::newRow("step not below the trace length") << "random" << 64;
        QTest::newRow("zero design trace") << "zero" << 5;
        // A lone spike has no correlation with itself at lags of 5 or more, so the predictor is
        // zero.
        QTest::newRow("impulse design trace") << "impulse" << 5;
        QTest::newRow("zero prediction step") << "random" << 0;
    }
    void identityFilters()
    {
        QFETCH(QString, design);
        QFETCH(int, alpha);
        const int N = 64, traces = 60, L = 31;
        dsp::RowBlock in(N, traces), out(N, traces);
        for (int i = 0; i < traces; ++i)
            setColumn(in, i, randomTrace(N, quint32(i + 1)));
        std::vector<float> d(N, 0.f);
        if (design == "random")
            d = randomTrace(N, 99);
        else if (design == "impulse")
            d[17] = 12000.f;
        // With 60 traces, column 50 is the design trace; this replaces the random data put there
        // by the loop above.
        setColumn(in, 50, d);
        dsp::applyPredictiveDeconvolution(out.rows(), in.rows(), N, traces, L, alpha, 10.0, 3);
        for (int t = 0; t < N; ++t)
            for (int i = 0; i < traces; ++i)
                QCOMPARE(out.at(t, i), in.at(t, i));
    }

    void filterSolvesNormalEquations()
    {
        const int N = 200, L = 8, alpha = 3;
        const std::vector<float> s = randomTrace(N, 7);
        std::vector<float> h(L + alpha, -99.f);
        QVERIFY(dsp::designPredictionFilter(s.data(), h.data(), N, L, alpha, 10.0));
        // The filter is a prediction error filter: a leading 1, alpha - 1 zeros, then the
        // predictor with its sign reversed. With alpha = 3, h[3] to h[10] hold -f[0] to -f[7].
        QCOMPARE(h[0], 1.f);
        QCOMPARE(h[1], 0.f);
        QCOMPARE(h[2], 0.f);
        const std::vector<double> f = referencePredictor(s, L, alpha, 10.0);
        // The small absolute term keeps the limit usable for coefficients close to zero.
        for (int k = 0; k < L; ++k)
            QVERIFY2(std::fabs(-h[alpha + k] - f[k]) <= 1e-3 * std::fabs(f[k]) + 1e-5,
                     qPrintable(QString("k=%1: %2 vs %3").arg(k).arg(-h[alpha + k]).arg(f[k])));
    }

    void singularDesignIsReported()
    {
        // A zero trace with zero eps gives an all-zero matrix, which has no solution.
        const std::vector<float> zero(32, 0.f);
        std::vector<float> h(8, -99.f);
        QVERIFY(!dsp::designPredictionFilter(zero.data(), h.data(), 32, 4, 4, 0.0));
        QCOMPARE(h[0], -99.f); // left unwritten
    }

    void convolutionKeepsAlignmentAndLength()
    {
        const int N = 12, L = 2, alpha = 3;
        const float h[5] = {1.f, 0.f, 0.f, -0.5f, 0.25f};
        // The filter reaches back L + alpha - 1 = 4 samples, so the four spare elements can hold a
        // complete tail. A write past the trace then stays inside the buffer and replaces the 777.
        std::vector<float> x(N + 4, 0.f), y(N + 4, 777.f);
        x[4] = 2.f;
        x[N - 1] = 1.f; // its tail falls beyond the trace
        dsp::convolveTruncated(y.data(), x.data(), h, N, L, alpha);
        // The 2 at sample 4 gives 2 * -0.5 = -1 at 7 and 2 * 0.25 = 0.5 at 8. The 1 at sample 11
        // would give its echoes at 14 and 15.
        const float want[N] = {0, 0, 0, 0, 2, 0, 0, -1, 0.5f, 0, 0, 1};
        for (int t = 0; t < N; ++t)
            QCOMPARE(y[t], want[t]);
        QCOMPARE(y[N], 777.f); // nothing written past N samples
    }

    // The design trace is trace 50, or the last one in smaller blocks: only a
    // filter designed from the reverberating trace removes its multiples.
    void designTraceOfTheBlock_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("designTrace");
        QTest::newRow("1 trace") << 1 << 0;
        QTest::newRow("10 traces") << 10 << 9;
        QTest::newRow("50 traces") << 50 << 49;
        QTest::newRow("51 traces") << 51 << 50;
        QTest::newRow("300 traces") << 300 << 50;
    }
    void designTraceOfTheBlock()
    {
        QFETCH(int, traces);
        QFETCH(int, designTrace);
        QCOMPARE(dsp::deconvolutionDesignTrace(traces), designTrace);
        const int N = 256, t0 = 20, period = 25;
        dsp::RowBlock in(N, traces), out(N, traces);
        setColumn(in, designTrace, reverberation(N, t0, period, -0.6));
        // 31 taps from step 5 cover lags 5 to 35, which include the period of 25. The wavelet is 3
        // samples long, shorter than the step, so the primary should survive.
        dsp::applyPredictiveDeconvolution(out.rows(), in.rows(), N, traces, 31, 5, 10.0, 3);
        const double primary = maxAbs(out, designTrace, t0, t0 + 3);
        QVERIFY(std::fabs(primary - 6000) < 60);
        double multiples = 0;
        // The bound keeps the three-sample window inside the trace: k runs to 9, whose window ends
        // at 248.
        for (int k = 1; t0 + k * period + 3 <= N; ++k)
            multiples = std::max(multiples, maxAbs(out, designTrace, t0 + k * period, t0 + k * period + 3));
        QVERIFY2(multiples < 0.02 * primary, qPrintable(QString::number(multiples)));
        QCOMPARE(maxAbs(in, designTrace, t0 + period, t0 + period + 3), 3600.0); // present before
    }

    void blockMatchesSingleTraceAndThreadCount()
    {
        const int N = 300, traces = 257, L = 31, alpha = 5;
        dsp::RowBlock in(N, traces), one(N, traces), three(N, traces);
        for (int i = 0; i < traces; ++i)
            setColumn(in, i, randomTrace(N, quint32(1000 + i)));
        dsp::applyPredictiveDeconvolution(one.rows(), in.rows(), N, traces, L, alpha, 10.0, 1);
        dsp::applyPredictiveDeconvolution(three.rows(), in.rows(), N, traces, L, alpha, 10.0, 3);
        std::vector<float> design(N), h(L + alpha), x(N), y(N);
        for (int t = 0; t < N; ++t)
            design[t] = in.at(t, 50);
        QVERIFY(dsp::designPredictionFilter(design.data(), h.data(), N, L, alpha, 10.0));
        // Takes the first and last traces, the design trace and the neighbours 127 and 128. The
        // comparison uses == because QCOMPARE accepts floats that are only nearly equal.
        for (int i : {0, 50, 127, 128, 256}) {
            for (int t = 0; t < N; ++t)
                x[t] = in.at(t, i);
            dsp::convolveTruncated(y.data(), x.data(), h.data(), N, L, alpha);
            for (int t = 0; t < N; ++t)
                QVERIFY2(one.at(t, i) == y[t], qPrintable(QString("t=%1 i=%2").arg(t).arg(i)));
        }
        // Compares bit patterns over the full width, so the thread count may not change even the
        // last bit.
        for (int t = 0; t < N; ++t)
            QVERIFY(memcmp(one.row(t), three.row(t), sizeof(float) * traces) == 0);
    }
};

MIRDALE_TEST(TestDeconvolution)
#include "tst_deconvolution.moc"
