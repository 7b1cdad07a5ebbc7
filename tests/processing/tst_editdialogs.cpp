/*
 * Drives the processing dialogs through their own widgets and checks four results: the step bytes
 * they store, the messages that refuse a setting, the tools they put on the views and the files
 * their jobs write. Most cases write a temporary profile, bind a dialog to it with setGrdView,
 * change a widget and compare stepBytes with a block built by Le. Binding comes before any change,
 * because it fills in the defaults from the document. Cases about subwindows, jobs or several
 * documents take the dialogs from a MainWindow. Expected messages are collected in a local
 * Messages, set up before the click that raises them.
 */
#include "support/TestRegistry.h"

#include "DialogTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "views/WaveViewInput.h"

#include "core/Mark.h"
#include "engine/FileProcessThread.h"
#include "engine/OutputGeometry.h"
#include "processing/CutProfileDialog.h"
#include "processing/HorResampleDialog.h"
#include "processing/KirchhoffMigrationDialog.h"
#include "processing/ProfileRevDialog.h"
#include "processing/ScansStdDialog.h"
#include "processing/SegStdDialog.h"
#include "processing/VelocityEstDialog.h"
#include "processing/VerResampleDialog.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "views/ViewHost.h"

#include <QDoubleSpinBox>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

namespace {
// A profile of channel files named names, with marks at the given traces.
struct Profile {
    // The order of the members matters: they are destroyed in reverse, so the document is gone
    // before QTemporaryDir deletes the folder it was opened from.
    QTemporaryDir dir;
    QList<QFileInfo> files;
    std::unique_ptr<GRDView> doc;
    // One file is written per name, all with the same content, so {"A", "B"} gives a document of
    // two equal channels titled "A-B". The default permittivity of 9 is what the velocity checks
    // count on: 0.3 / sqrt(9) = 0.1.
    explicit Profile(int traces, const QList<int> &marks = {}, int scanLen = 256, const QStringList &names = {"E"},
                     float dielConst = 9.f)
    {
        // ProfileWriter takes the samples per trace first and the trace count second, the reverse
        // of this constructor.
        ProfileWriter w(scanLen, traces);
        w.noise(300).reflector({60, 0, 6000}).marks(marks);
        w.header().setTimeWnd(20.f);
        w.header().setDielConst(dielConst);
        w.header().setScanInter(2.f);
        files = writeProfile(dir.path(), names, w);
        doc = openDoc(files, names.join('-'));
    }
};

// Trace count of the output of the dialog's first step on the profile.
qint64 outputTraces(ProcessDialog &d, GRDView *doc)
{
    // The steps belong to the caller. They must live until outputShape has read the first one, so
    // the result is kept in ok and shape before they are deleted.
    const QList<QProcessParam *> steps = d.processParams();
    OutputShape shape;
    const bool ok = !steps.isEmpty()
                    && outputShape(*steps.first(), *doc->header(0), doc->scanCount(0), doc->markCount(0),
                                   OutputOrigin::Document, shape);
    qDeleteAll(steps);
    // -1 is no possible trace count, so a missing step or a refused shape fails the caller's
    // comparison instead of passing as an empty output.
    return ok ? shape.traces : -1;
}

// Returns an int so that callers can compare it with int(ToolArrow) and the like, both sides of
// QCOMPARE having one type.
int modeOf(GRDView *doc, int chan) { return doc->waveView(chan)->toolMode(); }

// A length typed into a table cell.
void typeLength(QTableWidget *t, int row, const QString &text) { t->item(row, 2)->setText(text); }

// Waits for the length cell of row to be reopened, then leaves it with Escape.
bool reopenedAndLeft(QTableWidget *t, int row)
{
    const QModelIndex index = t->model()->index(row, 2);
    // The cell is reopened from the event loop, so the loop has to run here. indexWidget gives the
    // cell's editor while it is open and null otherwise.
    if (!QTest::qWaitFor([&] { return t->indexWidget(index) != nullptr; }, 2000))
        return false;
    // Read before the Escape, while the editor is open: the refused cell itself must be the
    // current one, not a neighbour.
    const bool current = t->currentIndex() == index;
    // Escape closes the editor without writing to the item, so leaving the cell does not set off
    // another check of its text.
    QTest::keyClick(t->indexWidget(index), Qt::Key_Escape);
    return current && t->indexWidget(index) == nullptr;
}
} // namespace

// The tests build their own profiles and dialogs. What outlives a test is the temporary settings
// and the catcher for messages that no test expected.
class TestEditDialogs : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    UnexpectedMessages unexpected; // answers every message for the whole run

