/*
 * Checks the routines that change the number of rows or traces in a block, shift samples up and
 * resize 16-bit images, against small tables worked out by hand. The block cases fill a RowBlock,
 * pass its row pointers to the routine and compare the output value by value; the scan, image and
 * trace forms work on plain qint16 arrays. One test uses the result obtained through rows as the
 * reference for the routine that runs directly on 16-bit traces. QtTest feeds a slot from the slot
 * of the same name ending in _data, so the two must be changed together.
 */
#include "support/TestRegistry.h"
#include "core/dsp/Resample.h"
#include "core/dsp/RowBlock.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <vector>

using Values = QVector<double>;
// Makes the vector type usable as a column of the QtTest data tables, which hold their cells by
// meta-type.
Q_DECLARE_METATYPE(Values)

namespace {
// Trace i holds the values multiplied by i + 1, so with two traces the second is double the first.
// A routine that mixes up neighbouring traces then gives wrong numbers instead of passing by
// chance.
dsp::RowBlock column(const Values &v, int traces = 2)
{
    dsp::RowBlock b(v.size(), traces);
    for (int j = 0; j < v.size(); ++j)
        for (int i = 0; i < traces; ++i)
            b.at(j, i) = float(v[j] * (i + 1));
    return b;
}
} // namespace

class TestResample : public QObject {
    Q_OBJECT
private slots:
    void vertical_data()
    {
        QTest::addColumn<Values>("in");
        QTest::addColumn<Values>("expect");
        // Output row j reads input position j * 4 / 8. Row 3 is at 1.5 and gives 15; row 7 is at
        // 3.5, past the last input row, and is held at 30. Row 1 is the exception: it is copied
        // from input row 1, so it is 10 and not 5.
        QTest::newRow("4 to 8") << Values{0, 10, 20, 30} << Values{0, 10, 10, 15, 20, 25, 30, 30};
        QTest::newRow("same length") << Values{3, -7, 11.5, 2} << Values{3, -7, 11.5, 2};
        // By position, row 1 would read input row 2 and give 20; the copied row gives 10.
        QTest::newRow("4 to 2, row 1 kept") << Values{0, 10, 20, 30} << Values{0, 10};
        // Row 2 is at 2 * 3 / 5 = 1.2, which gives 30 + 0.2 * 30 = 36.
        QTest::newRow("3 to 5") << Values{0, 30, 60} << Values{0, 30, 36, 54, 60};
    }
    void vertical()
    {
        QFETCH(Values, in);
        QFETCH(Values, expect);
        const dsp::RowBlock src = column(in);
        dsp::RowBlock out(expect.size(), 2);
        QVERIFY(dsp::resampleVertical(out.rows(), src.rows(), in.size(), 2, expect.size()));
        for (int j = 0; j < expect.size(); ++j)
            for (int i = 0; i < 2; ++i)
                QVERIFY2(std::fabs(out.at(j, i) - expect[j] * (i + 1)) < 1e-4,
                         qPrintable(QString("row %1: %2").arg(j).arg(out.at(j, i))));
    }

    void verticalKeepsMarkWordBits()
    {
        // a mark word that interpolation would change, and a NaN pattern
        dsp::RowBlock in(5, 2), out(9, 2);
        in.at(1, 0) = float(0x4000);
        quint32 bits = 0x7fc01234u;
        std::memcpy(&in.at(1, 1), &bits, 4);
        QVERIFY(dsp::resampleVertical(out.rows(), in.rows(), 5, 2, 9));
        // Compared as bytes because a NaN is unequal to itself and its payload bits must survive
        // too.
        QVERIFY(std::memcmp(out.row(1), in.row(1), 2 * sizeof(float)) == 0);
    }

    void horizontal_data()
    {
        QTest::addColumn<int>("newScans");
        QTest::addColumn<Values>("expect");
        QTest::newRow("4 to 2") << 2 << Values{0, 20};
        // Output trace k reads position k * 4 / 3, so trace 1 is at 1.333 and gives 40 / 3. Trace
        // 1 gets no special copy here, unlike row 1 in the vertical case.
        QTest::newRow("4 to 3") << 3 << Values{0, 40.0 / 3, 80.0 / 3};
        QTest::newRow("4 to 8") << 8 << Values{0, 5, 10, 15, 20, 25, 30, 30};
        QTest::newRow("4 to 4") << 4 << Values{0, 10, 20, 30};
    }
    void horizontal()
    {
        QFETCH(int, newScans);
        QFETCH(Values, expect);
        dsp::RowBlock in(2, 4), out(2, newScans);
        for (int k = 0; k < 4; ++k) {
            in.at(0, k) = float(10 * k);
            in.at(1, k) = float(-10 * k);
        }
        QVERIFY(dsp::resampleHorizontal(out.rows(), in.rows(), 2, 4, newScans));
        for (int k = 0; k < newScans; ++k) {
            QVERIFY(std::fabs(out.at(0, k) - expect[k]) < 1e-4);
            QVERIFY(std::fabs(out.at(1, k) + expect[k]) < 1e-4);
        }
    }

