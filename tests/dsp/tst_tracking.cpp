/*
 * Builds synthetic traces with crests or troughs at known rows and checks that the tracker finds
 * those rows, then tests the average peak position on small tables. Tracking takes a 16-bit
 * reference trace for the starting phase, a block of rows to search and a history of accepted
 * positions. The caller owns that history and passes it from block to block; an argument of 1 on
 * the first call starts it afresh, and 0 continues it. The events are only added to a block, so
 * the tests count on a new RowBlock holding zeros.
 */
#include "support/TestRegistry.h"
#include "core/dsp/RowBlock.h"
#include "core/dsp/Tracking.h"

#include <QtTest>
#include <cmath>
#include <vector>

namespace {

const double Pi = 3.14159265358979323846;

double ricker(double t)
{
    const double a = Pi * 0.05 * t; // 0.05 cycles per sample
    return (1 - 2 * a * a) * std::exp(-a * a);
}

// A negative amplitude turns the crest into a trough.
struct Event {
    double row;
    double amplitude;
};

// Adds to what the trace already holds, so that a main event and a rival can overlap.
void addEvent(dsp::RowBlock &b, int trace, const Event &e)
{
    for (int j = 0; j < b.nSamples(); ++j)
        b.at(j, trace) += float(e.amplitude * ricker(j - e.row));
}

// Narrows one trace to 16 bits, the form in which the tracker takes its reference.
std::vector<qint16> column(const dsp::RowBlock &b, int trace)
{
    std::vector<qint16> v(b.nSamples());
    for (int j = 0; j < b.nSamples(); ++j)
        v[j] = dsp::toInt16(b.at(j, trace));
    return v;
}

// Integer division makes steps: traces 0 to 9 are at row 60 and trace 299 is at row 89.
int crestRow(int trace) { return 60 + trace / 10; }

} // namespace

class TestTracking : public QObject {
    Q_OBJECT
private slots:
    // A crest (or trough) dipping one sample every ten traces is followed
    // trace by trace, also with a weaker parallel event in the window.
    void followsADippingPhase_data()
    {
        QTest::addColumn<double>("polarity");
        QTest::addColumn<int>("pick");
        QTest::addColumn<double>("rival");
        QTest::addColumn<int>("direction");
        QTest::newRow("crest") << 1.0 << 1 << 0.0 << 0;
        QTest::newRow("crest with weaker rival") << 1.0 << 1 << 0.6 << 0;
        // The -2 is a marker of this test and does not reach the tracker, which gets the row
        // number 60 as its pick instead.
        QTest::newRow("trough picked by sample") << -1.0 << -2 << 0.6 << 0;
        QTest::newRow("crest, reverse walk") << 1.0 << 1 << 0.6 << 1;
    }
    void followsADippingPhase()
    {
        QFETCH(double, polarity);
        QFETCH(int, pick);
        QFETCH(double, rival);
        QFETCH(int, direction);
        const int N = 200, traces = 300, half = 150;
        dsp::RowBlock blocks[2] = {dsp::RowBlock(N, half), dsp::RowBlock(N, half)};
        for (int t = 0; t < traces; ++t) {
            addEvent(blocks[t / half], t % half, {double(crestRow(t)), polarity * 8000});
            // The rival is 25 rows below with 0.6 of the amplitude, and the window from 41 to 121
            // includes it along the whole dip.
            if (rival > 0)
                addEvent(blocks[t / half], t % half, {crestRow(t) + 25.0, polarity * rival * 8000});
        }
        // The tracker starts at the picked trace: the first for a forward
        // walk, the last for a reverse one.
        const int pickTrace = direction == 0 ? 0 : traces - 1;
        const std::vector<qint16> ref = column(blocks[pickTrace / half], pickTrace % half);
        const int startPick = pick == -2 ? crestRow(pickTrace) : pick;
        // Needs no starting values, because the first call passes 1 and fills it.
        qint16 history[dsp::TrackHistoryLength];
        std::vector<qint16> sample(half, -1), scanIdx(half, -1);
        for (int b = 0; b < 2; ++b) {
            // A reverse walk visits the second block first. The history must be carried over in
            // walking order, or the step between the blocks would be judged against the wrong
            // traces.
            const int blk = direction == 0 ? b : 1 - b;
            const int pos = dsp::trackLayerPeak(41, 121, startPick, half, 1, 0, N, blocks[blk].rows(), sample.data(),
                                                scanIdx.data(), ref.data(), b == 0 ? 1 : 0, history, direction);
            QCOMPARE(pos, crestRow(pickTrace) + (pick == -2 ? 0 : 1)); // a picked extremum starts one sample below
            for (int k = 0; k < half; ++k) {
                // Results are stored in walking order, so in a reverse walk entry 0 belongs to the
                // last column of the block.
                const int col = direction == 0 ? k : half - 1 - k;
                QCOMPARE(int(scanIdx[k]), col);
                QCOMPARE(int(sample[k]), crestRow(blk * half + col));
            }
        }
        // Accepted positions of the second block entered the history.
        QCOMPARE(int(history[dsp::TrackHistoryLength - 1]), crestRow(direction == 0 ? traces - 1 : 0));
    }

