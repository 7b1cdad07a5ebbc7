/*
 * Runs the layer thickness export worker on synthetic layers and checks the xlsx workbooks it
 * writes cell by cell, along with its progress signals, alarms and stop handling. The usual path
 * is makeLayer() for the data, options() for the settings, then runWorker(), which starts the
 * thread, waits for it and loads the file back into an XlsxReader. Expected figures follow from
 * the layer formulas in each test. The tests share one temporary folder, a flat reference layer
 * and a list of written workbooks. The last test compares that list with what LibreOffice reads,
 * so it depends on the earlier ones having run.
 */
#include <cerrno>
#include "core/HeaderCheck.h"
#include "support/TestRegistry.h"
#include "support/OfficeReader.h"
#include "support/XlsxReader.h"

#include "core/Layer.h"
#include "engine/ProgressDialog.h"
#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "reports/ExportReportThread.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// A visible layer of `points` line points (one per trace) over the chainage
// [begin, end] m, with a thickness per point from `thick`.
std::unique_ptr<Layer> makeLayer(int points, double begin, double end, const std::function<float(int)> &thick)
{
    // Thicknesses from `thick` are in metres, while the design thickness set below is in
    // millimetres: 0.3f matches a design of 300. The whole layer is one selected segment until a
    // test replaces it.
    auto l = std::make_unique<Layer>();
    for (int i = 0; i < points; ++i) {
        l->appendCurvePoint(i, 100);
        l->thickList().append(new LayerPoint(thick(i), i));
        // Times climb by 0.5 ns per point from 10 ns. Against a reference held at 10 ns, point i
        // is therefore i * 0.5 ns deep.
        l->timeList().append(new LayerPoint(10.f + i * 0.5f, i));
        l->ampList().append(new LayerPoint(float(1000 + i), i));
    }
    l->setVisible(true);
    // The range is passed as whole kilometres plus remaining metres, so 1060 becomes 1 and 60.
    l->setPegRange(int(begin / 1000), float(begin - int(begin / 1000) * 1000), int(end / 1000),
                   float(end - int(end / 1000) * 1000), 5);
    l->setDesignThick(300, 20, 20);
    l->setReportSegments({LayerSegment{0, points - 1, 0, 0, 0, 0.0}});
    // One flag per report segment, in the same order; a test that sets several segments must set
    // as many flags.
    l->setSelectedSegments({1});
    return l;
}

// Both ends are point indices. Neighbours such as seg(0, 20) and seg(20, 40) share point 20, which
// the single-point test relies on.
LayerSegment seg(int a, int b)
{
    return LayerSegment{a, b, 0, 0, 0, 0.0};
}

