#include "support/TestRegistry.h"
#include "core/dsp/RowBlock.h"

#include <QtTest>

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