    void horizontalOnTracesAsOnRows_data()
    {
        QTest::addColumn<int>("oldScans");
        QTest::addColumn<int>("newScans");
        QTest::newRow("fewer") << 500 << 401;
        QTest::newRow("far fewer") << 500 << 60;
        QTest::newRow("more") << 37 << 100;
        QTest::newRow("same") << 64 << 64;
        QTest::newRow("one trace") << 1 << 5;
    }
    void horizontalOnTracesAsOnRows()
    {
        // Straight on 16-bit traces, in pieces, exactly as through rows.
        QFETCH(int, oldScans);
        QFETCH(int, newScans);
        const int scanLen = 45, first = 2;
        std::vector<qint16> in(size_t(oldScans) * scanLen);
        QRandomGenerator g(static_cast<quint32>(oldScans));
        for (qint16 &v : in)
            v = qint16(g.bounded(65536) - 32768); // -32768 included
        // The random draws could miss the lowest value, so one is planted in trace 0, past the
        // leading samples that are skipped.
        in[5] = -32768;
        dsp::RowBlock rowsIn, rowsOut(scanLen - first, newScans);
        rowsIn.fromSampleRange(in.data(), oldScans, scanLen, first, scanLen);
        QVERIFY(dsp::resampleHorizontal(rowsOut.rows(), rowsIn.rows(), scanLen - first, oldScans, newScans));
        // Both results start as 7. Samples 0 and 1 of a trace lie before first and keep that
        // value, so a write there by one path alone shows up as a difference.
        std::vector<qint16> viaRows(size_t(newScans) * scanLen, 7), direct(size_t(newScans) * scanLen, 7);
        rowsOut.toSampleRange(viaRows.data(), scanLen, first);
        // Each piece gets only the input traces it says it reads.
        for (int t0 = 0; t0 < newScans; t0 += 13) {
            const int t1 = qMin(newScans, t0 + 13);
            int lo = 0, hi = 0;
            dsp::resampleTracesNeeded(oldScans, newScans, t0, t1, lo, hi);
            QVERIFY(lo >= 0 && lo < hi && hi <= oldScans);
            // Traces outside lo to hi are filled with 999, so a piece that reads beyond its
            // declared range gives values that differ from the reference.
            std::vector<qint16> masked(in.size(), 999);
            std::copy(in.begin() + qint64(lo) * scanLen, in.begin() + qint64(hi) * scanLen,
                      masked.begin() + qint64(lo) * scanLen);
            // The output pointer stands at trace t0 and the input pointer at trace lo, while lo,
            // t0 and t1 are still counted from the start of the whole data. Both offsets must
            // follow these arguments or the pieces land in the wrong place.
            dsp::resampleTracesHorizontal(direct.data() + size_t(t0) * scanLen, masked.data() + qint64(lo) * scanLen,
                                          lo, scanLen, first, oldScans, newScans, t0, t1);
        }
        QCOMPARE(direct, viaRows);
    }

    void shiftUp()
    {
        const dsp::RowBlock in = column({1, 2, 3, 4, 5});
        dsp::RowBlock out(5, 2);
        QVERIFY(dsp::shiftSamplesUp(out.rows(), in.rows(), 5, 2, 0));
        for (int j = 0; j < 5; ++j)
            QCOMPARE(out.at(j, 1), in.at(j, 1));
        QVERIFY(dsp::shiftSamplesUp(out.rows(), in.rows(), 5, 2, 2));
        QCOMPARE(out.at(0, 0), 3.f);
        // Row 2 takes input row 4, which is 5 doubled in trace 1. Rows 3 and 4 have no source left
        // and become zero.
        QCOMPARE(out.at(2, 1), 10.f);
        QCOMPARE(out.at(3, 0), 0.f);
        QCOMPARE(out.at(4, 1), 0.f);
        QVERIFY(dsp::shiftSamplesUp(out.rows(), in.rows(), 5, 2, 5));
        for (int j = 0; j < 5; ++j)
            QCOMPARE(out.at(j, 0), 0.f);
        // in place
        dsp::RowBlock b = in;
        // Source and destination are the same rows, so the shift must read a row before it is
        // overwritten.
        QVERIFY(dsp::shiftSamplesUp(b.rows(), b.rows(), 5, 2, 1));
        QCOMPARE(b.at(0, 0), 2.f);
        QCOMPARE(b.at(3, 1), 10.f);
        QCOMPARE(b.at(4, 1), 0.f);
        QVERIFY(!dsp::shiftSamplesUp(b.rows(), b.rows(), 5, 2, -1));
    }

