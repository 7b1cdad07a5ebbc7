// The layer-thickness report dialog on an open profile: binding, checks,
// the report it starts, design segments, their table and their files.
#include <QSaveFile>
#include "core/HeaderCheck.h"
#include "support/Questions.h"
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Layer.h"
#include "engine/ProgressDialog.h"
#include "platform/Desktop.h"
#include "reports/LayerReportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace {

// File dialogs answered with the given paths (empty = cancel), questions
// with question; questions and messages recorded.
struct Answers {
    QString saveFile;
    QString openFile;
    QMessageBox::StandardButton question = QMessageBox::Yes;
    QStringList messages;
    QStringList questions;
    // Declared last so that it is built after the strings and lists it touches and destroyed
    // before them. The lambda holds this, so an Answers object must stay where it was built: a
    // copy or a move would leave the handler pointing at the old one.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        switch (r.kind) {
        // An empty path gives a reply that is not accepted, which is how a test stands in for the
        // user cancelling.
        case prompt::Kind::SaveFile: return prompt::Reply{!saveFile.isEmpty(), saveFile};
        case prompt::Kind::OpenFile: return prompt::Reply{!openFile.isEmpty(), openFile};
        // Questions go to a list apart from messages, so a test can tell being asked from being
        // told. Any other kind of request falls through to default and counts as a message.
        case prompt::Kind::Question: questions << r.text; return prompt::Reply{true, int(question)};
        default: messages << r.text; return prompt::Reply{true, int(QMessageBox::Ok)};
        }
    }};
};

// The defaults are the values segmentTable() reads back from the cells, 300 for the design and 10
// for the error. All three are narrowed to qint16, so arguments must stay within -32768 to 32767.
LayerSegment seg(int a, int b, int design = 300, int errorN = 10, int errorP = 0)
{
    LayerSegment s;
    s.beginScan = a;
    s.endScan = b;
    s.designThick = qint16(design);
    s.errorN = qint16(errorN);
    s.errorP = qint16(errorP);
    return s;
}

// Keeps just the begin and end scans, so two lists compare equal when they cover the same
// stretches, whatever their design values and errors.
QList<QPair<int, int>> ranges(const QList<LayerSegment> &list)
{
    QList<QPair<int, int>> out;
    for (const LayerSegment &s : list)
        out << qMakePair(int(s.beginScan), int(s.endScan));
    return out;
}

} // namespace

