/*
 * Checks dewow, background removal, running averages, mean-trace subtraction, point-wise math and
 * two array helpers. Most tests take a block of random whole numbers, run the routine and compare
 * it with a slow direct sum over the same window, which is written out here. The same filters
 * exist for blocks of rows, for ranges of 16-bit traces and for single scans as they arrive, and
 * the tests tie these forms to each other or to the formulas. The scan-by-scan averages keep their
 * state in a buffer and a counter owned by the caller, both starting at 0. Outputs of refused
 * calls are checked to be untouched or a plain copy, as each routine requires.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Background.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <vector>

using Values = QVector<double>;
// Lets the alias be used as a column type in a data table.
Q_DECLARE_METATYPE(Values)

namespace {
// Rows are samples and columns are traces. The values are whole numbers from -10000 to 9999, which
// a float holds exactly, so the input itself adds no rounding error.
dsp::RowBlock randomBlock(int nSamples, int nTraces, quint32 seed)
{
    QRandomGenerator g(seed);
    dsp::RowBlock b(nSamples, nTraces);
    for (int j = 0; j < nSamples; ++j)
        for (int i = 0; i < nTraces; ++i)
            b.at(j, i) = float(g.bounded(20000) - 10000);
    return b;
}

// The sum is taken anew in double for each window, so no error carries over from one window to the
// next.
double meanOfColumn(const dsp::RowBlock &b, int trace, int from, int to) // [from, to)
{
    double s = 0;
    for (int k = from; k < to; ++k)
        s += b.at(k, trace);
    return s / (to - from);
}

// Unlike meanOfColumn, both ends belong to the range, hence the + 1 in the divisor.
double meanOfRow(const dsp::RowBlock &b, int row, int from, int to) // traces [from, to]
{
    double s = 0;
    for (int k = from; k <= to; ++k)
        s += b.at(row, k);
    return s / (to - from + 1);
}
} // namespace

class TestBackground : public QObject {
    Q_OBJECT
private slots:
    void dewowWindows()
    {
        // The half window is half a period in samples: 1000 / 400 MHz = 2.5 ns, 2.5 / 50 * 512 =
        // 25.6 samples, and half of that is 12.8, cut to 12. The last argument divides the result,
        // so 0.5 gives 25. A frequency of 0 gives 0 and no division by zero.
        QCOMPARE(dsp::dewowHalfWindow(512, 400, 50, 1), 12);
        QCOMPARE(dsp::dewowHalfWindow(512, 400, 50, 0.5), 25);
        QCOMPARE(dsp::dewowHalfWindow(512, 0, 50, 1), 0);

        const int n = 512, m = 3, w = 12;
        const dsp::RowBlock in = randomBlock(n, m, 1);
        dsp::RowBlock out(n, m);
        QVERIFY(dsp::dewow(out.rows(), in.rows(), n, m, 400, 50.f, 1.f));
        for (int i = 0; i < m; ++i) {
            for (int k = 0; k < n; ++k) {
                // The window keeps 2w = 24 samples and slides inwards at the ends instead of
                // shrinking. Sample 100 uses 88 to 111, one more before it than after it. From
                // sample 500 on the window stays at 488 to 511.
                const int from = k < w ? 0 : (k + w < n ? k - w : n - 2 * w);
                const double expect = in.at(k, i) - meanOfColumn(in, i, from, from + 2 * w);
                QVERIFY2(std::fabs(out.at(k, i) - expect) < 1e-3, qPrintable(QString::number(k)));
            }
        }
        // the first 12 samples share one mean
        QCOMPARE(in.at(0, 0) - out.at(0, 0), in.at(11, 0) - out.at(11, 0));
    }

    void dewowConstantAndRefused()
    {
        dsp::RowBlock in(64, 2), out(64, 2);
        for (int k = 0; k < 64; ++k)
            in.at(k, 0) = in.at(k, 1) = 1234.f;
        QVERIFY(dsp::dewow(out.rows(), in.rows(), 64, 2, 1000, 10.f, 1.f)); // w = 3
        for (int k = 0; k < 64; ++k)
            QCOMPARE(out.at(k, 1), 0.f);
        // A marker value: the refused calls below must return false and leave the output as it
        // was.
        out.at(5, 0) = 77.f;
        // w = 64000 / 1000 * 0.5 = 32 > 64 / 2 would be fine; 100 MHz gives 320
        QVERIFY(!dsp::dewow(out.rows(), in.rows(), 64, 2, 100, 1.f, 1.f));
        // The last argument is a divisor. With 0 there is no window at all, and 1e-30 gives a half
        // window of about 3.2e30, far beyond the range of an int, so the size has to be checked
        // before it is converted.
        QVERIFY(!dsp::dewow(out.rows(), in.rows(), 64, 2, 1000, 10.f, 0.f));
        QVERIFY(!dsp::dewow(out.rows(), in.rows(), 64, 2, 1000, 10.f, 1e-30f));
        QCOMPARE(out.at(5, 0), 77.f);
    }

    void dewowScanMatchesWindows()
    {
        const int n = 256, w = 16; // 1000 / (500 * 16) * 256 * 0.5
        QRandomGenerator g(3);
        std::vector<qint16> in(n), out(n, 0);
        for (int k = 4; k < n; ++k)
            in[k] = qint16(g.bounded(60000) - 30000);
        // Samples 0 to 3 are not filtered but copied, so this value must reach the output. It
        // still counts in the windows that cover it, adding 16384 / 32 = 512 to the mean for
        // samples 4 to 17.
        in[1] = 0x4000;
        QVERIFY(dsp::dewowScan(in.data(), out.data(), n, 500, 16));
        QCOMPARE(out[1], qint16(0x4000));
        for (int k = 4; k < n; ++k) {
            // The test for the last window uses > where dewowWindows has <, but the two agree: at
            // k + w = n both give n - 2w.
            const int from = k < w ? 0 : (k + w > n ? n - 2 * w : k - w);
            double s = 0;
            for (int t = from; t < from + 2 * w; ++t)
                s += in[t];
            // The sum of 16-bit values and the division by 32 are exact in double, so with the
            // same rounding rule the results must be equal and no tolerance is needed.
            QCOMPARE(out[k], dsp::toInt16(in[k] - s / (2 * w)));
        }
        std::vector<qint16> untouched(n, 5);
        // At 10 MHz the half window is 1000 / (10 * 16) * 256 * 0.5 = 800 samples, so the window
        // does not fit into 256.
        QVERIFY(!dsp::dewowScan(in.data(), untouched.data(), n, 10, 16)); // 2w > n
        QCOMPARE(untouched[10], qint16(5));
    }

    void backgroundFiveTraces()
    {
        // 5 traces, window 200: h = 2, b = 3, c = 1
        dsp::RowBlock in(1, 5), out(1, 5);
        const float v[] = {1, 2, 4, 8, 16};
        for (int i = 0; i < 5; ++i)
            in.at(0, i) = v[i];
        QVERIFY(dsp::removeBackground(out.rows(), in.rows(), 1, 5, 200));
        // The window of 200 is first cut to the 5 traces. Traces 0 and 1 share the mean of 1, 2,
        // 4, trace 2 uses 2, 4, 8, and traces 3 and 4 share 4, 8, 16.
        const double expect[] = {1 - 7 / 3.0, 2 - 7 / 3.0, 4 - 14 / 3.0, 8 - 28 / 3.0, 16 - 28 / 3.0};
        for (int i = 0; i < 5; ++i)
            QVERIFY(std::fabs(out.at(0, i) - expect[i]) < 1e-5);
    }

    void windowsAlikeForEveryRow_data()
    {
        QTest::addColumn<bool>("background");
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("window");
        QTest::newRow("background, wide block") << true << 300 << 200;
        QTest::newRow("background, window over the block") << true << 9 << 200;
        QTest::newRow("background, centred window fills the block") << true << 7 << 8;
        QTest::newRow("running average") << false << 300 << 20;
        QTest::newRow("running average, window over the block") << false << 5 << 20;
        QTest::newRow("running average, one trace") << false << 1 << 4;
    }
    void windowsAlikeForEveryRow()
    {
        // A block of rows gives every row exactly what that row gives alone,
        // whether rows go side by side or one at a time.
        QFETCH(bool, background);
        QFETCH(int, traces);
        QFETCH(int, window);
        // 19 is no multiple of 2, 4, 8 or 16, so a routine that takes rows in groups of such a
        // size has some left over and its path for single rows is covered too.
        const int rows = 19;
        const dsp::RowBlock in = randomBlock(rows, traces, 9);
        dsp::RowBlock out(rows, traces);
        const auto run = [&](float **o, const float *const *i, int n) {
            if (background)
                dsp::removeBackground(o, i, n, traces, window, 1);
            else
                dsp::applyRunningAverage(o, i, n, traces, window, 1);
        };
        run(out.rows(), in.rows(), rows);
        for (int r = 0; r < rows; ++r) {
            dsp::RowBlock one(1, traces);
            // Moving the pointer array on by r makes row r the first and only row of the call.
            run(one.rows(), in.rows() + r, 1);
            // Comparing bytes asks for the same bits, so both paths must add in the same order and
            // round alike.
            QVERIFY2(memcmp(one.row(0), out.row(r), sizeof(float) * size_t(traces)) == 0, qPrintable(QString::number(r)));
        }
    }

    void tracesMatchRows_data()
    {
        QTest::addColumn<bool>("background");
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("piece");
        QTest::newRow("background, pieces") << true << 300 << 200 << 37;
        QTest::newRow("background, default window") << true << 260 << 0 << 100;
        QTest::newRow("background, window over the block") << true << 9 << 200 << 4;
        // Two traces give a half window of 1 and a window of one trace, so each trace is
        // subtracted from itself.
        QTest::newRow("background, two traces") << true << 2 << 8 << 1;
        QTest::newRow("background, one trace is copied") << true << 1 << 8 << 1;
        QTest::newRow("running average, pieces") << false << 300 << 20 << 64;
        QTest::newRow("running average, mirrored at both ends") << false << 30 << 24 << 8;
        // The half window of 10 is more than twice the distance between the first and last of the
        // 5 traces, so a mirrored index has to be reflected again.
        QTest::newRow("running average, mirrored twice") << false << 5 << 20 << 2;
        QTest::newRow("running average, window 1 is a copy") << false << 40 << 1 << 7;
    }
    void tracesMatchRows()
    {
        // The trace routines, run on ranges of traces, write exactly what the
        // row routines write after the 16-bit rule, with samples outside the
        // range copied; the extremes of the 16-bit range included.
        QFETCH(bool, background);
        QFETCH(int, traces);
        QFETCH(int, window);
        QFETCH(int, piece);
        // Samples 3 to 65 are processed, as end is exclusive. Samples 0 to 2 and 66 to 69 must
        // come through as copies.
        const int scanLen = 70, first = 3, end = 66;
        QRandomGenerator g(17);
        std::vector<qint16> in(size_t(traces) * scanLen);
        for (qint16 &v : in)
            v = qint16(g.bounded(65536) - 32768);
        // Traces 0, 6, 12 and so on get the lowest value and traces 3, 9, 15 the highest, so that
        // differences from the mean are pushed towards or past the 16-bit limits.
        for (int t = 0; t < traces; t += 3)
            in[size_t(t) * scanLen + 10] = t % 2 ? 32767 : -32768;

        // Starting from a copy of the input leaves the samples outside the range as they should
        // be, since only the rows from first to end are written back.
        std::vector<qint16> want(in);
        dsp::RowBlock rowsIn, rowsOut;
        rowsIn.fromSampleRange(in.data(), traces, scanLen, first, end);
        rowsOut.reshape(end - first, traces);
        // The result is not checked, because removeBackground returns false for a single trace
        // although it copies the data.
        if (background)
            dsp::removeBackground(rowsOut.rows(), rowsIn.rows(), end - first, traces, window, 1);
        else
            dsp::applyRunningAverage(rowsOut.rows(), rowsIn.rows(), end - first, traces, window, 1);
        rowsOut.toSampleRange(want.data(), scanLen, first);

        // Each range gets only the traces it says it reads.
        std::vector<qint16> got(in.size(), 1234);
        // The last piece may be short: 300 traces in pieces of 37 end with one of 4 traces, 296 to
        // 299.
        for (int t0 = 0; t0 < traces; t0 += piece) {
            const int t1 = qMin(traces, t0 + piece);
            int lo = 0, hi = 0;
            if (background)
                dsp::backgroundTracesNeeded(traces, window, t0, t1, lo, hi);
            else
                dsp::runningAverageTracesNeeded(traces, window, t0, t1, lo, hi);
            // The range to read must contain the piece to be written and must stay within the
            // block.
            QVERIFY(lo >= 0 && lo <= t0 && hi >= t1 && hi <= traces);
            // Traces outside the range hold 999. A routine that reads more than it declares would
            // pick these up and give a different result.
            std::vector<qint16> masked(in.size(), 999);
            std::copy(in.begin() + qint64(lo) * scanLen, in.begin() + qint64(hi) * scanLen,
                      masked.begin() + qint64(lo) * scanLen);
            // The input pointer starts at trace lo and the output pointer at trace t0, while t0,
            // t1 and the trace count passed along still refer to the whole block.
            const qint16 *part = masked.data() + qint64(lo) * scanLen;
            qint16 *out = got.data() + qint64(t0) * scanLen;
            if (background)
                dsp::removeBackgroundTraces(out, part, lo, traces, scanLen, first, end, window, t0, t1);
            else
                dsp::runningAverageTraces(out, part, lo, traces, scanLen, first, end, window, t0, t1);
        }
        // Whole traces are compared, including the copied samples at both ends. A sample that no
        // piece wrote would still show 1234.
        for (int t = 0; t < traces; ++t)
            QVERIFY2(memcmp(got.data() + size_t(t) * scanLen, want.data() + size_t(t) * scanLen,
                            sizeof(qint16) * size_t(scanLen)) == 0,
                     qPrintable(QStringLiteral("trace %1").arg(t)));
    }

    void backgroundMatchesWindows_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("window");
        QTest::newRow("37 traces, window 10") << 37 << 10;
        // Half of 7 is cut to 3, which gives a window of 5 traces, the same as for 6.
        QTest::newRow("odd window 7") << 20 << 7;
        QTest::newRow("window 0 means 200") << 450 << 0;
        QTest::newRow("window 2") << 6 << 2;
    }
    void backgroundMatchesWindows()
    {
        QFETCH(int, traces);
        QFETCH(int, window);
        const dsp::RowBlock in = randomBlock(3, traces, 5);
        dsp::RowBlock out(3, traces);
        QVERIFY(dsp::removeBackground(out.rows(), in.rows(), 3, traces, window));
        // The window has an odd number of traces, b, with c on each side. Window 10 on 37 traces
        // gives h = 5, b = 9, c = 4. The cut to the number of traces keeps b from exceeding the
        // block.
        const int h = std::min(traces, window <= 0 ? 200 : window) / 2, b = 2 * h - 1, c = h - 1;
        for (int r = 0; r < 3; ++r) {
            for (int j = 0; j < traces; ++j) {
                // Near the ends the window stays whole and moves inwards: with 37 traces and b =
                // 9, traces 0 to 4 use 0 to 8, and traces 32 to 36 use 28 to 36.
                const int from = j < c ? 0 : (j + c >= traces ? traces - b : j - c);
                const double expect = in.at(r, j) - meanOfRow(in, r, from, from + b - 1);
                QVERIFY2(std::fabs(out.at(r, j) - expect) < 1e-2, qPrintable(QString::number(j)));
            }
        }
    }

    void backgroundTooFewTraces()
    {
        dsp::RowBlock in(4, 1), out(4, 1);
        in.at(2, 0) = 55.f;
        QVERIFY(!dsp::removeBackground(out.rows(), in.rows(), 4, 1, 200));
        QCOMPARE(out.at(2, 0), 55.f); // passed through, no division by zero
        dsp::RowBlock in2(4, 3), out2(4, 3);
        in2.at(1, 2) = -9.f;
        // A window of 1 has a half width of 0, which leaves no traces to average even though the
        // block has three. The call returns false and the input is copied, as for the single trace
        // above.
        QVERIFY(!dsp::removeBackground(out2.rows(), in2.rows(), 4, 3, 1));
        QCOMPARE(out2.at(1, 2), -9.f);
    }

    void runningAverageMirrors_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("window");
        QTest::newRow("window 4 on 7") << 7 << 4;
        QTest::newRow("window 5 on 9") << 9 << 5;
        QTest::newRow("window wider than block") << 5 << 30;
        QTest::newRow("two traces") << 2 << 6;
        QTest::newRow("one trace") << 1 << 8;
    }
    void runningAverageMirrors()
    {
        QFETCH(int, traces);
        QFETCH(int, window);
        const dsp::RowBlock in = randomBlock(2, traces, 9);
        dsp::RowBlock out(2, traces);
        QVERIFY(dsp::applyRunningAverage(out.rows(), in.rows(), 2, traces, window));
        // Window 4 and window 5 both give b = 2, an average over five traces.
        const int b = window / 2;
        for (int r = 0; r < 2; ++r) {
            for (int j = 0; j < traces; ++j) {
                double s = 0;
                for (int k = j - b; k <= j + b; ++k) {
                    int t = k; // reflect about trace 0 and the last trace until inside
                    while (t < 0 || t > traces - 1) {
                        // With one trace the reflection only flips the sign of t, so the loop
                        // would not end without this exit.
                        if (traces == 1) {
                            t = 0;
                            break;
                        }
                        // The end trace is not repeated: -1 becomes 1. With 5 traces, -15 goes to
                        // 15, -7, 7 and then 1, which is inside.
                        t = t < 0 ? -t : 2 * (traces - 1) - t;
                    }
                    s += in.at(r, t);
                }
                QVERIFY2(std::fabs(out.at(r, j) - s / (2 * b + 1)) < 1e-2, qPrintable(QString::number(j)));
            }
        }
    }

    void runningAverageKeepsConstantRows()
    {
        dsp::RowBlock in(1, 10), out(1, 10);
        for (int i = 0; i < 10; ++i)
            in.at(0, i) = 500.f;
        // The half window of 20 reaches past both ends of the ten traces. The divisor must count
        // the mirrored values too, or the level of 500 would change.
        QVERIFY(dsp::applyRunningAverage(out.rows(), in.rows(), 1, 10, 40));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(out.at(0, i), 500.f);
    }

    void realtimeIdenticalTraces()
    {
        const int n = 16;
        std::vector<qint16> trace(n), out(n);
        for (int k = 0; k < n; ++k)
            trace[k] = qint16(k * 1000 - 7000);
        std::vector<float> bg(n, 0.f), st(n, 0.f);
        // Each filter has its own mean and counter, which the calls update. Sharing them would mix
        // the two averages.
        qint32 bgCount = 0, stCount = 0;
        for (int t = 0; t < 12; ++t) {
            // Refilled before each call so that the check of sample 0 sees the 1 and not a
            // leftover.
            out.assign(n, 1);
            QVERIFY(dsp::applyRunningAverageScan(trace.data(), n, st.data(), 5, stCount, out.data()));
            for (int k = 1; k < n; ++k)
                QCOMPARE(out[k], trace[k]);
            QCOMPARE(out[0], qint16(1)); // sample 0 not written
            QVERIFY(dsp::removeBackgroundScan(trace.data(), n, bg.data(), 5, bgCount, out.data()));
            for (int k = 1; k < n; ++k)
                QCOMPARE(out[k], qint16(0));
        }
        QCOMPARE(stCount, 6);   // parked at window + 1
        // Only 12 traces have gone in, so this counter is not a plain count of traces. It marks
        // that the start phase is over.
        QCOMPARE(bgCount, 301); // parked at 301
    }

    void realtimeMeans()
    {
        // plain mean of the first traces, then weight 1 / window
        const int n = 4;
        std::vector<float> st(n, 0.f);
        qint32 count = 0;
        std::vector<qint16> out(n);
        const qint16 values[] = {300, 600, 900, 1200};
        // The fourth value shows the change of rule: a plain mean of all four would be 750, while
        // the weight of 1 / 3 gives 800.
        const qint16 expect[] = {300, 450, 600, 800}; // 600 = mean of 3; (1200 + 600 * 2) / 3
        for (int t = 0; t < 4; ++t) {
            std::vector<qint16> x(n, values[t]);
            QVERIFY(dsp::applyRunningAverageScan(x.data(), n, st.data(), 3, count, out.data()));
            QCOMPARE(out[2], expect[t]);
        }
    }

    void realtimeBackgroundWideWindowUsesOneWeight()
    {
        // window above 300: once past the window every sample of a trace
        // uses the recursive weight 1 / window
        const int n = 8, window = 310;
        std::vector<float> s(n, 0.f);
        qint32 count = 0;
        std::vector<qint16> zero(n, 0), out(n);
        // The zero traces bring the counter past the start phase and leave a mean of 0, so the
        // next traces meet the recursive weight alone.
        for (int t = 0; t < window; ++t)
            QVERIFY(dsp::removeBackgroundScan(zero.data(), n, s.data(), window, count, out.data()));
        std::vector<qint16> x(n, 3100);
        for (int t = 0; t < 3; ++t) {
            QVERIFY(dsp::removeBackgroundScan(x.data(), n, s.data(), window, count, out.data()));
            // All samples of a trace hold the same value, so they can differ only if the weight
            // changed partway through the trace.
            for (int k = 2; k < n; ++k)
                QCOMPARE(out[k], out[1]);
        }
        // Each step moves the mean by 1 / 310 of the remaining distance: 3100 / 310 = 10, then
        // 3090 / 310 = 9.97 more. The third mean of 29.90 leaves 3070.1, stored as 3070.
        QCOMPARE(out[1], qint16(3100 - 30)); // means 10, 19.97, 29.90
    }

    void meanTrace()
    {
        const dsp::RowBlock in = randomBlock(4, 6, 11);
        dsp::RowBlock out(4, 6);
        QVERIFY(dsp::subtractMeanTrace(out.rows(), in.rows(), 4, 6));
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 6; ++i)
                QVERIFY(std::fabs(out.at(r, i) - (in.at(r, i) - meanOfRow(in, r, 0, 5))) < 1e-3);
    }

    void math_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<Values>("expect"); // for the row 3, -4, 10
        // The expected values of the first two rows combine each trace with the one before it, 10
        // - -4 = 14 and 10 + -4 = 6. The first trace has none before it and takes the one after, 3
        // - -4 = 7.
        QTest::newRow("difference") << 0 << Values{7, -7, 14};
        QTest::newRow("integral") << 1 << Values{-1, -1, 6};
        QTest::newRow("square") << 2 << Values{9, 16, 100};
        // The root and the logarithm work on the absolute value, so -4 gives 2 and log(5). The
        // exponent keeps the sign.
        QTest::newRow("square root") << 3 << Values{std::sqrt(3.0), 2, std::sqrt(10.0)};
        QTest::newRow("logarithm") << 4 << Values{1000 * std::log(4.0), 1000 * std::log(5.0), 1000 * std::log(11.0)};
        QTest::newRow("exponent") << 5 << Values{std::exp(3e-5), std::exp(-4e-5), std::exp(1e-4)};
    }
    void math()
    {
        QFETCH(int, op);
        QFETCH(Values, expect);
        dsp::RowBlock in(1, 3), out(1, 3);
        in.at(0, 0) = 3;
        in.at(0, 1) = -4;
        in.at(0, 2) = 10;
        QVERIFY(dsp::applyMathOperation(out.rows(), in.rows(), 1, 3, op, false));
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::fabs(out.at(0, i) - expect[i]) < 1e-3 * std::max(1.0, std::fabs(expect[i])),
                     qPrintable(QString::number(out.at(0, i))));
    }

    // Large blocks: the same bits as the formula (the logarithm and the
    // exponent take whole 16-bit values from a table).
    void mathLargeBlock_data()
    {
        QTest::addColumn<int>("op");
        QTest::newRow("square root") << 3;
        QTest::newRow("logarithm") << 4;
        QTest::newRow("exponent") << 5;
    }
    void mathLargeBlock()
    {
        QFETCH(int, op);
        const int n = 300, m = 1000;
        dsp::RowBlock in = randomBlock(n, m, 23);
        in.at(0, 0) = -32768.f; // outside the table
        in.at(0, 1) = 2.5f;     // not a whole value
        in.at(0, 2) = -0.f;
        in.at(0, 3) = 32767.f;
        dsp::RowBlock out(n, m);
        QVERIFY(dsp::applyMathOperation(out.rows(), in.rows(), n, m, op, false));
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < m; ++i) {
                // Widening to double first means that the formula is rounded to float only once.
                // Doing the arithmetic in float could give other bits.
                const double x = in.at(j, i);
                const float expect = op == 3 ? float(std::sqrt(std::fabs(x)))
                                   : op == 4 ? float(1000.0 * std::log(std::fabs(x) + 1.0))
                                             : float(std::exp(x * 1e-5));
                // Exact comparison over 300000 samples; the message is built only for one that
                // differs.
                if (out.at(j, i) != expect)
                    QFAIL(qPrintable(QString("%1 at %2,%3").arg(x).arg(j).arg(i)));
            }
        }
    }

    void mathNormalise()
    {
        dsp::RowBlock in(2, 2), out(2, 2);
        in.at(0, 0) = -3;
        in.at(0, 1) = 1;
        in.at(1, 0) = 5;
        in.at(1, 1) = 0;
        // square: 9, 1, 25, 0 -> min(1, 0) = 0, max 25
        QVERIFY(dsp::applyMathOperation(out.rows(), in.rows(), 2, 2, dsp::MathSquare, true));
        QCOMPARE(out.at(1, 0), 32767.f);
        QCOMPARE(out.at(1, 1), -32767.f);
        // The range from 0 to 25 is mapped to -32767 to 32767, so 9 lands at 0.36 * 65534 - 32767,
        // about -9174.8.
        QCOMPARE(out.at(0, 0), float(9.0 / 25 * 65534 - 32767));
        // exponents of positive values all exceed 1: mapped from 1 upwards
        dsp::RowBlock pos(1, 2), posOut(1, 2);
        pos.at(0, 0) = 1000;
        pos.at(0, 1) = 5000;
        QVERIFY(dsp::applyMathOperation(posOut.rows(), pos.rows(), 1, 2, dsp::MathExponent, true));
        const double e1 = std::exp(0.01), e5 = std::exp(0.05);
        // The lower end of the range is 1 and not the smallest result, so the smaller value lands
        // near -19921. Mapped from its own minimum it would be -32767, which the next check rules
        // out.
        QVERIFY(std::fabs(posOut.at(0, 0) - ((e1 - 1) / (e5 - 1) * 65534 - 32767)) < 0.1);
        QVERIFY(posOut.at(0, 0) > -32000.f);
        QCOMPARE(posOut.at(0, 1), 32767.f);
        // the difference is never normalised
        QVERIFY(dsp::applyMathOperation(out.rows(), in.rows(), 2, 2, dsp::MathDifference, true));
        QCOMPARE(out.at(0, 0), -4.f);
        QCOMPARE(out.at(1, 1), -5.f);
    }

    void mathEdges()
    {
        dsp::RowBlock in(1, 1), out(1, 1);
        in.at(0, 0) = 12;
        QVERIFY(dsp::applyMathOperation(out.rows(), in.rows(), 1, 1, dsp::MathDifference, false));
        QCOMPARE(out.at(0, 0), 0.f); // a lone trace against itself
        QVERIFY(dsp::applyMathOperation(out.rows(), in.rows(), 1, 1, dsp::MathIntegral, false));
        QCOMPARE(out.at(0, 0), 24.f);
        // Set after the successful calls, so that a 3 at the end proves that neither refused call
        // wrote to the output. Valid operations run from 0 to 5.
        out.at(0, 0) = 3.f;
        QVERIFY(!dsp::applyMathOperation(out.rows(), in.rows(), 1, 1, 6, false));
        QVERIFY(!dsp::applyMathOperation(out.rows(), in.rows(), 1, 1, -1, false));
        QCOMPARE(out.at(0, 0), 3.f);
    }

    void arrays()
    {
        const double v[] = {1, 5, -2, 4};
        QCOMPARE(dsp::arrayMean(v, 4), 2.0);
        QCOMPARE(dsp::arrayMax(v, 4), 5.0);
        // The array holds a larger value at index 1, so this result shows that the given length is
        // respected.
        QCOMPARE(dsp::arrayMax(v, 1), 1.0);
        // An empty array has no mean or maximum, so both helpers answer NaN, and a caller must
        // test for it with isnan.
        QVERIFY(std::isnan(dsp::arrayMean(v, 0)));
        QVERIFY(std::isnan(dsp::arrayMax(v, 0)));
    }
};

MIRDALE_TEST(TestBackground)
#include "tst_background.moc"
