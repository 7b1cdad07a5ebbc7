/*
 * Fills the amplitude table from a trace that is zero except for one sample, and compares the
 * texts of that sample's row. The data rows pin down the time and voltage formulas, including both
 * ends of the 16-bit range. A separate test covers a dialog that has not been shown.
 */
#include "support/TestRegistry.h"

#include "interpretation/AmplitudeDialog.h"

#include <QTableWidget>
#include <QtTest>

// The rows of the amplitude table: number, raw value, time and voltage.
class TestAmplitudeTable : public QObject {
    Q_OBJECT
private slots:
    void rows_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("volts");
        // Time is row * 20 / (samples - 1), so row 1 of 512 shows 20 / 511 = 0.0391 and the last
        // row exactly 20. Voltage is value * 10 / 32767, so 100 shows 0.0305.
        QTest::newRow("first") << 512 << 0 << 0 << "0.0000" << "0.0000";
        QTest::newRow("second") << 512 << 1 << 100 << "0.0391" << "0.0305";
        QTest::newRow("full scale") << 512 << 7 << 32767 << "0.2740" << "10.0000";
        // The negative end lies one step further out than the positive one, hence slightly more
        // than 10 volts.
        QTest::newRow("negative full scale") << 512 << 8 << -32768 << "0.3131" << "-10.0003";
        QTest::newRow("last") << 512 << 511 << -5 << "20.0000" << "-0.0015";
        // With one sample the divisor samples - 1 would be zero; the time has to be 0.
        QTest::newRow("one sample") << 1 << 0 << 7 << "0.0000" << "0.0021";
    }
    void rows()
    {
        QFETCH(int, samples);
        QFETCH(int, row);
        QFETCH(int, value);
        QFETCH(QString, time);
        QFETCH(QString, volts);
        QVector<qint16> trace(samples, 0);
        trace[row] = qint16(value);
        AmplitudeDialog d;
        d.fillAmplitudeTable(trace.constData(), samples, 20.f);
        QTableWidget *t = d.table();
        QCOMPARE(t->rowCount(), samples);
        // Numbers count from 1 and have a space on either side.
        QCOMPARE(t->item(row, 0)->text(), QStringLiteral(" %1 ").arg(row + 1));
        QCOMPARE(t->item(row, 1)->text(), QString::number(value));
        QCOMPARE(t->item(row, 2)->text(), time);
        QCOMPARE(t->item(row, 3)->text(), volts);
        QCOMPARE(t->currentRow(), 0);
        QCOMPARE(t->horizontalHeaderItem(3)->text(), QStringLiteral("电压(V)"));
    }

    void hiddenDialogDropsTraces()
    {
        AmplitudeDialog d;
        const QVector<qint16> trace(64, 5);
        // The dialog is never shown here, so the trace must not produce rows.
        d.setScanData(trace.constData(), 0);
        QCOMPARE(d.table()->rowCount(), 0);
    }
};
MIRDALE_TEST(TestAmplitudeTable)
#include "tst_amplitudetable.moc"
