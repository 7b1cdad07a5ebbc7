/*
 * Runs the same random traces through two paths, once as a RowBlock that is filtered and written
 * back and once filtered in place as 16-bit traces, and requires equal samples. The data rows
 * choose between the FIR and the deconvolution filter and vary the number of traces, the trace
 * length and the range of samples. A separate test checks that a refused FIR call changes nothing.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Deconvolution.h"
#include "core/dsp/Fir.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <vector>

// The tap filters run straight on 16-bit traces must write exactly what a
// row block of the same traces, filtered and written back, gives.
class TestTapFilters : public QObject {
    Q_OBJECT
private slots:
    // The samples from first up to but not including end are filtered. Odd counts and lengths are
    // there to exercise the remainders left after whole tiles.
    void tracesMatchRows_data()
    {
        QTest::addColumn<bool>("fir");
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::newRow("fir, whole tiles") << true << 64 << 128 << 0 << 128;
        QTest::newRow("fir, part tile, odd rows") << true << 45 << 77 << 2 << 71;
        QTest::newRow("fir, fewer traces than a transposed group") << true << 5 << 64 << 2 << 64;
        QTest::newRow("fir, rows shorter than the filter") << true << 33 << 40 << 5 << 20;
        QTest::newRow("deconvolution, whole tiles") << false << 64 << 128 << 0 << 128;
        QTest::newRow("deconvolution, part tile, odd rows") << false << 45 << 77 << 2 << 71;
        QTest::newRow("deconvolution, one trace") << false << 1 << 64 << 2 << 61;
    }
    void tracesMatchRows()
    {
        QFETCH(bool, fir);
        QFETCH(int, traces);
        QFETCH(int, scanLen);
        QFETCH(int, first);
        QFETCH(int, end);
        // The fixed seed gives the same traces on each run, so a reported mismatch can be
        // repeated.
        QRandomGenerator g(23);
        std::vector<qint16> in(size_t(traces) * scanLen);
        for (qint16 &v : in)
            v = qint16(g.bounded(65536) - 32768);
        // Runs of extremes make sums beyond the 16-bit range.
        for (int t = 0; t < traces; t += 2)
            for (int j = 10; j < 16 && j < scanLen; ++j)
                in[size_t(t) * scanLen + j] = t % 4 ? 32767 : -32768;

        std::vector<float> design(static_cast<size_t>(scanLen));
        // A sine with a small repeating ramp gives the design step a trace with structure. The
        // check on the number of taps below makes sure that the filter is more than a plain
        // scaling.
        for (int j = 0; j < scanLen; ++j)
            design[size_t(j)] = float(std::sin(j * 0.7) * 1000 + (j % 5) * 50);
        const dsp::DeconvolutionFilter filter = dsp::designDeconvolutionFilter(design.data(), scanLen, 21, 3, 0.01);
        QVERIFY(filter.taps.size() > 1);

        std::vector<qint16> want(in);
        dsp::RowBlock rowsIn, rowsOut;
        // The range end is passed as a margin, scanLen - end. The same call also fills rowsOut, so
        // values the filter does not write still hold the input when the rows go back.
        rowsIn.fromSamples(in.data(), traces, scanLen, first, scanLen - end, &rowsOut, 1);
        if (fir)
            QVERIFY(dsp::applyFirFilter(rowsOut.rows(), rowsIn.rows(), scanLen, traces, 20, 30, 3, 1, 300, 1500, 1));
        else
            dsp::applyDeconvolutionFilter(rowsOut.rows(), rowsIn.rows(), scanLen, 0, traces, filter);
        rowsOut.toSamples(want.data(), first, scanLen - end, 1);
        // Two paths that both did nothing would agree, so the reference must differ from the
        // input.
        QVERIFY(want != in);

        std::vector<qint16> got(in);
        if (fir)
            QVERIFY(dsp::applyFirFilterTraces(got.data(), traces, scanLen, first, end, 20, 30, 3, 1, 300, 1500));
        else
            dsp::applyDeconvolutionFilterTraces(got.data(), traces, scanLen, first, end, filter);
        // Samples outside the range are compared too; they must still equal the input in both
        // results.
        for (size_t i = 0; i < in.size(); ++i)
            if (got[i] != want[i])
                QFAIL(qPrintable(QStringLiteral("trace %1 sample %2: %3, want %4")
                                     .arg(i / size_t(scanLen))
                                     .arg(i % size_t(scanLen))
                                     .arg(got[i])
                                     .arg(want[i])));
    }

    void refusedFirLeavesTraces()
    {
        std::vector<qint16> t(3 * 64, 7);
        // Differs from the accepted call above in having 9 in place of 3; the next call has 0 in
        // place of 20. Either must be refused before a sample is written.
        QVERIFY(!dsp::applyFirFilterTraces(t.data(), 3, 64, 0, 64, 20, 30, 9, 1, 300, 1500));
        QVERIFY(!dsp::applyFirFilterTraces(t.data(), 3, 64, 0, 64, 0, 30, 3, 1, 300, 1500));
        QVERIFY(std::all_of(t.begin(), t.end(), [](qint16 v) { return v == 7; }));
    }
};

MIRDALE_TEST(TestTapFilters)
#include "tst_tapfilters.moc"
