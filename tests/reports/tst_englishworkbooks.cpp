// Workbooks written under the English interface: the vocabulary words and
// column titles of the shared tables come out in English.
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Constants.h"
#include "core/Exception.h"
#include "core/Target.h"
#include "platform/Prompt.h"
#include "reports/ExportImageDialog.h"
#include "reports/LayerReportDialog.h"
#include "reports/ReportOptions.h"
#include "shell/LanguageHelper.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest>

namespace {
// The choice boxes of a dialog too narrow for their text.
QStringList cutBoxes(const QWidget &dialog)
{
    QStringList cut;
    for (QComboBox *c : dialog.findChildren<QComboBox *>())
        if (c->isVisible() && c->width() < c->sizeHint().width())
            cut << QStringLiteral("%1 \"%2\": %3 of %4 px")
                       .arg(c->objectName(), c->currentText())
                       .arg(c->width())
                       .arg(c->sizeHint().width());
    return cut;
}
} // namespace

class TestEnglishWorkbooks : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    reporttest::OpenedFiles m_opened;
    std::unique_ptr<GRDView> m_doc;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(LanguageHelper::instance()->setLanguage(LanguageHelper::English));
        ProfileWriter w(512, 1000);
        w.header().setPegRange(0, 0.f, 0, 100.f, 10);
        m_doc = doctest::openDoc(doctest::writeProfile(m_dir.path(), {QStringLiteral("A")}, w));
        auto *e = new Exception(QRectF(100, 20, 50, 100));
        e->setTypeName(QStringLiteral("脱空")); // stored data: stays as written
        e->setSeverity(2);
        e->setConfLevel(1);
        m_doc->appendExc(e, 0);
        auto *t = new Target;
        t->setPos(100, 100);
        t->setTypeName(QStringLiteral("Rebar"));
        m_doc->appendTarget(t, 0);
    }
    void cleanupTestCase()
    {
        m_doc.reset();
        LanguageHelper::releaseInstance();
        QCOMPARE(Severity[0], QStringLiteral("一般"));
    }

    void anomalyTable()
    {
        const QString path = m_dir.filePath(QStringLiteral("anomalies.xlsx"));
        QStringList questions;
        const auto answers = reporttest::saveTo(path, &questions);
        m_doc->exportExcReportForms({QStringLiteral("A")});
        QCOMPARE(questions, QStringList());
        XlsxReader x;
        QVERIFY2(x.load(path), qPrintable(x.error()));
        QCOMPARE(x.text(1, 1), QStringLiteral("Anomaly Table"));
        QCOMPARE(x.text(2, 3), QStringLiteral("Severity"));
        QCOMPARE(x.text(3, 2), QStringLiteral("脱空"));
        QCOMPARE(x.text(3, 3), QStringLiteral("Severe"));
        QCOMPARE(x.text(3, 4), QStringLiteral("Probable"));
    }

    void targetAndRebarTitles()
    {
        const QString list = m_dir.filePath(QStringLiteral("targets.xlsx"));
        QStringList questions;
        {
            const auto answers = reporttest::saveTo(list, &questions);
            m_doc->exportTargetList({QStringLiteral("A")}, TargetListOpt());
        }
        XlsxReader x;
        QVERIFY2(x.load(list), qPrintable(x.error()));
        QCOMPARE(x.text(2, 1), QStringLiteral("Target No."));

        const QString rebar = m_dir.filePath(QStringLiteral("rebar.xlsx"));
        {
            const auto answers = reporttest::saveTo(rebar, &questions);
            m_doc->exportRPLReport({QStringLiteral("A")}, RPLOpt());
        }
        QCOMPARE(questions, QStringList());
        QVERIFY2(x.load(rebar), qPrintable(x.error()));
        QCOMPARE(x.text(5, 1), QStringLiteral("Target No."));
        QCOMPARE(x.text(5, 3), QStringLiteral("Design Spacing\r\n(mm)"));
        QCOMPARE(x.text(5, 10), QStringLiteral("Result"));
    }

    // The thickness report's segment table shows each header whole and its
    // boxes and the image export's each choice whole, in either language,
    // and the report with its segment panel open still fits a 1366x768
    // screen.
    void dialogsShowTheirTextsWhole_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("English") << true;
        QTest::newRow("Chinese") << false;
    }
    void dialogsShowTheirTextsWhole()
    {
        QFETCH(bool, english);
        if (!english)
            QVERIFY(LanguageHelper::instance()->setLanguage(LanguageHelper::Chinese));
        const auto back = qScopeGuard([] { LanguageHelper::instance()->setLanguage(LanguageHelper::English); });
        QStringList cut;
        {
            LayerReportDialog d;
            d.setGrdView(m_doc.get());
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.setSegPanelVisible(true);
            QVERIFY(d.width() <= 1366 && d.height() <= 768);
            auto *table = d.findChild<QTableWidget *>(QStringLiteral("tableWidget_segdesignthick"));
            QVERIFY(table && table->isVisible());
            cut << cutBoxes(d);
            QHeaderView *h = table->horizontalHeader();
            for (int i = 0; i < table->columnCount(); ++i)
                if (h->sectionSize(i) < h->sectionSizeHint(i))
                    cut << QStringLiteral("\"%1\": %2 of %3 px")
                               .arg(table->horizontalHeaderItem(i)->text())
                               .arg(h->sectionSize(i))
                               .arg(h->sectionSizeHint(i));
        }
        {
            ExportImageDialog d;
            d.setGrdView(m_doc.get());
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            cut << cutBoxes(d);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }
};

MIRDALE_TEST(TestEnglishWorkbooks)
#include "tst_englishworkbooks.moc"
