/*
 * Checks the conversion between 16-bit traces and RowBlock, where rows are samples and columns are
 * traces, together with the helpers for splitting ranges and reusing memory. Traces lie one after
 * another in the 16-bit arrays, so sample j of trace i is at i * scanLen + j. The conversion tests
 * go into a block, change its values and write them back over a copy of the input, which shows
 * both the converted samples and those that must stay as they were. The rule for narrowing to 16
 * bits is tested on its own first, and the later tests use it to work out what they expect.
 */
#include "support/TestRegistry.h"
#include "core/dsp/BufferPool.h"
#include "core/dsp/ParallelFor.h"
#include "core/dsp/RowBlock.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TestRowBlock : public QObject {
    Q_OBJECT
private slots:
    void int16Rule_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("above") << 40000.0 << 32767;
        QTest::newRow("max") << 32767.0 << 32767;
        QTest::newRow("below") << -40000.0 << -32767;
        // The range is symmetric: the lowest result is -32767, although a qint16 could hold
        // -32768.
        QTest::newRow("min never -32768") << -32768.0 << -32767;
        QTest::newRow("truncate negative") << -2.7 << -2;
        QTest::newRow("truncate positive") << 2.7 << 2;
        // A NaN passes no range comparison and its conversion to an integer is undefined in C++,
        // so the rule needs a defined result for it.
        QTest::newRow("nan") << std::nan("") << 0;
    }
    void int16Rule()
    {
        QFETCH(double, in);
        QFETCH(int, out);
        QCOMPARE(int(dsp::toInt16(in)), out);
        QCOMPARE(int(dsp::toInt16f(float(in))), out);
    }

    // The branch-free float form agrees with the double rule on every value a
    // float can take around the 16-bit range, and on infinities.
    void floatRuleMatchesDoubleRule()
    {
        // 0.99999994f is the largest float below 1 and 32767.998f the largest below 32768, so
        // rounding instead of truncating would show here.
        const float special[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 -0.f, 0.99999994f, -0.99999994f, 1e30f, -1e30f, 32767.5f, 32767.998f,
                                 -32767.5f, -32767.998f, -32768.f, 32768.f};
        for (float v : special)
            QCOMPARE(dsp::toInt16f(v), dsp::toInt16(double(v)));
        // Steps of one eighth are exact in a float at this size, so both forms receive the same
        // number. The loop runs two units past the 16-bit limits on either side.
        for (int k = -32770 * 8; k <= 32770 * 8; ++k) {
            const float v = float(k) / 8.f;
            if (dsp::toInt16f(v) != dsp::toInt16(double(v)))
                QFAIL(qPrintable(QString::number(double(v))));
        }
    }

    // Tiled transposition, blocks reused at other shapes, and the copy filled
    // in the same pass: every value lands where the plain loops put it.
    void tiledConversionMatchesPlainLoops()
    {
        // Both blocks live across the shapes on purpose: what an earlier, larger shape left behind
        // must not show in a later one.
        dsp::RowBlock b, copy;
        const int shapes[][2] = {{300, 37}, {17, 70}, {1100, 3}, {65, 16}};
        for (const auto &shape : shapes) {
            // The 17-sample shape gets no end margin; the others leave out their last 7 samples.
            // With 300 samples, rows 4 to 292 are converted and the rest must be zero.
            const int scanLen = shape[0], n = shape[1], first = 4, margin = scanLen > 20 ? 7 : 0;
            QVector<qint16> s(scanLen * n);
            // The values spread over -32767 to 32767. The value -32768 does not occur, as it could
            // not survive the way back.
            for (int i = 0; i < s.size(); ++i)
                s[i] = qint16((i * 7919) % 65535 - 32767);
            b.fromSamples(s.constData(), n, scanLen, first, margin, &copy);
            QCOMPARE(copy.nSamples(), scanLen);
            QCOMPARE(copy.nTraces(), n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < scanLen; ++j) {
                    const float want = j >= first && j < scanLen - margin ? float(s[i * scanLen + j]) : 0.f;
                    QCOMPARE(b.at(j, i), want);
                    QCOMPARE(copy.at(j, i), want);
                    // Scaling pushes large samples past the limits and adds fractions, so the way
                    // back has to clamp and truncate: 30000 becomes 45000.25 and is stored as
                    // 32767. Rows outside the range become 0.25, which must not reach the traces.
                    b.at(j, i) = want * 1.5f + 0.25f;
                }
            // Starts as the input, so samples outside the range can be compared with their old
            // values.
            QVector<qint16> back = s;
            b.toSamples(back.data(), first, margin);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < scanLen; ++j) {
                    const qint16 want = j >= first && j < scanLen - margin
                                            ? dsp::toInt16(double(b.at(j, i)))
                                            : s[i * scanLen + j];
                    QCOMPARE(back[i * scanLen + j], want);
                }
        }
    }

    void roundTripKeepsSamplesOutsideRange()
    {
        const int scanLen = 8, n = 3;
        QVector<qint16> s(scanLen * n);
        for (int i = 0; i < s.size(); ++i)
            s[i] = qint16(i * 100 - 1000);
        dsp::RowBlock b;
        b.fromSamples(s.constData(), n, scanLen, 4, 1);
        QCOMPARE(b.at(0, 1), 0.f); // outside the range: zero
        QCOMPARE(b.at(4, 2), float(s[2 * scanLen + 4]));
        QCOMPARE(b.at(7, 0), 0.f);
        // The added half disappears only for samples that are not negative. Sample 5 of trace 1 is
        // 300, and 300.5 truncates back to 300, whereas -200 would come back as -199.
        for (int j = 0; j < scanLen; ++j)
            b.at(j, 1) += 0.5f;
        QVector<qint16> back = s;
        b.toSamples(back.data(), 4, 1);
        QCOMPARE(back[scanLen + 0], s[scanLen + 0]); // control words untouched
        QCOMPARE(back[scanLen + 7], s[scanLen + 7]); // end margin untouched
        QCOMPARE(back[scanLen + 5], s[scanLen + 5]); // +0.5 truncated away
        // Copying a block must copy its values, and the row pointers of the copy must lead to its
        // own memory, as the last check reads through them.
        dsp::RowBlock copy = b;
        copy.at(4, 0) = 99.f;
        QVERIFY(b.at(4, 0) != 99.f);
        QCOMPARE(copy.rows()[4][0], 99.f);
    }

    // A range of samples converted on its own gives the rows of the whole
    // conversion, and writes back only its own samples.
    void sampleRangeMatchesWholeConversion()
    {
        const int scanLen = 100, n = 45;
        QVector<qint16> s(scanLen * n);
        for (int i = 0; i < s.size(); ++i)
            s[i] = qint16((i * 4099) % 60000 - 30000);
        dsp::RowBlock whole, part;
        whole.fromSamples(s.constData(), n, scanLen);
        for (const auto &range : {std::make_pair(0, 8), std::make_pair(3, 37), std::make_pair(64, 100)}) {
            part.fromSampleRange(s.constData(), n, scanLen, range.first, range.second);
            QCOMPARE(part.nSamples(), range.second - range.first);
            QCOMPARE(part.nTraces(), n);
            for (int r = 0; r < part.nSamples(); ++r)
                for (int i = 0; i < n; ++i) {
                    // Row r of the part is sample range.first + r of the trace, so the part counts
                    // from zero.
                    QCOMPARE(part.at(r, i), whole.at(range.first + r, i));
                    part.at(r, i) = part.at(r, i) * 0.5f - 0.75f;
                }
            QVector<qint16> back = s;
            part.toSampleRange(back.data(), scanLen, range.first);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < scanLen; ++j) {
                    const bool inside = j >= range.first && j < range.second;
                    QCOMPARE(back[i * scanLen + j],
                             inside ? dsp::toInt16(double(part.at(j - range.first, i))) : s[i * scanLen + j]);
                }
        }
    }

    // Pieces cover the range exactly once and, inside it, start at multiples
    // of the alignment.
    void alignedPiecesCoverTheRange()
    {
        // For 4 to 512 the inner borders may fall only on multiples of 32. The range 33 to 40
        // holds no such multiple, so its one piece starts unaligned, and the empty range 5 to 5
        // must give no pieces.
        for (const auto &range : {std::make_pair(4, 512), std::make_pair(2, 160), std::make_pair(0, 32),
                                  std::make_pair(33, 40), std::make_pair(5, 5)}) {
            const int count = dsp::alignedPieceCount(range.first, range.second, 32);
            int next = range.first;
            for (int i = 0; i < count; ++i) {
                int b = 0, e = 0;
                dsp::alignedPiece(range.first, range.second, 32, i, b, e);
                // Starting where the previous piece ended rules out both gaps and overlaps.
                QCOMPARE(b, next);
                QVERIFY(e > b);
                QVERIFY(i == 0 || b % 32 == 0);
                QVERIFY(e == range.second || e % 32 == 0);
                next = e;
            }
            QCOMPARE(next, qMax(range.first, range.second));
        }
    }

    // Spare memory is handed out again, aligned on cache lines, and never
    // held beyond the limit.
    void sparesAreReusedAndBounded()
    {
        // Kept only to compare addresses; the memory goes back to the pool when the block below
        // ends.
        const float *first = nullptr;
        {
            dsp::PooledArray<float> a(1000);
            QCOMPARE(reinterpret_cast<quintptr>(a.data()) % 64, quintptr(0));
            first = a.data();
        }
        {
            dsp::PooledArray<float> b(900); // the spare above fits
            QCOMPARE(static_cast<const float *>(b.data()), first);
        }
        {
            // The 40 arrays are alive together, so none can reuse another's memory, and about 80
            // MB is released at once when the vector goes.
            std::vector<dsp::PooledArray<qint16>> many;
            for (int i = 0; i < 40; ++i)
                many.emplace_back(size_t(1) << 20); // 2 MB each
        }
        QVERIFY(dsp::pool::spareBytes() <= dsp::MaxSpareBytes);
        // The spares must also come within one 2 MB array of the limit, which proves that released
        // memory is kept. If MaxSpareBytes grew well beyond 80 MB, the loop would need more
        // arrays.
        QVERIFY(dsp::pool::spareBytes() >= dsp::MaxSpareBytes - (size_t(2) << 20));
    }
};

MIRDALE_TEST(TestRowBlock)
#include "tst_rowblock.moc"