// Each test builds its own profile and dialog, joins them with setGrdView(), answers the prompts
// through an Answers object and then compares the dialog, the layer and the files on disk. What
// they share is the temporary folder, the record of opened files and the folder counter.
class TestLayerReportDialog : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    reporttest::OpenedFiles m_opened;
    // Numbers the folders, since every profile writes a file called "A" and two of them in one
    // folder would overwrite each other.
    int m_profiles = 0;

    // A profile "A" of 1000 traces over K0+000..K0+100 with a picked layer of
    // 1000 points whose thicknesses are computed, selected in channel 0.
    std::unique_ptr<GRDView> profile(bool unpicked = false, Layer **out = nullptr)
    {
        const QString dir = m_dir.filePath(QString::number(++m_profiles));
        QDir().mkpath(dir);
        ProfileWriter w(512, 1000);
        w.header().setPegRange(0, 0.f, 0, 100.f, 10);
        auto doc = doctest::openDoc(doctest::writeProfile(dir, {QStringLiteral("A")}, w));
        // The points run through 150 to 156 and start over. With unpicked, point 500 becomes -1,
        // and that gap is what makes the dialog open on point thickness in binding().
        Layer *layer = reporttest::addThickLayer(doc.get(), QStringLiteral("第1层"), 1000,
                                                 [unpicked](int i) { return unpicked && i == 500 ? -1 : 150 + i % 7; });
        // Same range as in the file header: 1000 points over 100 m lie 100/999 m apart, not
        // exactly 0.1 m.
        layer->setPegRange(0, 0.f, 0, 100.f, 10);
        layer->setDesignThick(250, 20, 20);
        if (out)
            *out = layer;
        return doc;
    }

    // Finds a child by object name and type. A missing widget ends the run through qFatal, because
    // QVERIFY returns without a value and so cannot be used in a function that has to return one.
    template <typename T> static T *w(QWidget *d, const char *name)
    {
        T *c = d->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no widget %s", name);
        return c;
    }

    static QTableWidget *table(QWidget *d) { return w<QTableWidget>(d, "tableWidget_segdesignthick"); }

    // The tick box is nested inside the widget of column 4, hence the search among its children.
    // The row must already exist, so the table has to be filled first.
    static QCheckBox *rowCheck(QWidget *d, int row)
    {
        return table(d)->cellWidget(row, 4)->findChild<QCheckBox *>();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Qt Test calls this before each test function and each data row, so m_opened.paths holds what
    // the current one opened.
    void init() { m_opened.clear(); }

    void binding()
    {
        // Declared before the two documents and therefore destroyed after them, so closing a
        // document still finds a living dialog.
        LayerReportDialog d;
        auto picked = profile(false);
        auto gappy = profile(true);
        d.setGrdView(gappy.get());
        QCOMPARE(d.windowTitle(), QStringLiteral("层厚报表 - P"));
        QVERIFY(w<QRadioButton>(&d, "radioButton_pointthick")->isChecked());
        QVERIFY(!w<QGroupBox>(&d, "groupBox_roadthicktype")->isEnabled());
        // Type 2 is the point thickness, 1 the tunnel and 0 the road report, as the buttons
        // checked in this test show.
        QCOMPARE(d.reportType(), 2);
        QCOMPARE(w<QSpinBox>(&d, "spinBox_designthick")->value(), 250);
        // Entry 0 is the zero point and the layers follow from entry 1, an offset that
        // reportChecks() relies on when it picks a reference.
        QCOMPARE(w<QComboBox>(&d, "comboBox_reflayer")->itemText(0), QStringLiteral("零点"));
        QCOMPARE(w<QComboBox>(&d, "comboBox_reflayer")->itemText(1), QStringLiteral("第1层"));
        QVERIFY(w<QSpinBox>(&d, "spinBox_errorp")->isHidden());

        // Road type 3, then tunnel: the rate stays that of road type 3.
        w<QRadioButton>(&d, "radioButton_roadthick")->click();
        w<QRadioButton>(&d, "radioButton_roadthick3")->click();
        w<QRadioButton>(&d, "radioButton_tunnelthick")->click();
        QCOMPARE(d.reportType(), 1);
        // roadThickType() is an index into GuaranteeRates. It still names road type 3 here
        // although the tunnel report is selected.
        QCOMPARE(LayerReportDialog::GuaranteeRates[d.roadThickType()], 0.90);
        // Any index but 0 would do: it lets the next steps tell a kept choice from a reset one.
        w<QComboBox>(&d, "comboBox_thickunit")->setCurrentIndex(2);

        // The same document keeps the choices, another resets them.
        d.setGrdView(gappy.get());
        QCOMPARE(d.reportType(), 1);
        QCOMPARE(w<QComboBox>(&d, "comboBox_thickunit")->currentIndex(), 2);
        // This layer has no gap, so the dialog falls back to the road report with the first road
        // type and the first unit.
        d.setGrdView(picked.get());
        QCOMPARE(d.reportType(), 0);
        QVERIFY(w<QRadioButton>(&d, "radioButton_roadthick")->isChecked());
        QCOMPARE(d.roadThickType(), 0);
        QCOMPARE(w<QComboBox>(&d, "comboBox_thickunit")->currentIndex(), 0);

        // Closing the document hides the dialog and lets go of it.
        d.show();
        // Makes sure the dialog is on screen, as otherwise its being hidden after the reset would
        // prove nothing.
        QVERIFY(d.isVisible());
        picked.reset();
        QVERIFY(!d.isVisible());
        Answers a;
        // The button is pressed with no document bound; neither a message nor a question may
        // follow.
        w<QPushButton>(&d, "pushButton_report")->click();
        QVERIFY(a.messages.isEmpty());
        QCOMPARE(a.questions, QStringList());
    }

    void reportChecks_data()
    {
        QTest::addColumn<int>("evalLength");
        QTest::addColumn<int>("reference");
        QTest::addColumn<QString>("message");
        // The range entered below is 100 m, so 101 is the first whole length that is too long.
        // reportRuns() shows that 100 is still accepted.
        QTest::newRow("evaluation length over the range") << 101 << 0 << QStringLiteral("评价长度大于总长度，请重新输入！");
        // Entry 1 of the reference list is the profile's own layer, which is also the current one.
        QTest::newRow("reference is the layer") << 20 << 1 << QStringLiteral("参考层位与当前层位相同，请重新选择！");
        QTest::newRow("reference without thickness") << 20 << 2 << QStringLiteral("参考层位厚度值不存在，请先计算！");
    }
    void reportChecks()
    {
        QFETCH(int, evalLength);
        QFETCH(int, reference);
        QFETCH(QString, message);
        auto doc = profile();
        // A layer with one picked point and no computed thickness. It is appended after the
        // profile's layer and so becomes entry 2, the reference of the third row.
        auto *bare = new Layer;
        bare->appendCurvePoint(0, 10);
        doc->appendLayer(bare, 0);
        LayerReportDialog d;
        d.setGrdView(doc.get());
        w<QSpinBox>(&d, "spinBox_evallength")->setValue(evalLength);
        w<QComboBox>(&d, "comboBox_reflayer")->setCurrentIndex(reference);
        w<QSpinBox>(&d, "spinBox_endpeg")->setValue(0);
        w<QDoubleSpinBox>(&d, "doubleSpinBox_endpegadd")->setValue(100);
        w<QDoubleSpinBox>(&d, "doubleSpinBox_beginpegadd")->setValue(0);
        // Read before the click, so that a refused report can be shown to leave the profile file
        // byte for byte as it was.
        const QByteArray before = readAll(doc->filePath(0));
        Answers a;
        // A valid answer is supplied on purpose: if a check let the report through, the file would
        // appear and the last checks would catch it.
        a.saveFile = m_dir.filePath(QStringLiteral("refused.xlsx"));
        w<QPushButton>(&d, "pushButton_report")->click();
        QCOMPARE(a.messages, QStringList{message});
        QCOMPARE(a.questions, QStringList());
        QCOMPARE(readAll(doc->filePath(0)), before);
        QVERIFY(!QFile::exists(a.saveFile));
        QVERIFY(doc->selectedLayer(0)->reportSegments().size() <= 1);
    }

    void reportRuns()
    {
        auto doc = profile();
        LayerReportDialog d;
        d.setGrdView(doc.get());
        // Entered backwards, with an evaluation length equal to the range.
        w<QSpinBox>(&d, "spinBox_beginpeg")->setValue(0);
        // The line runs from K0+100 down to K0+000. Its length is still 100 m, which the
        // evaluation length below just equals.
        w<QDoubleSpinBox>(&d, "doubleSpinBox_beginpegadd")->setValue(100);
        w<QDoubleSpinBox>(&d, "doubleSpinBox_endpegadd")->setValue(0);
        w<QSpinBox>(&d, "spinBox_evallength")->setValue(100);
        Answers a;
        a.saveFile = m_dir.filePath(QStringLiteral("road.xlsx"));
        // Shown first, so that the later check on visibility means the report itself hid the
        // dialog.
        d.show();
        w<QPushButton>(&d, "pushButton_report")->click();
        QVERIFY2(a.messages.isEmpty(), qPrintable(a.messages.join('|')));
        QCOMPARE(a.questions, QStringList());
        QVERIFY(!d.isVisible());
        QCOMPARE(m_opened.paths, QStringList{a.saveFile});
        XlsxReader x;
        QVERIFY(x.load(a.saveFile));
        QCOMPARE(x.text(1, 1), QStringLiteral("公路层厚检测明细表"));
        // The document keeps the range as it was entered, beginning at 100, and does not turn it
        // round.
        QCOMPARE(doc->pegRange().beginPegAdd, 100.f);
        QCOMPARE(doc->selectedLayer(0)->evalLength(), qint16(100));
        // Without design segments the whole line counts as one report segment, and that one is
        // marked as selected.
        QCOMPARE(doc->selectedLayer(0)->selectedSegments(), QList<int>{1});
        QVERIFY(doc->findChildren<ProgressDialog *>().isEmpty());
    }

    void segmentTable()
    {
        auto doc = profile();
        LayerReportDialog d;
        d.setGrdView(doc.get());
        Answers a;
        QVERIFY(!d.isSegPanelVisible());
        QCOMPARE(table(&d)->rowCount(), 0);
        // With no design segments the line is one report segment from the first scan to the last,
        // yet the table stays empty.
        QCOMPARE(ranges(d.reportSegments()), (QList<QPair<int, int>>{{0, 999}}));

        QVERIFY(d.insertSeg(seg(100, 200)));
        d.fillSegTable();
        QCOMPARE(ranges(d.reportSegments()), (QList<QPair<int, int>>{{0, 100}, {100, 200}, {200, 999}}));
        QCOMPARE(table(&d)->rowCount(), 3);
        // Row 1 is the design segment. It is marked red and its design value in column 3 can be
        // edited, while the rows that fill the gaps are locked.
        QCOMPARE(table(&d)->item(1, 0)->background().color(), QColor(Qt::red));
        QVERIFY(table(&d)->item(1, 3)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(table(&d)->item(0, 3)->flags() & Qt::ItemIsEditable));
        // Scan 100 lies at 100 * 100 / 999 = 10.01 m, because 1000 traces have 999 steps between
        // them.
        QCOMPARE(table(&d)->item(1, 0)->text(), QStringLiteral("K0+010.01"));
        QCOMPARE(ranges(doc->selectedLayer(0)->reportSegments()), ranges(d.reportSegments()));

        QVERIFY(d.insertSeg(seg(200, 300))); // shares an end
        // Reaches into both 100 to 200 and 200 to 300.
        QVERIFY(!d.insertSeg(seg(150, 250)));
        QVERIFY(!d.insertSeg(seg(100, 120))); // same begin
        // The last scan of 1000 traces is 999, so an end of 1000 is one too far.
        QVERIFY(!d.insertSeg(seg(900, 1000)));
        QVERIFY(!d.insertSeg(seg(5, 5)));
        // Four refusals, four messages in the order of the calls. The accepted inserts before them
        // add nothing to the list.
        QCOMPARE(a.messages, (QStringList{QStringLiteral("插入桩号范围重叠，请重新输入！"),
                                          QStringLiteral("插入桩号范围重叠，请重新输入！"),
                                          QStringLiteral("插入桩号范围在总桩号范围之外，请重新输入！"),
                                          QStringLiteral("插入起始桩号和终止桩号相同，请重新输入！")}));
        d.clearSegments();
        // Starting at scan 0 leaves no gap in front, so the table has two rows: 0 to 100 and 100
        // to 999.
        QVERIFY(d.insertSeg(seg(0, 100)));
        d.fillSegTable();
        QCOMPARE(table(&d)->rowCount(), 2);

        // Cells: refused entries bring back the old value.
        QTableWidgetItem *design = table(&d)->item(0, 3);
        QTableWidgetItem *error = table(&d)->item(0, 2);
        // One above the limit, not a number, and negative. Each must put back the 10 that seg()
        // gave the segment.
        for (const char *bad : {"1001", "x", "-1"}) {
            error->setText(QString::fromLatin1(bad));
            QCOMPARE(error->text(), QStringLiteral("10"));
        }
        design->setText(QStringLiteral("0"));
        QCOMPARE(design->text(), QStringLiteral("300"));
        design->setText(QStringLiteral("420"));
        // An accepted edit has to reach three lists: the dialog's segments, the layer's design
        // segments and the layer's report segments.
        QCOMPARE(d.designSegments().at(0).designThick, qint16(420));
        QCOMPARE(doc->selectedLayer(0)->designSegments().at(0).designThick, qint16(420));
        QCOMPARE(doc->selectedLayer(0)->reportSegments().at(0).designThick, qint16(420));

        // The main design value reaches the rows between design segments.
        w<QSpinBox>(&d, "spinBox_designthick")->setValue(333);
        // Row 1 fills the gap and follows the main value, while row 0 keeps the 420 typed into it.
        QCOMPARE(table(&d)->item(1, 3)->text(), QStringLiteral("333"));
        QCOMPARE(table(&d)->item(0, 3)->text(), QStringLiteral("420"));

        // Select all twice leaves nothing ticked and both buttons off.
        auto *del = w<QPushButton>(&d, "pushButton_delete");
        auto *segReport = w<QPushButton>(&d, "pushButton_segreport");
        w<QPushButton>(&d, "pushButton_selectall")->click();
        QVERIFY(rowCheck(&d, 0)->isChecked() && rowCheck(&d, 1)->isChecked());
        QVERIFY(del->isEnabled() && segReport->isEnabled());
        w<QPushButton>(&d, "pushButton_selectall")->click();
        QVERIFY(!del->isEnabled() && !segReport->isEnabled());

        // Deleting removes only ticked design segments, once the user says so.
        QCOMPARE(a.questions, QStringList());
        rowCheck(&d, 0)->setChecked(true);
        // Row 1 is no design segment, so ticking it adds nothing to delete. With the last design
        // segment gone the table is empty again, as it was at the start.
        rowCheck(&d, 1)->setChecked(true);
        del->click();
        QCOMPARE(a.questions, QStringList{QStringLiteral("确认删除分段?")});
        QVERIFY(d.designSegments().isEmpty());
        QCOMPARE(table(&d)->rowCount(), 0);
    }

    void segmentLimitsAndKeptSegments()
    {
        auto doc = profile();
        LayerReportDialog d;
        d.setGrdView(doc.get());
        Answers a;
        // The segments run 0 to 2, 3 to 5, 6 to 8 and so on. None overlap, so each is accepted
        // until the limit is reached.
        for (int i = 0; i < Layer::MaxSegments; ++i)
            QVERIFY(d.insertSeg(seg(i * 3, i * 3 + 2)));
        QVERIFY(!d.insertSeg(seg(900, 950)));
        QCOMPARE(a.messages.size(), 1);
        QCOMPARE(a.questions, QStringList());
        QCOMPARE(d.designSegments().size(), int(Layer::MaxSegments));

        // Kept segments reach a new layer without its own only where they fit.
        d.clearSegments();
        // Chosen to fit a layer of 1000 points and to reach past the end of the 500-point layer
        // used further down.
        QVERIFY(d.insertSeg(seg(100, 900)));
        d.fillSegTable();
        auto other = profile();
        d.setGrdView(other.get());
        QCOMPARE(ranges(d.designSegments()), (QList<QPair<int, int>>{{100, 900}}));
        // The kept segments are written to the new layer too, not just held by the dialog.
        QCOMPARE(ranges(other->selectedLayer(0)->designSegments()), ranges(d.designSegments()));
        QVERIFY(d.isSegPanelVisible());

        auto shortDoc = profile();
        Layer *shortLayer = shortDoc->selectedLayer(0);
        auto *small = new Layer;
        for (int i = 0; i < 500; ++i)
            small->appendCurvePoint(i, 100);
        shortDoc->appendLayer(small, 0);
        // Selected before the dialog is bound, since the dialog works on the selected layer. Its
        // last scan is 499, so a segment ending at 900 cannot be taken over and is dropped from
        // the dialog as well.
        shortDoc->setSelectedObj(small, 0);
        Q_UNUSED(shortLayer);
        d.setGrdView(shortDoc.get());
        QVERIFY(d.designSegments().isEmpty());
        QVERIFY(small->designSegments().isEmpty());
    }

    void segmentFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The fields are begin, end, the two errors and the design value. All rows must give the
        // same single segment.
        QTest::newRow("LF") << QByteArray("120,860,10,0,350\n");
        QTest::newRow("CRLF") << QByteArray("120,860,10,0,350\r\n");
        // The literal is split after the mark because a hex escape takes in every hex digit that
        // follows, so "\xBF120" would be read as one character.
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF" "120,860,10,0,350\n");
        QTest::newRow("blank last lines") << QByteArray("120,860,10,0,350\n\n  \n");
        // Begin and end come out in rising order, the sixth field is ignored and the missing last
        // line break does no harm.
        QTest::newRow("swapped, extra field") << QByteArray("860,120,10,0,350,7");
    }
    void segmentFiles()
    {
        QFETCH(QByteArray, content);
        auto doc = profile();
        LayerReportDialog d;
        d.setGrdView(doc.get());
        const QString in = m_dir.filePath(QStringLiteral("in.txt"));
        QVERIFY(reporttest::writeFile(in, content));
        Answers a;
        a.openFile = in;
        w<QPushButton>(&d, "pushButton_import")->click();
        QVERIFY2(a.messages.isEmpty(), qPrintable(a.messages.join('|')));
        QCOMPARE(d.designSegments().size(), 1);
        const LayerSegment s = d.designSegments().at(0);
        QCOMPARE(s.beginScan, 120);
        QCOMPARE(s.endScan, 860);
        QCOMPARE(s.errorN, qint16(10));
        QCOMPARE(s.errorP, qint16(0));
        QCOMPARE(s.designThick, qint16(350));

        // Round trip, over an earlier file once the user says so.
        a.saveFile = m_dir.filePath(QStringLiteral("out.csv"));
        // Puts a file in the way, so that the export has to ask before replacing it.
        QVERIFY(reporttest::writeFile(a.saveFile, "1,2,3,4,5\n"));
        w<QPushButton>(&d, "pushButton_export")->click();
        QCOMPARE(a.messages, QStringList{QStringLiteral("导出分段设计值成功！")});
        QCOMPARE(a.questions, QStringList{replaceQuestion(a.saveFile)});
        // The output has one form whatever the input looked like: no byte order mark, plain line
        // feeds, ends in rising order and five fields.
        QCOMPARE(readAll(a.saveFile), QByteArray("120,860,10,0,350\n"));
        a.openFile = a.saveFile;
        w<QPushButton>(&d, "pushButton_import")->click();
        QCOMPARE(ranges(d.designSegments()), (QList<QPair<int, int>>{{120, 860}}));
    }

    void segmentFileRefusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("four fields") << QByteArray("1,2,3,4\n") << QStringLiteral("分段设计值文件格式错误！");
        // The x stands in the end field of the second line. The first line is valid by itself, yet
        // must not be taken over when a later one fails.
        QTest::newRow("begin not a number") << QByteArray("5,9,1,1,300\n120,x,10,0,350\n")
                                            << QStringLiteral("分段设计值文件结束桩号格式错误！");
        QTest::newRow("end beyond the line") << QByteArray("120,1000,10,0,350\n")
                                             << QStringLiteral("插入桩号范围在总桩号范围之外，请重新输入！");
        // 70000 does not fit the qint16 that holds a design value.
        QTest::newRow("design out of range") << QByteArray("120,860,10,0,70000\n")
                                             << QStringLiteral("分段设计值文件设计值格式错误！");
        QTest::newRow("error out of range") << QByteArray("120,860,1001,0,350\n")
                                            << QStringLiteral("分段设计值文件允许误差格式错误！- 001");
        // The two lines overlap each other from 40 to 50; neither comes near the segment already
        // in the dialog.
        QTest::newRow("overlap") << QByteArray("1,50,1,1,300\n40,60,1,1,300\n")
                                 << QStringLiteral("插入桩号范围重叠，请重新输入！");
    }
    void segmentFileRefusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        auto doc = profile();
        LayerReportDialog d;
        d.setGrdView(doc.get());
        // This segment has to survive every refusal: an import takes over the whole file or leaves
        // dialog and layer as they were.
        QVERIFY(d.insertSeg(seg(300, 400)));
        d.fillSegTable();
        const QString in = m_dir.filePath(QStringLiteral("bad.txt"));
        QVERIFY(reporttest::writeFile(in, content));
        Answers a;
        a.openFile = in;
        w<QPushButton>(&d, "pushButton_import")->click();
        QCOMPARE(a.messages, QStringList{message});
        QCOMPARE(a.questions, QStringList());
        QCOMPARE(ranges(d.designSegments()), (QList<QPair<int, int>>{{300, 400}}));
        QCOMPARE(ranges(doc->selectedLayer(0)->designSegments()), (QList<QPair<int, int>>{{300, 400}}));
    }

    void segmentReport()
    {
        auto doc = profile();
        LayerReportDialog d;
        d.setGrdView(doc.get());
        Answers a;
        // Without ticked rows the segment report is refused.
        QVERIFY(d.insertSeg(seg(100, 500, 260, 15)));
        d.fillSegTable();
        a.saveFile = m_dir.filePath(QStringLiteral("seg.xlsx"));
        // The slot is called by name because the button is disabled while nothing is ticked, and
        // click() does nothing on a disabled button.
        QMetaObject::invokeMethod(&d, "on_pushButton_segreport_clicked");
        QCOMPARE(a.messages, QStringList{QStringLiteral("请至少选择一个分段！")});
        a.messages.clear();
        // Row 0 is the gap 0 to 100 and row 2 the gap 500 to 999, so row 1 is the design segment.
        // The selection stored in the layer is therefore 0, 1, 0.
        rowCheck(&d, 1)->setChecked(true);
        w<QSpinBox>(&d, "spinBox_evallength")->setValue(20);
        w<QPushButton>(&d, "pushButton_segreport")->click();
        QVERIFY2(a.messages.isEmpty(), qPrintable(a.messages.join('|')));
        QCOMPARE(a.questions, QStringList());
        QCOMPARE(doc->selectedLayer(0)->selectedSegments(), (QList<int>{0, 1, 0}));
        QCOMPARE(m_opened.paths, QStringList{a.saveFile});
        XlsxReader x;
        QVERIFY(x.load(a.saveFile));
    }

    void failedSegmentExportIsReported()
    {
        auto doc = profile();
        LayerReportDialog d;
        d.setGrdView(doc.get());
        QVERIFY(d.insertSeg(seg(100, 200)));
        Answers a;
        a.saveFile = m_dir.filePath(QStringLiteral("folder.txt"));
        // A folder with the name of the target makes the write fail with EISDIR, the reason the
        // message must give.
        QDir().mkpath(a.saveFile);
        w<QPushButton>(&d, "pushButton_export")->click();
        QCOMPARE(a.messages, QStringList{QStringLiteral("导出分段设计值文件") + a.saveFile + QStringLiteral("失败！\n") + headercheck::writeProblem(EISDIR)});
        QCOMPARE(a.questions, QStringList()); // a folder is not asked about
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
MIRDALE_TEST(TestLayerReportDialog)
#include "tst_layerreportdialog.moc"
