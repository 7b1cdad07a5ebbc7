/*
 * Checks the xlsx writer by saving a workbook and loading it again with a separate reader, so a
 * fault in writing is not masked by the writer's own reading. One test follows values, formats and
 * layout from memory to the file, looking into the sheet's XML where the reader's calls are not
 * enough. Another tries arguments at and beyond the limits, and the last covers the result of
 * saving and what is left in the folder. Each test builds its own Document, and within a test the
 * calls build on one another.
 */
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "platform/xlsx/XlsxDocument.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using QXlsx::CellRange;
using QXlsx::Document;
using QXlsx::Format;

class TestXlsxDocument : public QObject {
    Q_OBJECT
private slots:
    void valuesFormatsAndLayout()
    {
        QTemporaryDir tmp;
        Document doc;
        Format title;
        title.setHorizontalAlignment(Format::AlignHCenter);
        title.setVerticalAlignment(Format::AlignTop);
        title.setTextWrap(true);
        Format num;
        num.setHorizontalAlignment(Format::AlignLeft);
        num.setVerticalAlignment(Format::AlignVCenter);
        num.setNumberFormat("0.0");

        QVERIFY(doc.write(1, 1, QStringLiteral("层厚表"), title));
        // First row, first column, last row, last column: row 1, columns 1 to 10, which the file
        // holds as A1:J1.
        QVERIFY(doc.mergeCells(CellRange(1, 1, 1, 10), title));
        QVERIFY(doc.write(2, 1, QStringLiteral("设计厚度\r\n(mm)"), title));
        QVERIFY(doc.write(3, 2, 25.34, num));
        QVERIFY(doc.write(3, 3, 42));
        QVERIFY(doc.write(3, 4, QStringLiteral("=SUM(A1:A2)"))); // text, never a formula
        QVERIFY(doc.write(3, 5, true));
        QVERIFY(doc.write(3, 6, QVariant(), num)); // blank, formatted
        // An invalid QVariant makes a cell that has a format but no value; the reader must later
        // find the cell and no value in it.
        QCOMPARE(doc.rowHeight(4), 15.0);
        // Row 4 holds no cells, so its doubled height, 15 to 30, has to be saved for the row
        // alone.
        QVERIFY(doc.setRowHeight(4, doc.rowHeight(4) * 2));
        QCOMPARE(doc.rowHeight(4), 30.0);
        QVERIFY(doc.setColumnWidth(2, 18.5));
        QCOMPARE(doc.read(3, 2).toDouble(), 25.34);

        const QString path = tmp.filePath(QStringLiteral("报表 一.xlsx"));
        QVERIFY(doc.saveAs(path));

        XlsxReader x;
        QVERIFY2(x.load(path), qPrintable(x.error()));
        QCOMPARE(x.text(1, 1), QStringLiteral("层厚表"));
        QCOMPARE(x.mergedRanges(), QStringList{"A1:J1"});
        // Nothing was written to column 5; its format can only come from the merge.
        QCOMPARE(x.horizontalAlignment(1, 5), QString("center")); // merged cells carry the format
        QCOMPARE(x.verticalAlignment(1, 1), QString("top"));
        QVERIFY(x.textWrap(1, 1));
        QCOMPARE(x.text(2, 1), QStringLiteral("设计厚度\r\n(mm)"));
        QCOMPARE(x.value(3, 2).toDouble(), 25.34);
        QCOMPARE(x.numberFormat(3, 2), QString("0.0"));
        QCOMPARE(x.horizontalAlignment(3, 2), QString("left"));
        QCOMPARE(x.verticalAlignment(3, 2), QString("center"));
        QCOMPARE(x.value(3, 3).toDouble(), 42.0);
        QCOMPARE(x.numberFormat(3, 3), QString("General"));
        QCOMPARE(x.value(3, 4).toString(), QString("=SUM(A1:A2)"));
        QVERIFY(!x.part("xl/worksheets/sheet1.xml").contains("<f>"));
        QCOMPARE(x.value(3, 5).toBool(), true);
        QVERIFY(x.hasCell(3, 6) && !x.hasValue(3, 6));
        QCOMPARE(x.rowHeight(4), 30.0);
        QCOMPARE(x.rowHeight(5), 15.0);
        // Excel stores the width with its cell padding: 18.5 characters.
        QVERIFY(x.part("xl/worksheets/sheet1.xml").contains("<col min=\"2\" max=\"2\" width=\"19.28515625\""));
    }

    void refusals()
    {
        Document doc;
        // Rows and columns count from 1. The sheet ends at row 1048576 and column 16384, so the
        // next lines go one past each end.
        QVERIFY(!doc.write(0, 1, 1));
        QVERIFY(!doc.write(1, 0, 1));
        QVERIFY(!doc.write(1048577, 1, 1));
        QVERIFY(!doc.write(1, 16385, 1));
        QVERIFY(!doc.write(1, 1, std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!doc.write(1, 1, std::numeric_limits<double>::infinity()));
        // Excel allows 32767 characters in a cell.
        QVERIFY(!doc.write(1, 1, QString(40000, QLatin1Char('x'))));
        // None of the refused writes to this cell may leave a value behind.
        QVERIFY(!doc.read(1, 1).isValid());
        QVERIFY(!doc.mergeCells(CellRange(2, 2, 2, 2)));  // one cell
        QVERIFY(!doc.mergeCells(CellRange(3, 3, 2, 2)));  // inverted
        QVERIFY(doc.mergeCells(CellRange(2, 2, 3, 4)));
        // Shares just the cell in row 3, column 4 with the range merged above.
        QVERIFY(!doc.mergeCells(CellRange(3, 4, 5, 6))); // overlaps
        // Starts one row lower and so touches no merged cell. It would overlap the range refused
        // before it, so its success also shows that a refused merge is not kept.
        QVERIFY(doc.mergeCells(CellRange(4, 4, 5, 6)));
        QVERIFY(!doc.setRowHeight(0, 20));
        QVERIFY(!doc.setRowHeight(1, -1));
    }

    void saveResult()
    {
        QTemporaryDir tmp;
        Document doc;
        doc.write(1, 1, QStringLiteral("a"));
        QVERIFY(!doc.saveAs(QString()));
        QVERIFY(!doc.saveAs(tmp.filePath("missing/dir/a.xlsx")));
        QVERIFY(!doc.errorString().isEmpty());
        QVERIFY(!doc.saveAs(tmp.path())); // a folder
        // Counts hidden files as well: none of the failed saves may leave a working file.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

        // Saving again replaces the earlier file; no working file stays.
        const QString path = tmp.filePath("a.xlsx");
        QVERIFY(doc.saveAs(path));
        // The document stays usable after a save and can be changed and saved again.
        doc.write(1, 1, QStringLiteral("b"));
        QVERIFY(doc.saveAs(path));
        XlsxReader x;
        QVERIFY(x.load(path));
        QCOMPARE(x.text(1, 1), QString("b"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.xlsx"});
    }
};

MIRDALE_TEST(TestXlsxDocument)
#include "tst_xlsxdocument.moc"
