// Lengths in the thickness reports: exact metres (not whole ones) in the
// statistics and two decimals in the workbooks, and chainage columns wide
// enough for their texts.
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "core/Layer.h"
#include "platform/Desktop.h"
#include "reports/ExportReportThread.h"
#include "reports/ThickStats.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

namespace {
// A layer of `points` line points (one per trace) over the chainage
// [begin, end] m, 0.3 m thick against a reference at 0.
std::unique_ptr<Layer> makeLayer(int points, double begin, double end)
{
    // The three lists get one entry per trace, with the same index i in each, so they stay in step
    // with the curve points.
    auto l = std::make_unique<Layer>();
    for (int i = 0; i < points; ++i) {
        l->appendCurvePoint(i, 100);
        l->thickList().append(new LayerPoint(0.3f, i));
        l->timeList().append(new LayerPoint(10.f, i));
        l->ampList().append(new LayerPoint(1000.f, i));
    }
    l->setVisible(true);
    // Splits a chainage into whole kilometres and remaining metres: 12002.81 becomes 12 and 2.81.
    // The metres are passed as float, and taking the kilometres off first keeps the centimetres,
    // which a float of 1234593.37 would round to the nearest 0.125.
    const int bk = int(begin / 1000), ek = int(end / 1000);
    l->setPegRange(bk, float(begin - bk * 1000.0), ek, float(end - ek * 1000.0), 5);
    l->setDesignThick(250, 20, 20);
    // One segment spans all the points, from 0 to points - 1 inclusive, and the single 1 below
    // marks it as selected.
    l->setReportSegments({LayerSegment{0, points - 1, 0, 0, 0, 0.0}});
    l->setSelectedSegments({1});
    return l;
}

// Builds the input for the statistics directly, without a Layer or a workbook, so the lengths can
// be checked in full double precision. It has the same shape as makeLayer(): 0.3 m over a
// reference at 0 and one selected segment.
thickstats::Input line(int points, double begin, double end, int evalLength)
{
    thickstats::Input in;
    in.thick = QVector<float>(points, 0.3f);
    in.refThick = QVector<float>(points, 0.f);
    in.lastScan = points - 1;
    in.begin = begin;
    in.end = end;
    in.pointCount = points;
    in.segments = {{0, points - 1}};
    in.selected = {1};
    in.defaultDesign = {300, 20, 20};
    in.evalLength = evalLength;
    return in;
}

// Width a text needs in a column, in characters (East Asian ones count two).
int textWidth(const QString &t)
{
    // "K12+002.81" needs 10 characters, while the prefix "左线" alone needs 4.
    int w = 0;
    for (const QChar ch : t)
        w += ch.unicode() >= 0x1100 ? 2 : 1;
    return w;
}
} // namespace

