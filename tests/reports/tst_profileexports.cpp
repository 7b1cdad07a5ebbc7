// Exports of an open profile: anomaly, target and rebar workbooks, anomaly
// CSV and KML, and the per-point thickness workbook, read back from disk.
#include <cerrno>
#include <QSaveFile>
#include "core/HeaderCheck.h"
#include "support/Questions.h"
#include "support/TestRegistry.h"
#include "support/OfficeReader.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "document/ChannelFileKeys.h"
#include "engine/ProgressDialog.h"
#include "interpretation/ExceptioListDialog.h"
#include "platform/Desktop.h"
#include "reports/ReportOptions.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Answers the export prompts: file and folder dialogs with the given answers
// (empty = cancel), questions (to replace a file) with yes; message boxes
// and questions recorded, each question with its default answer.
struct Answers {
    QString saveFile;
    QString folder;
    QStringList messages;
    QStringList questions;
    // Filled together with questions, so the same index in both lists belongs to the same prompt.
    QList<QMessageBox::StandardButton> defaults;
    QStringList captions;
    // The path each file or folder dialog was opened with, in step with captions.
    QStringList proposed;
    // Placed after the members it writes to, so it is built last and destroyed first. It keeps a
    // pointer to this object, which must therefore not be copied or moved.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        switch (r.kind) {
        case prompt::Kind::Question:
            questions << r.text;
            defaults << r.defaultButton;
            // Every question gets a yes, so a test that expects none has to check that the
            // questions list is empty.
            return prompt::Reply{true, int(QMessageBox::Yes)};
        case prompt::Kind::SaveFile:
            captions << r.title;
            proposed << r.dir;
            return prompt::Reply{!saveFile.isEmpty(), saveFile};
        case prompt::Kind::Directory:
            captions << r.title;
            proposed << r.dir;
            return prompt::Reply{!folder.isEmpty(), folder};
        default:
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }
    }};
};

// The rectangle counts traces across and samples down. The returned pointer lets a test go on
// working with the anomaly after it has been appended to the channel.
Exception *addExc(GRDView *doc, int chan, const QRectF &rect, const QString &type, int severity = 0, int conf = 0)
{
    auto *e = new Exception(rect);
    e->setTypeName(type);
    e->setSeverity(severity);
    e->setConfLevel(conf);
    doc->appendExc(e, chan);
    return e;
}

// Scan and sample may be fractions; targetList() uses this to check how they are rounded.
Target *addTarget(GRDView *doc, int chan, double scan, double sample, const QString &type = QStringLiteral("钢筋"))
{
    auto *t = new Target;
    t->setPos(scan, sample);
    t->setTypeName(type);
    doc->appendTarget(t, chan);
    return t;
}

} // namespace