    void noExtremumRepeatsThePreviousChoice()
    {
        const int N = 120;
        dsp::RowBlock b(N, 3);
        addEvent(b, 0, {52, 8000});
        addEvent(b, 2, {53, 8000}); // trace 1 stays flat
        dsp::RowBlock r(N, 1);
        addEvent(r, 0, {50, 8000});
        // The reference crest at row 50 only sets the start; the first trace is already at 52.
        const std::vector<qint16> ref = column(r, 0);
        qint16 history[dsp::TrackHistoryLength];
        qint16 sample[3], scanIdx[3];
        dsp::trackLayerPeak(31, 91, 1, 3, 1, 0, N, b.rows(), sample, scanIdx, ref.data(), 1, history, 0);
        QCOMPARE(int(sample[0]), 52);
        // The flat trace offers no candidate and takes 52 from the trace before it, not the start
        // position. Tracking then goes on to 53.
        QCOMPARE(int(sample[1]), 52);
        QCOMPARE(int(sample[2]), 53);
    }

    // A single candidate far from the track and weaker than 0.3 of the pick is
    // replaced by the running mean (truncated) and stays out of the history.
    void implausibleJumps_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("newest");
        // The reference crest is 8000, so the limit is 0.3 * 8000 = 2400. An event of 1000 is
        // below it and gives the mean 50.5 cut to 50, with 61 still the newest entry; 3000 is
        // above it, so 90 is accepted and enters the history.
        QTest::newRow("weak: running mean") << 1000.0 << 50 << 61;
        QTest::newRow("strong: accepted") << 3000.0 << 90 << 90;
    }
    void implausibleJumps()
    {
        QFETCH(double, amplitude);
        QFETCH(int, expected);
        QFETCH(int, newest);
        const int N = 150;
        dsp::RowBlock b(N, 1), r(N, 1);
        addEvent(r, 0, {50, 8000});
        addEvent(b, 0, {90, amplitude});
        const std::vector<qint16> ref = column(r, 0);
        qint16 history[dsp::TrackHistoryLength];
        // The mean is 50.5 only while there are as many entries of 61 as of 40. A different
        // TrackHistoryLength would change the expected result.
        for (int i = 0; i < dsp::TrackHistoryLength; ++i)
            history[i] = qint16(i < 25 ? 40 : 61); // mean 50.5, newest 61
        qint16 sample[1], scanIdx[1];
        // The 0 after the reference keeps the prepared history; a 1 would start it afresh and lose
        // these values.
        dsp::trackLayerPeak(31, 111, 1, 1, 1, 0, N, b.rows(), sample, scanIdx, ref.data(), 0, history, 0);
        QCOMPARE(int(sample[0]), expected);
        QCOMPARE(int(history[dsp::TrackHistoryLength - 1]), newest);
    }

    void startPosition()
    {
        const int N = 200;
        dsp::RowBlock b(N, 2);
        std::vector<qint16> ref(N); // a trough only: no crest to pick
        for (int j = 0; j < N; ++j)
            ref[j] = qint16(-8000 * std::exp(-(j - 70) * (j - 70) / 20.0));
        qint16 history[dsp::TrackHistoryLength];
        qint16 sample[3] = {-1, -1, -1}, scanIdx[3] = {-1, -1, -1};
        // With no crest in the reference the start is 80, one less than the middle of 41 and 121.
        // It also fills the history.
        QCOMPARE(dsp::trackLayerPeak(41, 121, 1, 2, 1, 3, N, b.rows(), sample, scanIdx, ref.data(), 1, history, 0),
                 80);
        QCOMPARE(int(sample[2]), 80); // preset entry beyond the processed traces
        // The index preset for slot 2 is 3, whereas tracked traces store their column counted from
        // zero.
        QCOMPARE(int(scanIdx[2]), 3);
        QCOMPARE(int(history[0]), 80);

        // A pick of 0 is refused with -1. The array serves as both outputs, so a write to entry 0
        // through either one is seen.
        qint16 untouched[2] = {-1, -1};
        QCOMPARE(dsp::trackLayerPeak(41, 121, 0, 2, 1, 2, N, b.rows(), untouched, untouched, ref.data(), 1, history,
                                     0),
                 -1);
        QCOMPARE(int(untouched[0]), -1);
    }

    // Window and reference reach the trace ends: reads stay inside the traces.
    void windowAtTheTraceEnds()
    {
        const int N = 40;
        dsp::RowBlock b(N, 2);
        std::vector<qint16> ref(N, 0);
        const float crest[5] = {0, 100, 5000, 100, 0};
        for (int j = 0; j < 5; ++j) {
            b.at(j, 0) = crest[j];
            b.at(N - 5 + j, 1) = crest[j]; // crest at N - 3
            ref[j] = qint16(crest[j]);
        }
        qint16 history[dsp::TrackHistoryLength];
        qint16 sample[2], scanIdx[2];
        // The window runs to 50 although the traces have 40 samples. The crest moves from row 2 to
        // row 37 between the two traces, and the jump is accepted because it is as strong as the
        // reference.
        QCOMPARE(dsp::trackLayerPeak(1, N + 10, 1, 2, 1, 0, N, b.rows(), sample, scanIdx, ref.data(), 1, history, 0), 3);
        QCOMPARE(int(sample[0]), 2);
        QCOMPARE(int(sample[1]), N - 3);
    }

    void averagePeakPosition_data()
    {
        QTest::addColumn<QVector<int>>("samples");
        QTest::addColumn<int>("stride");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("expected");
        // The samples are two traces of 6 values with crests at 2 and 4, mean 3.
        QTest::newRow("crests 2 and 4") << QVector<int>{0, 5, 9, 1, 0, 0, 0, 1, 2, 3, 8, 3} << 6 << 1 << 0 << 6 << 3;
        // The first trace has troughs at 1 and 3, and the deeper one at 3 counts. With 2 from the
        // second trace the mean 2.5 is cut to 2.
        QTest::newRow("troughs") << QVector<int>{0, -5, 2, -9, 0, 0, -1, -7, 0, 0} << 5 << -1 << 0 << 5 << 2;
        // The only crest has the value -1 and is ignored, so the result is the window start, 1.
        QTest::newRow("negative crests do not count") << QVector<int>{-9, -5, -1, -5, -9} << 5 << 1 << 1 << 4 << 1;
        QTest::newRow("first sample has no predecessor") << QVector<int>{900, 1, 5, 1, 0} << 5 << 1 << 0 << 5 << 2;
        // The window end 9 exceeds the trace length 5. Sample 4 would look like a crest if the -9
        // that opens the next trace were taken as its neighbour.
        QTest::newRow("no reading into the next trace") << QVector<int>{0, 1, 2, 3, 4, -9, 0, 0, 0, 0} << 5 << 1 << 0
                                                        << 9 << 0;
        // The end lies before the start, and the start comes back.
        QTest::newRow("empty window") << QVector<int>{0, 9, 0, 0, 0} << 5 << 1 << 3 << 2 << 3;
    }
    void averagePeakPosition()
    {
        QFETCH(QVector<int>, samples);
        QFETCH(int, stride);
        QFETCH(int, kind);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, expected);
        std::vector<qint16> s(samples.begin(), samples.end());
        QCOMPARE(dsp::findAveragePeakPos(s.data(), int(s.size()) / stride, stride, kind, start, end), expected);
    }

    void averagePeakPositionOfABlock()
    {
        const int N = 12;
        dsp::RowBlock b(N, 2);
        // The larger value 60 at row 1 must lose to the 9 at row 5, because a five-point crest
        // needs two neighbours on each side.
        const float t0[N] = {50, 60, 0, 1, 2, 9, 3, 2, 0, 0, 0, 0};   // five-point crest at 5
        const float t1[N] = {0, 0, 0, 1, 7, 3, 0, -2, -6, -1, 0, 0}; // crest at 4, trough at 8
        for (int j = 0; j < N; ++j) {
            b.at(j, 0) = t0[j];
            b.at(j, 1) = t1[j];
        }
        // The integer mean of 5 and 4 is 4.
        QCOMPARE(dsp::findAveragePeakPosBlock(b.rows(), N, 2, 1, 0, N), (5 + 4) / 2); // rows 0, 1 excluded
        // The first trace has no trough and counts with row 2, the first one allowed, so the mean
        // is 5.
        QCOMPARE(dsp::findAveragePeakPosBlock(b.rows(), N, 2, -1, 0, N), (2 + 8) / 2);  // no trough: start 2
        QCOMPARE(dsp::findAveragePeakPosBlock(b.rows(), N, 2, 0, 0, N), 20);
    }
};

MIRDALE_TEST(TestTracking)
#include "tst_tracking.moc"
