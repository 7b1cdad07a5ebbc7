// The target-list and rebar option dialogs, the main window's launchers that
// run them before an export, and the report forms in both languages.
#include "support/Questions.h"
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"

#include "core/Target.h"
#include "platform/Desktop.h"
#include "reports/LayerReportDialog.h"
#include "reports/RPLOptDialog.h"
#include "reports/TargetListOptDialog.h"
#include "shell/LanguageHelper.h"
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {
// Both the type and the object name must match. A missing widget aborts the run with its name
// instead of failing later on a null pointer.
template <typename T> T *child(QWidget *d, const char *name)
{
    T *c = d->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no widget %s", name);
    return c;
}

// Presses a button of the next modal dialog once it runs.
void pressWhenShown(QDialog *dialog, const char *button, std::function<void()> edit = {})
{
    // The launcher blocks while the dialog is open, so the click has to be queued beforehand; the
    // timer fires once the dialog's own event loop runs. The name is kept as a bare pointer, so
    // pass a string literal.
    QTimer::singleShot(0, dialog, [dialog, button, edit] {
        // Edits go in before the click, because the click ends the dialog and its values are used
        // right after.
        if (edit)
            edit();
        child<QPushButton>(dialog, button)->click();
    });
}
} // namespace

class TestReportOptions : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Gives each profile a directory of its own, so writing to one document's files cannot change
    // another's.
    int m_profiles = 0;

    // Two channel files over K1+000..K1+100.
    std::unique_ptr<GRDView> profile()
    {
        const QString dir = m_dir.filePath(QString::number(++m_profiles));
        QDir().mkpath(dir);
        ProfileWriter w(256, 200);
        auto doc = doctest::openDoc(doctest::writeProfile(dir, {QStringLiteral("A"), QStringLiteral("B")}, w));
        for (int s : {10, 20}) {
            auto *t = new Target;
            t->setPos(s, 50);
            t->setTypeName(QStringLiteral("钢筋"));
            doc->appendTarget(t, 0);
        }
        return doc;
    }

    // The bytes of both channel files in one array, compared before and after a dialog closes to
    // show whether anything was written.
    static QByteArray files(GRDView *doc)
    {
        return readAll(doc->filePath(0)) + readAll(doc->filePath(1));
    }