// Checks lengths at two levels: calcUnitStats() on plain inputs, and finished workbooks that run()
// exports and reads back. The workbook tests share the reference layer and the temporary folder,
// so initTestCase() must have succeeded first.
class TestThickLengths : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Filled by initTestCase() and lent to every export as a plain pointer, so it must outlive the
    // export threads.
    std::unique_ptr<Layer> m_ref;

    // Exports one report on its own thread, waits for it and loads the result into x. Returns
    // false on a timeout of 60 s, a failed save or an unreadable file.
    bool run(Layer *layer, int mode, int type, int evalLength, const QString &prefix, const QString &name,
             XlsxReader *x)
    {
        LayerReportOpt o;
        o.reportType = type;
        o.unit = 0;
        // The length columns are expected to show two decimals even with this set to 1.
        o.decimal = 1;
        o.evalLength = evalLength;
        o.guaranteeRate = 0.95;
        o.filePath = m_dir.filePath(name);
        o.pegPrefix = prefix;
        o.layer = layer;
        o.refLayer = m_ref.get();
        ExportReportThread t;
        t.setMode(mode);
        t.setReportOpt(o);
        t.start();
        // The order matters: the file is read only after the thread has ended and reported a save.
        return t.wait(60000) && t.saved() && x->load(o.filePath);
    }

    // Every chainage text of the column fits its width.
    static void checkFits(const XlsxReader &x, int column, int firstRow, const QString &prefix)
    {
        int texts = 0;
        for (int row = firstRow; row <= x.lastRow(); ++row) {
            const QString t = x.text(row, column);
            // Skips numbers, blanks and texts without the prefix, which are not chainages.
            if (x.value(row, column).type() != QVariant::String || !t.startsWith(prefix))
                continue;
            ++texts;
            // Asks for one character to spare beyond the text itself. A failed check here leaves
            // only this helper, not the test that called it.
            QVERIFY2(x.columnWidth(column) >= textWidth(t) + 1,
                     qPrintable(QStringLiteral("%1 in a column of %2").arg(t).arg(x.columnWidth(column))));
        }
        // Without this, a wrong column or first row would match no text and pass unnoticed.
        QVERIFY(texts > 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Takes the place of the real opener, so an exported report does not start a program on
        // the machine running the tests.
        desktop::setCheckedOpener([](const QString &) { return true; });
        // 5000 points are more than the exported layers have (333 and 200), so each of their
        // traces has a reference point. makeLayer() sets 0.3 m, which the loop below turns to 0.
        m_ref = makeLayer(5000, 0, 5000);
        for (int i = 0; i < m_ref->thickList().count(); ++i)
            m_ref->thickList().at(i)->setValue(0.f);
    }
    void cleanupTestCase() { desktop::setCheckedOpener(nullptr); }

    void unitLengthsAreExact_data()
    {
        QTest::addColumn<double>("begin");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("evalLength");
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("total");
        // units counts a started unit as one, and last is what remains for it: 2.81 m in units of
        // 1 m gives 1, 1 and 0.81.
        QTest::newRow("slab") << 0.0 << 2.81 << 1 << 3 << 0.81 << 2.81;
        QTest::newRow("half metre over") << 1000.0 << 1101.5 << 20 << 6 << 1.5 << 101.5;
        // A falling chainage still gives positive lengths: 99.6 m is four units of 20 and one of
        // 19.6.
        QTest::newRow("backwards") << 100.0 << 0.4 << 20 << 5 << 19.6 << 99.6;
        QTest::newRow("whole") << 1000.0 << 1060.0 << 20 << 3 << 20.0 << 60.0;
    }
    void unitLengthsAreExact()
    {
        QFETCH(double, begin);
        QFETCH(double, end);
        QFETCH(int, evalLength);
        QFETCH(int, units);
        QFETCH(double, last);
        QFETCH(double, total);
        const thickstats::Results r = thickstats::calcUnitStats(line(301, begin, end, evalLength));
        QCOMPARE(r.unitCount, units);
        // Every unit but the last has the full length. The entry after the last unit, at index
        // units, holds the total.
        for (int k = 0; k + 1 < units; ++k)
            QCOMPARE(r.length[k], double(evalLength));
        QVERIFY2(std::fabs(r.length[units - 1] - last) < 1e-9, qPrintable(QString::number(r.length[units - 1])));
        QVERIFY2(std::fabs(r.length[units] - total) < 1e-9, qPrintable(QString::number(r.length[units])));
    }

    void oneSelectedSegmentSummary()
    {
        thickstats::Input in = line(301, 0, 30.05, 5);
        in.segments = {{0, 100}, {100, 300}};
        // One flag per segment: only the second, points 100 to 300, is selected, so the summary
        // must cover that part and not the whole line.
        in.selected = {0, 1};
        const thickstats::Results r = thickstats::calcUnitStats(in);
        const double a = in.pegAt(100), b = in.pegAt(300);
        QCOMPARE(r.end[r.unitCount], b);
        QVERIFY(std::fabs(r.length[r.unitCount] - std::fabs(b - a)) < 1e-9);
        // Guards the test data: with evenly spaced points the segment is about 20.03 m long, so a
        // length rounded to whole metres could not pass the check above.
        QVERIFY(std::fabs(r.length[r.unitCount] - std::round(r.length[r.unitCount])) > 0.01);
    }

    void roadWorkbookLengths()
    {
        // A slab of 2.81 m in units of 1 m: 1, 1, 0.81 and the total 2.81.
        auto layer = makeLayer(333, 12000, 12002.81);
        XlsxReader x;
        QVERIFY(run(layer.get(), 0, 0, 1, QStringLiteral("K"), QStringLiteral("slab.xlsx"), &x));
        // Data starts at row 5: three units in rows 5 to 7 and the total in row 8.
        QCOMPARE(x.lastRow(), 8);
        const double lengths[4] = {1, 1, 0.81, 2.81};
        for (int j = 0; j < 4; ++j) {
            // The layer was given its metres as float, where 2.81 is off by up to about 1e-7, so
            // the tolerance is wider than the 1e-9 used for the statistics.
            QVERIFY2(std::fabs(x.value(5 + j, 3).toDouble() - lengths[j]) < 1e-6,
                     qPrintable(x.value(5 + j, 3).toString()));
            QCOMPARE(x.numberFormat(5 + j, 3), QStringLiteral("0.00"));
            QCOMPARE(x.horizontalAlignment(5 + j, 3), QStringLiteral("left"));
        }
        QCOMPARE(x.text(7, 2), QStringLiteral("K12+002.81"));
        QCOMPARE(x.text(8, 1), QStringLiteral("K12+000"));
        checkFits(x, 1, 5, QStringLiteral("K"));
        checkFits(x, 2, 5, QStringLiteral("K"));
    }

    void chainageColumnsFit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("firstRow");
        // firstRow differs because the report kinds start their data at different rows; the per
        // point report is checked in column 2 only.
        QTest::newRow("tunnel") << 0 << 1 << QStringLiteral("K") << QList<int>{1, 2} << 5;
        QTest::newRow("single points") << 0 << 2 << QStringLiteral("K") << QList<int>{1, 2} << 3;
        QTest::newRow("per point") << 1 << 0 << QStringLiteral("K") << QList<int>{2} << 2;
        QTest::newRow("wide prefix") << 0 << 0 << QStringLiteral("左线") << QList<int>{1, 2} << 5;
    }
    void chainageColumnsFit()
    {
        QFETCH(int, mode);
        QFETCH(int, type);
        QFETCH(QString, prefix);
        QFETCH(QList<int>, columns);
        QFETCH(int, firstRow);
        // Kilometre 1234 with centimetres: the longest chainage texts there are.
        auto layer = makeLayer(200, 1234567.25, 1234593.37);
        XlsxReader x;
        // The row's tag in the file name keeps the workbooks apart in the shared folder, so no row
        // can read the result of another.
        QVERIFY(run(layer.get(), mode, type, 5, prefix, QStringLiteral("fit%1.xlsx").arg(QTest::currentDataTag()), &x));
        for (int c : columns)
            checkFits(x, c, firstRow, prefix);
        if (type == 2 && mode == 0) {
            // The spacing of the measuring points, as a length.
            QCOMPARE(x.value(3, 3).toDouble(), 5.0);
            QCOMPARE(x.numberFormat(3, 3), QStringLiteral("0.00"));
        }
    }
};

MIRDALE_TEST(TestThickLengths)
#include "tst_thicklengths.moc"
