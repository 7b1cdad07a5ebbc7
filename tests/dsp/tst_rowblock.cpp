#include "support/TestRegistry.h"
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
        QTest::newRow("min never -32768") << -32768.0 << -32767;
        QTest::newRow("truncate negative") << -2.7 << -2;
        QTest::newRow("truncate positive") << 2.7 << 2;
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
        const float special[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 -0.f, 0.99999994f, -0.99999994f, 1e30f, -1e30f, 32767.5f, 32767.998f,
                                 -32767.5f, -32767.998f, -32768.f, 32768.f};
        for (float v : special)
            QCOMPARE(dsp::toInt16f(v), dsp::toInt16(double(v)));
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
        dsp::RowBlock b, copy;
        const int shapes[][2] = {{300, 37}, {17, 70}, {1100, 3}, {65, 16}};
        for (const auto &shape : shapes) {
            const int scanLen = shape[0], n = shape[1], first = 4, margin = scanLen > 20 ? 7 : 0;
            QVector<qint16> s(scanLen * n);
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
                    b.at(j, i) = want * 1.5f + 0.25f;
                }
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
        for (int j = 0; j < scanLen; ++j)
            b.at(j, 1) += 0.5f;
        QVector<qint16> back = s;
        b.toSamples(back.data(), 4, 1);
        QCOMPARE(back[scanLen + 0], s[scanLen + 0]); // control words untouched
        QCOMPARE(back[scanLen + 7], s[scanLen + 7]); // end margin untouched
        QCOMPARE(back[scanLen + 5], s[scanLen + 5]); // +0.5 truncated away
        dsp::RowBlock copy = b;
        copy.at(4, 0) = 99.f;
        QVERIFY(b.at(4, 0) != 99.f);
        QCOMPARE(copy.rows()[4][0], 99.f);
    }
};

MIRDALE_TEST(TestRowBlock)
#include "tst_rowblock.moc"
