// Workbooks of an open profile on a desktop with no program for ".xlsx":
// each is written whole and one notice says where; with a program there is
// no notice.
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Layer.h"
#include "core/Target.h"
#include "platform/Desktop.h"
#include "reports/LayerReportDialog.h"
#include "reports/ReportOptions.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
enum Workbook { TargetList, ThicknessReport, PointThickness, RebarReport };
}
// QTest::addColumn and QFETCH carry the enum in a QVariant, which needs this declaration, at
// global scope and ahead of their first use.
Q_DECLARE_METATYPE(Workbook)

class TestUnshownWorkbooks : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the folders, so that each data row gets its own and no workbook of an earlier row
    // can satisfy a later one.
    int m_profiles = 0;

    // A profile "A" of 1000 traces over K0+000..K0+100 with three targets
    // and a picked layer with thicknesses, selected in channel 0.
    std::unique_ptr<GRDView> profile()
    {
        const QString dir = m_dir.filePath(QString::number(++m_profiles));
        QDir().mkpath(dir);
        ProfileWriter w(512, 1000);
        // The header and the layer are given the same chainage range, so 1000 traces cover 100 m
        // in both.
        w.header().setPegRange(0, 0.f, 0, 100.f, 10);
        auto doc = doctest::openDoc(doctest::writeProfile(dir, {QStringLiteral("A")}, w));
        for (int s : {100, 300, 500}) {
            auto *t = new Target;
            t->setPos(s, 100);
            t->setTypeName(QStringLiteral("钢筋"));
            doc->appendTarget(t, 0);
        }
        Layer *layer = reporttest::addThickLayer(doc.get(), QStringLiteral("第1层"), 1000, [](int) { return 150; });
        layer->setPegRange(0, 0.f, 0, 100.f, 10);
        layer->setDesignThick(250, 20, 20);
        return doc;
    }

    // Writes the workbook through its command; the save dialog answers path.
    static void write(Workbook kind, GRDView *doc)
    {
        switch (kind) {
        case TargetList:
            doc->exportTargetList({QStringLiteral("A")}, TargetListOpt());
            break;
        case ThicknessReport: {
            LayerReportDialog d;
            d.setGrdView(doc);
            // The widgets are found by object name. Renaming one in the form makes findChild
            // return null, and this line would then crash, not fail a check.
            d.findChild<QSpinBox *>(QStringLiteral("spinBox_evallength"))->setValue(20);
            d.findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_beginpegadd"))->setValue(0);
            d.findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_endpegadd"))->setValue(100);
            d.show();
            d.findChild<QPushButton *>(QStringLiteral("pushButton_report"))->click();
            // The click runs the export before it returns, and a finished export closes the
            // dialog; one still open means the report was refused.
            QVERIFY(!d.isVisible());
            break;
        }
        case PointThickness:
            doc->exportLayerThick();
            break;
        case RebarReport:
            doc->exportRPLReport({QStringLiteral("A")}, RPLOpt());
            break;
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void noProgramForWorkbooks_data()
    {
        QTest::addColumn<Workbook>("kind");
        QTest::addColumn<QString>("title"); // the sheet's first cell
        QTest::addColumn<bool>("taken");    // a program takes the file
        const struct {
            const char *name;
            Workbook kind;
            const char *title;
        } rows[] = {{"target list", TargetList, "目标检测明细表"},
                    {"thickness report", ThicknessReport, "公路层厚检测明细表"},
                    {"per-point thickness", PointThickness, "道号"},
                    {"rebar report", RebarReport, "目标间距及保护层厚度检测明细表"}};
        for (const auto &r : rows) {
            const QString title = QString::fromUtf8(r.title);
            QTest::newRow(qPrintable(QStringLiteral("%1, no program").arg(r.name))) << r.kind << title << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, shown").arg(r.name))) << r.kind << title << true;
        }
    }
    void noProgramForWorkbooks()
    {
        QFETCH(Workbook, kind);
        QFETCH(QString, title);
        QFETCH(bool, taken);
        auto doc = profile();
        // profile() has to run first, because it advances m_profiles and creates the folder named
        // here. The space in the file name is part of the test.
        const QString path = m_dir.filePath(QStringLiteral("%1/book %2.xlsx").arg(m_profiles).arg(int(kind)));
        QStringList messages;
        // A save prompt is answered with the path. Other prompts are recorded as "title|text", so
        // an unexpected message shows up in the comparison below.
        prompt::ScopedHandler answers([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile)
                return prompt::Reply{true, path};
            messages << r.title + QLatin1Char('|') + r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        QStringList tried;
        const QThread *gui = QThread::currentThread();
        bool otherThread = false;
        // The opener notes what it sees and leaves the checks for later: QVERIFY returns without a
        // value and so cannot be used in a callback that returns bool.
        const auto previous = desktop::setCheckedOpener([&](const QString &p) {
            otherThread = otherThread || QThread::currentThread() != gui;
            tried << p;
            return taken;
        });
        write(kind, doc.get());
        // Put back before the first check. A failing check leaves the function at once, and the
        // opener refers to local variables that would then be gone.
        desktop::setCheckedOpener(previous);

        QVERIFY(!otherThread); // only the GUI thread hands files to the desktop
        // The file is offered exactly once, whether or not a program takes it.
        QCOMPARE(tried, QStringList{path});
        const QStringList expected{QStringLiteral("提示|未能启动打开报告的程序！- 111\n已写入的报告: ")
                                   + QDir::toNativeSeparators(path)};
        QCOMPARE(messages, taken ? QStringList() : expected);
        // Read back in both cases: a desktop that cannot show the workbook must not affect what
        // was written.
        XlsxReader x;
        QVERIFY2(x.load(path), qPrintable(x.error()));
        QCOMPARE(x.text(1, 1), title);
    }
};

MIRDALE_TEST(TestUnshownWorkbooks)
#include "tst_unshownworkbooks.moc"