    void scanTruncatesTowardZero()
    {
        const qint16 in[] = {0, -5, 7, 32767};
        qint16 out[8];
        QVERIFY(dsp::resampleScan(out, in, 4, 8));
        // Odd outputs fall halfway between inputs: -2.5 becomes -2 and not -3, and (7 + 32767) / 2
        // = 16387 shows that the sum must not wrap at 16 bits. The last output is past the end and
        // repeats 32767.
        const qint16 expect[] = {0, -2, -5, 1, 7, 16387, 32767, 32767};
        for (int k = 0; k < 8; ++k)
            QCOMPARE(out[k], expect[k]);
    }

    void nothingWrittenForEmptyShapes()
    {
        dsp::RowBlock in(4, 2), out(4, 2);
        // A marker that must survive the three refused calls: no traces, no output rows, and no
        // input rows.
        out.at(0, 0) = 9.f;
        QVERIFY(!dsp::resampleVertical(out.rows(), in.rows(), 4, 0, 4));
        QVERIFY(!dsp::resampleVertical(out.rows(), in.rows(), 4, 2, 0));
        QVERIFY(!dsp::resampleHorizontal(out.rows(), in.rows(), 0, 2, 2));
        QCOMPARE(out.at(0, 0), 9.f);
    }

    void resizeImage_data()
    {
        QTest::addColumn<int>("srcRows");
        QTest::addColumn<int>("srcCols");
        QTest::addColumn<Values>("src");
        QTest::addColumn<int>("dstRows");
        QTest::addColumn<int>("dstCols");
        QTest::addColumn<Values>("expect");
        // Here first and last pixels map onto first and last, unlike the resampling above. Output
        // 3 is at 3 * 2 / 4 = 1.5, and 15.5 is rounded to 16, not truncated.
        QTest::newRow("enlarge row") << 1 << 3 << Values{0, 10, 21} << 1 << 5 << Values{0, 5, 10, 16, 21};
        QTest::newRow("shrink row") << 1 << 5 << Values{1, 2, 3, 4, 5} << 1 << 3 << Values{1, 3, 5};
        QTest::newRow("single value fills") << 1 << 1 << Values{7} << 2 << 3 << Values{7, 7, 7, 7, 7, 7};
        QTest::newRow("row replicated") << 1 << 2 << Values{0, 4} << 3 << 3 << Values{0, 2, 4, 0, 2, 4, 0, 2, 4};
        QTest::newRow("column replicated") << 2 << 1 << Values{0, 4} << 3 << 2 << Values{0, 0, 2, 2, 4, 4};
        // The centre pixel is the mean of the four inputs, (0 + 10 + 20 + 30) / 4 = 15.
        QTest::newRow("2x2 to 3x3") << 2 << 2 << Values{0, 10, 20, 30} << 3 << 3
                                    << Values{0, 5, 10, 10, 15, 20, 20, 25, 30};
    }
    void resizeImage()
    {
        QFETCH(int, srcRows);
        QFETCH(int, srcCols);
        QFETCH(Values, src);
        QFETCH(int, dstRows);
        QFETCH(int, dstCols);
        QFETCH(Values, expect);
        // The output starts at -1, a value no table row expects, so a pixel left unwritten is
        // noticed.
        std::vector<qint16> s(src.begin(), src.end()), d(size_t(dstRows * dstCols), -1);
        std::vector<const qint16 *> sr;
        std::vector<qint16 *> dr;
        for (int r = 0; r < srcRows; ++r)
            sr.push_back(s.data() + r * srcCols);
        for (int r = 0; r < dstRows; ++r)
            dr.push_back(d.data() + r * dstCols);
        QVERIFY(dsp::resizeImage16(sr.data(), dr.data(), srcRows, srcCols, dstRows, dstCols));
        for (int k = 0; k < expect.size(); ++k)
            QCOMPARE(int(d[k]), int(expect[k]));
    }
};

MIRDALE_TEST(TestResample)
#include "tst_resample.moc"
