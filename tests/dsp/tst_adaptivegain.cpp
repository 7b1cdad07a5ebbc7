/*
 * Checks the estimate of a time-varying gain from its smallest numeric helpers up to whole sets of
 * traces. The helpers come first: start simplex, simplex search, scaled norm, least squares and
 * median across traces. The tests of the envelope fit then feed a hand-made median curve, and the
 * last ones feed 16-bit traces and run the whole chain. Expected values come from closed formulas
 * or from noise drawn with fixed seeds, so a run can be repeated. The evaluation budget of the fit
 * is state kept between calls, and the test that changes it puts the default back.
 */
#include "support/TestRegistry.h"
#include "core/dsp/AdaptiveGain.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// gainFromMedianEnvelope takes no length, so the median and gain arrays handed to it here hold N
// values each.
const int N = dsp::AdaptiveGainLength;
const double Nan = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Traces of noise whose amplitude decays as exp(-t / tau), t in ns.
std::vector<std::vector<qint16>> decayingTraces(int m, int n, int T, double tau, quint32 seed)
{
    // A fixed seed gives the same noise on every run, so the wide tolerances below cannot pass one
    // day and fail the next.
    QRandomGenerator g(seed);
    std::vector<std::vector<qint16>> traces(m, std::vector<qint16>(n));
    for (auto &tr : traces)
        for (int i = 0; i < n; ++i) {
            // Time runs from T / n to T and is never 0. Doubling n halves the step and keeps the
            // window.
            const double t = (i + 1) * double(T) / n;
            tr[i] = qint16((g.generateDouble() * 2 - 1) * 20000 * std::exp(-t / tau));
        }
    return traces;
}

