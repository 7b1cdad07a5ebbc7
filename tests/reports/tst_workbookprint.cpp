// Print layout of the report workbooks, read from the saved package: page
// setup and repeated rows of the sheet, thin borders on the tables.
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Layer.h"
#include "core/Exception.h"
#include "core/Target.h"
#include "platform/Prompt.h"
#include "platform/xlsx/XlsxDocument.h"
#include "reports/ExportReportThread.h"
#include "reports/ReportOptions.h"
#include "reports/ReportPrint.h"

#include <QDir>
#include <QHash>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The print settings and cell borders of the first sheet of a package.
struct SheetPrint {
    QHash<QString, QString> pageSetup; // attributes of <pageSetup>
    bool fitToPage = false;            // <sheetPr><pageSetUpPr fitToPage="1">
    QString printTitles;               // the sheet's _xlnm.Print_Titles, e.g. "Sheet1!$1:$4"
    QHash<QString, int> cellStyle;     // "B5" -> style index
    // Filled in document order, so a position in this list is the number a cell's s attribute
    // refers to. The same holds for borders and borderId.
    QVector<int> xfBorder;             // style index -> border index
    QVector<QStringList> borders;      // border index -> left, right, top, bottom styles

    // Makes three passes: cells and page setup from the sheet, repeated rows from the workbook,
    // borders from the styles. The lists are appended to and never cleared, so load into a fresh
    // SheetPrint. The result says only that the sheet part gave a page setup or some cells;
    // missing styles or print titles show up as empty values.
    bool load(const XlsxReader &x)
    {
        QXmlStreamReader s(x.part(QStringLiteral("xl/worksheets/sheet1.xml")));
        while (!s.atEnd()) {
            // False here means an end tag was met, not the end of the part; going round again
            // moves on to the next sibling, so nested elements are reached at every depth.
            if (!s.readNextStartElement())
                continue;
            const auto a = s.attributes();
            if (s.name() == QLatin1String("pageSetup")) {
                for (const auto &at : a)
                    pageSetup.insert(at.name().toString(), at.value().toString());
            } else if (s.name() == QLatin1String("pageSetUpPr")) {
                fitToPage = a.value("fitToPage") == QLatin1String("1");
            } else if (s.name() == QLatin1String("c")) {
                // A cell without an s attribute converts to 0, which is the default style.
                cellStyle.insert(a.value("r").toString(), a.value("s").toInt());
            }
        }
        QXmlStreamReader w(x.part(QStringLiteral("xl/workbook.xml")));
        while (!w.atEnd())
            if (w.readNextStartElement() && w.name() == QLatin1String("definedName")
                && w.attributes().value("name") == QLatin1String("_xlnm.Print_Titles"))
                printTitles = w.readElementText();
        QXmlStreamReader st(x.part(QStringLiteral("xl/styles.xml")));
        bool inXfs = false;
        // Steps token by token, unlike the passes above, because the end tag of cellXfs has to be
        // seen too.
        while (!st.atEnd()) {
            st.readNext();
            // The styles part also keeps xf entries under cellStyleXfs. Counting those would shift
            // the indexes and give cells the wrong border, so xf is taken only between the cellXfs
            // tags.
            if (st.isEndElement() && st.name() == QLatin1String("cellXfs"))
                inXfs = false;
            if (!st.isStartElement())
                continue;
            const auto a = st.attributes();
            if (st.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (inXfs && st.name() == QLatin1String("xf"))
                xfBorder << a.value("borderId").toInt();
            else if (st.name() == QLatin1String("border"))
                borders << QStringList{QString(), QString(), QString(), QString()};
            else if (!borders.isEmpty()) {
                // The order of this list fixes the order of the four sides in borders. Other
                // children, such as color or diagonal, give -1 and are skipped.
                const int side = QStringList{"left", "right", "top", "bottom"}.indexOf(st.name().toString());
                if (side >= 0)
                    borders.last()[side] = a.value("style").toString();
            }
        }
        return !pageSetup.isEmpty() || !cellStyle.isEmpty();
    }

    // "thin" when all four sides of the cell are thin; "" for no border.
    QString border(int row, int column) const
    {
        // Follows cell name to style index to border index to the four sides. A cell the sheet
        // doesn't store counts as having no border.
        const auto it = cellStyle.constFind(XlsxReader::cellName(row, column));
        if (it == cellStyle.constEnd())
            return QString();
        const QStringList sides = borders.value(xfBorder.value(*it));
        if (sides.isEmpty() || sides.join(QString()).isEmpty())
            return QString();
        // Unequal sides are joined in the order left, right, top, bottom, so a cell with only a
        // medium bottom edge reads ",,,medium".
        return sides.count(sides.first()) == 4 ? sides.first() : sides.join(',');
    }
    // Rows r1..r2 and columns c1..c2 all framed thin.
    bool framed(int r1, int c1, int r2, int c2, QString *where) const
    {
        // Goes row by row with both ends included and stops at the first cell that isn't thin.
        // That cell is put in where with its border, such as "B5=" for a bare one; on success
        // where is left untouched.
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (border(r, c) != QLatin1String("thin")) {
                    *where = XlsxReader::cellName(r, c) + QLatin1Char('=') + border(r, c);
                    return false;
                }
        return true;
    }
};

// Save dialogs answered with saveFile, messages confirmed, questions
// recorded.
struct Answers {
    QString saveFile;
    QStringList questions;
    // The lambda holds this and reads saveFile when a request comes in, so the path may be set
    // after construction, but an Answers must not be copied or moved. Declared after the strings,
    // the handler is built once they exist and destroyed before them.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        // With no path set, the reply's first field is false, as for a dialog that was cancelled.
        if (r.kind == prompt::Kind::SaveFile)
            return prompt::Reply{!saveFile.isEmpty(), saveFile};
        // A question is noted and then still answered with Ok below, so the export carries on and
        // the test has to check the list itself.
        if (r.kind == prompt::Kind::Question)
            questions << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

} // namespace

// QtTest runs only the private slots; the helpers above them are plain members and are not taken
// for tests. A slot ending in _data supplies the rows for the slot of the same name.
class TestWorkbookPrint : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    reporttest::OpenedFiles m_opened;