// All tests write below one temporary folder, and each takes subfolders of its own, because the
// last test collects every workbook left there. Qt Test runs the slots in the order they are
// declared, so that test has to stay at the end.
class TestProfileExports : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    reporttest::OpenedFiles m_opened;

    // A profile of two channel files "A" and "B" (1000 traces 0.1 m apart,
    // K0+000..K0+099.9); "A" has a trace index at 116.3, 39.9 when withIdx.
    std::unique_ptr<GRDView> profile(const QString &sub, bool withIdx)
    {
        const QString dir = m_dir.filePath(sub);
        QDir().mkpath(dir);
        ProfileWriter w(512, 1000);
        // 99.9 m over the 999 steps between 1000 traces is exactly 0.1 m per trace, which keeps
        // the expected positions round: trace 600 lies at 60.00 m.
        w.header().setPegRange(0, 0.f, 0, 99.9f, 10);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("A"), QStringLiteral("B")}, w);
        // Just "A" gets an index, so "B" can serve as the channel without coordinates. The index
        // is in place before the document is opened.
        if (withIdx)
            writeIdxFile(dir + QStringLiteral("/A.idx"), straightTrack(1000, 116.3, 39.9, 0));
        return doctest::openDoc(files);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { m_opened.clear(); }

    void anomalyTable_data()
    {
        QTest::addColumn<bool>("withIdx");
        QTest::newRow("with index") << true;
        QTest::newRow("without index") << false;
    }
    void anomalyTable()
    {
        QFETCH(bool, withIdx);
        // The flag becomes part of the folder name, table1 or table0, so the two rows do not meet
        // in one folder.
        auto doc = profile(QStringLiteral("table%1").arg(withIdx), withIdx);
        // End before begin still gives a positive length.
        addExc(doc.get(), 0, QRectF(600, 10, -200, 50), QStringLiteral("脱空"), 2, 1);
        // Severity 7 and confidence -1 lie outside their word lists, one above and one below.
        addExc(doc.get(), 0, QRectF(100, 20, 50, 100), QStringLiteral("管线"), 7, -1);
        Answers a;
        a.saveFile = m_dir.filePath(QStringLiteral("table%1/out.xlsx").arg(withIdx));
        // One channel name leads to a file dialog. With several names the export asks for a
        // folder, as the next test shows.
        doc->exportExcReportForms({QStringLiteral("A")});
        QCOMPARE(a.captions, QStringList{QStringLiteral("文件名称")});
        QCOMPARE(a.proposed.value(0), doc->fileDir() + QStringLiteral("/A-异常报表"));
        QCOMPARE(a.messages, QStringList{QStringLiteral("导出异常报表成功！")});
        QCOMPARE(a.questions, QStringList());
        // Unlike the target list and the rebar report, this workbook is not opened after it has
        // been saved.
        QVERIFY(m_opened.paths.isEmpty());

        XlsxReader x;
        QVERIFY2(x.load(a.saveFile), qPrintable(x.error()));
        // The index adds two columns, 10 for the longitude and 11 for the latitude. The title in
        // row 1 is merged over the full width in both cases.
        const int w = withIdx ? 11 : 9;
        QCOMPARE(x.mergedRanges().value(0), QStringLiteral("A1:%1").arg(XlsxReader::cellName(1, w)));
        QCOMPARE(x.text(1, 1), QStringLiteral("异常明细表"));
        QCOMPARE(x.lastColumn(2), w);
        // The heading holds a line break, so the cell needs text wrapping and the row a height of
        // 30 to show both lines.
        QCOMPARE(x.text(2, 7), QStringLiteral("起始深度\r\n(m)"));
        QVERIFY(x.textWrap(2, 7));
        QCOMPARE(x.rowHeight(2), 30.0);
        // Row 1 is the title and row 2 the headings, so the first anomaly stands in row 3.
        QCOMPARE(x.value(3, 1).toDouble(), 1.0);
        QCOMPARE(x.numberFormat(3, 1), QStringLiteral("0"));
        QCOMPARE(x.text(3, 3), QStringLiteral("严重"));
        QCOMPARE(x.text(3, 4), QStringLiteral("可信"));
        // The rectangle starts at trace 600 and has a width of -200, so it runs from 60.00 m back
        // to 40.00 m. The begin and end cells keep that order, while the length in column 9 is the
        // positive 20.
        QCOMPARE(x.text(3, 5), QStringLiteral("K0+60.00"));
        QCOMPARE(x.text(3, 6), QStringLiteral("K0+40.00"));
        QCOMPARE(x.value(3, 9).toDouble(), 20.0);
        QCOMPARE(x.numberFormat(3, 9), QStringLiteral("0.00"));
        // Table indices outside the vocabularies leave their cells empty.
        QCOMPARE(x.text(4, 3), QString());
        QCOMPARE(x.text(4, 4), QString());
        // Below the table, after a blank row: what the depths count from.
        QCOMPARE(x.text(6, 1), QStringLiteral("注：深度自首采样点起算"));
        // The anomalies take rows 3 and 4, row 5 is blank and the note in row 6 is the last.
        QCOMPARE(x.lastRow(), 6);
        if (withIdx) {
            QCOMPARE(x.numberFormat(3, 10), QStringLiteral("0.00000000"));
            QCOMPARE(x.value(3, 10).toDouble(), 116.3);
            QCOMPARE(x.value(3, 11).toDouble(), 39.9);
        }
        // The two coordinate columns have their width set in both data rows, even when they hold
        // no values.
        for (int c : {10, 11})
            QVERIFY2(x.columnWidth(c) >= 12 && x.columnWidth(c) < 13, qPrintable(QString::number(x.columnWidth(c))));
    }

    void anomalyTableSeveralFilesAndFailures()
    {
        auto doc = profile(QStringLiteral("several"), true);
        // The anomaly belongs to "B". "A" has none and still gets its workbook.
        addExc(doc.get(), 1, QRectF(10, 10, 20, 20), QStringLiteral("空洞"));
        const QString out = m_dir.filePath(QStringLiteral("several/out"));
        QDir().mkpath(out);
        // A folder where the second workbook should go: its save fails.
        QDir().mkpath(out + QStringLiteral("/B-异常报表.xlsx"));
        Answers a;
        // Two names make the export ask once for a folder and choose the file names itself.
        a.folder = out;
        doc->exportExcReportForms({QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(a.captions, QStringList{QStringLiteral("文件路径")});
        QVERIFY(QFile::exists(out + QStringLiteral("/A-异常报表.xlsx")));
        QCOMPARE(a.messages.size(), 1);
        // One message covers the whole run: the file that failed with its code and the system's
        // reason, then the files that were written. A success message beside it would break the
        // count of one.
        QCOMPARE(a.messages.at(0), QStringLiteral("保存报表") + out + QStringLiteral("/B-异常报表.xlsx失败！- 071\n")
                                       + headercheck::writeProblem(EISDIR) + QStringLiteral("\n已写入: ") + out
                                       + QStringLiteral("/A-异常报表.xlsx"));
        QCOMPARE(a.questions, QStringList()); // a folder in the way is no file to replace

        // Cancelled: nothing written, nothing said.
        Answers cancel;
        // While this second Answers exists its handler takes the prompts. Its folder and file are
        // empty, so the dialog counts as cancelled, although the first object still holds a
        // folder.
        doc->exportExcReportForms({QStringLiteral("A")});
        QVERIFY(cancel.messages.isEmpty());
        QCOMPARE(cancel.questions, QStringList());
    }

    void unreadableIndexReportedOnce()
    {
        auto doc = profile(QStringLiteral("badidx"), true);
        // Three anomalies need three positions from the same index, which is what could repeat the
        // warning.
        for (int i = 0; i < 3; ++i)
            addExc(doc.get(), 0, QRectF(100 * i, 10, 20, 20), QStringLiteral("含水"));
        // The index file gives way to a folder of that name: it cannot be read.
        const QString idx = m_dir.filePath(QStringLiteral("badidx/A.idx"));
        // Done after the document was opened, so it already counts the index as present and finds
        // out about the trouble during the export.
        QFile::remove(idx);
        QDir().mkpath(idx);
        Answers a;
        a.saveFile = m_dir.filePath(QStringLiteral("badidx/out.xlsx"));
        doc->exportExcReportForms({QStringLiteral("A")});
        // The warning comes first and the export goes on to its success message.
        QCOMPARE(a.messages, (QStringList{QStringLiteral("打开索引文件失败！"), QStringLiteral("导出异常报表成功！")}));
        QCOMPARE(a.questions, QStringList());
        XlsxReader x;
        QVERIFY(x.load(a.saveFile));
        // Row 5 is the third anomaly; its longitude reads as 0 because no position could be looked
        // up.
        QCOMPARE(x.value(5, 10).toDouble(), 0.0);
        // A failed read does not make the document forget that it has an index.
        QVERIFY(doc->hasIdxFile());
    }

    void targetList()
    {
        auto doc = profile(QStringLiteral("targets"), false);
        // Scan 100.4 and sample 99.6 both round to 100, one down and one up. The next target's
        // 250.5 is rounded up to 251.
        addTarget(doc.get(), 0, 100.4, 99.6);
        addTarget(doc.get(), 0, 250.5, 200);
        Answers a;
        a.saveFile = m_dir.filePath(QStringLiteral("targets/list")); // no extension typed
        TargetListOpt o;
        // Unit 1 gives depths in centimetres, and two decimals become the cell format "0.00".
        o.unit = 1;
        o.decimal = 2;
        o.byPeg = 1;
        doc->exportTargetList({QStringLiteral("A")}, o);
        // The extension is added to a name typed without one, and both the saved and the opened
        // file carry it.
        const QString path = a.saveFile + QStringLiteral(".xlsx");
        QCOMPARE(m_opened.paths, QStringList{path});
        QVERIFY(a.messages.isEmpty());
        XlsxReader x;
        QVERIFY(x.load(path));
        QCOMPARE(x.text(1, 1), QStringLiteral("目标检测明细表"));
        QCOMPARE(x.mergedRanges().value(0), QStringLiteral("A1:F1"));
        QCOMPARE(x.text(2, 1), QStringLiteral("目标序号"));
        QCOMPARE(x.text(2, 4), QStringLiteral("目标位置\r\n(m)"));
        QCOMPARE(x.text(2, 6), QStringLiteral("目标深度\r\n(cm)"));
        QCOMPARE(x.value(3, 3).toDouble(), 100.0);
        QCOMPARE(x.value(4, 3).toDouble(), 251.0);
        // Trace 100 at 0.1 m per trace, written as a position along the line.
        QCOMPARE(x.text(3, 4), QStringLiteral("K0+10.00"));
        QCOMPARE(x.numberFormat(3, 5), QStringLiteral("0.00"));
        // Sample 99.6 is rounded to 100 and counted from one, hence 101 steps of 50/512, or
        // 9.86328125.
        QCOMPARE(x.value(3, 5).toDouble(), double(50.f / 512 * 101));
        QCOMPARE(x.numberFormat(3, 6), QStringLiteral("0.00"));
        // depthAtSample() works in metres, so it is multiplied by 100 to match the centimetre
        // column. The tolerance allows for float arithmetic.
        QVERIFY(qAbs(x.value(3, 6).toDouble() - doc->depthAtSample(100, 0) * 100) < 1e-4);

        // By distance: metres with three decimals (2 cm traces); the earlier
        // list is replaced once the user says so.
        QVERIFY(a.questions.isEmpty());
        o.byPeg = 0;
        // The answer still lacks the extension, but the question names the completed path. The
        // check for an existing file must therefore come after the extension is added.
        doc->exportTargetList({QStringLiteral("A")}, o);
        QCOMPARE(a.questions.size(), 1);
        QCOMPARE(a.questions, QStringList{replaceQuestion(path)});
        QVERIFY(x.load(path));
        // Trace 251 times 0.02 m is 5.020 m; measured by distance, the 0.1 m of the line range
        // plays no part.
        QCOMPARE(x.text(4, 4), QStringLiteral("5.020"));
    }

    void rebarCheck()
    {
        auto doc = profile(QStringLiteral("rebar"), false);
        // 0.1 m per trace: targets 0.2 m apart (as floats a hair above).
        for (int s : {0, 2, 4})
            addTarget(doc.get(), 0, s, 100);
        // Computes the target's position first, because the depth read on the next line is used as
        // the design value.
        doc->calcTargetPos(doc->target(0, 0), 0);
        // Taken in whole millimetres from the measured depth, so the cover differs from its design
        // value by rounding alone and stays well within the tolerance of 5.
        const int cover = qRound(doc->targetDepth(0, 0) * 1000);
        RPLOpt o;
        o.unit = 2;
        o.decimal = 3;
        o.byPeg = 1;
        // Design 190 mm and a tolerance of 10 mm put the upper limit at 200 mm, exactly the
        // spacing of the targets. Float noise just above the limit must still pass.
        o.designSpacing = 190;
        o.spacingErrorN = 10;
        o.spacingErrorP = 10;
        o.designThick = qint16(cover);
        o.thickErrorN = 5;
        o.thickErrorP = 5;
        Answers a;
        a.saveFile = m_dir.filePath(QStringLiteral("rebar/rebar.xlsx"));
        doc->exportRPLReport({QStringLiteral("A")}, o);
        QCOMPARE(m_opened.paths, QStringList{a.saveFile});
        XlsxReader x;
        QVERIFY(x.load(a.saveFile));
        QCOMPARE(x.text(1, 1), QStringLiteral("目标间距及保护层厚度检测明细表"));
        QVERIFY(x.mergedRanges().contains(QStringLiteral("B2:D2")));
        QVERIFY(x.mergedRanges().contains(QStringLiteral("G4:J4")));
        QCOMPARE(x.text(5, 3), QStringLiteral("设计间距\r\n(m)"));
        QCOMPARE(x.text(5, 6), QStringLiteral("是否合格"));
        QVERIFY(!x.hasValue(6, 3)); // the first target has no spacing
        // The 190 mm of the options appear as 0.19, since unit 2 reports in metres.
        QCOMPARE(x.value(7, 3).toDouble(), 0.19);
        QCOMPARE(x.numberFormat(7, 3), QStringLiteral("0.000"));
        // Written as text with its sign: 0.200 - 0.190 gives +0.010.
        QCOMPARE(x.text(7, 5), QStringLiteral("+0.010"));
        QCOMPARE(x.text(7, 6), QStringLiteral("合格"));
        QCOMPARE(x.text(8, 6), QStringLiteral("合格"));
        QCOMPARE(x.text(6, 10), QStringLiteral("合格"));
        // The targets fill rows 6 to 8, so the summary stands in row 9, with the spacing rate in
        // column 3 and the cover rate in column 7.
        QCOMPARE(x.text(9, 1), QStringLiteral("合格率"));
        QCOMPARE(x.text(9, 3), QStringLiteral("100.00%"));
        QCOMPARE(x.text(9, 7), QStringLiteral("100.00%"));

        // One target: no spacing, so no spacing rate.
        auto single = profile(QStringLiteral("rebar1"), false);
        addTarget(single.get(), 0, 10, 100);
        a.saveFile = m_dir.filePath(QStringLiteral("rebar1/rebar.xlsx"));
        single->exportRPLReport({QStringLiteral("A")}, o);
        QVERIFY(x.load(a.saveFile));
        // With a single target in row 6 the summary moves up to row 7. The cover rate is still
        // given, because cover needs no neighbour.
        QCOMPARE(x.text(7, 1), QStringLiteral("合格率"));
        QVERIFY(!x.hasValue(7, 3));
        QCOMPARE(x.text(7, 7), QStringLiteral("100.00%"));

        // No targets: the summary row without rates.
        a.saveFile = m_dir.filePath(QStringLiteral("rebar1/none.xlsx"));
        // Channel "B" of the same document has no targets, so the summary directly follows the
        // headings, in row 6.
        single->exportRPLReport({QStringLiteral("B")}, o);
        QVERIFY(x.load(a.saveFile));
        QCOMPARE(x.text(6, 1), QStringLiteral("合格率"));
        QVERIFY(!x.hasValue(6, 3) && !x.hasValue(6, 7));
        QCOMPARE(a.questions, QStringList());
    }

    void anomalyCsvAndKml()
    {
        auto doc = profile(QStringLiteral("coor"), true);
        Exception *pipe = addExc(doc.get(), 0, QRectF(100, 10, 20, 20), QStringLiteral("管线"));
        // This name holds characters that need care in both formats: a comma and quotes for CSV,
        // an ampersand and angle brackets for XML.
        Exception *odd = addExc(doc.get(), 0, QRectF(200, 10, 20, 20), QStringLiteral("A&B <1>, \"x\""));
        Exception *stale = addExc(doc.get(), 0, QRectF(300, 10, 20, 20), QStringLiteral("空洞"));
        for (Exception *e : {pipe, odd})
            doc->calcExcPos(e, 0);
        // Positions never computed are computed by the export.
        stale->setLon(0);
        stale->setLat(0);

        Answers a;
        a.saveFile = m_dir.filePath(QStringLiteral("coor/pos.csv"));
        doc->exportExcCoor({QStringLiteral("A")});
        QCOMPARE(a.messages, QStringList{QStringLiteral("导出异常坐标成功！")});
        // The CSV is encoded in GB18030, so it has to be decoded before the Chinese names can be
        // compared.
        const QStringList lines =
            QTextCodec::codecForName("GB18030")->toUnicode(readAll(a.saveFile)).split(QLatin1Char('\n'));
        // The CSV puts the latitude before the longitude and numbers the names. The KML below has
        // the longitude first and the names without numbers.
        QCOMPARE(lines.value(0), QStringLiteral("01-管线,39.90000000,116.30000000,0.00"));
        // The field is quoted because of the comma, and each quote inside it is doubled.
        QCOMPARE(lines.value(1), QStringLiteral("\"02-A&B <1>, \"\"x\"\"\",39.90000000,116.30000000,0.00"));
        QCOMPARE(lines.value(2), QStringLiteral("03-空洞,39.90000000,116.30000000,0.00"));

        a.messages.clear();
        a.saveFile = m_dir.filePath(QStringLiteral("coor/pos.kml"));
        doc->exportExcKml({QStringLiteral("A")});
        QCOMPARE(a.messages, QStringList{QStringLiteral("导出KML文件成功！")});
        QCOMPARE(a.questions, QStringList());
        const QByteArray kml = readAll(a.saveFile);
        QVERIFY(!kml.startsWith("\xEF\xBB\xBF"));
        // Reading the file back with an XML parser shows that the special characters were escaped:
        // they must come out as the original name.
        QXmlStreamReader xml(kml);
        QStringList names, coords, descriptions;
        QString rootNs;
        while (!xml.atEnd()) {
            xml.readNext();
            // readElementText() moves on to the end tag of its element, so the loop acts on start
            // tags and skips everything else.
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("kml"))
                rootNs = xml.namespaceUri().toString();
            else if (xml.name() == QLatin1String("name"))
                names << xml.readElementText();
            else if (xml.name() == QLatin1String("coordinates"))
                coords << xml.readElementText();
            else if (xml.name() == QLatin1String("description"))
                descriptions << xml.readElementText();
        }
        // atEnd() also becomes true after a parse error, so without this check a broken file could
        // pass as a short one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(rootNs, QStringLiteral("http://earth.google.com/kml/2.1"));
        // The first name belongs to the document and equals its folder's name; the anomalies
        // follow in the order they were added.
        QCOMPARE(names,
                 (QStringList{QStringLiteral("coor"), QStringLiteral("管线"), odd->typeName(), QStringLiteral("空洞")}));
        const QString here = QStringLiteral("116.30000000,39.90000000");
        QCOMPARE(coords, (QStringList{here, here, here}));
        QCOMPARE(descriptions,
                 (QStringList{QStringLiteral("异常1中心点"), QStringLiteral("异常2中心点"), QStringLiteral("异常3中心点")}));
    }

    void coordinatesNeedAnIndex()
    {
        auto doc = profile(QStringLiteral("noidx"), true);
        addExc(doc.get(), 0, QRectF(100, 10, 20, 20), QStringLiteral("管线"));
        addExc(doc.get(), 1, QRectF(100, 10, 20, 20), QStringLiteral("管线"));
        Answers a;
        // Both a folder and a file are offered, so whichever dialog came up would be accepted. The
        // empty captions list then shows that none did.
        a.folder = m_dir.filePath(QStringLiteral("noidx"));
        a.saveFile = m_dir.filePath(QStringLiteral("noidx/x.csv"));
        // "B" has no index: refused without a dialog or a file.
        doc->exportExcCoor({QStringLiteral("B")});
        QCOMPARE(a.messages.size(), 1);
        QVERIFY(a.messages.at(0).startsWith(QStringLiteral("该文件不包含坐标信息！")));
        QVERIFY(a.captions.isEmpty());
        QVERIFY(!QFile::exists(a.saveFile));
        // With both names "B" is named and left out; "A" is written.
        a.messages.clear();
        a.saveFile = m_dir.filePath(QStringLiteral("noidx/a.kml"));
        // Once "B" is dropped a single channel is left, so the export asks for a file and not for
        // a folder.
        doc->exportExcKml({QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(a.messages.size(), 2);
        // The names left out stand at the end of the warning, one to a line after the text.
        QVERIFY(a.messages.at(0).endsWith(QStringLiteral("\nB")));
        QCOMPARE(a.messages.at(1), QStringLiteral("导出KML文件成功！"));
        QVERIFY(QFile::exists(a.saveFile));

        // A file that cannot be created is named; an older file stays whole.
        const QString blocked = m_dir.filePath(QStringLiteral("noidx/blocked.kml"));
        // A folder with the target's name makes creating the file fail with EISDIR, without a
        // question about replacing it.
        QDir().mkpath(blocked);
        a.messages.clear();
        a.saveFile = blocked;
        doc->exportExcKml({QStringLiteral("A")});
        QCOMPARE(a.messages, QStringList{QStringLiteral("创建KML文件") + blocked + QStringLiteral("失败！- 090\n") + headercheck::writeProblem(EISDIR)});
        QCOMPARE(a.questions, QStringList());
    }

    // Several channels where the first file cannot be written: no success,
    // the failed file with the code and the written one are named.
    void positionsOfSeveralChannelsWithAFailure_data()
    {
        QTest::addColumn<bool>("kml");
        QTest::newRow("csv") << false;
        QTest::newRow("kml") << true;
    }
    void positionsOfSeveralChannelsWithAFailure()
    {
        QFETCH(bool, kml);
        // Each data row has its own folder, because both write files with the same base names.
        const QString dir = m_dir.filePath(kml ? QStringLiteral("twok") : QStringLiteral("twoc"));
        QDir().mkpath(dir);
        ProfileWriter w(512, 1000);
        w.header().setPegRange(0, 0.f, 0, 100.f, 10);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("A"), QStringLiteral("B")}, w);
        // Here both channels need an index; otherwise one would be left out before any file was
        // written.
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")})
            writeIdxFile(dir + QLatin1Char('/') + name + QStringLiteral(".idx"), straightTrack(1000, 116.3, 39.9, 0));
        auto doc = doctest::openDoc(files);
        for (int c = 0; c < 2; ++c)
            doc->calcExcPos(addExc(doc.get(), c, QRectF(100, 10, 20, 20), QStringLiteral("管线")), c);
        // With several channels the export builds the names itself, from the channel name and a
        // suffix for the format.
        const QString suffix = kml ? QStringLiteral("-异常.kml") : QStringLiteral("-位置列表.csv");
        const QString out = dir + QStringLiteral("/out");
        const QString first = out + QStringLiteral("/A") + suffix, second = out + QStringLiteral("/B") + suffix;
        QVERIFY(QDir().mkpath(first)); // a folder where the first file should go
        Answers a;
        a.folder = out;
        if (kml)
            doc->exportExcKml({QStringLiteral("A"), QStringLiteral("B")});
        else
            doc->exportExcCoor({QStringLiteral("A"), QStringLiteral("B")});
        // The two formats differ in wording and code, 090 for KML and 089 for CSV. The rest is
        // shared: the failed path, the system's reason and the files written.
        const QString expected = (kml ? QStringLiteral("创建KML文件") : QStringLiteral("创建异常位置文件")) + first
            + (kml ? QStringLiteral("失败！- 090") : QStringLiteral("失败！- 089")) + QLatin1Char('\n') + headercheck::writeProblem(EISDIR)
            + QStringLiteral("\n已写入: ") + second;
        QCOMPARE(a.messages, QStringList{expected});
        QCOMPARE(a.questions, QStringList());
        // The failure of the first file must not stop the second. isFile() also rules out a folder
        // of that name.
        QVERIFY(QFileInfo(second).isFile());
    }

    void fromTheAnomalyList()
    {
        auto doc = profile(QStringLiteral("list"), true);
        addExc(doc.get(), 0, QRectF(100, 10, 20, 20), QStringLiteral("管线"));
        addExc(doc.get(), 1, QRectF(300, 10, 20, 20), QStringLiteral("空洞"));
        ExceptioListDialog d;
        d.setGrdView(doc.get(), {QStringLiteral("A"), QStringLiteral("B")});
        const auto button = [&d](const char *name) { return d.findChild<QPushButton *>(QLatin1String(name)); };
        QVERIFY(button("pushButton_report")->isEnabled()); // the word-processor report
        Answers a;
        a.folder = m_dir.filePath(QStringLiteral("list/out"));
        QDir().mkpath(a.folder);
        // The list holds "A", "B" and then the entry for all channels, hence index 2.
        d.findChild<QComboBox *>(QStringLiteral("comboBox_chan"))->setCurrentIndex(2); // all channels
        button("pushButton_reportforms")->click();
        XlsxReader x;
        QVERIFY(x.load(a.folder + QStringLiteral("/B-异常报表.xlsx")));
        QCOMPARE(x.text(3, 2), QStringLiteral("空洞"));
        QVERIFY(QFile::exists(a.folder + QStringLiteral("/A-异常报表.xlsx")));
        // "B" has no index: its coordinates are left out, "A" is written.
        a.saveFile = a.folder + QStringLiteral("/a.csv");
        // The dialog asks for a file here, not a folder, because a single channel with coordinates
        // is left.
        button("pushButton_coor")->click();
        // The number prefix is plain ASCII, so the bytes can be compared without decoding the
        // file.
        QVERIFY(readAll(a.saveFile).startsWith("01-"));
        a.saveFile = a.folder + QStringLiteral("/a.kml");
        button("pushButton_kml")->click();
        QVERIFY(QFile::exists(a.saveFile));
        // Earlier steps leave messages of their own in the list, so just the last one is compared.
        QCOMPARE(a.messages.last(), QStringLiteral("导出KML文件成功！"));
        QCOMPARE(a.questions, QStringList());
    }

    void equalBaseNamesExportApart()
    {
        const QString dir = m_dir.filePath(QStringLiteral("same"));
        QDir().mkpath(dir + QStringLiteral("/x"));
        ProfileWriter w(512, 200);
        QList<QFileInfo> files = doctest::writeProfile(dir, {QStringLiteral("L")}, w);
        // Two files named "L" in different folders, opened together as two channels of one
        // document.
        files << doctest::writeProfile(dir + QStringLiteral("/x"), {QStringLiteral("L")}, w);
        auto doc = doctest::openDoc(files);
        addExc(doc.get(), 1, QRectF(10, 10, 20, 20), QStringLiteral("裂缝"));
        Answers a;
        a.folder = dir;
        // channelFileKeys() gives equal base names different keys, "L" and "L(2)". With plain base
        // names both workbooks would have the same path.
        doc->exportExcReportForms(channelFileKeys(doc->fileList()));
        XlsxReader x;
        QVERIFY(x.load(dir + QStringLiteral("/L-异常报表.xlsx")));
        // The first channel has no anomalies, so its workbook ends with the headings in row 2,
        // without the note.
        QCOMPARE(x.lastRow(), 2);
        QVERIFY(x.load(dir + QStringLiteral("/L(2)-异常报表.xlsx")));
        QCOMPARE(x.text(3, 2), QStringLiteral("裂缝"));
        QCOMPARE(a.questions, QStringList());
    }

    void layerThicknessExport()
    {
        auto doc = profile(QStringLiteral("thick"), false);
        Layer *layer = reporttest::addThickLayer(doc.get(), QStringLiteral("第1层"), 1000, [](int) { return 100; });
        // The export writes computed thicknesses, so this makes sure the helper has filled them
        // in.
        QVERIFY(layer->hasThick());

        Answers a;
        a.saveFile = m_dir.filePath(QStringLiteral("thick/t.xlsx"));
        doc->exportLayerThick();
        QCOMPARE(a.captions, QStringList{QStringLiteral("保存层厚")});
        // The proposed name is built from the channel and the layer and already carries the
        // extension.
        QCOMPARE(a.proposed.value(0), doc->fileDir() + QStringLiteral("/A-第1层厚度.xlsx"));
        QCOMPARE(m_opened.paths, QStringList{a.saveFile});
        XlsxReader x;
        QVERIFY(x.load(a.saveFile));
        // One row for each of the 1000 points, with the headings on top of that.
        QVERIFY(x.lastRow() > 1000);
        QCOMPARE(a.questions, QStringList());

        // Saved again over other bytes: one question naming the file, No by
        // default; its yes replaces the file.
        QVERIFY(reporttest::writeFile(a.saveFile, "earlier"));
        // Cleared so that the next comparison sees just the file opened by the second export.
        m_opened.clear();
        doc->exportLayerThick();
        QCOMPARE(a.questions, QStringList{replaceQuestion(a.saveFile)});
        // The default is No, so pressing Enter by mistake does not replace a file.
        QCOMPARE(a.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        QCOMPARE(m_opened.paths, QStringList{a.saveFile});
        // The bytes written above are no workbook, so a successful load shows that the file was
        // really replaced.
        QVERIFY(x.load(a.saveFile));
        QVERIFY(x.lastRow() > 1000);
        a.questions.clear();

        // From a project the project's report folder is proposed.
        doc->setFromProject(true);
        // An empty answer cancels the dialog: this part checks the proposed path and writes
        // nothing.
        a.saveFile.clear();
        a.proposed.clear();
        doc->exportLayerThick();
        // The report folder lies beside the folder of the data files, because absolutePath() of a
        // folder's path is its parent.
        QCOMPARE(a.proposed.value(0), QFileInfo(doc->fileDir()).absolutePath() + QStringLiteral("/报告报表/A-第1层厚度.xlsx"));
        // The progress dialog and the worker are gone.
        QVERIFY(doc->findChildren<ProgressDialog *>().isEmpty());
        QCOMPARE(a.questions, QStringList());
    }

    // Last: every workbook written above opens in LibreOffice, which shows
    // each cell as the window's numbers were checked above: the anomaly
    // tables, the target list, the rebar and the layer thickness workbooks.
    void opensInLibreOffice()
    {
        if (office::skipped())
            QSKIP("MIRDALE_NO_OFFICE=1");
        QStringList workbooks;
        // The filter for plain files matters: one of the earlier tests leaves a folder whose name
        // ends in .xlsx, and that must not be handed on as a workbook.
        QDirIterator it(m_dir.path(), {QStringLiteral("*.xlsx")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            workbooks << it.next();
        // Keeps the test from passing on an empty folder. Run by itself it fails here, because the
        // workbooks come from the tests before it.
        QVERIFY(workbooks.size() >= 5);
        QHash<QString, office::Sheet> sheets;
        QString error;
        // All workbooks are converted in one call, and the sheets come back keyed by path.
        QVERIFY2(office::readSheets(workbooks, &sheets, &error), qPrintable(error));
        for (const QString &wb : workbooks) {
            XlsxReader x;
            QVERIFY2(x.load(wb), qPrintable(x.error()));
            // Compares the cells as XlsxReader reads them with those LibreOffice shows, so a
            // workbook that just our own reader accepts is caught here.
            const QStringList diffs = office::differences(x, sheets.value(wb));
            QVERIFY2(diffs.isEmpty(), qPrintable(wb + "\n" + diffs.join('\n')));
        }
    }
};

MIRDALE_TEST(TestProfileExports)
#include "tst_profileexports.moc"
