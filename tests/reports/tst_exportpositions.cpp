// Positions behind the exports of a profile: target depths and rebar cover
// counted from the tracked ground, and anomaly coordinates computed afresh
// for the CSV and KML, read back from the written files.
#include <QSaveFile>
#include "core/HeaderCheck.h"
#include "support/EnglishInterface.h"
#include "support/Questions.h"
#include "support/Settle.h"
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "reports/ReportOptions.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// File and folder dialogs answered with the given paths (empty = cancel),
// questions (to replace files) with yes; message boxes and questions (with
// their default answers) recorded and compared by each case.
struct Answers {
    QString saveFile;
    QString folder;
    QStringList messages;
    QStringList questions;
    QList<QMessageBox::StandardButton> defaults;
    int dialogs = 0;
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        switch (r.kind) {
        case prompt::Kind::Question:
            questions << r.text;
            defaults << r.defaultButton;
            return prompt::Reply{true, int(QMessageBox::Yes)};
        case prompt::Kind::SaveFile:
            ++dialogs;
            return prompt::Reply{!saveFile.isEmpty(), saveFile};
        case prompt::Kind::Directory:
            ++dialogs;
            return prompt::Reply{!folder.isEmpty(), folder};
        default:
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }
    }};
};

Target *addTarget(GRDView *doc, int scan, int sample)
{
    auto *t = new Target;
    t->setPos(scan, sample);
    t->setTypeName(QStringLiteral("钢筋"));
    doc->appendTarget(t, 0);
    return t;
}

// Placemark coordinates of a KML document, and its own name.
QStringList kmlCoordinates(const QByteArray &kml, QString *documentName = nullptr)
{
    QXmlStreamReader xml(kml);
    QStringList coords;
    bool first = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name") && first) {
            first = false;
            const QString name = xml.readElementText();
            if (documentName)
                *documentName = name;
        } else if (xml.name() == QLatin1String("coordinates")) {
            coords << xml.readElementText();
        }
    }
    return xml.hasError() ? QStringList{QStringLiteral("error: ") + xml.errorString()} : coords;
}

} // namespace