// The result points into the traces, so they must outlive it and must not be resized while it is
// in use.
std::vector<const qint16 *> pointers(const std::vector<std::vector<qint16>> &traces)
{
    std::vector<const qint16 *> p;
    for (const auto &t : traces)
        p.push_back(t.data());
    return p;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table of
// rows for the slot of the same name without that ending.
class TestAdaptiveGain : public QObject {
    Q_OBJECT
private slots:
    void initialSimplex()
    {
        const double x0[4] = {0, 1, 2, 3};
        double v[5][4];
        dsp::initialSimplex(x0, v);
        // Vertex 0 is the start itself. Each further vertex moves one coordinate by 5 percent, 3
        // to 3.15 for example. A coordinate of 0 would not move that way, so it becomes 0.00025.
        const double want[5][4] = {
            {0, 1, 2, 3}, {0.00025, 1, 2, 3}, {0, 1.05, 2, 3}, {0, 1, 2.1, 3}, {0, 1, 2, 3.15}};
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 4; ++k)
                QVERIFY2(std::fabs(v[j][k] - want[j][k]) <= 1e-15, qPrintable(QString("%1 %2").arg(j).arg(k)));
    }

    // With a NaN start vertex too: NaN values sort last.
    void simplexFindsAQuadraticMinimum_data()
    {
        QTest::addColumn<bool>("nanVertex");
        QTest::newRow("plain") << false;
        QTest::newRow("NaN at a start vertex") << true;
    }
    void simplexFindsAQuadraticMinimum()
    {
        QFETCH(bool, nanVertex);
        const double x0[4] = {0, 1, 2, 3};
        int calls = 0;
        const dsp::SimplexResult r = dsp::minimizeSimplex(
            [&](const double *p) {
                ++calls;
                // The exact comparison picks out vertex 1 of the start simplex, whose first
                // coordinate was 0 and was replaced by 0.00025.
                if (nanVertex && p[0] == 0.00025)
                    return Nan;
                // The product term couples coordinates 0 and 2 but is too weak to move the
                // minimum, which stays 0 at (0.5, -1, 2.5, 4).
                return std::pow(p[0] - 0.5, 2) + 2 * std::pow(p[1] + 1, 2) + std::pow(p[2] - 2.5, 2)
                    + 3 * std::pow(p[3] - 4, 2) + 0.5 * (p[0] - 0.5) * (p[2] - 2.5);
            },
            x0);
        const double want[4] = {0.5, -1, 2.5, 4};
        for (int k = 0; k < 4; ++k)
            QVERIFY2(std::fabs(r.x[k] - want[k]) < 1e-3, qPrintable(QString("%1: %2").arg(k).arg(r.x[k])));
        QVERIFY(r.value < 1e-7);
        // Fewer than 6000 evaluations means that the search stopped by converging and not at its
        // limit. The reported count may exceed the real calls but may not fall below them.
        QVERIFY(r.evaluations < 6000);
        QVERIFY(calls <= r.evaluations);
    }

    // Every trial point is rejected: without a shrink step the search repeats
    // the same contraction until the evaluation limit and keeps the best
    // vertex of the start.
    void simplexStallsWithoutShrinking()
    {
        const double x0[4] = {0, 1, 2, 3};
        int calls = 0;
        const dsp::SimplexResult r = dsp::minimizeSimplex(
            [&](const double *p) {
                ++calls;
                // The first five calls are the start vertices and get real values. Each later
                // point gets NaN, which sorts last and so cannot replace a vertex.
                if (calls > 5)
                    return Nan;
                return p[2] == 2.1 ? 1.0 : 2.0 + calls; // vertex 3 is the best
            },
            x0);
        QVERIFY(r.evaluations >= 6000);
        QCOMPARE(r.value, 1.0);
        // The winner is vertex 3, (0, 1, 2.1, 3), unchanged from the start: 2.1 is 2 raised by 5
        // percent.
        QCOMPARE(r.x[2], 2.1);
        QCOMPARE(r.x[0], 0.0);
    }

    void scaledNorm_data()
    {
        QTest::addColumn<QVector<double>>("x");
        QTest::addColumn<double>("norm");
        QTest::newRow("3 4") << QVector<double>{3, -4} << 5.0;
        // Squaring 3e300 overflows a double and squaring 3e-300 underflows to 0, so a plain root
        // of the sum of squares would fail both rows.
        QTest::newRow("huge") << QVector<double>{3e300, 4e300} << 5e300;
        QTest::newRow("tiny") << QVector<double>{3e-300, 4e-300} << 5e-300;
        QTest::newRow("zeros") << QVector<double>{0, 0, 0} << 0.0;
    }
    void scaledNorm()
    {
        QFETCH(QVector<double>, x);
        QFETCH(double, norm);
        const double got = dsp::scaledNorm(x.constData(), x.size());
        // The tolerance is relative to the norm, so the row of zeros must give exactly 0.
        QVERIFY2(std::fabs(got - norm) <= 1e-15 * norm, qPrintable(QString::number(got)));
    }

    void leastSquares()
    {
        const int rows = 40;
        QRandomGenerator g(5);
        // The matrix is stored column by column: row i of column k is at k * rows + i.
        std::vector<double> A(rows * 4), y(rows);
        for (auto &a : A)
            a = g.generateDouble() * 2 - 1;
        const double truth[4] = {1.5, -2, 0.25, 3};
        for (int i = 0; i < rows; ++i) {
            y[i] = 0;
            for (int k = 0; k < 4; ++k)
                y[i] += A[k * rows + i] * truth[k];
        }
        double c[4];
        // The return value is the rank found, here 4 for four independent random columns. As y has
        // no noise, the true coefficients must come back to within rounding.
        QCOMPARE(dsp::solveLeastSquares(A.data(), rows, 4, y.data(), c), 4);
        for (int k = 0; k < 4; ++k)
            QVERIFY(std::fabs(c[k] - truth[k]) < 1e-12);

        // Columns 1 and 3 equal: rank 3, the basic solution sets one of the
        // pair to 0 and still fits exactly.
        for (int i = 0; i < rows; ++i)
            A[3 * rows + i] = A[1 * rows + i];
        for (int i = 0; i < rows; ++i)
            y[i] = A[i] - A[rows + i] + 2 * A[2 * rows + i];
        QCOMPARE(dsp::solveLeastSquares(A.data(), rows, 4, y.data(), c), 3);
        // Which of the two equal columns is dropped is left open. Only the sum of their
        // coefficients is fixed, at -1, as y was built with -1 times column 1.
        QVERIFY(c[1] == 0 || c[3] == 0);
        QVERIFY(std::fabs(c[1] + c[3] + 1) < 1e-12);
        QVERIFY(std::fabs(c[0] - 1) < 1e-12 && std::fabs(c[2] - 2) < 1e-12);
    }

    void median_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("median");
        QTest::newRow("odd") << QVector<double>{5, 1, 3} << 3.0;
        // Sorted 1, 2, 4, 8, the middle pair is 2 and 4 with mean 3. In the infinite row the pair
        // is 2 and Inf, so the mean is Inf.
        QTest::newRow("even") << QVector<double>{4, 1, 2, 8} << 3.0;
        QTest::newRow("NaN") << QVector<double>{1, Nan, 2} << Nan;
        QTest::newRow("infinite middle") << QVector<double>{1, Inf, 2, Inf} << Inf;
        QTest::newRow("no traces") << QVector<double>{} << Nan;
    }
    void median()
    {
        QFETCH(QVector<double>, values);
        QFETCH(double, median);
        // One row per sample: put the values into row 1 of a 2-row matrix.
        std::vector<double> M(2 * values.size(), 0.0);
        // The matrix holds one trace per column. Row 0 stays 0, so a routine that mixed up the
        // rows would give a wrong median.
        for (int j = 0; j < values.size(); ++j)
            M[1 + 2 * j] = values[j];
        double out[2];
        dsp::medianAcrossTraces(M.data(), 2, values.size(), out);
        // NaN does not equal itself, so this case needs its own check.
        if (std::isnan(median))
            QVERIFY(std::isnan(out[1]));
        else
            QCOMPARE(out[1], median);
    }

    void constantEnvelopeGivesUnitGain()
    {
        std::vector<double> median(N, 1234.5), gain(N);
        // The absolute level drops out because the gain is relative to the envelope's maximum.
        QVERIFY(dsp::gainFromMedianEnvelope(median.data(), 50, gain.data()));
        for (int i = 0; i < N; ++i)
            QVERIFY2(std::fabs(gain[i] - 1) < 1e-9, qPrintable(QString("%1: %2").arg(i).arg(gain[i], 0, 'g', 17)));
    }

    // A log-envelope that is itself a sum of the model's exponentials: the
    // gain follows the inverse envelope, 1 at its maximum. (The search has no
    // shrink step and may stall before the exact fit, hence the tolerance.)
    void fitsADecayingEnvelope_data()
    {
        QTest::addColumn<int>("timeWindow");
        QTest::newRow("20 ns") << 20;
        QTest::newRow("60 ns") << 60;
        QTest::newRow("100 ns") << 100;
    }
    void fitsADecayingEnvelope()
    {
        QFETCH(int, timeWindow);
        std::vector<double> median(N), gain(N);
        for (int i = 0; i < N; ++i) {
            const double t = (i + 1) * double(timeWindow) / N;
            // The base-10 logarithm falls from about 3.5 towards 2. Over a 100 ns window the ideal
            // gain therefore grows from 1 to about 30.
            median[i] = std::pow(10.0, 2 + 1.5 * std::exp(-0.05 * t));
        }
        QVERIFY(dsp::gainFromMedianEnvelope(median.data(), timeWindow, gain.data()));
        QCOMPARE(gain[0], 1.0);
        for (int i = 1; i < N; ++i) {
            QVERIFY(gain[i] >= gain[i - 1]);
            QVERIFY2(std::fabs(gain[i] / (median[0] / median[i]) - 1) < 0.1,
                     qPrintable(QString("%1: %2 vs %3").arg(i).arg(gain[i]).arg(median[0] / median[i])));
        }
    }

    // The search's evaluation budget is the one the fit spends: a smaller one
    // stops the search earlier (another curve), and the default gives back
    // the curve of the full search.
    void fitSpendsItsBudget()
    {
        const int timeWindow = 60;
        std::vector<double> median(N), full(N), brief(N), again(N);
        for (int i = 0; i < N; ++i) {
            const double t = (i + 1) * double(timeWindow) / N;
            median[i] = std::pow(10.0, 2 + 1.5 * std::exp(-0.05 * t) + 0.3 * std::exp(-0.4 * t));
        }
        QCOMPARE(dsp::adaptiveFitEvaluations(), dsp::AdaptiveFitEvaluations);
        QVERIFY(dsp::gainFromMedianEnvelope(median.data(), timeWindow, full.data()));
        // The budget outlives the call. It goes back to the default before the third fit, which
        // would otherwise stop at 20 as well, and so would the fits of later tests.
        dsp::setAdaptiveFitEvaluations(20);
        QVERIFY(dsp::gainFromMedianEnvelope(median.data(), timeWindow, brief.data()));
        dsp::setAdaptiveFitEvaluations(dsp::AdaptiveFitEvaluations);
        QVERIFY(dsp::gainFromMedianEnvelope(median.data(), timeWindow, again.data()));
        QVERIFY(brief != full);
        // Exact equality is right here, as the same input and budget must lead the search through
        // the same steps.
        QVERIFY(again == full);
        for (double g : brief)
            QVERIFY(std::isfinite(g) && g > 0);
    }

    void gainOfDecayingTraces()
    {
        const int T = 50, m = 26;
        const double tau = 15;
        const auto traces = decayingTraces(m, N, T, tau, 11);
        std::vector<double> gain(N);
        // The temporary pointer array lives until the end of the full statement, so it is valid
        // throughout the call.
        dsp::estimateAdaptiveGain(gain.data(), pointers(traces).data(), m, N, T);
        const double lowest = *std::min_element(gain.begin(), gain.end());
        QCOMPARE(lowest, 1.0);
        // The gain rises as the amplitude decays: by e over tau ns.
        const int a = 100, b = 400;
        const double expect = std::exp((b - a) * double(T) / N / tau);
        QVERIFY2(std::fabs(gain[b] / gain[a] / expect - 1) < 0.25,
                 qPrintable(QString("%1 vs %2").arg(gain[b] / gain[a]).arg(expect)));

        // Twice the samples over the same time window: the same curve.
        const auto longer = decayingTraces(m, 2 * N, T, tau, 12);
        std::vector<double> gain2(2 * N);
        dsp::estimateAdaptiveGain(gain2.data(), pointers(longer).data(), m, 2 * N, T);
        // Samples 2a and 2b of the longer traces are as far apart in time as a and b of the
        // shorter ones, so the same ratio is expected.
        QVERIFY2(std::fabs(gain2[2 * b] / gain2[2 * a] / expect - 1) < 0.25,
                 qPrintable(QString("%1 vs %2").arg(gain2[2 * b] / gain2[2 * a]).arg(expect)));
    }

    // Silent traces take no part; without any signal the gain is 1.
    void silentTraces()
    {
        const int T = 50;
        auto traces = decayingTraces(5, N, T, 15, 21);
        std::vector<double> ref(N), gain(N);
        dsp::estimateAdaptiveGain(ref.data(), pointers(traces).data(), 5, N, T);
        for (int k = 0; k < 7; ++k)
            traces.push_back(std::vector<qint16>(N, 0));
        dsp::estimateAdaptiveGain(gain.data(), pointers(traces).data(), int(traces.size()), N, T);
        // Seven silent traces outnumber the five live ones. If they counted, the median of the
        // twelve would be 0 at each sample, so equality shows that they are left out before the
        // median.
        QVERIFY(gain == ref);

        const std::vector<std::vector<qint16>> silent(4, std::vector<qint16>(N, 0));
        dsp::estimateAdaptiveGain(gain.data(), pointers(silent).data(), 4, N, T);
        QVERIFY(std::all_of(gain.begin(), gain.end(), [](double g) { return g == 1; }));
        // Clearing the array first keeps the ones of the previous call from passing as the result
        // of this one.
        std::fill(gain.begin(), gain.end(), 0.0);
        dsp::estimateAdaptiveGain(gain.data(), nullptr, 0, N, T);
        QVERIFY(std::all_of(gain.begin(), gain.end(), [](double g) { return g == 1; }));

        // An envelope of 0 at some samples: those samples are left out.
        std::vector<double> median(N, 100.0);
        // Neither 0 nor NaN gives a usable logarithm. The two samples still receive a gain, taken
        // from the curve fitted to the others, so all N values must be 1.
        median[10] = 0;
        median[11] = Nan;
        QVERIFY(dsp::gainFromMedianEnvelope(median.data(), T, gain.data()));
        QVERIFY(std::all_of(gain.begin(), gain.end(), [](double g) { return std::fabs(g - 1) < 1e-9; }));
    }
};

MIRDALE_TEST(TestAdaptiveGain)
#include "tst_adaptivegain.moc"
