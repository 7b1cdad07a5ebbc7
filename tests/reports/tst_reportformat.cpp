/*
 * Pins down the text and cell formats used in reports: chainages, unit suffixes, lengths and
 * spreadsheet number formats. The functions under test take plain values and are called directly,
 * so no document or workbook is needed. Many rows sit at a rounding edge or use a code outside the
 * known range.
 */
#include "support/TestRegistry.h"

#include "reports/ReportFormat.h"

#include <QtTest>

class TestReportFormat : public QObject {
    Q_OBJECT
private slots:
    void peg_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "K" << "K0+000";
        QTest::newRow("no prefix") << 345.0 << "" << "0+345";
        QTest::newRow("metre padding") << 7.0 << "K" << "K0+007";
        // Only 6 mm short of 1000, so it counts as a whole metre. Rounding has to come before the
        // split into kilometres, or the metres would read 1000.
        QTest::newRow("carry into km") << 999.994 << "K" << "K1+000";
        // A full centimetre away from the whole metre is enough to keep the two decimals.
        QTest::newRow("1 cm off a metre") << 999.99 << "K" << "K0+999.99";
        QTest::newRow("km + 0.3 m") << 1000.3 << "K" << "K1+000.30";
        QTest::newRow("within 1 cm") << 12345.004 << "K" << "K12+345";
        QTest::newRow("padded fraction") << 12005.5 << "K" << "K12+005.50";
        QTest::newRow("rounded fraction") << 12345.678 << "K" << "K12+345.68";
        QTest::newRow("end of km") << 12999.7 << "K" << "K12+999.70";
        QTest::newRow("rounds to next km") << 12999.996 << "K" << "K13+000";
        QTest::newRow("negative") << -1234.0 << "K" << "K-1+234";
        QTest::newRow("negative fraction") << -1234.5 << "" << "-1+234.50";
        // The sign must survive a kilometre part of zero, or -234 would read like +234.
        QTest::newRow("negative below 1 km") << -234.0 << "" << "-0+234";
        // Rounds to zero, and the minus sign goes with it.
        QTest::newRow("negative zero") << -0.004 << "K" << "K0+000";
    }
    void peg()
    {
        QFETCH(double, metres);
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QCOMPARE(formatPeg(metres, prefix), text);
    }

    void units()
    {
        QCOMPARE(unitSuffix(0), QString("(mm)"));
        QCOMPARE(unitSuffix(1), QString("(cm)"));
        QCOMPARE(unitSuffix(2), QString("(m)"));
        // Unknown unit codes get no suffix, and convertUnit() below returns the metres unchanged
        // for them.
        QVERIFY(unitSuffix(3).isEmpty());
        QVERIFY(unitSuffix(-1).isEmpty());
        QCOMPARE(convertUnit(0.25, 0), 250.0);
        QCOMPARE(convertUnit(0.25, 1), 25.0);
        QCOMPARE(convertUnit(0.25, 2), 0.25);
        QCOMPARE(convertUnit(0.25, 7), 0.25);
    }

    void lengths_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("decimal");
        QTest::addColumn<QString>("text");
        QTest::newRow("mm 1") << 0.1234 << 0 << 1 << "123.4";
        // Any decimal setting other than 0, 1 or 2 gives three places, so 9 turns 0.1234 into
        // 0.123.
        QTest::newRow("m other") << 0.1234 << 2 << 9 << "0.123";
        QTest::newRow("cm 0") << 0.1234 << 1 << 0 << "12";
        QTest::newRow("mm 2") << 0.1234 << 0 << 2 << "123.40";
        QTest::newRow("unknown unit") << 1.5 << 5 << 1 << "1.5";
    }
    void lengths()
    {
        QFETCH(double, metres);
        QFETCH(int, unit);
        QFETCH(int, decimal);
        QFETCH(QString, text);
        QCOMPARE(formatLength(metres, unit, decimal), text);
    }

    void numberFormats()
    {
        const char *expected[] = {"0", "0.0", "0.00", "0.000"};
        // Runs past both ends on purpose: -1, 4 and 5 must fall back to the three-place format
        // that 3 gets.
        for (int d = -1; d <= 5; ++d) {
            const QXlsx::Format f = applyNumberFormat(d);
            QCOMPARE(f.numberFormat(), QString(d >= 0 && d <= 2 ? expected[d] : expected[3]));
            QCOMPARE(f.horizontalAlignment(), QXlsx::Format::AlignLeft);
            QCOMPARE(f.verticalAlignment(), QXlsx::Format::AlignVCenter);
        }
    }
};

MIRDALE_TEST(TestReportFormat)
#include "tst_reportformat.moc"