class TestExportPositions : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    reporttest::OpenedFiles m_opened;

    // A slab: 10 ns over 500 samples (0.02 ns each), relative permittivity 9
    // (10 cm/ns), so one sample of two-way time is 1 mm of depth.
    static ProfileWriter slab()
    {
        ProfileWriter w(500, 200);
        w.header().setTimeWnd(10.f);
        w.header().setDielConst(9.f);
        w.header().setPegRange(0, 0.f, 0, 20.f, 10);
        return w;
    }
    std::unique_ptr<GRDView> openSlab(const QString &sub)
    {
        const QString dir = m_dir.filePath(sub);
        QDir().mkpath(dir);
        return doctest::openDoc(doctest::writeProfile(dir, {QStringLiteral("S")}, slab()));
    }
    // Ground tracked at 2 ns (sample 99) on every trace but from..to.
    static void trackGround(GRDView *doc, int from = -1, int to = -1)
    {
        Layer *g = doc->groundLayer(0);
        for (int i = 0; i < doc->scanCount(0); ++i)
            g->appendCurvePoint(i, i >= from && i <= to ? -1 : 99);
        g->setVisible(true);
    }
    static RPLOpt rebarOptions()
    {
        RPLOpt o;
        o.unit = 0; // mm
        o.decimal = 1;
        o.byPeg = 1;
        o.designSpacing = 100;
        o.spacingErrorN = 10;
        o.spacingErrorP = 10;
        o.designThick = 50;
        o.thickErrorN = 5;
        o.thickErrorP = 5;
        return o;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { m_opened.clear(); }

    // Bars at 2.9 ns lie 0.9 ns (45 mm) below a ground at 2 ns; where the
    // ground is missing the depth is counted from the first sample (145 mm).
    void coverFromTheTrackedGround_data()
    {
        QTest::addColumn<bool>("ground");
        QTest::addColumn<bool>("gap");
        QTest::addColumn<QList<double>>("covers");
        QTest::addColumn<QStringList>("verdicts");
        QTest::addColumn<QString>("note");
        QTest::newRow("ground everywhere") << true << false << QList<double>{45, 45} << QStringList{"合格", "合格"}
                                           << QStringLiteral("注：深度自地面层起算");
        QTest::newRow("ground with a gap") << true << true << QList<double>{45, 145} << QStringList{"合格", "不合格"}
                                           << QStringLiteral("注：深度自地面层起算，无地面层的道自首采样点起算");
        QTest::newRow("no ground") << false << false << QList<double>{145, 145} << QStringList{"不合格", "不合格"}
                                   << QStringLiteral("注：深度自首采样点起算");
    }
    void coverFromTheTrackedGround()
    {
        QFETCH(bool, ground);
        QFETCH(bool, gap);
        QFETCH(QList<double>, covers);
        QFETCH(QStringList, verdicts);
        QFETCH(QString, note);
        const QString sub = QStringLiteral("cover-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), '-');
        auto doc = openSlab(sub);
        if (ground)
            gap ? trackGround(doc.get(), 100, 150) : trackGround(doc.get());
        addTarget(doc.get(), 20, 144);
        addTarget(doc.get(), 120, 144);

        Answers a;
        a.saveFile = m_dir.filePath(sub + QStringLiteral("/rebar.xlsx"));
        doc->exportRPLReport({QStringLiteral("S")}, rebarOptions());
        QCOMPARE(m_opened.paths, QStringList{a.saveFile});
        XlsxReader x;
        QVERIFY2(x.load(a.saveFile), qPrintable(x.error()));
        for (int j = 0; j < 2; ++j) {
            QVERIFY2(qAbs(x.value(6 + j, 8).toDouble() - covers.at(j)) < 1e-3,
                     qPrintable(x.value(6 + j, 8).toString()));
            QCOMPARE(x.text(6 + j, 10), verdicts.at(j));
        }
        QCOMPARE(x.text(8, 1), QStringLiteral("合格率"));
        QCOMPARE(x.text(10, 1), note);

        // The target list shows the same depths and says the same.
        a.saveFile = m_dir.filePath(sub + QStringLiteral("/targets.xlsx"));
        TargetListOpt t;
        t.unit = 0;
        t.decimal = 1;
        t.byPeg = 1;
        doc->exportTargetList({QStringLiteral("S")}, t);
        QVERIFY(x.load(a.saveFile));
        for (int j = 0; j < 2; ++j)
            QVERIFY2(qAbs(x.value(3 + j, 6).toDouble() - covers.at(j)) < 1e-3,
                     qPrintable(x.value(3 + j, 6).toString()));
        QCOMPARE(x.text(6, 1), note);
        QCOMPARE(x.lastRow(), 6);
        QCOMPARE(a.questions, QStringList()); // new files: nothing to replace
    }

    // Anomalies interpreted before the profile had its trace index: after
    // reopening with the index, CSV and KML carry computed positions.
    void positionsComputedAfterReopening()
    {
        const QString dir = m_dir.filePath(QStringLiteral("reopen"));
        QDir().mkpath(dir);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("S")}, slab());
        {
            auto doc = doctest::openDoc(files);
            for (int i = 0; i < 2; ++i) {
                auto *e = new Exception(QRectF(40 + 100 * i, 50, 20, 30));
                e->setTypeName(QStringLiteral("空洞"));
                doc->appendExc(e, 0);
            }
            doc->setModified(0);
            doc->saveResults();
        }
        // Fixes on traces 0..149 only: the second anomaly (centre 150) has none.
        writeIdxFile(dir + QStringLiteral("/S.idx"), straightTrack(150, 116.3, 39.9, 1e-5));
        auto doc = doctest::openDoc(files);
        QCOMPARE(doc->excCount(0), 2);
        QCOMPARE(doc->exc(0, 0)->lon(), 0.0); // as stored

        Answers a;
        a.saveFile = dir + QStringLiteral("/pos.csv");
        doc->exportExcCoor({QStringLiteral("S")});
        QCOMPARE(a.messages, QStringList{QStringLiteral("导出异常坐标完成，1个异常无位置，未导出！")});
        const QString csv = QTextCodec::codecForName("GB18030")->toUnicode(readAll(a.saveFile));
        // Centre trace 50: 50 steps along the track.
        QCOMPARE(csv, QStringLiteral("01-空洞,39.90025000,116.30050000,0.00\n"));

        a.messages.clear();
        const QString elsewhere = m_dir.filePath(QStringLiteral("maps"));
        QDir().mkpath(elsewhere);
        a.saveFile = elsewhere + QStringLiteral("/pos.kml");
        doc->exportExcKml({QStringLiteral("S")});
        QCOMPARE(a.messages, QStringList{QStringLiteral("导出KML文件完成，1个异常无位置，未导出！")});
        QString name;
        QCOMPARE(kmlCoordinates(readAll(a.saveFile), &name), QStringList{QStringLiteral("116.30050000,39.90025000")});
        // Named after the folder it was saved in, not the data's.
        QCOMPARE(name, QStringLiteral("maps"));
        QCOMPARE(a.questions, QStringList());
    }

    // A trace-index record without a fix, or with coordinates that are not
    // numbers, gives the anomaly no position: none in the workbook, nothing
    // to write in the CSV or KML.
    void noPositionWithoutFix_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("lon");
        QTest::newRow("no fix") << 0 << 116.3;
        QTest::newRow("fix without numbers") << 1 << qQNaN();
    }
    void noPositionWithoutFix()
    {
        QFETCH(int, status);
        QFETCH(double, lon);
        const QString dir = m_dir.filePath(QStringLiteral("nofix-%1").arg(status));
        QDir().mkpath(dir);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("S")}, slab());
        QVector<IdxPoint> track = straightTrack(200, lon);
        for (IdxPoint &p : track)
            p.status = quint8(status);
        writeIdxFile(dir + QStringLiteral("/S.idx"), track);
        auto doc = doctest::openDoc(files);
        auto *e = new Exception(QRectF(40, 50, 20, 30));
        e->setTypeName(QStringLiteral("空洞"));
        doc->appendExc(e, 0);
        doc->calcExcPos(e, 0);
        QCOMPARE(e->lon(), 0.0);
        QCOMPARE(e->lat(), 0.0);

        Answers a;
        a.saveFile = dir + QStringLiteral("/pos.csv");
        doc->exportExcCoor({QStringLiteral("S")});
        a.saveFile = dir + QStringLiteral("/pos.kml");
        doc->exportExcKml({QStringLiteral("S")});
        const QString none = QStringLiteral("没有可导出的异常坐标！\nS");
        QCOMPARE(a.messages, (QStringList{none, none}));
        QCOMPARE(a.dialogs, 0);
        QVERIFY(!QFile::exists(dir + QStringLiteral("/pos.csv")));
        QVERIFY(!QFile::exists(dir + QStringLiteral("/pos.kml")));

        a.messages.clear();
        a.saveFile = dir + QStringLiteral("/table.xlsx");
        doc->exportExcReportForms({QStringLiteral("S")});
        XlsxReader x;
        QVERIFY2(x.load(a.saveFile), qPrintable(x.error()));
        QCOMPARE(x.value(3, 10).toDouble(), 0.0);
        QCOMPARE(x.value(3, 11).toDouble(), 0.0);
        QCOMPARE(a.questions, QStringList());
    }

    // Anomalies without a position (at a record without a fix, or beyond
    // the end of a short index) are left out and counted: a partial export
    // is no plain success, in either file of two.
    void leftOutAnomaliesAreCounted()
    {
        const QString dir = m_dir.filePath(QStringLiteral("leftout"));
        QDir().mkpath(dir);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("S"), QStringLiteral("T")}, slab());
        QVector<IdxPoint> track = straightTrack(120); // 200 traces, 120 records
        track[30].status = 0;
        writeIdxFile(dir + QStringLiteral("/S.idx"), track);
        writeIdxFile(dir + QStringLiteral("/T.idx"), straightTrack(200));
        auto doc = doctest::openDoc(files);
        // S: a fix at 10, none at 30, none beyond the index at 150 and 190; T: one fix.
        for (int centre : {10, 30, 150, 190})
            doc->appendExc(new Exception(QRectF(centre - 5, 50, 10, 30)), 0);
        doc->appendExc(new Exception(QRectF(95, 50, 10, 30)), 1);

        Answers a;
        a.folder = dir + QStringLiteral("/out");
        QDir().mkpath(a.folder);
        const QStringList both{QStringLiteral("S"), QStringLiteral("T")};
        doc->exportExcCoor(both);
        doc->exportExcKml(both);
        QCOMPARE(a.messages, (QStringList{QStringLiteral("导出异常坐标完成，3个异常无位置，未导出！"),
                                          QStringLiteral("导出KML文件完成，3个异常无位置，未导出！")}));
        const QString csv = QTextCodec::codecForName("GB18030")->toUnicode(readAll(a.folder + "/S-位置列表.csv"));
        QCOMPARE(csv.count(QLatin1Char('\n')), 1);
        QVERIFY(csv.startsWith(QStringLiteral("01-")));
        QCOMPARE(kmlCoordinates(readAll(a.folder + "/S-异常.kml")).size(), 1);
        QCOMPARE(kmlCoordinates(readAll(a.folder + "/T-异常.kml")).size(), 1);
        QCOMPARE(a.questions, QStringList());

        // A file that cannot be written: named, and the count of the written one kept.
        // The earlier S-异常.kml is replaced once the user says so.
        QVERIFY(QFile::remove(a.folder + "/T-异常.kml"));
        QVERIFY(QDir().mkpath(a.folder + "/T-异常.kml"));
        a.messages.clear();
        doc->exportExcKml(both);
        QCOMPARE(a.questions, QStringList{replaceFilesQuestion({a.folder + "/S-异常.kml"})});
        QCOMPARE(a.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        QCOMPARE(a.messages, QStringList{QStringLiteral("创建KML文件") + a.folder + QStringLiteral("/T-异常.kml失败！- 090\n")
                                         + headercheck::writeProblem(EISDIR) + QLatin1Char('\n') + QStringLiteral("已写入: ") + a.folder + QStringLiteral("/S-异常.kml\n")
                                         + QStringLiteral("3个异常无位置，未导出！")});
    }

    // The count of anomalies left out reads as English counts: one anomaly,
    // three anomalies.
    void leftOutCountInEnglish_data()
    {
        QTest::addColumn<int>("without");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("kml");
        QTest::newRow("one") << 1 << "Anomaly coordinates exported; 1 anomaly without a position was left out!"
                             << "KML file exported; 1 anomaly without a position was left out!";
        QTest::newRow("three") << 3 << "Anomaly coordinates exported; 3 anomalies without a position were left out!"
                               << "KML file exported; 3 anomalies without a position were left out!";
    }
    void leftOutCountInEnglish()
    {
        QFETCH(int, without);
        QFETCH(QString, csv);
        QFETCH(QString, kml);
        const QString dir = m_dir.filePath(QStringLiteral("english-%1").arg(without));
        QDir().mkpath(dir);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("S")}, slab());
        writeIdxFile(dir + QStringLiteral("/S.idx"), straightTrack(120)); // 200 traces, 120 records
        auto doc = doctest::openDoc(files);
        doc->appendExc(new Exception(QRectF(5, 50, 10, 30)), 0); // centre 10: a fix
        for (int k = 0; k < without; ++k) // beyond the index
            doc->appendExc(new Exception(QRectF(145 + 10 * k, 50, 10, 30)), 0);

        English english;
        QVERIFY(english.loaded);
        Answers a;
        a.saveFile = dir + QStringLiteral("/pos.csv");
        doc->exportExcCoor({QStringLiteral("S")});
        a.saveFile = dir + QStringLiteral("/pos.kml");
        doc->exportExcKml({QStringLiteral("S")});
        QCOMPARE(a.messages, (QStringList{csv, kml}));
        QCOMPARE(a.questions, QStringList());
    }

    // Nothing to write: said so before any dialog, and no file, no success.
    void nothingToWriteIsSaid()
    {
        const QString dir = m_dir.filePath(QStringLiteral("nothing"));
        QDir().mkpath(dir);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("S"), QStringLiteral("T")}, slab());
        writeIdxFile(dir + QStringLiteral("/S.idx"), straightTrack(10));
        writeIdxFile(dir + QStringLiteral("/T.idx"), straightTrack(200));
        auto doc = doctest::openDoc(files);
        // S: an anomaly beyond the fixes; T: none at first.
        doc->appendExc(new Exception(QRectF(100, 50, 20, 30)), 0);

        Answers a;
        a.saveFile = dir + QStringLiteral("/out.csv");
        a.folder = dir + QStringLiteral("/out");
        doc->exportExcCoor({QStringLiteral("S")});
        doc->exportExcKml({QStringLiteral("S"), QStringLiteral("T")});
        const QString none = QStringLiteral("没有可导出的异常坐标！\n");
        QCOMPARE(a.messages, (QStringList{none + QStringLiteral("S"), none + QStringLiteral("S\nT")}));
        QCOMPARE(a.dialogs, 0);
        QVERIFY(!QFile::exists(a.saveFile));

        // T gains an anomaly with a fix: only T is written, S is named.
        doc->appendExc(new Exception(QRectF(100, 50, 20, 30)), 1);
        QDir().mkpath(a.folder);
        a.messages.clear();
        a.saveFile = a.folder + QStringLiteral("/t.kml");
        doc->exportExcKml({QStringLiteral("S"), QStringLiteral("T")});
        QCOMPARE(a.messages, (QStringList{none + QStringLiteral("S"), QStringLiteral("导出KML文件成功！")}));
        QCOMPARE(kmlCoordinates(readAll(a.saveFile)).size(), 1);
        QVERIFY(!QFile::exists(a.folder + QStringLiteral("/S-异常.kml")));
        QCOMPARE(a.questions, QStringList());
    }

    // On a display (MIRDALE_E2E_SHOTS names the screenshot folder): a slab
    // with its surface and four bars 45 mm below it, its rebar workbook and
    // a picture of the window, to be looked at.
    void slabOnScreen()
    {
        const QString shots = qEnvironmentVariable("MIRDALE_E2E_SHOTS");
        if (shots.isEmpty())
            QSKIP("set MIRDALE_E2E_SHOTS to run on a display");
        const QString dir = m_dir.filePath(QStringLiteral("screen"));
        QDir().mkpath(dir);
        ProfileWriter w = slab();
        w.noise(200).reflector({99, 0, 12000});
        for (int t : {25, 75, 125, 175})
            w.diffractor({double(t), 144, 12000});
        auto doc = doctest::openDoc(doctest::writeProfile(dir, {QStringLiteral("slab")}, w));
        trackGround(doc.get());
        for (int t : {25, 75, 125, 175})
            addTarget(doc.get(), t, 144);
        doc->repaintViews();
        Answers a;
        const QString books = shots + QStringLiteral("/workbooks-slab");
        QDir(books).removeRecursively();
        QDir().mkpath(books);
        a.saveFile = books + QStringLiteral("/slab-rebar.xlsx");
        doc->exportRPLReport({QStringLiteral("slab")}, rebarOptions());
        QVERIFY(QFile::exists(a.saveFile));
        QCOMPARE(a.questions, QStringList());
        QVERIFY(settle::idle(doc.get()));
        QVERIFY(doc->grab().save(shots + QStringLiteral("/slab-window.png")));
    }
};

MIRDALE_TEST(TestExportPositions)
#include "tst_exportpositions.moc"