// Joins the first `columns` cells of a row with '|'. Columns count from 1, and an empty cell still
// adds its separator, so a comparison also pins down which cells are blank, such as those covered
// by a merged range.
QString rowText(const XlsxReader &x, int row, int columns)
{
    QStringList cells;
    for (int c = 1; c <= columns; ++c)
        cells << x.value(row, c).toString();
    return cells.join('|');
}
} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end. QtTest runs the private slots in the
// order they are declared, which the LibreOffice test at the bottom depends on.
class TestExportReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Paths handed to the desktop opener. The tests expect it to stay empty, since the worker must
    // not open what it wrote.
    QStringList m_opened;
    QStringList m_workbooks; // for the LibreOffice check
    std::unique_ptr<Layer> m_ref;

    // Runs the worker to its end and reads the workbook back.
    bool runWorker(ExportReportThread &t, const QString &path, XlsxReader *x, QStringList *alarms = nullptr)
    {
        // The spy has to exist before start(), or an early alarm would be missed. It is read only
        // after wait() has returned, when the worker can no longer add to it.
        QSignalSpy alarm(&t, SIGNAL(showAlarm(QString)));
        t.start();
        if (!t.wait(60000))
            return false;
        // Alarms are copied before the file check, so the caller gets the messages even when no
        // workbook was produced.
        if (alarms)
            for (const auto &a : alarm)
                *alarms << a.at(0).toString();
        if (!QFile::exists(path))
            return false;
        // Only workbooks that pass through here reach the LibreOffice check. The path is noted
        // before loading, and the file must stay in place until the last test.
        m_workbooks << path;
        return x->load(path);
    }

    LayerReportOpt options(Layer *layer, const QString &name, int type = 0)
    {
        LayerReportOpt o;
        o.reportType = type;
        o.unit = 0;
        o.decimal = 1;
        // Length of an evaluation unit in metres: 60 m of layer gives three units. The
        // single-point report uses it as the spacing between points instead.
        o.evalLength = 20;
        o.guaranteeRate = 0.95;
        o.filePath = m_dir.filePath(name);
        o.pegPrefix = "K";
        o.layer = layer;
        // All tests share this reference layer, which supplies the 10 ns baseline; a test must not
        // change it.
        o.refLayer = m_ref.get();
        return o;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Replaces the real opener, so no test can start a desktop program. The lambda captures
        // this object, which is why cleanupTestCase() takes it out again.
        desktop::setCheckedOpener([this](const QString &p) { m_opened << p; return true; });
        m_ref = makeLayer(2000, 0, 2000, [](int) { return 0.f; });
        // makeLayer() gives rising times; they are flattened to 10 ns so that the reference is the
        // same at every point.
        for (int i = 0; i < m_ref->timeList().count(); ++i)
            m_ref->timeList().at(i)->setValue(10.f);
    }
    void cleanupTestCase() { desktop::setCheckedOpener(nullptr); }
    // Runs before each test function and each data row, so an opened path can't leak into the next
    // test.
    void init() { m_opened.clear(); }

    void roadWorkbook()
    {
        // 61 points over K1+000..K1+060: three units of 20 m; two points of
        // the first unit are thin (pass rate 90 %).
        auto layer = makeLayer(61, 1000, 1060, [](int i) { return i == 3 || i == 4 ? 0.22f : 0.2534f; });
        layer->setDesignThick(250, 20, 20);
        ExportReportThread t;
        LayerReportOpt o = options(layer.get(), "公路 报表.xlsx");
        // Unit 1 changes the headings and values to centimetres: the design of 250 mm is expected
        // as 25.0.
        o.unit = 1; // cm
        t.setReportOpt(o);
        QSignalSpy progress(&t, SIGNAL(progressChanged(int, int, int, QVariant)));
        XlsxReader x;
        QVERIFY(runWorker(t, o.filePath, &x));
        QVERIFY(t.saved());
        // The worker only writes: its owner shows the workbook.
        QVERIFY(m_opened.isEmpty());

        // Header block.
        QCOMPARE(x.text(1, 1), QString("公路层厚检测明细表"));
        QCOMPARE(x.mergedRanges(), (QStringList{"A1:J1", "B2:D2", "F2:G2", "I2:J2", "B3:D3", "F3:G3", "I3:J3"}));
        QCOMPARE(rowText(x, 2, 10), QString("路线名称||||路面类型|||技术等级||"));
        QCOMPARE(rowText(x, 3, 10), QString("检测日期||||检测方向|||检测车道||"));
        QCOMPARE(x.horizontalAlignment(2, 2), QString("center"));
        QCOMPARE(x.rowHeight(4), 30.0);
        QCOMPARE(rowText(x, 4, 10), QString("起始桩号|终止桩号|评价长度\r\n(m)|设计厚度\r\n(cm)|平均厚度\r\n(cm)|"
                                            "标准差\r\n(cm)|代表值\r\n(cm)|实测点数|合格点数|合格率"));
        QVERIFY(x.textWrap(4, 1));
        QCOMPARE(x.verticalAlignment(4, 1), QString("top"));

        // Units in rows 5-7, the summary in row 8.
        QCOMPARE(x.lastRow(), 8);
        QCOMPARE(x.text(5, 1), QString("K1+000"));
        QCOMPARE(x.text(5, 2), QString("K1+020"));
        QCOMPARE(x.value(5, 3).toDouble(), 20.0);
        QCOMPARE(x.horizontalAlignment(5, 3), QString("left"));
        QCOMPARE(x.value(5, 4).toDouble(), 25.0);
        QCOMPARE(x.numberFormat(5, 4), QString("0.0"));
        // The cell keeps the unrounded 25.34, and the one decimal asked for is applied by the
        // number format alone. Rounding the stored value would fail here.
        QVERIFY(qAbs(x.value(6, 5).toDouble() - 25.34) < 1e-4);
        QCOMPARE(x.numberFormat(6, 5), QString("0.0"));
        // Every point of the second unit has the same thickness, so its deviation is zero.
        QVERIFY(qAbs(x.value(6, 6).toDouble()) < 1e-4);
        // A unit counts only one of its two end points: 20 m at one point per metre gives 20, not
        // 21. With points 3 and 4 thin, 18 of 20 pass, which is 90.00%.
        QCOMPARE(x.value(5, 8).toDouble(), 20.0);
        QCOMPARE(x.value(5, 9).toDouble(), 18.0);
        QCOMPARE(x.text(5, 10), QString("90.00%"));
        QCOMPARE(x.horizontalAlignment(5, 10), QString("center"));
        QCOMPARE(x.text(6, 10), QString("100.00%"));
        QCOMPARE(rowText(x, 8, 3), QString("K1+000|K1+060|60"));
        // The summary covers the whole range with both ends, hence 61 points, of which 59 pass.
        QCOMPARE(x.value(8, 8).toDouble(), 61.0);
        QCOMPARE(x.value(8, 9).toDouble(), 59.0);

        // Progress: 51, 52 with the path, then one 53 per row with the row
        // index and the total carried separately.
        QCOMPARE(progress.size(), 2 + 4);
        QCOMPARE(progress.at(0).at(0).toInt(), 51);
        QCOMPARE(progress.at(1).at(0).toInt(), 52);
        QCOMPARE(progress.at(1).at(1).toInt(), 1);
        QCOMPARE(progress.at(1).at(3).toString(), o.filePath);
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(progress.at(2 + j).at(0).toInt(), 53);
            QCOMPARE(progress.at(2 + j).at(1).toInt(), 4);
            QCOMPARE(progress.at(2 + j).at(2).toInt(), j);
        }
    }

    void tunnelEmptyCells()
    {
        // Two of three segments selected: the summary row stays empty. The
        // first unit lies above the reference (negative mean): mean and
        // representative value stay empty, the deviation is written.
        auto layer = makeLayer(61, 0, 60, [](int i) { return i < 20 ? -0.05f : 0.3f; });
        layer->setReportSegments({seg(0, 20), seg(20, 40), seg(40, 60)});
        // Flags 1, 0, 1 leave out the middle segment, so the second unit row starts at K0+040.
        layer->setSelectedSegments({1, 0, 1});
        ExportReportThread t;
        const LayerReportOpt o = options(layer.get(), "tunnel.xlsx", 1);
        t.setReportOpt(o);
        XlsxReader x;
        QVERIFY(runWorker(t, o.filePath, &x));
        QCOMPARE(x.text(1, 1), QString("隧道衬砌层厚检测明细表"));
        QCOMPARE(rowText(x, 2, 10), QString("隧道名称||||隧道类型|||围岩等级||"));
        QCOMPARE(rowText(x, 3, 10), QString("检测日期||||检测方向|||检测位置||"));
        QCOMPARE(x.text(5, 1), QString("K0+000"));
        // Column 5 is the mean, 6 the deviation and 7 the representative value.
        QVERIFY(!x.hasValue(5, 5));
        QVERIFY(x.hasValue(5, 6));
        QVERIFY(!x.hasValue(5, 7));
        QCOMPARE(x.text(6, 1), QString("K0+040"));
        QCOMPARE(x.lastColumn(7), 0); // summary of a partial selection
    }

    void noUnitsWritesHeaderOnly()
    {
        auto layer = makeLayer(61, 0, 60, [](int) { return 0.3f; });
        // The only segment is deselected, so there is a layer but nothing to evaluate.
        layer->setSelectedSegments({0});
        for (int type : {0, 2}) {
            ExportReportThread t;
            const LayerReportOpt o = options(layer.get(), QString("empty%1.xlsx").arg(type), type);
            t.setReportOpt(o);
            XlsxReader x;
            QVERIFY(runWorker(t, o.filePath, &x));
            // The unit reports end at their column headings in row 4. The single-point report has
            // its overview block first and ends at the detail headings in row 7, with the
            // overview's own values in row 3 left blank.
            QCOMPARE(x.lastRow(), type == 0 ? 4 : 7);
            if (type == 2)
                QCOMPARE(x.lastColumn(3), 0);
        }
        ExportReportThread t; // no layer at all
        // Mode 1 is the per-point sheet, whose headings take a single row. Without a layer that
        // row is still written and the file is saved.
        t.setMode(1);
        const LayerReportOpt o = options(nullptr, "nolayer.xlsx");
        t.setReportOpt(o);
        XlsxReader x;
        QVERIFY(runWorker(t, o.filePath, &x));
        QCOMPARE(x.lastRow(), 1);
    }

    void singlePointWorkbook()
    {
        // Two adjacent 20 m segments, a point every 5 m; the point at 10 m is
        // thinner than 1 mm, the one at 35 m not qualified.
        auto layer = makeLayer(41, 0, 40, [](int i) { return i == 10 ? 0.0005f : (i == 35 ? 0.2f : 0.3f); });
        layer->setReportSegments({seg(0, 20), seg(20, 40)});
        layer->setSelectedSegments({1, 1});
        ExportReportThread t;
        LayerReportOpt o = options(layer.get(), "point.xlsx", 2);
        // A spacing of 5 m over 40 m gives the points 0, 5, ... 40, nine in all. The point at 5k m
        // lands in row 8 + k, so 35 m is row 15.
        o.evalLength = 5;
        o.decimal = 0;
        t.setReportOpt(o);
        XlsxReader x;
        QVERIFY(runWorker(t, o.filePath, &x));
        QCOMPARE(x.text(1, 1), QString("单点层厚检测概况表"));
        QVERIFY(x.mergedRanges().contains("A1:F1"));
        QVERIFY(x.mergedRanges().contains("B6:E6"));
        QCOMPARE(rowText(x, 2, 6), QString("起始桩号|终止桩号|评价长度|实测点数|合格点数|合格率"));
        // The point under 1 mm counts as measured but not as qualified. With the one at 35 m that
        // leaves 7 of 9, or 77.78%.
        QCOMPARE(rowText(x, 3, 6), QString("K0+000|K0+040|5|9|7|77.78%"));
        QCOMPARE(x.text(6, 2), QString("单点层厚检测明细表"));
        QCOMPARE(rowText(x, 7, 5), QString("|桩号位置|设计厚度\r\n(mm)|实测厚度\r\n(mm)|是否合格"));
        // Nine rows: the shared boundary at 20 m once.
        QCOMPARE(x.lastRow(), 16);
        QCOMPARE(x.text(8, 2), QString("K0+000"));
        QCOMPARE(x.value(8, 3).toDouble(), 300.0);
        QCOMPARE(x.numberFormat(8, 3), QString("0"));
        QVERIFY(qAbs(x.value(8, 4).toDouble() - 300.0) < 1e-4);
        QCOMPARE(x.text(8, 5), QString("是"));
        QCOMPARE(x.text(10, 2), QString("K0+010"));
        // The thin point keeps its position and design thickness, while measured thickness and
        // verdict stay blank instead of showing a failure.
        QVERIFY(x.hasValue(10, 3) && !x.hasValue(10, 4) && !x.hasValue(10, 5));
        QCOMPARE(x.text(12, 2), QString("K0+020"));
        QCOMPARE(x.text(13, 2), QString("K0+025"));
        QCOMPARE(x.text(15, 2), QString("K0+035"));
        QCOMPARE(x.text(15, 5), QString("否"));
        QCOMPARE(x.text(16, 2), QString("K0+040"));
    }

    void perPointWorkbook_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("end");
        QTest::addColumn<QStringList>("chainage"); // column 2 of rows 2..
        // Spacing is the length divided by the number of points, here 2 / 5 = 0.4 m. The points
        // lie at 0, 0.4, 0.8, 1.2 and 1.6 m, and a chainage is written only when a new whole metre
        // is reached, so K0+001 appears at the fourth point.
        QTest::newRow("closer than 1 m") << 5 << 2.0 << QStringList{"K0+000", "", "", "K0+001", ""};
        // 12 / 4 = 3 m, so each point reaches a new metre and gets its own chainage. Dividing by
        // the gaps between points would give 4 m and fail.
        QTest::newRow("3 m apart") << 4 << 12.0 << QStringList{"K0+000", "K0+003", "K0+006", "K0+009"};
    }
    void perPointWorkbook()
    {
        QFETCH(int, points);
        QFETCH(double, end);
        QFETCH(QStringList, chainage);
        auto layer = makeLayer(points, 0, end, [](int i) { return 0.1f * (i + 1); });
        ExportReportThread t;
        t.setMode(1);
        // The point count in the name keeps the data rows from overwriting each other's workbook
        // before the LibreOffice check.
        const LayerReportOpt o = options(layer.get(), QString("scan%1.xlsx").arg(points));
        t.setReportOpt(o);
        QSignalSpy progress(&t, SIGNAL(progressChanged(int, int, int, QVariant)));
        XlsxReader x;
        QVERIFY(runWorker(t, o.filePath, &x));
        QCOMPARE(rowText(x, 1, 5), QString("道号|桩号|幅度|时间(ns)|厚度(mm)"));
        QCOMPARE(x.horizontalAlignment(1, 1), QString("center"));
        QCOMPARE(x.lastRow(), points + 1);
        QStringList got;
        for (int r = 2; r <= points + 1; ++r)
            got << x.text(r, 2);
        QCOMPARE(got, chainage);
        // Row r holds point r - 2, and trace numbers start at 1. Row 3 is thus point 1: trace 2,
        // amplitude 1000 + 1, and thickness 0.1 * 2 m = 200 mm.
        QCOMPARE(x.value(3, 1).toDouble(), 2.0);
        QCOMPARE(x.numberFormat(3, 1), QString("0"));
        QCOMPARE(x.value(3, 3).toDouble(), 1001.0);
        QCOMPARE(x.value(3, 4).toDouble(), 0.5); // 10.5 ns - 10 ns
        // Times keep two decimals although the options ask for one.
        QCOMPARE(x.numberFormat(3, 4), QString("0.00"));
        QVERIFY(qAbs(x.value(3, 5).toDouble() - 200.0) < 1e-3);
        QCOMPARE(progress.first().at(0).toInt(), 54);
        QCOMPARE(progress.last().at(0).toInt(), 55);
        QCOMPARE(progress.last().at(1).toInt(), points);
        QCOMPARE(progress.last().at(2).toInt(), points - 1);
    }

    void shortListsLeaveCellsEmpty()
    {
        auto layer = makeLayer(4, 0, 4, [](int) { return 0.3f; });
        layer->ampList().clear(); // one amplitude for four line points
        layer->ampList().append(new LayerPoint(5.f, 0));
        ExportReportThread t;
        t.setMode(1);
        const LayerReportOpt o = options(layer.get(), "short.xlsx");
        t.setReportOpt(o);
        XlsxReader x;
        QVERIFY(runWorker(t, o.filePath, &x));
        QCOMPARE(x.value(2, 3).toDouble(), 5.0);
        // A list shorter than the line leaves its own cells empty; the rest of the row is still
        // filled from the other lists.
        QVERIFY(!x.hasValue(3, 3));
        QVERIFY(x.hasValue(3, 5));
    }

    void rowsBeyondTheSheetAreReported()
    {
        auto layer = makeLayer(10, 0, 10, [](int) { return 0.3f; });
        ExportReportThread t;
        t.setMode(1);
        // The limit includes the heading row, so 4 of the 10 points fit. The shortened workbook is
        // still saved, and one alarm reports the overflow.
        t.setRowLimit(5);
        const LayerReportOpt o = options(layer.get(), "limit.xlsx");
        t.setReportOpt(o);
        QStringList alarms;
        XlsxReader x;
        QVERIFY(runWorker(t, o.filePath, &x, &alarms));
        QCOMPARE(x.lastRow(), 5);
        QCOMPARE(alarms.size(), 1);
        QVERIFY(alarms.at(0).contains("10") && alarms.at(0).endsWith("- 072"));
    }

    void stoppedRunSavesNothing()
    {
        auto layer = makeLayer(61, 0, 60, [](int) { return 0.3f; });
        ExportReportThread t;
        const LayerReportOpt o = options(layer.get(), "stopped.xlsx");
        QFile old(o.filePath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Stands in for a workbook from an earlier export, to show that a stopped run doesn't
        // truncate or replace it.
        old.write("earlier");
        old.close();
        t.setReportOpt(o);
        // Stopping before start() makes the test independent of timing; it also requires that
        // starting the thread doesn't clear the request.
        t.onStop();
        t.start();
        QVERIFY(t.wait(10000));
        QVERIFY(!t.saved());
        QVERIFY(m_opened.isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier"));
    }

    void failedSaveIsReported()
    {
        auto layer = makeLayer(61, 0, 60, [](int) { return 0.3f; });
        ExportReportThread t;
        // The parent folders don't exist, so creating the file fails with ENOENT, and the alarm
        // must carry the matching explanation after its first line. runWorker() isn't used because
        // it expects a file.
        const LayerReportOpt o = options(layer.get(), "missing/folder/a.xlsx");
        t.setReportOpt(o);
        QSignalSpy alarm(&t, SIGNAL(showAlarm(QString)));
        t.start();
        QVERIFY(t.wait(10000));
        QCOMPARE(alarm.size(), 1);
        QVERIFY(alarm.at(0).at(0).toString().contains(o.filePath));
        QCOMPARE(alarm.at(0).at(0).toString(),
                 QStringLiteral("保存报表%1失败！- 071\n").arg(o.filePath) + headercheck::writeProblem(ENOENT));
        QVERIFY(m_opened.isEmpty());
    }

    void progressDialogRun()
    {
        auto layer = makeLayer(61, 0, 60, [](int) { return 0.3f; });
        const LayerReportOpt o = options(layer.get(), "dialog.xlsx");
        ExportReportThread t;
        ProgressDialog d;
        // The worker's signals are queued to the dialog's thread, so they are handled inside
        // exec() even if the run is over by then. Queued calls keep their order, so the last
        // progress text is set before finished() arrives.
        connect(&t, SIGNAL(progressChanged(int, int, int, QVariant)), &d,
                SLOT(onProcessStepChanged(int, int, int, QVariant)));
        connect(&t, SIGNAL(finished()), &d, SLOT(onFinished()));
        d.setThread(&t);
        d.setPath(m_dir.path());
        d.setProgressKind(4);
        t.setMode(0);
        t.setReportOpt(o);
        t.start();
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        // 60 m in units of 20 m gives three rows plus the summary, hence 4/4.
        QCOMPARE(d.findChild<QLabel *>("label_step")->text(), QString("正在导出层厚报表(4/4)，请稍候..."));
        QCOMPARE(d.findChild<QLabel *>("label_path")->text(), QFileInfo(o.filePath).path());
        QVERIFY(t.saved());
        QVERIFY(m_opened.isEmpty());
    }

    void progressDialogStops()
    {
        auto layer = makeLayer(2000, 0, 2000, [](int) { return 0.3f; });
        const LayerReportOpt o = options(layer.get(), "dialogstop.xlsx");
        ExportReportThread t;
        ProgressDialog d;
        connect(&t, SIGNAL(progressChanged(int, int, int, QVariant)), &d,
                SLOT(onProcessStepChanged(int, int, int, QVariant)));
        connect(&t, SIGNAL(finished()), &d, SLOT(onFinished()));
        // On the first row the user closes the dialog; the worker holds
        // until the stop arrives.
        bool first = true;
        connect(
            &t, &ExportReportThread::progressChanged, &t,
            [&](int step) {
                // Only the low byte of the step is compared. The flag makes this happen once, so
                // later rows pass without another close().
                if ((step & 0xff) != 55 || !first)
                    return;
                first = false;
                // Widgets may be touched only from the GUI thread, and this lambda runs in the
                // worker, so the close is queued.
                QMetaObject::invokeMethod(&d, "close", Qt::QueuedConnection);
                QElapsedTimer timer;
                timer.start();
                // Holding the worker here keeps it from finishing before the close is handled. The
                // 20 s bound turns a stop that never arrives into a failed check instead of a
                // hang.
                while (!t.stopRequested() && timer.elapsed() < 20000)
                    QThread::msleep(1);
            },
            Qt::DirectConnection);
        QStringList asked;
        // Answers the confirmation with Yes in place of a user and records its text. It has to be
        // installed before exec(), where the question comes up.
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            asked << r.text;
            return prompt::Reply{true, int(QMessageBox::Yes)};
        });
        d.setThread(&t);
        d.setProgressKind(9);
        t.setMode(1);
        t.setReportOpt(o);
        t.start();
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QCOMPARE(asked, QStringList{"确认终止保存层厚?"});
        // The dialog must not return while the worker is still running, so the thread is already
        // finished here without a wait().
        QVERIFY(t.isFinished());
        QVERIFY(t.stopRequested());
        QVERIFY(!QFile::exists(o.filePath));
        QVERIFY(m_opened.isEmpty());
    }

    void statisticsThroughWorker()
    {
        auto layer = makeLayer(10, 0, 9, [](int i) { return i % 2 ? 0.4f : 0.2f; });
        ExportReportThread t;
        LayerReportOpt o = options(layer.get(), "unused.xlsx");
        // The options have to be handed over before the list is cleared. The thread is never
        // started; its statistics are called directly.
        t.setReportOpt(o);
        layer->thickList().clear(); // the worker keeps its own copy
        QVERIFY(qAbs(t.meanThick(0, 10) - 0.3) < 1e-6);
        // The deviation divides by n: ten points each 0.1 from the mean give exactly 0.1. Dividing
        // by n - 1 would give about 0.105.
        QVERIFY(qAbs(t.thickStdDev(0, 10, 0.3) - 0.1) < 1e-6);
        // The representative value is the mean less a factor times the deviation: 0.3 - 0.58 * 0.1
        // = 0.242 for ten points at a rate of 0.95.
        QVERIFY(qAbs(t.representThick(0, 10, 0.3, 0.1) - 0.242) < 1e-9);
        // Design and tolerance are in millimetres, thicknesses in metres. The five points of 0.4 m
        // pass; those of 0.2 m fall short of 300 by more than 20.
        QCOMPARE(t.qualifiedCount(0, 10, 300, 20), 5);
        QVERIFY(qAbs(t.thickAt(1) - 0.4) < 1e-6);
    }

    // Last: every workbook written above opens in LibreOffice, which shows
    // each cell as the window's numbers were checked above: the road,
    // tunnel, single-point and per-point thickness workbooks.
    void opensInLibreOffice()
    {
        if (office::skipped())
            QSKIP("MIRDALE_NO_OFFICE=1");
        // An empty list would let the loop below pass without comparing anything.
        QVERIFY(!m_workbooks.isEmpty());
        m_workbooks.removeDuplicates();
        QHash<QString, office::Sheet> sheets;
        QString error;
        // All workbooks are read in one call, and the results are looked up by path afterwards.
        QVERIFY2(office::readSheets(m_workbooks, &sheets, &error), qPrintable(error));
        for (const QString &wb : m_workbooks) {
            XlsxReader x;
            QVERIFY2(x.load(wb), qPrintable(x.error()));
            const QStringList diffs = office::differences(x, sheets.value(wb));
            QVERIFY2(diffs.isEmpty(), qPrintable(wb + "\n" + diffs.join('\n')));
        }
    }
};

MIRDALE_TEST(TestExportReport)
#include "tst_exportreport.moc"