private slots:
    // QtTest calls this once before the first test and cleanupTestCase once after the last, so the
    // whole run works on the same temporary settings.
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    // QtTest runs this after each test function and each data row, so a stray message is reported
    // next to the test that raised it.
    void cleanup() { unexpected.check(); }

    // The dialogs are not bound to a document here, so this checks the forms as they are built.
    // checkWidgets compares the exact class name: a plain QSpinBox in place of an AltSpinBox
    // fails. The text counts for labels only, and the empty strings of the other rows are not
    // compared.
    void formsCarryTheirNamesAndTexts()
    {
        VelocityEstDialog v;
        KirchhoffMigrationDialog k;
        VerResampleDialog vr;
        HorResampleDialog hr;
        ScansStdDialog ss;
        SegStdDialog sg;
        CutProfileDialog cp;
        ProfileRevDialog pr;
        checkWidgets({{&v, "label_3", "QLabel", "点"},
                      {&v, "lineEdit_wavevelocity", "QLineEdit", ""},
                      {&v, "label_7", "QLabel", "m/ns"},
                      {&k, "spinBox_hyperbolawidth", "AltSpinBox", ""},
                      {&k, "doubleSpinBox_wavevelocity", "AltDoubleSpinBox", ""},
                      {&vr, "label_4", "QLabel", "点/道"},
                      {&hr, "radioButton_insert", "QRadioButton", ""},
                      {&ss, "label_markdis", "QLabel", "标记间距离:"},
                      {&sg, "tableWidget_mark", "QTableWidget", ""},
                      {&cp, "label", "QLabel", "起始道号:"},
                      {&pr, "radioButton_polarity", "QRadioButton", ""}});
        QCOMPARE(Form{&v}.edit("lineEdit_wavevelocity")->font().pointSize(), 16);
        QCOMPARE(v.findChildren<QPushButton *>().size(), 0); // closed by its window only
        // A push button with autoDefault can be pressed by Enter typed elsewhere in a QDialog.
        // Here Enter in the spacing field has to rewrite the table, as segmentTableEdits checks,
        // and not confirm the dialog.
        QVERIFY(!Form{&sg}.button("pushButton_confirm")->autoDefault());
        QCOMPARE(Form{&sg}.button("pushButton_cancel")->focusPolicy(), Qt::ClickFocus);
        // Both radio buttons start unselected: the dialog picks one when bound.
        QVERIFY(!Form{&hr}.get<QRadioButton>("radioButton_extract")->isChecked());
        // setValue rounds to the box's decimals, so one decimal is what lets the 2.5 m of
        // storedStepsByteChecked through unchanged.
        QCOMPARE(Form{&ss}.get<QDoubleSpinBox>("doubleSpinBox_markdis")->decimals(), 1);

        // The English translation keeps the forms' odd entries (in the
        // program's one spelling and one word for a trace).
        QTranslator en;
        // The translator is asked directly and not installed, so the dialogs of the later tests
        // keep their source texts, which those tests compare.
        QVERIFY(en.load(QStringLiteral(":/translations/mirdale_en")));
        // translate returns an empty string when it finds no entry. The blanks must therefore be
        // real spaces: an empty entry would bring the source text back on the form. "m/ns" has no
        // entry on purpose of this check and shows unchanged.
        QCOMPARE(en.translate("VelocityEstDialog", "点"), QString(" "));
        QCOMPARE(en.translate("VerResampleDialog", "点/道"), QString("  "));
        QVERIFY(en.translate("VelocityEstDialog", "m/ns").isEmpty());
        QCOMPARE(en.translate("ScansStdDialog", "规范后道数:"), QString("Traces After Normalisation"));
    }

    // Each block binds a dialog to a fresh profile and compares the whole stored step, type first,
    // so a changed field order, width or byte order fails. Loading a step with setProcessParam
    // comes after setGrdView, since binding sets the defaults again.
    void storedStepsByteChecked()
    {
        {   // migration of a new profile, permittivity 9
            Profile p(300);
            KirchhoffMigrationDialog d;
            d.setGrdView(p.doc.get());
            QCOMPARE(d.hyperbolaWidth(), 60);
            // 0.3 / sqrt(9) is 0.1, compared with a tolerance because the velocity is a float.
            QVERIFY(qAbs(d.waveVelocity() - 0.1f) < 1e-6f);
            // The velocity and the trace spacing are floats widened to double. double(0.1f) is not
            // the double 0.1, so the expected bytes have to widen the dialog's own value rather
            // than use a literal.
            const QByteArray expect = Le()
                                          .i32(StepType::Migration)
                                          .f32(p.doc->timeWnd(0))
                                          .i32(d.directWavePos())
                                          .i32(60)
                                          .i32(0)
                                          .f64(double(d.waveVelocity()))
                                          .f64(double(p.doc->scanInter(0)))
                                          .bytes;
            QCOMPARE(stepBytes(d), expect);
            // Four bytes of type, then five fields of four bytes less the one counted as type:
            // four of 4 bytes make 16, two doubles of 8 make 16, together 32 without padding.
            QCOMPARE(expect.size(), 4 + 32);
        }
        {   // vertical resampling of 512 samples
            Profile p(100, {}, 512);
            VerResampleDialog d;
            d.setGrdView(p.doc.get());
            // The default doubles the trace length: 512 samples give 1024 here, and 256 give 512
            // in confirmRunsFileToFile.
            QCOMPARE(stepBytes(d), Le().i32(StepType::VerResample).i32(1024).bytes);
            auto *box = Form{&d}.spin("spinBox_newscanlen");
            QCOMPARE(box->minimum(), 128);
            QCOMPARE(box->maximum(), 8192);
            QVERIFY(!Form{&d}.spin("spinBox_scanlen")->isEnabled());
        }
        {   // horizontal: the default halves the traces; a stored {1, 3} inserts
            Profile p(1000);
            HorResampleDialog d;
            d.setGrdView(p.doc.get());
            // Mode 0 extracts and leaves out n traces for each one kept: with n = 1, 1000 / (1 +
            // 1) = 500.
            QCOMPARE(stepBytes(d), Le().i32(StepType::HorResample).i32(0).i32(1).bytes);
            QCOMPARE(outputTraces(d, p.doc.get()), qint64(500));
            QProcessParam step;
            auto *block = new HorResampleParam;
            // Mode 1 inserts n traces for each one of the input: with n = 3, 1000 * (1 + 3) =
            // 4000.
            block->mode = 1;
            block->n = 3;
            step.setType(StepType::HorResample);
            step.setParam(block);
            d.setProcessParam(&step);
            QVERIFY(Form{&d}.get<QRadioButton>("radioButton_insert")->isChecked());
            QCOMPARE(Form{&d}.spin("spinBox_scans")->value(), 3);
            QCOMPARE(outputTraces(d, p.doc.get()), qint64(4000));
        }
        {   // flip of three channels: three steps without a block
            Profile p(120, {}, 256, {"A", "B", "C"});
            ProfileRevDialog d;
            d.setGrdView(p.doc.get());
            // The dialog makes one step per channel. stepBytes returns an empty array for a
            // channel without a step, so a missing one fails the comparison.
            for (int c = 0; c < 3; ++c)
                QCOMPARE(stepBytes(d, c), Le().i32(StepType::ReverseTraces).bytes);
            Form{&d}.get<QRadioButton>("radioButton_polarity")->click();
            const QList<QProcessParam *> steps = d.processParams();
            QCOMPARE(steps.size(), 3);
            for (QProcessParam *s : steps)
                QCOMPARE(s->type(), qint32(StepType::ReversePolarity));
            qDeleteAll(steps);
            // Any stored type but 22 checks the polarity.
            ProfileRevDialog e;
            e.setGrdView(p.doc.get());
            // This local hides the helper function stored() up to the end of the block.
            QProcessParam stored;
            stored.setType(StepType::ReversePolarity);
            e.setProcessParam(&stored);
            QVERIFY(Form{&e}.get<QRadioButton>("radioButton_polarity")->isChecked());
        }
        {   // distance: 2.5 m between marks, 101 traces; reloaded shows 2.5
            Profile p(300, {10, 110, 210});
            ScansStdDialog d;
            d.setGrdView(p.doc.get());
            Form{&d}.get<QDoubleSpinBox>("doubleSpinBox_markdis")->setValue(2.5);
            Form{&d}.spin("spinBox_markscans")->setValue(101);
            // The first field is 1 for "between marks", although that entry is index 0 of the
            // combo box. The distance is stored as a hundred times the metres shown: 2.5 becomes
            // 250.
            const QByteArray expect = Le().i32(StepType::ScansStd).i32(1).i32(101).f32(250.f).bytes;
            QCOMPARE(stepBytes(d), expect);
            const QList<QProcessParam *> steps = d.processParams();
            ScansStdDialog e;
            e.setGrdView(p.doc.get());
            e.setProcessParam(steps.first());
            // The steps are deleted before the widgets are read, so the second dialog must show
            // values of its own and not look them up in the step.
            qDeleteAll(steps);
            QCOMPARE(Form{&e}.get<QDoubleSpinBox>("doubleSpinBox_markdis")->value(), 2.5);
            QCOMPARE(Form{&e}.spin("spinBox_markscans")->value(), 101);
        }
        {   // cut: dragged from 300 back to 200
            Profile p(400);
            CutProfileDialog d;
            d.setGrdView(p.doc.get());
            d.setScanRange(300, 200);
            // The boxes count traces from 1 and keep the direction of the drag, so the begin box
            // shows 300 + 1. The stored step counts from 0 and is put in ascending order, 200
            // before 300.
            QCOMPARE(Form{&d}.spin("spinBox_begscan")->value(), 301);
            QCOMPARE(stepBytes(d), Le().i32(StepType::CutProfile).i32(0).i32(200).i32(300).bytes);
        }
        {   // segments between marks 100, 350 and 600
            Profile p(700, {100, 350, 600});
            SegStdDialog d;
            d.setGrdView(p.doc.get());
            // The block holds the traces per metre, the number of segments, then for each segment
            // its first mark, its last mark and its length in metres. Neighbouring segments share
            // a mark, so three marks give two segments.
            const QByteArray expect = Le()
                                          .i32(StepType::SegStd)
                                          .i32(100)
                                          .i32(2)
                                          .i32(100).i32(350).f32(5.f)
                                          .i32(350).i32(600).f32(5.f)
                                          .bytes;
            QCOMPARE(stepBytes(d), expect);
            auto *t = Form{&d}.get<QTableWidget>("tableWidget_mark");
            QCOMPARE(t->rowCount(), 2);
            QCOMPARE(t->item(1, 0)->text(), QString("2"));
            // The second column is the distance between the two marks in traces: 600 - 350 = 250.
            QCOMPARE(t->item(1, 1)->text(), QString("250"));
            QCOMPARE(t->item(1, 2)->text(), QString("5"));
        }
    }

    void velocityAndMigrationDefaults()
    {
        Profile p(50, {}, 256, {"A", "B"});
        VelocityEstDialog v;
        v.setGrdView(p.doc.get());
        QCOMPARE(Form{&v}.edit("lineEdit_wavevelocity")->text(), QString("0.1000"));
        QCOMPARE(v.windowTitle(), QString("波速估计 - A-B"));
        // The velocity estimate is a measuring aid: it changes no data, so it yields no step even
        // when bound.
        QVERIFY(v.processParams().isEmpty());
        v.setWaveVelocity(0.1234f);
        QCOMPARE(Form{&v}.edit("lineEdit_wavevelocity")->text(), QString("0.1234"));

        // The migration runs only with time zero inside the trace and a
        // hyperbola narrower than the profile: boxes and setters stop there.
        KirchhoffMigrationDialog k;
        k.setGrdView(p.doc.get());
        QCOMPARE(k.hyperbolaWidth(), 49); // 60 does not fit 50 traces
        QCOMPARE(Form{&k}.spin("spinBox_hyperbolawidth")->maximum(), 49);
        // The last sample index: 256 samples run from 0 to 255.
        QCOMPARE(Form{&k}.spin("spinBox_directwavepos")->maximum(), 255);
        k.setHyperbolaWidth(50);
        // The setter clamps like the box: 50 is one more than the 50 traces allow, and 49 stays.
        QCOMPARE(k.hyperbolaWidth(), 49);
        QCOMPARE(Form{&k}.spin("spinBox_hyperbolawidth")->value(), 49);
        k.setWaveVelocity(0.5f);
        // Velocities stop at 0.3, close to the speed of light in m/ns.
        QCOMPARE(k.waveVelocity(), 0.3f);
    }

    void distanceDefaultsAndChecks()
    {
        {
            Profile p(1000, {10, 14, 514});
            ScansStdDialog d;
            d.setGrdView(p.doc.get());
            const Form ui{&d};
            QCOMPARE(ui.combo("comboBox_stdtype")->currentText(), QString("标记间"));
            QCOMPARE(ui.get<QDoubleSpinBox>("doubleSpinBox_markdis")->value(), 10.0);
            QCOMPARE(ui.spin("spinBox_markscans")->value(), 1);
            // The dialog has not been shown, so isVisible would be false for all its widgets.
            // isVisibleTo tells whether the box would appear with the dialog.
            QVERIFY(!ui.spin("spinBox_scansafter")->isVisibleTo(&d));
            ui.combo("comboBox_stdtype")->setCurrentIndex(1);
            QVERIFY(ui.spin("spinBox_scansafter")->isVisibleTo(&d));
            QCOMPARE(ui.spin("spinBox_scansbef")->value(), 1000);
        }
        // refusal is the one message expected on confirming, or null when the setting is accepted.
        struct Case {
            int type; // 1 between marks, 0 total
            QList<int> marks;
            int value;
            const char *refusal;
        };
        // For the total, 1000 traces may shrink or grow by a factor of 20: 50 and 20000 pass, 49
        // and 20001 do not. Between marks 10, 14 and 2514 the gaps are 4 and 2500 traces, so a
        // count near 100 needs insertion in the first and extraction in the second. With 101 the
        // extraction is refused, with 105 the insertion, and just one message comes.
        const Case cases[] = {
            {1, {500}, 10, "标记个数小于2，不满足规范要求！"},
            {1, {10, 14, 2514}, 101, "规范需抽取道数过少！"},
            {1, {10, 14, 2514}, 105, "规范需插入道数过多！"},
            {1, {10, 110, 210}, 101, nullptr},
            {0, {}, 50, nullptr},
            {0, {}, 20000, nullptr},
            {0, {}, 49, "规范需抽取道数过少！"},
            {0, {}, 20001, "规范需插入道数过多！"},
        };
        for (const Case &c : cases) {
            // The marks reach up to trace 2514, so those cases need the longer profile. The totals
            // are worked out for 1000 traces.
            Profile p(c.type == 1 ? 3000 : 1000, c.marks);
            ScansStdDialog d;
            d.setGrdView(p.doc.get());
            const Form ui{&d};
            // The combo box lists the types in the reverse order of the stored values: type 1 is
            // index 0 and type 0 is index 1.
            ui.combo("comboBox_stdtype")->setCurrentIndex(c.type == 1 ? 0 : 1);
            ui.spin(c.type == 1 ? "spinBox_markscans" : "spinBox_scansafter")->setValue(c.value);
            // Shown before the click, because staying open or closing is how the dialog tells a
            // refusal from an acceptance.
            d.show();
            Messages m;
            ui.button("pushButton_confirm")->click();
            if (c.refusal) {
                QCOMPARE(m.texts, QStringList{QString::fromUtf8(c.refusal)});
                QVERIFY(d.isVisible());
                QCOMPARE(p.doc->processParamCount(0), 0);
            } else {
                QVERIFY2(m.texts.isEmpty(), qPrintable(m.texts.join(';')));
                QVERIFY(!d.isVisible());
            }
        }
        // Counts up to 2^31 - 1 are checked without overflow.
        Profile p(1000);
        ScansStdDialog d;
        d.setGrdView(p.doc.get());
        Form{&d}.combo("comboBox_stdtype")->setCurrentIndex(1);
        // The largest int: a check that adds or multiplies in 32 bits would wrap to a negative
        // count and could report too much extraction instead of too much insertion.
        Form{&d}.spin("spinBox_scansafter")->setValue(2147483647);
        d.show();
        Messages m;
        Form{&d}.button("pushButton_confirm")->click();
        QCOMPARE(m.texts, QStringList{"规范需插入道数过多！"});
    }

    // The one-click pages show only their settings and edit their channel.
    void easyModePages()
    {
        Profile p(300, {}, 512, {"A", "B"});
        VerResampleDialog v;
        v.setEasyMode(true);
        // The channel is chosen before binding and has to survive it, as the page hides the
        // channel box and the user could not set it again.
        v.setChanIndex(1);
        v.setGrdView(p.doc.get());
        v.show();
        const Form ui{&v};
        for (const char *hidden : {"label_chan", "comboBox_chan", "pushButton_confirm", "pushButton_cancel"})
            QVERIFY2(!ui.get(hidden)->isVisible(), hidden);
        QVERIFY(ui.spin("spinBox_newscanlen")->isVisible());
        ui.spin("spinBox_newscanlen")->setValue(256);
        QCOMPARE(v.newScanLen(1), 256);
        // The edit belongs to channel 1; channel 0 keeps its default of twice 512.
        QCOMPARE(v.newScanLen(0), 1024);
        for (ProcessDialog *d : std::initializer_list<ProcessDialog *>{new HorResampleDialog, new ProfileRevDialog,
                                                                       new ScansStdDialog}) {
            d->setEasyMode(true);
            d->setGrdView(p.doc.get());
            d->show();
            // QRadioButton is not a QPushButton, so the settings of the resampling and flip pages
            // are not part of this check.
            for (QPushButton *b : d->findChildren<QPushButton *>())
                QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
            delete d;
        }
    }

    void horizontalLimits()
    {
        Profile small(12);
        HorResampleDialog d;
        d.setGrdView(small.doc.get());
        const Form ui{&d};
        // Extraction keeps a trace; insertion may use the whole count.
        QCOMPARE(ui.spin("spinBox_scans")->maximum(), 11);
        ui.get<QRadioButton>("radioButton_insert")->click();
        QCOMPARE(ui.spin("spinBox_scans")->maximum(), 12);
        Profile tiny(1);
        HorResampleDialog e;
        e.setGrdView(tiny.doc.get());
        // One trace less one would leave a maximum of 0; the box stops at 1.
        QCOMPARE(Form{&e}.spin("spinBox_scans")->maximum(), 1);
        Profile big(500);
        d.setGrdView(big.doc.get());
        // Longer profiles are capped at 20. Rebinding the same dialog also puts it back to
        // extraction, although insertion was clicked before.
        QCOMPARE(ui.spin("spinBox_scans")->maximum(), 20);
        QVERIFY(ui.get<QRadioButton>("radioButton_extract")->isChecked());
    }

    void cutDefaultsAndRefusals()
    {
        {
            Profile p(400);
            CutProfileDialog d;
            // The default range is 100 traces around the clicked one, counted from 0. A click at
            // 100 gives 50 to 149, shown as 51 to 150.
            p.doc->setPressPos(100, 0, 0);
            d.setGrdView(p.doc.get());
            const Form ui{&d};
            QCOMPARE(ui.combo("comboBox_cuttype")->currentText(), QString("保留选择"));
            QCOMPARE(ui.spin("spinBox_begscan")->value(), 51);
            QCOMPARE(ui.spin("spinBox_endscan")->value(), 150);
            p.doc->setPressPos(20, 0, 0);
            d.setGrdView(p.doc.get()); // every binding starts around the clicked trace
            // A click at 20 would start the range at -30, so it is moved to the profile's start
            // and keeps its 100 traces. A profile of 60 traces cuts it at 60 instead, as the next
            // block shows.
            QCOMPARE(ui.spin("spinBox_begscan")->value(), 1);
            QCOMPARE(ui.spin("spinBox_endscan")->value(), 100);
            ui.spin("spinBox_begscan")->setValue(10);
            // The box counts from 1 and begScan from 0, hence 10 and 9.
            QCOMPARE(d.begScan(), 9);
        }
        {
            Profile p(60);
            p.doc->setPressPos(20, 0, 0);
            CutProfileDialog d;
            d.setGrdView(p.doc.get());
            QCOMPARE(Form{&d}.spin("spinBox_endscan")->value(), 60);
        }
        // type is the index in the combo box, 0 to keep the range and 1 to delete it. beg and end
        // count from 0, as setScanRange takes them.
        struct Case {
            int type;
            int beg, end;
            const char *refusal;
        };
        // Deleting 0 to 59 takes all 60 traces of channel 1, in either direction of the drag.
        // Keeping 10 to 55 fits channel 1 but ends beyond the 50 traces of channel 2. Deleting 0
        // to 30 leaves traces in both.
        const Case cases[] = {
            {0, 40, 40, "起始道号不能等于终止道号!"},
            {1, 0, 59, "不能删除全部道！"},
            {1, 59, 0, "不能删除全部道！"},
            {0, 10, 55, "终止道号超出通道2的道数50！"},
            {1, 0, 30, nullptr},
        };
        for (const Case &c : cases) {
            // Channel 2 is shorter than channel 1.
            QTemporaryDir dir;
            ProfileWriter w(128, 60);
            w.noise(200);
            QList<QFileInfo> files = writeProfile(dir.path(), {"L"}, w);
            w.setTraces(50);
            files += writeProfile(dir.path(), {"S"}, w);
            MainWindow win;
            GRDView *doc = win.openGrdView(files, "L-S", false);
            // Loading goes on in the event loop; the dialog is bound once the view shows traces.
            QTRY_VERIFY(doc->lastScan() > 0);
            CutProfileDialog *d = win.cutProfileDialog();
            d->setGrdView(doc);
            d->show();
            Form{d}.combo("comboBox_cuttype")->setCurrentIndex(c.type);
            d->setScanRange(c.beg, c.end);
            Messages m;
            Form{d}.button("pushButton_confirm")->click();
            if (c.refusal) {
                QCOMPARE(m.texts, QStringList{QString::fromUtf8(c.refusal)});
                QVERIFY(d->isVisible());
                // The result would open as a subwindow of this name, so its absence shows that a
                // refused setting started nothing.
                QVERIFY(!win.findSubWindow("L-P00"));
            } else {
                QVERIFY2(m.texts.isEmpty(), qPrintable(m.texts.join(';')));
                QVERIFY(!d->isVisible());
                QVERIFY(win.findSubWindow("L-P00"));
                QVERIFY(outputJobsDone(win)); // the job reads the files until it is done
                // Checked a second time because the job may report an error after the click has
                // returned.
                QVERIFY2(m.texts.isEmpty(), qPrintable(m.texts.join(';')));
            }
            QDir(dir.path()).removeRecursively();
        }
    }

    void segmentTableEdits()
    {
        Profile p(700, {100, 350, 600});
        SegStdDialog d;
        d.setGrdView(p.doc.get());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const Form ui{&d};
        auto *t = ui.get<QTableWidget>("tableWidget_mark");
        QCOMPARE(ui.spin("spinBox_scanspermeter")->value(), 100);
        QCOMPARE(ui.get<QDoubleSpinBox>("doubleSpinBox_markinter")->value(), 5.0);
        struct Case {
            const char *text;
            const char *refusal;
        };
        // The first segment has 250 traces and the box asks for 100 per metre. 52.4 m makes 5240
        // traces and passes; 52.5 m makes 5250, 21 times the 250, and is refused. A length of
        // 0.001 is refused as a number, like 0 and -3.
        const Case cases[] = {
            {"abc", "请输入合法的数字！"}, {"52.4", nullptr},  {"52.5", "区间长度设置过大！"},
            {"0", "请输入合法的数字！"},   {"-3", "请输入合法的数字！"}, {"0.001", "请输入合法的数字！"},
            {"1.5", nullptr},
        };
        // The last case must be an accepted one: it leaves row 0 valid, so the confirmation tested
        // next can be refused for row 1 alone.
        for (const Case &c : cases) {
            Messages m;
            typeLength(t, 0, QString::fromUtf8(c.text));
            if (c.refusal) {
                QCOMPARE(m.texts, QStringList{QString::fromUtf8(c.refusal)});
                // The cell is reopened from the event loop, the text kept.
                QVERIFY2(reopenedAndLeft(t, 0), c.text);
                QCOMPARE(t->item(0, 2)->text(), QString::fromUtf8(c.text));
            } else {
                QVERIFY2(m.texts.isEmpty(), c.text);
            }
        }
        // A length left refused in a cell is not confirmed.
        {
            Messages m;
            typeLength(t, 1, "abc");
            QVERIFY(reopenedAndLeft(t, 1));
            // Typing "abc" has already raised a message. It is dropped so that the list holds what
            // the confirm button itself reports.
            m.texts.clear();
            ui.button("pushButton_confirm")->click();
            QCOMPARE(m.texts, QStringList{"请输入合法的数字！"});
            QVERIFY(d.isVisible());
            typeLength(t, 1, "5");
        }
        // The spacing entered with Enter rewrites every row.
        auto *spacing = ui.get<QDoubleSpinBox>("doubleSpinBox_markinter");
        // A widget gets the keyboard focus only in the active window, and the focus may arrive
        // with the event loop, hence the wait before the keys.
        QApplication::setActiveWindow(&d);
        spacing->setFocus();
        QTRY_VERIFY(spacing->hasFocus());
        // Selects the old text so that the typed 2.5 replaces it instead of being inserted into
        // it.
        QTest::keyClick(spacing, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spacing, "2.5");
        QTest::keyClick(spacing, Qt::Key_Return);
        QCOMPARE(t->item(0, 2)->text(), QString("2.5"));
        QCOMPARE(t->item(1, 2)->text(), QString("2.5"));
        // Lengths are written without trailing zeros, which keeps the cell texts above comparable
        // as plain strings.
        QCOMPARE(SegStdDialog::lengthText(10), QString("10"));
        QCOMPARE(SegStdDialog::lengthText(2.25), QString("2.25"));
    }

    void segmentRowOfNoTraces()
    {
        // Two marks on one trace give a row of 0 traces, checked without a
        // division by zero.
        Profile p(300);
        // Marks 100, 100 and 200 give segments of 0 and 100 traces. The new Mark objects are
        // handed to the document and not deleted here.
        p.doc->setMarks({new Mark(100, 0), new Mark(100, 0), new Mark(200, 0)}, 0);
        SegStdDialog d;
        d.setGrdView(p.doc.get());
        auto *t = Form{&d}.get<QTableWidget>("tableWidget_mark");
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(0, 1)->text(), QString("0"));
        Messages m;
        // A ratio of wanted to present traces would be 700 / 0 here; the length is accepted
        // without a message.
        typeLength(t, 0, "7");
        QVERIFY(m.texts.isEmpty());
        Profile one(300, {100});
        d.setGrdView(one.doc.get());
        QCOMPARE(t->rowCount(), 0);
        // A single mark bounds no segment. The table is emptied by the rebinding and the step
        // holds just the traces per metre and a count of 0.
        QCOMPARE(stepBytes(d), Le().i32(StepType::SegStd).i32(100).i32(0).bytes);
    }

    // The tool modes follow the dialogs; wheel values reach only a dialog
    // bound to the view's document.
    void toolModesFollowTheDialogs()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 400);
        w.noise(200).marks({50, 150});
        w.header().setDielConst(9.f);
        w.header().setTimeWnd(20.f);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B", "C"}, w);
        MainWindow win;
        win.show();
        win.showNormal(); // not maximised on the small test screen
        win.resize(1400, 900);
        GRDView *doc = win.openGrdView(files, "A-B-C", false);
        QTRY_VERIFY(doc->lastScan() > 0);
        GRDView *other = win.openGrdView(writeProfile(dir.path(), {"D"}, w), "D", false);
        QTRY_VERIFY(other->lastScan() > 0);

        VelocityEstDialog *v = win.velocityEstDialog();
        v->setGrdView(doc);
        v->show();
        // The velocity tool sits on the chosen channel alone, so picking index 1 moves it there
        // and leaves the arrow on the other two.
        Form{v}.combo("comboBox_chan")->setCurrentIndex(1);
        QCOMPARE(modeOf(doc, 0), int(ToolArrow));
        QCOMPARE(modeOf(doc, 1), int(ToolVelocityHyperbola));
        QCOMPARE(modeOf(doc, 2), int(ToolArrow));
        QWaveView *view = doc->waveView(1);
        const QRectF r = view->plotRect();
        // 120 is one notch of a wheel. It raises the velocity by 0.005, from the 0.1000 given by a
        // permittivity of 9 to 0.1050.
        input::wheel(view, r.center(), 120, Qt::NoModifier);
        QCOMPARE(Form{v}.edit("lineEdit_wavevelocity")->text(), QString("0.1050"));
        // A wheel in another document's view changes nothing.
        other->waveView(0)->setToolMode(ToolVelocityHyperbola);
        input::wheel(other->waveView(0), other->waveView(0)->plotRect().center(), 120, Qt::NoModifier);
        QCOMPARE(Form{v}.edit("lineEdit_wavevelocity")->text(), QString("0.1050"));
        // Put back by hand, so that the tool found on this document after the rebinding can only
        // have come from the dialog.
        other->waveView(0)->setToolMode(ToolArrow);
        // Rebinding the shown dialog ends the tool on the document it leaves.
        v->setGrdView(other);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(modeOf(doc, c), int(ToolArrow));
        // This document has one channel, so the earlier choice of channel 1 cannot carry over and
        // the tool lands on channel 0.
        QCOMPARE(modeOf(other, 0), int(ToolVelocityHyperbola));
        v->close();
        QCOMPARE(modeOf(other, 0), int(ToolArrow));

        KirchhoffMigrationDialog *k = win.kirchhoffMigrationDialog();
        k->setGrdView(doc);
        k->show();
        QCOMPARE(modeOf(doc, 0), int(ToolMigrationHyperbola));
        const double before = k->waveVelocity();
        input::wheel(doc->waveView(0), doc->waveView(0)->plotRect().center(), 120, Qt::NoModifier);
        // One notch adds 0.002 here. The expected value is rounded to four decimals like the box,
        // since before is a float widened to double.
        QCOMPARE(Form{k}.get<QDoubleSpinBox>("doubleSpinBox_wavevelocity")->value(),
                 QString::number(before + 0.002, 'f', 4).toDouble());
        input::wheel(doc->waveView(0), doc->waveView(0)->plotRect().center(), 120, Qt::ShiftModifier);
        // With Shift held the wheel changes the hyperbola's width instead, from the default 60 to
        // 65.
        QCOMPARE(k->hyperbolaWidth(), 65);
        k->setGrdView(other);
        QCOMPARE(modeOf(doc, 0), int(ToolArrow));
        QCOMPARE(modeOf(other, 0), int(ToolMigrationHyperbola));
        k->setGrdView(doc);
        k->close();

        CutProfileDialog *cut = win.cutProfileDialog();
        cut->setGrdView(doc);
        cut->show();
        // Unlike the velocity and migration tools, the cut tool is set on all channels, because
        // one range applies to the whole document.
        for (int c = 0; c < 3; ++c)
            QCOMPARE(modeOf(doc, c), int(ToolCutRange));
        // A range from the views reaches only the dialog's own document.
        const int begScan = cut->begScan();
        ViewHost::instance()->setCutScanRange(other, 5, 9);
        QCOMPARE(cut->begScan(), begScan);
        ViewHost::instance()->setCutScanRange(doc, 200, 300);
        // The range from the view counts from 0, the box from 1.
        QCOMPARE(Form{cut}.spin("spinBox_endscan")->value(), 301);
        // Dragging the range's start from trace 300 back to 200 in one view
        // of the document in front: the dialog and every view follow.
        win.mdiArea()->setActiveSubWindow(win.findSubWindow("A-B-C"));
        QApplication::processEvents();
        // Boxes 301 and 351 stand for traces 300 and 350, so the press at trace 300 below takes
        // hold of the range's start.
        Form{cut}.spin("spinBox_begscan")->setValue(301);
        Form{cut}.spin("spinBox_endscan")->setValue(351);
        QWaveView *v0 = doc->waveView(0);
        const double y = v0->plotRect().center().y();
        // Walks right in quarter pixels until the profile position reaches the trace, which works
        // at any zoom. A trace that is not on screen ends at the right edge of the plot.
        auto xOf = [&](int trace) {
            double x = v0->plotRect().left();
            while (x < v0->plotRect().right() && v0->pixelToProfile(x, y).x() < trace)
                x += 0.25;
            return x;
        };
        input::press(v0, QPointF(xOf(300), y));
        input::drag(v0, QPointF(xOf(250), y));
        input::drag(v0, QPointF(xOf(200), y));
        input::release(v0, QPointF(xOf(200), y));
        // The start followed the drag to 200 while the end stayed at 350.
        QCOMPARE(stepBytes(*cut), Le().i32(StepType::CutProfile).i32(0).i32(200).i32(350).bytes);
        int b0, e0, b2, e2;
        v0->cutScanRange(&b0, &e0);
        doc->waveView(2)->cutScanRange(&b2, &e2);
        QCOMPARE(qMakePair(b2, e2), qMakePair(b0, e0));
        cut->setGrdView(other);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(modeOf(doc, c), int(ToolArrow));
        QCOMPARE(modeOf(other, 0), int(ToolCutRange));
        Form{cut}.button("pushButton_cancel")->click();
        QCOMPARE(modeOf(other, 0), int(ToolArrow));

        // The segment table follows the marks while bound to their document.
        win.showSegStdDialog(doc);
        SegStdDialog *seg = win.segStdDialog();
        QVERIFY(seg->isVisible());
        auto *t = Form{seg}.get<QTableWidget>("tableWidget_mark");
        QCOMPARE(t->rowCount(), 1);
        QList<Mark *> marks{new Mark(50, 0), new Mark(150, 0), new Mark(250, 0)};
        doc->setMarks(marks, 0);
        // setMarks alone does not refresh the table. The notice for the other document is ignored,
        // so one row remains until the notice for this one brings the row of the third mark.
        ViewHost::instance()->marksChanged(other);
        QCOMPARE(t->rowCount(), 1);
        ViewHost::instance()->marksChanged(doc);
        QCOMPARE(t->rowCount(), 2);
        seg->close();

        // No dialog may leave its tool behind on either document after being closed, cancelled or
        // rebound.
        for (GRDView *g : {doc, other})
            for (int c = 0; c < g->chanCount(); ++c)
                QVERIFY(modeOf(g, c) != ToolVelocityHyperbola && modeOf(g, c) != ToolMigrationHyperbola
                        && modeOf(g, c) != ToolCutRange);
    }

    void migrationPreviewRefusedOnTooFewTraces()
    {
        Profile p(4000);
        KirchhoffMigrationDialog d;
        d.setGrdView(p.doc.get());
        d.show();
        char *data = nullptr;
        // readViewData returns a byte count and a buffer the caller frees. Two bytes per sample,
        // divided by the samples per trace, give the traces on screen.
        const int onScreen = p.doc->readViewData(&data, 0) / 2 / p.doc->scanLen(0);
        delete[] data;
        // The test needs a width that the box accepts, at most 3999 for 4000 traces, but that is
        // too wide for the part on screen which the preview works on.
        QVERIFY(onScreen > 2 && onScreen < 3999);
        Form{&d}.spin("spinBox_hyperbolawidth")->setValue(onScreen);
        // shown returns a copy, so later repainting of the view cannot alter the reference image.
        const QImage before = shown(p.doc.get(), 0);
        Messages m;
        Form{&d}.button("pushButton_apply")->click();
        QCOMPARE(m.texts.size(), 1);
        QVERIFY(m.texts.first().endsWith("- 058"));
        // A refused preview must leave the dialog as before: not previewing, with the button still
        // offering the preview.
        QVERIFY(!d.isPreviewing());
        QCOMPARE(Form{&d}.button("pushButton_apply")->text(), QString("预览"));
        Form{&d}.spin("spinBox_hyperbolawidth")->setValue(20);
        Form{&d}.button("pushButton_apply")->click();
        QVERIFY(d.isPreviewing());
        QVERIFY(shown(p.doc.get(), 0) != before);
        d.close();
        QVERIFY(!d.isPreviewing());
        // Closing takes the preview back; the view must match the first image pixel for pixel.
        QCOMPARE(shown(p.doc.get(), 0), before);
    }

    // Each step runs file to file into a new document with the output
    // geometry and one more step of history.
    void confirmRunsFileToFile_data()
    {
        // kind picks the dialog in the switch of confirmRunsFileToFile, and the other columns are
        // the expected output of 300 traces of 256 samples.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QList<int>>("marks"); // re-placed from 0, 100 and 200
        QTest::newRow("migration") << 0 << 300 << 256 << QList<int>{0, 100, 200};
        QTest::newRow("vertical") << 1 << 300 << 512 << QList<int>{0, 100, 200};
        // Every second trace is kept, so the count and the mark positions are halved.
        QTest::newRow("horizontal") << 2 << 150 << 256 << QList<int>{0, 50, 100};
        // Trace t moves to 299 - t: marks 0, 100 and 200 land on 299, 199 and 99, listed in
        // ascending order.
        QTest::newRow("flip") << 3 << 300 << 256 << QList<int>{99, 199, 299};
        // Two gaps of 100 traces and the last mark's own trace make 201; the traces after the last
        // mark are dropped.
        QTest::newRow("distance") << 4 << 201 << 256 << QList<int>{0, 100, 200};
        // The kept range 150 to 249 has 100 traces and holds one mark: 200 - 150 = 50.
        QTest::newRow("cut") << 5 << 100 << 256 << QList<int>{50};
        // 10 traces per metre over the default 5 m make 50 per segment: 2 * 50 + 1 = 101, with a
        // mark every 50.
        QTest::newRow("segments") << 6 << 101 << 256 << QList<int>{0, 50, 100};
    }
    void confirmRunsFileToFile()
    {
        QFETCH(int, kind);
        QFETCH(int, traces);
        QFETCH(int, samples);
        QFETCH(QList<int>, marks);
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter pw(256, 300);
        pw.noise(400).reflector({60, 0, 7000}).marks({0, 100, 200});
        pw.header().setTimeWnd(20.f);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"run"}, pw);
        GRDView *doc = w.openGrdView(files, "run", false);
        QTRY_VERIFY(doc->lastScan() > 0);
        // Taken before the run, because the result must carry the source's history plus the one
        // new step.
        const int history = doc->processParamCount(0);
        ProcessDialog *d = nullptr;
        qint32 type = 0;
        switch (kind) {
        case 0: d = w.kirchhoffMigrationDialog(); type = StepType::Migration; break;
        case 1: d = w.verResampleDialog(); type = StepType::VerResample; break;
        case 2: d = w.horResampleDialog(); type = StepType::HorResample; break;
        case 3: d = w.profileRevDialog(); type = StepType::ReverseTraces; break;
        case 4: d = w.scansStdDialog(); type = StepType::ScansStd; break;
        case 5: d = w.cutProfileDialog(); type = StepType::CutProfile; break;
        default: d = w.segStdDialog(); type = StepType::SegStd; break;
        }
        d->setGrdView(doc);
        d->show();
        // The settings are changed after binding, which would otherwise overwrite them with
        // defaults.
        if (kind == 4)
            Form{d}.spin("spinBox_markscans")->setValue(100);
        if (kind == 5)
            static_cast<CutProfileDialog *>(d)->setScanRange(150, 249);
        if (kind == 6)
            Form{d}.spin("spinBox_scanspermeter")->setValue(10);
        Form{d}.button("pushButton_confirm")->click();
        QVERIFY(d->isHidden());
        QMdiSubWindow *sub = w.findSubWindow("run-P00");
        QVERIFY(sub);
        auto *result = qobject_cast<GRDView *>(sub->widget());
        QCOMPARE(result->scanCount(0), traces);
        QCOMPARE(result->scanLen(0), samples);
        const QString out = result->filePath(0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 20000); // renamed when the job completes
        // A header of 1024 bytes, then 2 bytes per sample: the horizontal case gives 1024 + 2 *
        // 150 * 256 = 77824.
        QCOMPARE(QFileInfo(out).size(), 1024 + 2 * qint64(traces) * samples);
        // The right size does not prove that the data is there, so the test also waits for the
        // last 512 bytes, a whole trace at 256 samples, to be other than zero.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(out).right(512) != QByteArray(512, 0), 20000);
        QCOMPARE(result->processParamCount(0), history + 1);
        // The marks and history are read once the job threads are gone, so nothing is still
        // writing them.
        QTRY_VERIFY_WITH_TIMEOUT(w.findChildren<FileProcessThread *>().isEmpty(), 20000);
        result->loadMarks(0);
        QList<int> placed;
        for (const Mark *m : result->markList(0))
            placed << m->scan();
        QCOMPARE(placed, marks);
        // Writes the history to the .dpm file next to the output, which is then read back to check
        // the file and not just the document in memory.
        result->saveProcessParam(0);
        QFile dpm(QFileInfo(out).absolutePath() + "/" + QFileInfo(out).baseName() + ".dpm");
        QVERIFY(dpm.open(QIODevice::ReadOnly));
        QList<QProcessParam *> steps;
        QVERIFY(QProcessParam::readList(&dpm, steps));
        QCOMPARE(steps.size(), history + 1);
        // New steps go to the end of the list, so the last one has to be this dialog's.
        QCOMPARE(steps.last()->type(), type);
        qDeleteAll(steps);
        // Every tool is back to the arrow.
        for (GRDView *g : {doc, result})
            QCOMPARE(g->waveView(0)->toolMode(), int(ToolArrow));
    }
};
// The class is declared in a source file, so its Q_OBJECT code comes from the .moc include below,
// which has to follow the class.
MIRDALE_TEST(TestEditDialogs)
#include "tst_editdialogs.moc"
