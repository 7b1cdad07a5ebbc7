// Anomaly depths counted from the tracked ground where the channel has one at
// the anomaly's centre trace, else from the first sample, the same in the
// anomaly list, the information dialog, both languages' workbooks and the
// report, each of which says which reference it used.
#include "support/Package.h"
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Exception.h"
#include "interpretation/ExceptioListDialog.h"
#include "platform/Prompt.h"
#include "reports/WordHandler.h"
#include "shell/LanguageHelper.h"

#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

QByteArray packagePart(const QString &path, const QString &part)
{
    return package::part(path, part);
}

QString elementText(const QDomElement &e)
{
    QString text;
    const QDomNodeList ts = e.elementsByTagName(QStringLiteral("w:t"));
    for (int i = 0; i < ts.size(); ++i)
        text += ts.at(i).toElement().text();
    return text;
}

// The report's depth cells (begin, end) of every table, and the text of the
// paragraphs after the last table.
struct ReportText {
    QList<QStringList> depths;
    QString tail;
};

ReportText readReport(const QString &docx)
{
    ReportText r;
    QDomDocument doc;
    if (!doc.setContent(packagePart(docx, QStringLiteral("word/document.xml"))))
        return r;
    const QDomElement body = doc.documentElement().firstChildElement(QStringLiteral("w:body"));
    for (QDomElement e = body.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("w:tbl")) {
            const QDomElement row = e.elementsByTagName(QStringLiteral("w:tr")).at(1).toElement();
            QList<QDomElement> cells;
            for (QDomElement c = row.firstChildElement(QStringLiteral("w:tc")); !c.isNull();
                 c = c.nextSiblingElement(QStringLiteral("w:tc")))
                cells << c;
            r.depths << QStringList{elementText(cells.value(3)), elementText(cells.value(5))};
            r.tail.clear();
        } else {
            r.tail += elementText(e);
        }
    }
    return r;
}

} // namespace