    // Each caller passes its own subfolder, so profiles all named A don't overwrite each other.
    // The folder made here is also where the caller saves out.xlsx.
    std::unique_ptr<GRDView> profile(const QString &sub, bool withIdx)
    {
        const QString dir = m_dir.filePath(sub);
        QDir().mkpath(dir);
        ProfileWriter w(512, 1000);
        w.header().setPegRange(0, 0.f, 0, 100.f, 10);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("A")}, w);
        // The index file shares the profile's base name and is written before the document is
        // opened.
        if (withIdx)
            writeIdxFile(dir + QStringLiteral("/A.idx"), straightTrack(1000, 116.3, 39.9, 1e-6));
        return doctest::openDoc(files);
    }

    static void addTargets(GRDView *doc, int n)
    {
        // Places the targets at x = 10, 30, 50 and so on, all at y = 100.
        for (int i = 0; i < n; ++i) {
            auto *t = new Target;
            t->setPos(10 + 20 * i, 100);
            t->setTypeName(QStringLiteral("钢筋"));
            doc->appendTarget(t, 0);
        }
    }

    // A thickness layer of 61 points over K1+000..K1+060 in three 20 m units,
    // and its zero reference.
    static std::unique_ptr<Layer> thickLayer(bool reference)
    {
        auto l = std::make_unique<Layer>();
        for (int i = 0; i < 61; ++i) {
            l->appendCurvePoint(i, 100);
            // Thickness cycles through seven values from 0.25 to 0.256, so the points are not all
            // alike, while the reference stays at 0.
            l->thickList().append(new LayerPoint(reference ? 0.f : 0.25f + 0.001f * (i % 7), i));
            l->timeList().append(new LayerPoint(reference ? 10.f : 12.f, i));
            l->ampList().append(new LayerPoint(1000.f, i));
        }
        l->setVisible(true);
        l->setPegRange(1, 0.f, 1, 60.f, 5);
        l->setDesignThick(250, 20, 20);
        l->setReportSegments({LayerSegment{0, 60, 0, 0, 0, 0.0}});
        l->setSelectedSegments({1});
        return l;
    }

    // Runs the export on its thread and waits up to 60 seconds; the file is read only if the
    // thread finished in that time.
    bool runThickReport(int mode, int type, const QString &name, XlsxReader *x)
    {
        auto layer = thickLayer(false), ref = thickLayer(true);
        LayerReportOpt o;
        o.reportType = type;
        o.unit = 0;
        o.decimal = 1;
        o.evalLength = 20;
        o.guaranteeRate = 0.95;
        o.filePath = m_dir.filePath(name);
        o.pegPrefix = "K";
        // The options hold plain pointers to the two local layers, so both must outlive the
        // thread. The thread object is declared after them and is therefore destroyed first.
        o.layer = layer.get();
        o.refLayer = ref.get();
        ExportReportThread t;
        t.setMode(mode);
        t.setReportOpt(o);
        t.start();
        return t.wait(60000) && x->load(o.filePath);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every report: A4, one page wide, the header rows repeated, the table
    // framed from its first row to its last, the title above it left bare.
    void reportSheets_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("titles");
        // Built from two corner points, so right() and bottom() give back exactly the last column
        // and row. A default QRect is invalid and stands for no second table.
        QTest::addColumn<QRect>("table"); // columns x..right, rows y..bottom
        QTest::addColumn<QRect>("table2");
        // Two anomalies under the header in row 2 end the table at row 4. With positions the table
        // has eleven columns and turns landscape; without them it has nine.
        QTest::newRow("anomalies with positions") << "anomalies-idx" << "landscape" << "$1:$2" << QRect(QPoint(1, 2), QPoint(11, 4)) << QRect();
        QTest::newRow("anomalies") << "anomalies" << "portrait" << "$1:$2" << QRect(QPoint(1, 2), QPoint(9, 4)) << QRect();
        QTest::newRow("targets") << "targets" << "portrait" << "$1:$2" << QRect(QPoint(1, 2), QPoint(6, 5)) << QRect();
        QTest::newRow("rebar") << "rebar" << "portrait" << "$1:$5" << QRect(QPoint(1, 2), QPoint(10, 9)) << QRect();
        QTest::newRow("road thickness") << "road" << "portrait" << "$1:$4" << QRect(QPoint(1, 2), QPoint(10, 8)) << QRect();
        // Two tables on one sheet: the repeated rows 6 and 7 belong to the second, whose header is
        // row 7.
        QTest::newRow("single points") << "points" << "portrait" << "$6:$7" << QRect(QPoint(1, 2), QPoint(6, 3))
                                       << QRect(QPoint(2, 7), QPoint(5, 11));
        // No title here: row 1 is the header, and the 61 points of the layer fill rows 2 to 62.
        QTest::newRow("thickness per point") << "perpoint" << "portrait" << "$1:$1" << QRect(QPoint(1, 1), QPoint(5, 62)) << QRect();
    }
    void reportSheets()
    {
        QFETCH(QString, report);
        QFETCH(QString, orientation);
        QFETCH(QString, titles);
        QFETCH(QRect, table);
        QFETCH(QRect, table2);

        XlsxReader x;
        if (report.startsWith(QLatin1String("anomalies"))) {
            auto doc = profile(report, report.endsWith(QLatin1String("idx")));
            for (int i = 0; i < 2; ++i) {
                auto *e = new Exception(QRectF(100 + 200 * i, 20, 50, 60));
                e->setTypeName(QStringLiteral("脱空"));
                doc->appendExc(e, 0);
            }
            // Must exist before the export call, which asks for the file name while it runs.
            Answers a;
            a.saveFile = m_dir.filePath(report + QStringLiteral("/out.xlsx"));
            doc->exportExcReportForms({QStringLiteral("A")});
            // Any question would have been answered with Ok unnoticed, so the list must be empty
            // to show the export went through without asking.
            QCOMPARE(a.questions, QStringList());
            QVERIFY(x.load(a.saveFile));
        } else if (report == QLatin1String("targets") || report == QLatin1String("rebar")) {
            auto doc = profile(report, false);
            addTargets(doc.get(), 3);
            Answers a;
            a.saveFile = m_dir.filePath(report + QStringLiteral("/out.xlsx"));
            if (report == QLatin1String("targets"))
                doc->exportTargetList({QStringLiteral("A")}, TargetListOpt());
            else
                doc->exportRPLReport({QStringLiteral("A")}, RPLOpt());
            QCOMPARE(a.questions, QStringList());
            QVERIFY(x.load(a.saveFile));
        } else if (report == QLatin1String("road")) {
            QVERIFY(runThickReport(0, 0, QStringLiteral("road.xlsx"), &x));
        } else if (report == QLatin1String("points")) {
            QVERIFY(runThickReport(0, 2, QStringLiteral("points.xlsx"), &x));
        } else {
            QVERIFY(runThickReport(1, 0, QStringLiteral("perpoint.xlsx"), &x));
        }

        SheetPrint p;
        QVERIFY(p.load(x));
        // 9 is the paper code for A4 in the file format.
        QCOMPARE(p.pageSetup.value("paperSize"), QStringLiteral("9"));
        // Portrait and a fitToWidth of 1 are defaults a writer may leave out, hence the fallbacks.
        // The default fitToHeight is 1, so the 0 has to be written and gets no fallback.
        QCOMPARE(p.pageSetup.value("orientation", QStringLiteral("portrait")), orientation);
        // Without this flag Excel prints by scale and ignores fitToWidth and fitToHeight.
        QVERIFY(p.fitToPage);
        QCOMPARE(p.pageSetup.value("fitToWidth", QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(p.pageSetup.value("fitToHeight"), QStringLiteral("0")); // as many pages down as needed
        QCOMPARE(p.printTitles, QStringLiteral("Sheet1!") + titles);

        // The table's last row holds data: nothing framed is left out.
        const int tableBottom = std::max(table.bottom(), table2.isValid() ? table2.bottom() : 0);
        int last = x.lastRow();
        // The note on the depth reference stands apart, one row under the table.
        if (last == tableBottom + 2 && x.text(last, 1).startsWith(QString::fromUtf8("注：")))
            last = tableBottom;
        QVERIFY2(last == tableBottom, qPrintable(QString::number(x.lastRow())));
        QString where;
        for (const QRect &t : {table, table2}) {
            if (!t.isValid())
                continue;
            QVERIFY2(p.framed(t.top(), t.left(), t.bottom(), t.right(), &where), qPrintable(where));
            // The neighbours just right of the first row and just under the first column must be
            // bare, which catches a frame drawn too large.
            QCOMPARE(p.border(t.top(), t.right() + 1), QString());
            QCOMPARE(p.border(t.bottom() + 1, t.left()), QString());
        }
        if (table.top() > 1)
            QCOMPARE(p.border(1, 1), QString()); // the title
        // Two-line column headers (name, unit) get the room of two lines.
        for (int r = 1; r <= 7; ++r)
            if (x.text(r, 4).contains(QLatin1Char('\n')))
                QVERIFY2(x.rowHeight(r) >= 30, qPrintable(QString("row %1").arg(r)));
    }

    // Landscape exactly when the columns are wider than a portrait A4 page.
    void orientationFollowsTheColumns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("orientation");
        // Total widths decide: 10 x 8.43 = 84.3 and 4 x 22 = 88 stay portrait, while 11 x 8.43 =
        // 92.73 and 4 x 30 = 120 turn landscape. These rows pin the limit between 88 and 92.73.
        QTest::newRow("ten default columns") << 10 << 8.43 << "portrait";
        QTest::newRow("eleven default columns") << 11 << 8.43 << "landscape";
        QTest::newRow("four wide columns") << 4 << 30.0 << "landscape";
        QTest::newRow("four columns of 22") << 4 << 22.0 << "portrait";
    }
    void orientationFollowsTheColumns()
    {
        QFETCH(int, columns);
        QFETCH(double, width);
        QFETCH(QString, orientation);
        QXlsx::Document d;
        d.setColumnWidth(1, columns, width);
        for (int c = 1; c <= columns; ++c)
            d.write(1, c, c);
        // Zeros for the last two arguments ask for no repeated rows, which the empty print titles
        // at the end confirm.
        reportprint::setPrintLayout(d, columns, 0, 0);
        // Checked on the document in memory first, then again in the saved package, so a failure
        // shows whether the choice or the writing went wrong.
        QCOMPARE(d.pageSetup().orientation == QXlsx::PageSetup::Landscape, orientation == QLatin1String("landscape"));
        const QString path = m_dir.filePath(QStringLiteral("cols%1-%2.xlsx").arg(columns).arg(width));
        QVERIFY(d.saveAs(path));
        XlsxReader x;
        QVERIFY(x.load(path));
        SheetPrint p;
        QVERIFY(p.load(x));
        QCOMPARE(p.pageSetup.value("orientation", QStringLiteral("portrait")), orientation);
        QVERIFY(p.printTitles.isEmpty());
    }

    // The writer: borders side by side, shared by equal formats; page
    // setups it cannot store are refused and leave the last one.
    void writerBordersAndPageSetup()
    {
        QXlsx::Document d;
        QXlsx::Format thin;
        thin.setBorderStyle(QXlsx::Format::BorderThin);
        QVERIFY(!thin.isEmpty());
        QXlsx::Format bottom;
        bottom.setBottomBorderStyle(QXlsx::Format::BorderMedium);
        QVERIFY(thin != bottom);
        d.write(1, 1, QStringLiteral("a"), thin);
        // If blanks were dropped on saving, a framed table would have gaps at its empty cells.
        d.write(1, 2, QVariant(), thin); // a blank that carries the border
        d.write(2, 1, 1.5, bottom);
        QCOMPARE(d.cellFormat(1, 2), thin);

        QXlsx::PageSetup page;
        page.orientation = QXlsx::PageSetup::Landscape;
        page.paperSize = QXlsx::PageSetup::PaperA4;
        page.fitToWidth = 1;
        page.repeatFirstRow = 1;
        page.repeatLastRow = 2;
        QVERIFY(d.setPageSetup(page));
        // Each attempt starts again from the good setup, so exactly one field is wrong at a time
        // and the refusal can be put down to it.
        QXlsx::PageSetup bad = page;
        bad.repeatFirstRow = 3; // after the last
        QVERIFY(!d.setPageSetup(bad));
        bad = page;
        bad.fitToWidth = -1;
        QVERIFY(!d.setPageSetup(bad));
        bad = page;
        bad.paperSize = 500;
        QVERIFY(!d.setPageSetup(bad));
        // Three refusals later the accepted setup must still be in place, and it is the one the
        // saved file is checked against.
        QCOMPARE(d.pageSetup(), page);

        const QString path = m_dir.filePath(QStringLiteral("writer.xlsx"));
        QVERIFY(d.saveAs(path));
        XlsxReader x;
        QVERIFY(x.load(path));
        SheetPrint p;
        QVERIFY(p.load(x));
        QCOMPARE(p.border(1, 1), QStringLiteral("thin"));
        QCOMPARE(p.border(1, 2), QStringLiteral("thin"));
        QCOMPARE(p.border(2, 1), QStringLiteral(",,,medium"));
        QCOMPARE(x.value(2, 1).toDouble(), 1.5);
        QCOMPARE(p.pageSetup.value("orientation"), QStringLiteral("landscape"));
        QCOMPARE(p.printTitles, QStringLiteral("Sheet1!$1:$2"));
    }
};

// The moc include after this line has to stay: a Q_OBJECT class defined in a .cpp needs its
// generated code compiled in the same file.
MIRDALE_TEST(TestWorkbookPrint)
#include "tst_workbookprint.moc"