private slots:
    // If the directory could not be made, Qt Test skips the rest of this class.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void rebarDefaultsAndRecord()
    {
        // Both documents are alive at the same time, so the second cannot happen to reuse the
        // address of the first.
        auto a = profile(), b = profile();
        RPLOptDialog d;
        d.setGrdView(a.get());
        QCOMPARE(d.windowTitle(), QStringLiteral("钢保报表选项 - P"));
        RPLOpt o = d.rplOpt();
        QCOMPARE((QList<int>{o.designThick, o.thickErrorN, o.thickErrorP, o.designSpacing, o.spacingErrorN,
                             o.spacingErrorP}),
                 (QList<int>{50, 5, 5, 200, 10, 10}));
        QCOMPARE(int(o.byPeg), 0);
        // In distance mode the scan interval can be edited and the chainage boxes are disabled;
        // the chainage button below enables them.
        QVERIFY(child<QDoubleSpinBox>(&d, "doubleSpinBox_scaninter")->isEnabled());
        QVERIFY(!child<QSpinBox>(&d, "spinBox_beginpeg")->isEnabled());
        QCOMPARE(child<QDoubleSpinBox>(&d, "doubleSpinBox_scaninter")->value(), 2.0);

        // The spin box limits the value itself, so the options read later hold 10000.
        child<QSpinBox>(&d, "spinBox_designthick")->setValue(70000); // held to 10000
        child<QSpinBox>(&d, "spinBox_spacingerrorp")->setValue(3);
        child<QComboBox>(&d, "comboBox_unit")->setCurrentIndex(2);
        child<QRadioButton>(&d, "radioButton_peg")->click();
        QVERIFY(child<QSpinBox>(&d, "spinBox_beginpeg")->isEnabled());
        o = d.rplOpt();
        QCOMPARE(int(o.designThick), 10000);
        QCOMPARE(int(o.spacingErrorP), 3);
        QCOMPARE(int(o.unit), 2);
        QCOMPARE(int(o.byPeg), 1);

        // Setting the same document again must not throw away what the user has entered; only a
        // different one brings back the defaults.
        d.setGrdView(a.get()); // the same profile keeps everything
        QCOMPARE(int(d.rplOpt().spacingErrorP), 3);
        QCOMPARE(int(d.rplOpt().byPeg), 1);
        d.setGrdView(b.get()); // another one resets
        QCOMPARE(int(d.rplOpt().spacingErrorP), 10);
        QCOMPARE(int(d.rplOpt().unit), 0);
        QCOMPARE(int(d.rplOpt().byPeg), 0);
    }

    void confirmWritesChainageOnlyWhenChanged_data()
    {
        QTest::addColumn<bool>("byPeg");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("written");
        // Confirming writes to the files only when chainage mode is on and a value has changed.
        // Each of the first three rows lacks just one of the conditions.
        QTest::newRow("distance mode, edited") << false << true << true << false;
        QTest::newRow("chainage mode, unchanged") << true << false << true << false;
        QTest::newRow("chainage mode, cancelled") << true << true << false << false;
        QTest::newRow("chainage mode, edited") << true << true << true << true;
    }
    void confirmWritesChainageOnlyWhenChanged()
    {
        QFETCH(bool, byPeg);
        QFETCH(bool, edit);
        QFETCH(bool, confirm);
        QFETCH(bool, written);
        auto doc = profile();
        TargetListOptDialog d;
        d.setGrdView(doc.get());
        // Taken after the document is set and before any edit, so a write made by either the edits
        // or the closing button would show up.
        const QByteArray before = files(doc.get());
        if (byPeg)
            child<QRadioButton>(&d, "radioButton_peg")->click();
        // setValue() works on disabled boxes too, so the edits also take effect in distance mode,
        // where they must not reach the files.
        if (edit) {
            child<QSpinBox>(&d, "spinBox_beginpeg")->setValue(2);
            child<QDoubleSpinBox>(&d, "doubleSpinBox_endpegadd")->setValue(500.25);
            child<QSpinBox>(&d, "spinBox_endpeg")->setValue(2);
        }
        // The dialog is never shown or run; clicking the button is enough to set its result.
        child<QPushButton>(&d, confirm ? "pushButton_confirm" : "pushButton_cancel")->click();
        QCOMPARE(d.result(), confirm ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!written) {
            QCOMPARE(files(doc.get()), before);
            return;
        }
        // Reads the headers back from disk, not from the open document, and checks both channels
        // because the chainage applies to the whole profile. The start moves from kilometre 1 to
        // 2.
        for (int c = 0; c < 2; ++c) {
            QFile f(doc->filePath(c));
            QVERIFY(f.open(QIODevice::ReadOnly));
            RadarHeader h;
            QVERIFY(h.read(&f));
            QCOMPARE(h.pegRange().beginPeg, 2);
            // 500.25 is exact in single precision, so storing it as a float loses nothing.
            QCOMPARE(h.pegRange().endPegAdd, 500.25f);
            QCOMPARE(h.pegRange().showInter, 10);
        }
    }

    void launchersRunTheOptionsFirst()
    {
        QStringList opened;
        // Records the paths handed over for opening and reports success, so the test can tell
        // which export got that far.
        desktop::setCheckedOpener([&](const QString &p) { opened << p; return true; });
        MainWindow mw;
        auto doc = profile();
        const QString out = m_dir.filePath(QStringLiteral("launch.xlsx"));
        QStringList questions;
        // Answers by kind of request: the save dialog gets a fixed path, questions get Yes and are
        // noted, anything else gets OK. Both exports therefore write to the same file.
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile)
                return prompt::Reply{true, out};
            if (r.kind == prompt::Kind::Question) { // yes to replacing the first workbook
                questions << r.text;
                return prompt::Reply{true, int(QMessageBox::Yes)};
            }
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        // Cancelled options: no export.
        pressWhenShown(mw.targetListOptDialog(), "pushButton_cancel");
        // Returns only after the queued click has closed the options dialog. Cancelling there must
        // stop the export before a workbook is created.
        mw.exportTargetListReport(doc.get(), {QStringLiteral("A")});
        QVERIFY(!QFile::exists(out));

        // Index 1 selects centimetres, which the column heading checked below must show. This
        // proves that the options reach the export.
        pressWhenShown(mw.targetListOptDialog(), "pushButton_confirm",
                       [&] { child<QComboBox>(mw.targetListOptDialog(), "comboBox_unit")->setCurrentIndex(1); });
        mw.exportTargetListReport(doc.get(), {QStringLiteral("A")});
        QCOMPARE(opened, QStringList{out});
        // No workbook exists yet, so there is nothing to ask about.
        QCOMPARE(questions, QStringList());
        XlsxReader x;
        QVERIFY(x.load(out));
        QCOMPARE(x.text(2, 6), QStringLiteral("目标深度\r\n(cm)"));

        opened.clear();
        pressWhenShown(mw.rplOptDialog(), "pushButton_confirm");
        // The first workbook is now in the way, so exactly one question about replacing it is
        // expected.
        mw.exportRPLReport(doc.get(), {QStringLiteral("A")});
        QCOMPARE(opened, QStringList{out});
        QCOMPARE(questions, QStringList{replaceQuestion(out)});
        QVERIFY(x.load(out));
        // The title belongs to the rebar report, which shows that the earlier workbook was really
        // replaced.
        QCOMPARE(x.text(1, 1), QStringLiteral("目标间距及保护层厚度检测明细表"));

        // The document reaches the thickness report dialog through the window.
        doc->showLayerReport();
        // Unlike the option dialogs, this one does not block: the call returns with the dialog
        // still open, so no click has to be queued.
        QVERIFY(mw.layerReportDialog()->isVisible());
        QCOMPARE(mw.layerReportDialog()->windowTitle(), QStringLiteral("层厚报表 - P"));
        mw.layerReportDialog()->hide();
        // The opener refers to a local list, so it must be removed before this function returns.
        desktop::setCheckedOpener(nullptr);
    }

    void forms_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Chinese") << 0
                                 << QStringList{"生成分段报表", "公路层厚类型", "按桩号", "保护层厚度", "毫米"};
        QTest::newRow("English") << 1
                                 << QStringList{"Create Segment Report", "Road Thickness Type", "By chainage",
                                                "Cover Thickness", "mm"};
    }
    void forms()
    {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        // The language has to be set before the dialogs are built, since they take their texts
        // while being constructed.
        QVERIFY(LanguageHelper::instance()->setLanguage(language));
        LayerReportDialog layer;
        TargetListOptDialog list;
        RPLOptDialog rebar;
        // The checks come after the release, so the widgets must hold their texts themselves.
        LanguageHelper::releaseInstance();
        QCOMPARE(layer.objectName(), QStringLiteral("LayerReportDialog"));
        QCOMPARE(list.objectName(), QStringLiteral("TargetListOptDialog"));
        QCOMPARE(rebar.objectName(), QStringLiteral("RPLOptDialog"));
        // The casts give the braced list one common type, without which the loop would not
        // compile.
        for (QDialog *d : {static_cast<QDialog *>(&layer), static_cast<QDialog *>(&list), static_cast<QDialog *>(&rebar)}) {
            QCOMPARE(d->font().family(), QStringLiteral("Times New Roman"));
            QCOMPARE(d->font().pointSize(), 12);
            // Masks out all other flags: the close button must be there and the minimise button
            // must not.
            QCOMPARE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
                     Qt::WindowFlags(Qt::WindowCloseButtonHint));
        }
        // The sizes are the same in both languages, so longer English texts must fit the same
        // form.
        QCOMPARE(layer.size(), QSize(980, 568));
        QCOMPARE(list.size(), QSize(440, 335));
        QCOMPARE(rebar.size(), QSize(452, 583));
        QCOMPARE(child<QPushButton>(&layer, "pushButton_segreport")->text(), texts.at(0));
        QCOMPARE(child<QGroupBox>(&layer, "groupBox_roadthicktype")->title(), texts.at(1));
        QCOMPARE(child<QRadioButton>(&list, "radioButton_peg")->text(), texts.at(2));
        QCOMPARE(child<QGroupBox>(&rebar, "groupBox_2")->title(), texts.at(3));
        QCOMPARE(child<QComboBox>(&layer, "comboBox_thickunit")->itemText(0), texts.at(4));
        QCOMPARE(child<QComboBox>(&layer, "comboBox_decimal")->count(), 4);
        // No document has been set, so there is nothing to assign a chainage to or to delete.
        QVERIFY(!child<QPushButton>(&layer, "pushButton_setpeg")->isEnabled());
        QVERIFY(!child<QPushButton>(&layer, "pushButton_delete")->isEnabled());
        QCOMPARE(child<QSpinBox>(&layer, "spinBox_evallength")->maximum(), 3000);
        // Metres within a kilometre end at 999.99 with two decimals; a further centimetre would
        // belong to the kilometre box.
        QCOMPARE(child<QDoubleSpinBox>(&rebar, "doubleSpinBox_endpegadd")->maximum(), 999.99);
        // Searching by the common base class finds whole-number and decimal boxes alike, at any
        // depth in the form.
        for (auto *s : layer.findChildren<QAbstractSpinBox *>())
            QCOMPARE(s->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }
};

MIRDALE_TEST(TestReportOptions)
#include "tst_reportoptions.moc"