class TestAnomalyDepths : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    reporttest::OpenedFiles m_opened;

    // A slab: 10 ns over 500 samples, relative permittivity 9 (10 cm/ns), so
    // one sample of two-way time is 1 mm of depth.
    std::unique_ptr<GRDView> openSlab(const QString &sub)
    {
        const QString dir = m_dir.filePath(sub);
        QDir().mkpath(dir);
        ProfileWriter w(500, 200);
        w.header().setTimeWnd(10.f);
        w.header().setDielConst(9.f);
        w.header().setPegRange(0, 0.f, 0, 20.f, 10);
        w.noise(200).reflector({99, 0, 12000});
        return doctest::openDoc(doctest::writeProfile(dir, {QStringLiteral("S")}, w));
    }
    // Ground tracked at 2 ns (sample 99) on every trace but from..to.
    static void trackGround(GRDView *doc, int from = -1, int to = -1)
    {
        Layer *g = doc->groundLayer(0);
        for (int i = 0; i < doc->scanCount(0); ++i)
            g->appendCurvePoint(i, i >= from && i <= to ? -1 : 99);
        g->setVisible(true);
    }
    // Boxes over samples 139..189 centred on traces 50 and 125: 40 and 90 mm
    // below the ground, 140 and 190 mm below the first sample.
    static void addAnomalies(GRDView *doc)
    {
        for (double x : {40.0, 115.0}) {
            auto *e = new Exception(QRectF(x, 139, 20, 50));
            e->setTypeName(QStringLiteral("空洞"));
            doc->appendExc(e, 0);
        }
    }
    QString writeReport(GRDView *doc, const QString &path, const QString &templateDir)
    {
        for (int j = 0; j < doc->excCount(0); ++j)
            doc->updateExcPos(doc->exc(j, 0), 0);
        WordHandler::Snapshot s = WordHandler::snapshot(doc, {QStringLiteral("S")}, {path});
        s.templateDir = templateDir;
        WordHandler h;
        h.setAnomalyPause(0);
        QStringList alarms;
        connect(&h, &WordHandler::showAlarm, this, [&alarms](const QString &m) { alarms << m; });
        h.startReport(s);
        h.wait(60000);
        QCoreApplication::processEvents();
        return alarms.join(QLatin1Char('\n'));
    }
    static QString templates() { return qEnvironmentVariable("MIRDALE_SOURCE_DIR") + QStringLiteral("/resources/template"); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fromTheTrackedGround_data()
    {
        QTest::addColumn<int>("ground"); // 0 none, 1 everywhere, 2 all but traces 100..150
        QTest::addColumn<QStringList>("depths"); // begin, end of both anomalies
        QTest::addColumn<QString>("note");
        QTest::newRow("ground everywhere") << 1 << QStringList{"0.04", "0.09", "0.04", "0.09"}
                                           << QStringLiteral("注：深度自地面层起算");
        QTest::newRow("ground with a gap") << 2 << QStringList{"0.04", "0.09", "0.14", "0.19"}
                                           << QStringLiteral("注：深度自地面层起算，无地面层的道自首采样点起算");
        QTest::newRow("no ground") << 0 << QStringList{"0.14", "0.19", "0.14", "0.19"}
                                   << QStringLiteral("注：深度自首采样点起算");
    }
    void fromTheTrackedGround()
    {
        QFETCH(int, ground);
        QFETCH(QStringList, depths);
        QFETCH(QString, note);
        const QString sub = QStringLiteral("ground-%1").arg(ground);
        auto doc = openSlab(sub);
        if (ground == 1)
            trackGround(doc.get());
        else if (ground == 2)
            trackGround(doc.get(), 100, 150);
        addAnomalies(doc.get());

        // The anomaly list.
        {
            ExceptioListDialog list(doc.get());
            list.setGrdView(doc.get(), {QStringLiteral("S")});
            auto *table = qobject_cast<QTableWidget *>(list.findChild<QTabWidget *>()->widget(0));
            QVERIFY(table);
            QCOMPARE(table->rowCount(), 2);
            for (int j = 0; j < 2; ++j) {
                QCOMPARE(table->item(j, 3)->text(), depths.at(2 * j));
                QCOMPARE(table->item(j, 4)->text(), depths.at(2 * j + 1));
            }
        }

        // The workbook: the same depths, the reference two rows below.
        const QString book = m_dir.filePath(sub + QStringLiteral("/anomalies.xlsx"));
        QStringList questions;
        {
            const auto answers = reporttest::saveTo(book, &questions);
            doc->exportExcReportForms({QStringLiteral("S")});
        }
        QCOMPARE(questions, QStringList());
        XlsxReader x;
        QVERIFY2(x.load(book), qPrintable(x.error()));
        for (int j = 0; j < 2; ++j) {
            QCOMPARE(QString::number(x.value(3 + j, 7).toDouble(), 'f', 2), depths.at(2 * j));
            QCOMPARE(QString::number(x.value(3 + j, 8).toDouble(), 'f', 2), depths.at(2 * j + 1));
        }
        QCOMPARE(x.text(6, 1), note);
        QCOMPARE(x.lastRow(), 6);

        // The report: the same depths, the reference below the last table.
        const QString docx = m_dir.filePath(sub + QStringLiteral("/report.docx"));
        const QString alarms = writeReport(doc.get(), docx, templates());
        QVERIFY2(alarms.isEmpty(), qPrintable(alarms));
        const ReportText r = readReport(docx);
        QCOMPARE(r.depths.size(), 2);
        QCOMPARE(r.depths.at(0) + r.depths.at(1), depths);
        QCOMPARE(r.tail, note);
    }

    // The English workbook and report say it in English.
    void englishReference()
    {
        struct Language {
            Language() { LanguageHelper::instance()->setLanguage(LanguageHelper::English); }
            ~Language() { LanguageHelper::releaseInstance(); }
        } english;
        auto doc = openSlab(QStringLiteral("english"));
        trackGround(doc.get());
        addAnomalies(doc.get());
        const QString note = QStringLiteral("Note: depths measured from the ground layer");

        const QString book = m_dir.filePath(QStringLiteral("english/anomalies.xlsx"));
        QStringList questions;
        {
            const auto answers = reporttest::saveTo(book, &questions);
            doc->exportExcReportForms({QStringLiteral("S")});
        }
        QCOMPARE(questions, QStringList());
        XlsxReader x;
        QVERIFY2(x.load(book), qPrintable(x.error()));
        QCOMPARE(QString::number(x.value(3, 7).toDouble(), 'f', 2), QStringLiteral("0.04"));
        QCOMPARE(x.text(6, 1), note);

        const QString docx = m_dir.filePath(QStringLiteral("english/report.docx"));
        QVERIFY(writeReport(doc.get(), docx, templates() + QStringLiteral("/en")).isEmpty());
        const ReportText r = readReport(docx);
        QCOMPARE(r.depths.value(0), (QStringList{"0.04", "0.09"}));
        QCOMPARE(r.tail, note);
    }

    // An anomaly drawn before the ground was tracked shows its depth from
    // the ground in its information dialog.
    void informationAfterTracking()
    {
        auto doc = openSlab(QStringLiteral("info"));
        auto *e = new Exception(QRectF(40, 139, 20, 50));
        doc->addExc(e, 0);
        float top = 0, bottom = 0;
        e->depthRange(&top, &bottom);
        QCOMPARE(QString::number(double(top), 'f', 2), QStringLiteral("0.14"));
        trackGround(doc.get());
        doc->gotoExc(e);
        QString shown;
        QTimer::singleShot(0, this, [&shown] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            if (auto *edit = w->findChild<QLineEdit *>(QStringLiteral("lineEdit_begindeep")))
                shown = edit->text();
            w->close();
        });
        doc->showExcInfo();
        QCOMPARE(shown, QStringLiteral("0.04"));
    }

    // Deleting the ground measures the channel's anomalies again from the
    // first sample, and the change is saved with the channel.
    void depthsFollowTheGround()
    {
        auto doc = openSlab(QStringLiteral("follow"));
        trackGround(doc.get());
        auto *e = new Exception(QRectF(40, 139, 20, 50));
        doc->addExc(e, 0);
        float top = 0, bottom = 0;
        e->depthRange(&top, &bottom);
        QCOMPARE(QString::number(double(top), 'f', 2), QStringLiteral("0.04"));
        doc->menuAction(GRDView::MenuAction::DeleteGround)->trigger();
        e->depthRange(&top, &bottom);
        QCOMPARE(QString::number(double(top), 'f', 2), QStringLiteral("0.14"));
        QVERIFY(doc->isModified(0));
    }
};

MIRDALE_TEST(TestAnomalyDepths)
#include "tst_anomalydepths.moc"
