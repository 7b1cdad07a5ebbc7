/*
 * Tests the dialogs for time zero, gain, filter, math, deconvolution, attribute, migration and
 * cut, from their form texts to the files they produce. A test binds a dialog to a freshly written
 * profile, works its widgets, and checks the stored bytes of its steps, its views or its preview.
 * The checks for refused settings and for confirming use a main window as well, since a confirmed
 * step writes a new file and opens it there as a new document. Temporary settings and a message
 * catcher are shared by the run.
 */
#include "support/TestRegistry.h"

#include "DialogTestSupport.h"
#include "shell/ShellTestSupport.h"

#include "processing/CutProfileDialog.h"
#include "processing/DeconvolutionDialog.h"
#include "processing/FilterDialog.h"
#include "processing/HilbertTransformDialog.h"
#include "processing/KirchhoffMigrationDialog.h"
#include "processing/MathOpnDialog.h"
#include "processing/PlusDialog.h"
#include "processing/QSingleWaveView.h"
#include "processing/SpectrumWidget.h"
#include "processing/ZeroPointDialog.h"
#include "shell/MainWindow.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>
#include <cmath>
#include <cstring>

namespace {
// One channel of scanLen samples over timeWnd ns.
struct OneChannel {
    // Declared first and so destroyed last: the document is gone before its folder is removed.
    QTemporaryDir dir;
    QList<QFileInfo> files;
    std::unique_ptr<GRDView> doc;
    OneChannel(int scanLen, float timeWnd, int freq = 900, int traces = 200)
    {
        ProfileWriter w(scanLen, traces);
        // The reflectors lie at a quarter and at half of the trace, at samples 128 and 256 for 512
        // samples. The header has to be filled in before writeProfile puts it on disk.
        w.noise(300).reflector({scanLen / 4.0, 0, 6000}).reflector({scanLen / 2.0, 0.05, -4000});
        w.header().setTimeWnd(timeWnd);
        w.header().setFreq(freq);
        files = writeProfile(dir.path(), {"S"}, w);
        doc = openDoc(files, "S");
    }
};

// The gain factors of a step that changes nothing, n doubles of 1.0. With 8192 of them this is the
// whole curve part of a gain block.
QByteArray ones(int n)
{
    Le le;
    for (int i = 0; i < n; ++i)
        le.f64(1.0);
    return le.bytes;
}

// Reads one factor from a stored gain step. It skips the type (4 bytes) and two integers (8
// bytes), so sample 0 is at byte 12 and sample 511 at byte 4100. The copy avoids reading a double
// from an unaligned address. The index is not checked and must lie within the stored curve.
double factor(const QByteArray &gainStep, int sample)
{
    double v = 0;
    std::memcpy(&v, gainStep.constData() + 4 + 8 + 8 * sample, 8);
    return v;
}

void pressKey(QWidget *w, int key)
{
    QTest::keyClick(w, Qt::Key(key));
}
} // namespace

// Each test has its own dialogs and profiles. What they share is the settings, which last from the
// first test to the last, and the message catcher.
class TestStepDialogs : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    UnexpectedMessages unexpected; // answers every message for the whole run

private slots:
    // Made when this class starts to run rather than with the object, so the temporary settings
    // are in force just for these tests.
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    void cleanup() { unexpected.check(); }

    void formsCarryTheirNamesAndTexts()
    {
        ZeroPointDialog zero;
        PlusDialog plus;
        FilterDialog filter;
        MathOpnDialog math;
        DeconvolutionDialog decon;
        HilbertTransformDialog hilbert;
        // Dialog, object name, class and expected text. Several forms use the same plain label
        // names for different things, so a row has to name its dialog.
        checkWidgets({
            {&zero, "widget_singlewave", "QSingleWaveView", ""}, {&zero, "label", "QLabel", "零时位置:"},
            {&zero, "label_2", "QLabel", "点"},                  {&zero, "label_3", "QLabel", "零时时间:"},
            {&zero, "spinBox_zeropoint", "AltSpinBox", ""},     {&zero, "lineEdit_time", "QLineEdit", ""},
            {&plus, "widget_singlewaveview1", "QSingleWaveView", ""}, {&plus, "widget_singlewaveview6", "QSingleWaveView", ""},
            {&plus, "label_3", "QLabel", "当前道号:"},            {&plus, "label_4", "QLabel", "当前点数:"},
            {&plus, "label_7", "QLabel", "当前增益:"},            {&plus, "label_5", "QLabel", "增益类型:"},
            {&plus, "label_exp", "QLabel", "指数增益:"},          {&plus, "label", "QLabel", "增益点数:"},
            {&plus, "spinBox_expvalue", "AltSpinBox", ""},      {&plus, "spinBox_pluspointnum", "AltSpinBox", ""},
            {&filter, "widget_spectrum", "SpecWidget", ""},     {&filter, "widget_spectrumprocess", "SpecWidget", ""},
            {&filter, "label_before", "QLabel", "(处理前)"},      {&filter, "label_after", "QLabel", "(处理后)"},
            {&filter, "label_3", "QLabel", "低截止:"},            {&filter, "label_2", "QLabel", "高截止:"},
            {&filter, "label", "QLabel", "MHz"},                 {&filter, "spinBox_bandlow", "AltSpinBox", ""},
            {&filter, "radioButton_fir", "QRadioButton", ""},   {&filter, "radioButton_bandstop", "QRadioButton", ""},
            {&math, "label_2", "QLabel", "运算类型:"},            {&math, "label_3", "QLabel", "归一化:"},
            {&math, "checkBox_norm", "QCheckBox", ""},          {&decon, "label", "QLabel", "滤波器长度:"},
            {&decon, "label_2", "QLabel", "预测步长:"},           {&decon, "spinBox_predictivestep", "AltSpinBox", ""},
            {&hilbert, "label", "QLabel", "变换类型:"},           {&hilbert, "comboBox_transformtype", "QComboBox", ""},
        });
        // Stops here if the helper found a fault, because the lines below use the widgets without
        // asking whether they exist.
        if (QTest::currentTestFailed())
            return;
        for (QDialog *d : std::initializer_list<QDialog *>{&zero, &plus, &filter, &math, &decon, &hilbert}) {
            // The title stays at this plain word until a document is bound; then it names the
            // process and the profile, as the stored step test shows.
            QCOMPARE(d->windowTitle(), QString("Dialog"));
            QCOMPARE(d->font().family(), QString("Times New Roman"));
            QCOMPARE(d->font().pointSize(), 12);
            QCOMPARE(d->findChild<QPushButton *>("pushButton_apply")->text(), QString("预览"));
        }
        QCOMPARE(Form{&zero}.button("pushButton_confirm")->text(), QString("确定"));
        // A push button in a dialog is an automatic default unless told otherwise, and Enter in a
        // box would press it. The time zero test types a value with Enter and counts on no button
        // reacting.
        for (const char *b : {"pushButton_apply", "pushButton_confirm", "pushButton_cancel"})
            QVERIFY(!Form{&zero}.button(b)->autoDefault());
        // Without keyboard tracking the value changes when the edit is finished and not at each
        // key, so typing 61 does not pass through 6.
        QVERIFY(!Form{&zero}.spin("spinBox_zeropoint")->keyboardTracking());
        QVERIFY(!Form{&zero}.edit("lineEdit_time")->isEnabled());
        QCOMPARE(Form{&math}.combo("comboBox_mathtype")->count(), 6);
        QCOMPARE(Form{&math}.combo("comboBox_mathtype")->itemText(4), QString("对数"));
        QCOMPARE(Form{&hilbert}.combo("comboBox_transformtype")->itemText(2), QString("瞬时相位"));
        QCOMPARE(Form{&plus}.combo("comboBox_plustype")->itemText(5), QString("指数"));
        // The pages follow the channel selector, so the tab bar must not offer a second way to
        // switch them.
        QVERIFY(Form{&plus}.get<QTabWidget>("tabWidget")->tabBar()->isHidden());
        for (const char *s : {"spinBox_filterlength", "spinBox_predictivestep"}) {
            QCOMPARE(Form{&decon}.spin(s)->buttonSymbols(), QAbstractSpinBox::NoButtons);
            QCOMPARE(Form{&decon}.spin(s)->maximum(), 60);
            QCOMPARE(Form{&decon}.spin(s)->minimum(), 1);
        }
        QCOMPARE(Form{&filter}.spin("spinBox_bandhigh")->buttonSymbols(), QAbstractSpinBox::NoButtons);
        QCOMPARE(Form{&filter}.get("label_lowfreq")->minimumSize(), QSize(18, 18));
        QCOMPARE(Form{&filter}.get("label_highfreq")->maximumSize(), QSize(18, 18));
        auto *zoomIn = Form{&filter}.get<QToolButton>("toolButton_zoomin");
        QCOMPARE(zoomIn->toolTip(), QString("放大"));
        QCOMPARE(Form{&filter}.get<QToolButton>("toolButton_restore")->toolTip(), QString("还原缩放"));
        QVERIFY(!zoomIn->icon().isNull());
        // An image that cannot be loaded has size 0 by 0, so this also shows that the icons are
        // present in the resources.
        for (const char *icon : {":/res/zoom_in.png", ":/res/zoom_out.png", ":/res/restore_zoom.png"})
            QCOMPARE(QImage(icon).size(), QSize(32, 32));

        // The English translation keeps the forms' own short entries, spelled
        // right, and names the filter kinds in words.
        QTranslator en;
        // The translator is asked directly and never installed, so the dialogs of this test and
        // the later ones stay in Chinese. The first argument of translate is the class name the
        // text belongs to.
        QVERIFY(en.load(QStringLiteral(":/translations/mirdale_en")));
        QCOMPARE(en.translate("HilbertTransformDialog", "通道选择:"), QString("Select Channel:"));
        QCOMPARE(en.translate("HilbertTransformDialog", "变换类型:"), QString("Xform Type:"));
        QCOMPARE(en.translate("FilterDialog", "FIR滤波"), QString("FIR Filter"));
        QCOMPARE(en.translate("ZeroPointDialog", "点"), QString(" "));
        QCOMPARE(en.translate("MathOpnDialog", "归一化:"), QString("Normalisation"));
    }

    // The math, deconvolution, attribute, migration and cut dialogs confirm
    // with "确认" (the other processing dialogs with "确定"), "OK" in English.
    void confirmButtonText_data()
    {
        // Five dialogs in two languages give ten rows.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("english");
        for (const char *name : {"MathOpnDialog", "DeconvolutionDialog", "HilbertTransformDialog",
                                 "KirchhoffMigrationDialog", "CutProfileDialog"})
            for (bool english : {false, true})
                QTest::addRow("%s, %s", name, english ? "English" : "Chinese") << QString(name) << english;
    }
    void confirmButtonText()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, english);
        QTranslator en;
        if (english) {
            // Installed before the dialog is made, because the form takes its texts during
            // construction.
            QVERIFY(en.load(QStringLiteral(":/translations/mirdale_en")));
            QCoreApplication::installTranslator(&en);
        }
        std::unique_ptr<QDialog> d;
        if (dialog == "MathOpnDialog")
            d.reset(new MathOpnDialog);
        else if (dialog == "DeconvolutionDialog")
            d.reset(new DeconvolutionDialog);
        else if (dialog == "HilbertTransformDialog")
            d.reset(new HilbertTransformDialog);
        else if (dialog == "KirchhoffMigrationDialog")
            d.reset(new KirchhoffMigrationDialog);
        else
            d.reset(new CutProfileDialog);
        // Removed before the comparisons, since a failed one returns at once and would otherwise
        // skip this step.
        if (english)
            QCoreApplication::removeTranslator(&en);
        // The form's object name equals the class name, so this confirms that the chain above
        // built the dialog the row asked for, its last branch included.
        QCOMPARE(d->objectName(), dialog);
        QCOMPARE(Form{d.get()}.button("pushButton_confirm")->text(), english ? QString("OK") : QString("确认"));
    }

    // The stored form of each dialog's step: int32 type, then the block.
    void storedStepsByteChecked()
    {
        // 300 traces of 256 samples in two channels. Each dialog below has its own scope and is
        // gone before the next one is bound to the same document.
        TwoChannels p(300, 256);
        {
            ZeroPointDialog d;
            d.setGrdView(p.doc.get());
            QCOMPARE(d.windowTitle(), QString("零时校正 - L1-L2"));
            // The block holds the zero sample counted from 0 and the channel's time window. The
            // windows differ, 20 and 15.5, so a step given the other channel's window is noticed.
            QCOMPARE(stepBytes(d, 0), Le().i32(3).i32(0).f32(20.f).bytes);
            QCOMPARE(stepBytes(d, 1), Le().i32(3).i32(0).f32(15.5f).bytes);
        }
        {
            PlusDialog d;
            d.setGrdView(p.doc.get());
            const QByteArray b = stepBytes(d, 0);
            // Two integers and 8192 doubles make 8 + 65536 = 65544 bytes, after 4 for the type.
            // The curve has its full length although the trace has only 256 samples.
            QCOMPARE(b.size(), 4 + 65544);
            QCOMPARE(b, Le().i32(4).i32(256).i32(0).bytes + ones(8192));
        }
        {
            FilterDialog d;
            d.setGrdView(p.doc.get());
            d.show();
            // The default band runs from a quarter to twice the antenna frequency: 900 gives 225
            // and 1800, 1500 gives 375 and 3000. The time window is stored as an integer, so 15.5
            // becomes 15. The 3 stands for band-pass.
            QCOMPARE(stepBytes(d, 0), Le().i32(9).i32(20).i32(30).i32(3).i32(1).f64(225.0).f64(1800.0).bytes);
            QCOMPARE(stepBytes(d, 1), Le().i32(9).i32(15).i32(30).i32(3).i32(1).f64(375.0).f64(3000.0).bytes);
            Form{&d}.get<QRadioButton>("radioButton_iir")->click();
            // The other filter has a type and a shorter block of its own; the band is still 225 to
            // 1800 because its own pair starts from the same defaults.
            QCOMPARE(stepBytes(d, 0), Le().i32(10).i32(20).i32(3).f64(225.0).f64(1800.0).bytes);
            QCOMPARE(stepBytes(d, 1).left(4), Le().i32(9).bytes); // only the shown channel changed
        }
        {
            MathOpnDialog d;
            d.setGrdView(p.doc.get());
            // The length is passed because the text contains zero bytes; without it the array
            // would end at the first one. The flag is on by default, and the click further down
            // turns it off.
            QCOMPARE(stepBytes(d, 0), Le().i32(14).i32(0).bytes + QByteArray("\x01\x00\x00\x00", 4));
            Form{&d}.combo("comboBox_mathtype")->setCurrentIndex(4);
            Form{&d}.get<QCheckBox>("checkBox_norm")->click();
            // Type 14, entry 4 and the flag off. Channel 1 keeps entry 0 with the flag on, so
            // neither setting is shared.
            QCOMPARE(stepBytes(d, 0), QByteArray("\x0e\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00", 12));
            QCOMPARE(stepBytes(d, 1), Le().i32(14).i32(0).bytes + QByteArray("\x01\x00\x00\x00", 4));
        }
        {
            DeconvolutionDialog d;
            d.setGrdView(p.doc.get());
            QCOMPARE(Form{&d}.spin("spinBox_filterlength")->value(), 31);
            QCOMPARE(stepBytes(d, 1), Le().i32(15).i32(31).i32(5).i32(10).bytes);
            Form{&d}.combo("comboBox_chan")->setCurrentIndex(1);
            // The box ends at 60 and the step stores 60. The filter length of 31 and the last
            // value are untouched, and channel 0 still has 5.
            Form{&d}.spin("spinBox_predictivestep")->setValue(70); // clamped
            QCOMPARE(stepBytes(d, 1), Le().i32(15).i32(31).i32(60).i32(10).bytes);
            QCOMPARE(stepBytes(d, 0), Le().i32(15).i32(31).i32(5).i32(10).bytes);
        }
        {
            HilbertTransformDialog d;
            d.setGrdView(p.doc.get());
            // The stored kind is the box index plus one: index 0 is stored as 1, and index 2 below
            // as 3.
            QCOMPARE(stepBytes(d, 0), Le().i32(16).i32(1).bytes);
            Form{&d}.combo("comboBox_chan")->setCurrentIndex(1);
            Form{&d}.combo("comboBox_transformtype")->setCurrentIndex(2);
            QCOMPARE(stepBytes(d, 1), Le().i32(16).i32(3).bytes);
            QCOMPARE(stepBytes(d, 0), Le().i32(16).i32(1).bytes);
            Form{&d}.combo("comboBox_chan")->setCurrentIndex(0);
            // Going back shows channel 0's own choice again, not the one just made for the other
            // channel.
            QCOMPARE(Form{&d}.combo("comboBox_transformtype")->currentIndex(), 0);
            QList<QProcessParam *> steps = d.processParams();
            QCOMPARE(steps.at(1)->chan(), 1);
            qint32 first = 0, margin = 0;
            steps.at(1)->sampleRange(first, margin);
            QCOMPARE(first, 4);
            QCOMPARE(margin, 0);
            qDeleteAll(steps);
        }
    }

    // Checks the exponential gain curve against its formula, first with exponent 0, which must
    // leave the trace alone, then with 10.
    void exponentialGain()
    {
        OneChannel p(512, 50.f);
        PlusDialog d;
        d.setGrdView(p.doc.get());
        d.show();
        const Form ui{&d};
        QVERIFY(ui.combo("comboBox_chan")->isHidden());
        // The exponent box appears with the exponential type and is hidden for the others tested
        // here.
        QVERIFY(ui.spin("spinBox_expvalue")->isHidden());
        ui.combo("comboBox_plustype")->setCurrentIndex(5);
        QVERIFY(!ui.spin("spinBox_expvalue")->isHidden());
        QByteArray b = stepBytes(d, 0);
        QCOMPARE(b.left(8), Le().i32(7).i32(512).bytes);
        QCOMPARE(factor(b, 511), 1.0); // exponent 0
        ui.spin("spinBox_expvalue")->setValue(10);
        b = stepBytes(d, 0);
        // Sample 511 of 512 over 50 ns lies at 49.9 ns; times 0.005 and 10 that is 2.495, and e to
        // that power is about 12.12. The first check is exact against the formula, the second
        // against a plain number, so a slip in the formula itself would show.
        const double expected = std::exp(0.005 * 10 * 511 * 50 / 512.0);
        QVERIFY(std::abs(factor(b, 511) - expected) < 1e-9);
        QVERIFY(std::abs(factor(b, 511) - 12.1) < 0.05);
        QCOMPARE(factor(b, 0), 1.0);
    }

    // Follows the gain curves of two channels through estimates, cached results, a reset, pressed
    // traces and a stored step. The parts build on each other: channel 0 stays on the automatic
    // type until the stored step near the end.
    void gainEstimatesAndCaches()
    {
        TwoChannels p(300, 256);
        PlusDialog d;
        d.setGrdView(p.doc.get());
        d.show();
        const Form ui{&d};
        QCOMPARE(d.waveView(1)->scanLength(), 256);
        ui.combo("comboBox_plustype")->setCurrentIndex(4); // automatic
        // The counter goes up for an estimate that is really worked out. Coming back to a type
        // already estimated uses the kept curve, which is why it reads 2 and not 3 below.
        QCOMPARE(d.estimateCount(), 1);
        QVERIFY(d.waveView(0)->gainAt(200) != 1.0);
        ui.combo("comboBox_plustype")->setCurrentIndex(1);
        ui.combo("comboBox_plustype")->setCurrentIndex(4);
        QCOMPARE(d.estimateCount(), 2); // time once, automatic still cached
        QCOMPARE(stepBytes(d, 0).left(4), Le().i32(5).bytes);

        // Channel 2 keeps its own type and points; the reset reaches both.
        ui.combo("comboBox_chan")->setCurrentIndex(1);
        // The page follows the selector, and the type box shows channel 1's own type, still
        // manual.
        QCOMPARE(ui.get<QTabWidget>("tabWidget")->currentIndex(), 1);
        QCOMPARE(ui.combo("comboBox_plustype")->currentIndex(), 0);
        ui.spin("spinBox_pluspointnum")->setValue(5);
        QCOMPARE(d.waveView(1)->pointCountValue(), 5);
        QCOMPARE(d.waveView(0)->pointCountValue(), 9);
        ui.combo("comboBox_chan")->setCurrentIndex(0);
        QCOMPARE(ui.spin("spinBox_pluspointnum")->value(), 9);
        // Remembers channel 0's automatic gain before both channels get a base curve of 2.0, so
        // the reset has something to undo.
        const double typed = d.waveView(0)->gainAt(200);
        QVector<double> base(256, 2.0);
        d.waveView(0)->setBaseCurve(base.constData());
        d.waveView(1)->setBaseCurve(base.constData());
        ui.button("pushButton_resetplus")->click();
        // The reset takes each channel back to the curve of its own type: the earlier estimate for
        // the automatic channel 0, a flat 1.0 for the manual channel 1.
        QCOMPARE(d.waveView(0)->gainAt(200), typed);
        QCOMPARE(d.waveView(1)->gainAt(200), 1.0);

        // A pressed trace of the channel not shown changes nothing.
        QVector<qint16> trace(256, 1234);
        // The arguments are the samples, the trace index and the channel. Index 7 is shown as
        // trace 8, as the box counts from 1.
        d.setScanData(trace.constData(), 7, 1);
        QVERIFY(d.waveView(1)->scanData()[10] != 1234);
        d.setScanData(trace.constData(), 7, 0);
        QCOMPARE(d.waveView(0)->scanData()[10], qint16(1234));
        QCOMPARE(ui.edit("lineEdit_scanindex")->text(), QString("8"));

        // A stored step shows as manual over its curve.
        QProcessParam step;
        // The step says automatic but carries a finished curve. It is read as a manual gain, so
        // the step handed out for channel 1 has type 4 with the factor 3.
        auto *block = new PlusParam;
        block->scanLen = 256;
        block->factors.fill(3.0);
        step.setType(StepType::AutoGain);
        step.setParam(block);
        d.setProcessParam(&step);
        QCOMPARE(ui.combo("comboBox_plustype")->currentIndex(), 0);
        QCOMPARE(d.waveView(0)->gainAt(100), 3.0);
        QCOMPARE(factor(stepBytes(d, 1), 100), 3.0);
        QCOMPARE(stepBytes(d, 1).left(4), Le().i32(4).bytes);
    }

    // An estimate that cannot read its data must report this, leave the curve flat and keep
    // nothing, so that choosing the type again makes a new attempt.
    void gainEstimateThatCannotReadItsFile()
    {
        TwoChannels p(100, 128);
        PlusDialog d;
        d.setGrdView(p.doc.get());
        d.show();
        // Deleted after binding, so the failure comes from the estimate and not from opening the
        // profile.
        QFile::remove(p.files[0].absoluteFilePath());
        Messages messages;
        Form{&d}.combo("comboBox_plustype")->setCurrentIndex(4);
        const QString refused = "打开数据文件" + p.files[0].absoluteFilePath() + "失败！- 037";
        QCOMPARE(messages.texts, QStringList{refused});
        QCOMPARE(d.waveView(0)->gainAt(50), 1.0);
        // The type has to change and change back, because selecting the current entry again would
        // do nothing.
        Form{&d}.combo("comboBox_plustype")->setCurrentIndex(0);
        Form{&d}.combo("comboBox_plustype")->setCurrentIndex(4);
        QCOMPARE(messages.texts, (QStringList{refused, refused})); // nothing was cached
        // Failed attempts count as well, so the two tries read 2.
        QCOMPARE(d.estimateCount(), 2);
    }

    // In easy mode the gain is estimated on the flow's result instead of the file. The test checks
    // when the flow is run again and that no file appears beside the data.
    void gainEasyModeEstimatesPrivately()
    {
        TwoChannels p(100, 128);
        PlusDialog d;
        d.setEasyMode(true);
        FlowSource flow;
        ProfileWriter w(128, 100);
        w.noise(500).reflector({30, 0, 8000});
        flow.traces = w.samples();
        d.setEasyProcessDialog(&flow);
        d.setChanIndex(0);
        d.setGrdView(p.doc.get());
        const Form ui{&d};
        for (const char *name : {"comboBox_chan", "pushButton_apply", "pushButton_confirm", "pushButton_cancel"})
            QVERIFY(ui.get(name)->isHidden());
        // The folder listing before any estimate, compared after the first one and again at the
        // end.
        const QStringList before = QDir(p.dir.path()).entryList(QDir::Files);
        d.updatePlusCurve(PlusDialog::Time, 1);
        QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files), before);
        QVERIFY(d.waveView(1)->gainAt(100) > 1.0);
        // The same flow is not run again, and its estimates stand.
        d.updatePlusCurve(PlusDialog::Time, 1);
        // The automatic type is a second estimate on the same flow result, and the return to time
        // uses the kept one. Four calls therefore make one flow run and two estimates.
        d.updatePlusCurve(PlusDialog::Automatic, 1);
        d.updatePlusCurve(PlusDialog::Time, 1);
        QCOMPARE(d.flowRunCount(), 1);
        QCOMPARE(d.estimateCount(), 2);
        QCOMPARE(d.plusType(1), int(PlusDialog::Time));
        // A changed flow is run again and estimated afresh.
        auto step = std::make_unique<QProcessParam>();
        step->setType(StepType::ReversePolarity);
        step->setSampleRange(0, 0);
        // The flow takes over the step; the local pointer is empty afterwards.
        flow.steps.push_back(std::move(step));
        d.updatePlusCurve(PlusDialog::Time, 1);
        QCOMPARE(d.flowRunCount(), 2);
        // Only the time type is asked for after the change, so one estimate is added: 2 becomes 3.
        QCOMPARE(d.estimateCount(), 3);
        QVERIFY(d.waveView(1)->gainAt(100) > 1.0);
        QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files), before);
    }

    // Moves the time zero by dragging the line and by typing, on two channels of different length.
    // The box counts samples from 1, while the line and the stored step count from 0.
    void timeZeroLineAndBox()
    {
        // Channel 2 is shorter than channel 1.
        QTemporaryDir dir;
        // 256 samples in 20 ns and 128 in 10 ns have the same spacing, so what differs is the
        // length that bounds the box and the line.
        ProfileWriter a(256, 100), b(128, 100);
        a.noise(300).reflector({60, 0, 9000});
        b.noise(300).reflector({30, 0, -9000});
        a.header().setTimeWnd(20.f);
        b.header().setTimeWnd(10.f);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, a) + writeProfile(dir.path(), {"B"}, b);
        auto doc = openDoc(files, "A-B");
        ZeroPointDialog d;
        d.setGrdView(doc.get());
        // Sizes the view before its plot area is read, since the mouse positions below are worked
        // out from that area.
        d.resize(400, 500);
        d.show();
        const Form ui{&d};
        auto *view = ui.get<QSingleWaveView>("widget_singlewave");
        QCOMPARE(view->scanLength(), 256);
        QCOMPARE(ui.spin("spinBox_zeropoint")->maximum(), 256);
        QCOMPARE(ui.spin("spinBox_zeropoint")->value(), 1);
        QCOMPARE(ui.edit("lineEdit_time")->text(), QString("0.0"));

        // Dragging the line to sample 40 shows 41 and 40 x 20 / 256 ns.
        QSignalSpy spy(view, &QSingleWaveView::zeroPointChanged);
        const QRect r = view->plotRect();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(r.center().x(), int(view->zeroLineY())));
        // One sample is the plot height divided by 256, so this is 40 samples below the line. The
        // event is built by hand to carry the left button as held, which makes it a drag.
        QMouseEvent drag(QEvent::MouseMove, QPointF(r.center().x(), view->zeroLineY() + 40.0 * r.height() / 256),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drag);
        QTest::mouseRelease(view, Qt::LeftButton);
        QCOMPARE(spy.last().at(0).toInt(), 40);
        QCOMPARE(ui.spin("spinBox_zeropoint")->value(), 41);
        // 40 x 20 / 256 is 3.125, shown as 3.1. The time goes with the sample counted from 0, not
        // with the 41 in the box.
        QCOMPARE(ui.edit("lineEdit_time")->text(), QString::asprintf("%.1f", 40 * 20.0 / 256));
        QCOMPARE(d.zeroSample(0), 41);

        // Typing a value and Enter moves the line and presses no button.
        ui.spin("spinBox_zeropoint")->setFocus();
        ui.spin("spinBox_zeropoint")->selectAll();
        QTest::keyClicks(ui.spin("spinBox_zeropoint"), "61");
        QCOMPARE(d.zeroSample(0), 41); // not before Enter
        pressKey(ui.spin("spinBox_zeropoint"), Qt::Key_Return);
        QCOMPARE(d.zeroSample(0), 61);
        // The box and zeroSample say 61, and the line is at 60, counted from 0.
        QCOMPARE(view->zeroPointValue(), 60.0);
        // Enter must stay in the box: had it reached a button, the dialog would be closed or
        // previewing.
        QVERIFY(d.isVisible());
        QVERIFY(!d.isPreviewing());
        QCOMPARE(ui.spin("spinBox_zeropoint")->maximum(), 256);

        // The short channel: its own length bounds the box and the line.
        ui.combo("comboBox_chan")->setCurrentIndex(1);
        QCOMPARE(view->scanLength(), 128);
        QCOMPARE(ui.spin("spinBox_zeropoint")->maximum(), 128);
        QCOMPARE(ui.spin("spinBox_zeropoint")->value(), 1);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(r.center().x(), int(view->zeroLineY())));
        // Far below the plot. The line stops at the last sample of the short channel, 127 counted
        // from 0, which is 128 in the box.
        QMouseEvent far(QEvent::MouseMove, QPointF(r.center().x(), 5000), Qt::NoButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(view, &far);
        QTest::mouseRelease(view, Qt::LeftButton);
        QCOMPARE(spy.last().at(0).toInt(), 127);
        QCOMPARE(ui.spin("spinBox_zeropoint")->value(), 128);

        // A pressed trace of the other channel leaves the view as it is.
        QVector<qint16> trace(256, 777);
        // Here the second argument is the channel. Channel 1 is shown, so a trace of channel 0
        // must be ignored.
        d.setScanData(trace.constData(), 0);
        QVERIFY(view->scanData()[20] != 777);
        d.setScanData(trace.constData(), 1);
        QCOMPARE(view->scanData()[20], qint16(777));

        // Both channels kept their own result: 61 in the box is stored as 60, and 128 as 127, each
        // with its own time window.
        QCOMPARE(stepBytes(d, 0), Le().i32(3).i32(60).f32(20.f).bytes);
        QCOMPARE(stepBytes(d, 1), Le().i32(3).i32(127).f32(10.f).bytes);

        // A stored step sets every channel.
        QProcessParam step;
        auto *block = new ZeroPointParam;
        block->zeroSample = 9;
        step.setType(StepType::ZeroPoint);
        step.setParam(block);
        d.setProcessParam(&step);
        // The stored 9 counts from 0 and reads as 10 in both channels.
        QCOMPARE(d.zeroSample(0), 10);
        QCOMPARE(d.zeroSample(1), 10);
    }

    void timeZeroEasyMode()
    {
        TwoChannels p(100, 128);
        ZeroPointDialog d;
        d.setEasyMode(true);
        d.setChanIndex(0);
        d.setGrdView(p.doc.get());
        for (const char *name : {"label_chan", "comboBox_chan", "pushButton_apply", "pushButton_confirm",
                                 "pushButton_cancel"})
            QVERIFY(Form{&d}.get(name)->isHidden());
        // The page has to be chosen and its values shown before the edit, or the new value would
        // go to the wrong channel.
        d.setChanIndex(1);
        d.showParams(1);
        // Setting a value from code takes effect at once, even with keyboard tracking off, so no
        // Enter is needed.
        Form{&d}.spin("spinBox_zeropoint")->setValue(12);
        QCOMPARE(d.zeroSample(1), 12);
        QCOMPARE(d.zeroSample(0), 1);
    }

    // Walks one filter dialog through its settings and checks the two spectra after each. The
    // order matters: the band values left by one part are the starting point of the next.
    void filterDefaultsPairsAndSpectra()
    {
        TwoChannels p(300, 256);
        FilterDialog d;
        d.setGrdView(p.doc.get());
        d.resize(900, 640);
        d.show();
        const Form ui{&d};
        QCOMPARE(d.windowTitle(), QString("数字滤波 - L1-L2"));
        QVERIFY(ui.get<QRadioButton>("radioButton_fir")->isChecked());
        QVERIFY(ui.get<QRadioButton>("radioButton_bandpass")->isChecked());
        QCOMPARE(ui.spin("spinBox_bandlow")->value(), 225);
        QCOMPARE(ui.spin("spinBox_bandhigh")->value(), 1800);
        auto *before = ui.get<SpecWidget>("widget_spectrum");
        auto *after = ui.get<SpecWidget>("widget_spectrumprocess");
        // The box goes no higher than the spectrum can show, so its marker always has a place in
        // the plot.
        QCOMPARE(ui.spin("spinBox_bandhigh")->maximum(), before->maxFreq());
        QCOMPARE(before->bandFreqLow(), 225);

        // Both spectra on one dB scale: the filtered one is drawn against the
        // unfiltered range.
        int lo = 0, hi = 0;
        before->ampRange(&lo, &hi);
        QVERIFY(hi > 0);
        // The same amplitude must lie at the same height in both plots. If each were scaled to its
        // own maximum, the filtered spectrum would look as strong as the unfiltered one.
        QCOMPARE(after->magnitudeY(hi), before->magnitudeY(hi));
        // Both read the unfiltered trace's lowest level at the bottom.
        // (its smallest magnitude lies less than 50.5 dB down: the 10 dB steps go on)
        const double db = 20 * std::log10(double(qMax(lo, 1)) / hi);
        const QString bottom = db < -50.5 ? QString::number(std::lround(db)) : QString("-60");
        QCOMPARE(before->levelLabel(6), bottom);
        QCOMPARE(after->levelLabel(6), bottom);
        QVERIFY(after->spectrum() != before->spectrum());

        // Each filter type keeps its own pair.
        ui.spin("spinBox_bandlow")->setValue(300);
        ui.get<QRadioButton>("radioButton_iir")->click();
        // The first visit to the other type shows its defaults, not the 300 just set. Each edit is
        // found again after switching there and back.
        QCOMPARE(ui.spin("spinBox_bandlow")->value(), 225);
        ui.spin("spinBox_bandhigh")->setValue(1500);
        ui.get<QRadioButton>("radioButton_fir")->click();
        QCOMPARE(ui.spin("spinBox_bandlow")->value(), 300);
        QCOMPARE(ui.spin("spinBox_bandhigh")->value(), 1800);
        ui.get<QRadioButton>("radioButton_iir")->click();
        QCOMPARE(ui.spin("spinBox_bandhigh")->value(), 1500);
        ui.get<QRadioButton>("radioButton_fir")->click();

        // Zoom acts on both spectra.
        const int bins = before->visibleBinCount();
        ui.get<QToolButton>("toolButton_zoomin")->click();
        QVERIFY(before->visibleBinCount() < bins);
        QCOMPARE(after->visibleBinCount(), before->visibleBinCount());
        ui.get<QToolButton>("toolButton_restore")->click();
        QCOMPARE(before->visibleBinCount(), bins);

        // Band-stop with low >= high filters nothing: both spectra agree.
        ui.get<QRadioButton>("radioButton_bandstop")->click();
        // The FIR pair still has 1800 as its high value, so low and high are now equal.
        ui.spin("spinBox_bandlow")->setValue(1800);
        QCOMPARE(after->spectrum(), before->spectrum());

        // Low-pass: the low box is off and the green line hidden.
        ui.get<QRadioButton>("radioButton_lowpass")->click();
        // A low-pass has no lower limit, so that box is off while the high one stays on.
        QVERIFY(!ui.spin("spinBox_bandlow")->isEnabled());
        QVERIFY(ui.spin("spinBox_bandhigh")->isEnabled());

        // A pressed trace of the other channel leaves both spectra unchanged.
        const QVector<float> shown = before->spectrum();
        // A plain sine differs from the noisy trace of the profile, so its spectrum must change
        // the view once it is given to the shown channel.
        QVector<qint16> trace(256, 0);
        for (int i = 0; i < 256; ++i)
            trace[i] = qint16(5000 * std::sin(i * 0.9));
        d.setScanData(trace.constData(), 1);
        QCOMPARE(before->spectrum(), shown);
        d.setScanData(trace.constData(), 0);
        QVERIFY(before->spectrum() != shown);

        // Dragging the green line sets the low box.
        ui.get<QRadioButton>("radioButton_bandpass")->click();
        // Sends the signal a drag in the view would send. This tests the connection to the box and
        // the channel's setting without mouse positions.
        emit before->bandFreqLowChanged(400);
        QCOMPARE(ui.spin("spinBox_bandlow")->value(), 400);
        QCOMPARE(d.lowFreq(0), 400);
    }

    void filterChecksBeforeRunning_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("band");
        QTest::addColumn<bool>("iir");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("message");
        // Columns: channels, band kind (1 low-pass, 2 high-pass, 3 band-pass, 4 band-stop), IIR,
        // low, high and a part of the message. An empty message means that the filter must run.
        // Equal limits are refused too, and with two channels the message names the channel; a
        // low-pass does not use its low value, so 900 over 800 passes.
        QTest::newRow("band-pass, one channel") << 1 << 3 << false << 900 << 800 << "低频应小于高频，请重新设置！";
        QTest::newRow("band-stop equal, channel 1") << 2 << 4 << false << 800 << 800 << "通道1低频应小于高频，请重新设置！";
        QTest::newRow("low-pass with low >= high") << 2 << 1 << false << 900 << 800 << "";
        QTest::newRow("IIR high-pass at 0 MHz") << 1 << 2 << true << 0 << 800 << "截止频率";
        QTest::newRow("IIR band-pass from 0 MHz") << 1 << 3 << true << 0 << 800 << "";
    }
    void filterChecksBeforeRunning()
    {
        QFETCH(int, channels);
        QFETCH(int, band);
        QFETCH(bool, iir);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, message);
        // Confirming opens the result in the main window, so a dialog with just a document would
        // not be enough here.
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter pw(256, 120);
        pw.noise(400).reflector({60, 0, 6000});
        pw.header().setTimeWnd(20.f);
        pw.header().setFreq(900);
        QStringList names{"F1", "F2"};
        const QList<QFileInfo> files = writeProfile(dir.path(), names.mid(0, channels), pw);
        GRDView *doc = w.openGrdView(files, channels == 1 ? "F1" : "F1-F2", false);
        QVERIFY(doc);
        FilterDialog d(&w);
        d.setGrdView(doc);
        d.show();
        const Form ui{&d};
        QCOMPARE(ui.combo("comboBox_chan")->isHidden(), channels == 1);
        // The filter type comes before the values, because each type has a pair of its own and the
        // numbers would otherwise go to the FIR pair.
        if (iir)
            ui.get<QRadioButton>("radioButton_iir")->click();
        // Indexed by the band kind, which starts at 1; the first entry is a filler.
        const char *bands[] = {"", "radioButton_lowpass", "radioButton_highpass", "radioButton_bandpass",
                               "radioButton_bandstop"};
        ui.get<QRadioButton>(bands[band])->click();
        // A box that is switched off can still be set from code, so the low-pass row really holds
        // 900 over 800.
        ui.spin("spinBox_bandlow")->setValue(low);
        ui.spin("spinBox_bandhigh")->setValue(high);

        Messages messages;
        ui.button("pushButton_apply")->click();
        if (!message.isEmpty()) {
            QCOMPARE(messages.texts.size(), 1);
            QVERIFY2(messages.texts.first().contains(message), qPrintable(messages.texts.first()));
            QVERIFY(!d.isPreviewing());
            // Confirming must be refused like the preview: the dialog stays open and the source
            // document is still the only window.
            ui.button("pushButton_confirm")->click();
            QVERIFY(d.isVisible());
            QCOMPARE(w.findChildren<QMdiSubWindow *>().size(), 1);
        } else {
            QVERIFY(messages.texts.isEmpty());
            QVERIFY(d.isPreviewing());
            ui.button("pushButton_confirm")->click();
            QVERIFY(!d.isVisible());
            // The temporary folder was declared after the main window and is removed before it, so
            // the output jobs have to be finished by then.
            QVERIFY(outputJobsDone(w));
            QVERIFY(messages.texts.isEmpty());
        }
    }

    void filterClampsWhatItShows()
    {
        // 128 samples in 20 ns show at most 1600 MHz: a 900 MHz antenna's
        // 1800 MHz is kept as the box shows it.
        OneChannel p(128, 20.f, 900);
        FilterDialog d;
        d.setGrdView(p.doc.get());
        d.show();
        const int top = Form{&d}.spin("spinBox_bandhigh")->maximum();
        QVERIFY(top < 1800);
        // The antenna's 1800 lies above the box's maximum. The box, the setting and the stored
        // step must all agree on the lowered value, so that what runs is what the user sees.
        QCOMPARE(Form{&d}.spin("spinBox_bandhigh")->value(), top);
        QCOMPARE(d.highFreq(0), top);
        QCOMPARE(stepBytes(d, 0), Le().i32(9).i32(20).i32(30).i32(3).i32(1).f64(225.0).f64(top).bytes);
        // So is the other filter's pair once chosen.
        Form{&d}.get<QRadioButton>("radioButton_iir")->click();
        QCOMPARE(d.highFreq(0), top);
    }

    void filterEasyModeShowsOnlyTheSettings()
    {
        TwoChannels p(100, 128);
        FilterDialog d;
        d.setEasyMode(true);
        d.setChanIndex(1);
        d.setGrdView(p.doc.get());
        for (const char *name : {"label_chan", "comboBox_chan", "pushButton_apply", "pushButton_confirm",
                                 "pushButton_cancel", "widget_spectrum", "widget_spectrumprocess", "label_before",
                                 "toolButton_zoomin", "label_zoom2"})
            QVERIFY2(Form{&d}.get(name)->isHidden(), name);
        QVERIFY(!Form{&d}.get("radioButton_fir")->isHidden());
        // A quarter of this channel's 1500 MHz, which shows that the page set before binding has
        // its defaults.
        QCOMPARE(d.lowFreq(1), 375);
        // A stored IIR step sets every channel.
        QProcessParam step;
        auto *block = new IirFilterParam;
        // Kind 2 is the high-pass. The fractions are cut off and not rounded: 150.7 reads as 150.
        block->bandKind = 2;
        block->lowFreq = 150.7;
        block->highFreq = 900.2;
        step.setType(StepType::IirFilter);
        step.setParam(block);
        d.setProcessParam(&step);
        QCOMPARE(d.filterType(0), int(FilterDialog::Iir));
        QCOMPARE(d.bandType(1), 2);
        QCOMPARE(d.lowFreq(0), 150);
        QVERIFY(Form{&d}.get<QRadioButton>("radioButton_highpass")->isChecked());
    }

    void previewThenUndo_data()
    {
        // These rows also feed the confirm test, so both switches have to know every kind listed
        // here. The last one falls to the default branch.
        QTest::addColumn<int>("kind");
        QTest::newRow("time zero") << 0;
        QTest::newRow("gain") << 1;
        QTest::newRow("filter") << 2;
        QTest::newRow("math") << 3;
        QTest::newRow("deconvolution") << 4;
        QTest::newRow("attribute") << 5;
    }
    void previewThenUndo()
    {
        QFETCH(int, kind);
        TwoChannels p(400, 256);
        const QByteArray file0 = readAll(p.files[0].absoluteFilePath());
        // A separate copy of the pixels, so that the preview cannot change the picture it is
        // compared with.
        const QImage before0 = p.doc->waveView(0)->image().copy();
        std::unique_ptr<ProcessDialog> d;
        switch (kind) {
        case 0: d.reset(new ZeroPointDialog); break;
        case 1: d.reset(new PlusDialog); break;
        case 2: d.reset(new FilterDialog); break;
        case 3: d.reset(new MathOpnDialog); break;
        case 4: d.reset(new DeconvolutionDialog); break;
        default: d.reset(new HilbertTransformDialog); break;
        }
        d->setGrdView(p.doc.get());
        d->show();
        const Form ui{d.get()};
        // The defaults of these two change nothing: time zero at the first sample and all factors
        // 1.0. They need a real setting, or the image would stay the same and the check for a
        // visible preview would fail.
        if (kind == 0)
            ui.spin("spinBox_zeropoint")->setValue(30);
        if (kind == 1) {
            ui.combo("comboBox_plustype")->setCurrentIndex(5);
            ui.spin("spinBox_expvalue")->setValue(60);
        }
        auto *apply = ui.button("pushButton_apply");
        apply->click();
        QVERIFY(d->isPreviewing());
        QCOMPARE(apply->text(), QString("撤销"));
        QVERIFY(p.doc->waveView(0)->image() != before0);
        apply->click();
        QVERIFY(!d->isPreviewing());
        QCOMPARE(apply->text(), QString("预览"));
        QCOMPARE(p.doc->waveView(0)->image(), before0);
        // Neither the preview nor its undo writes to the data file.
        QCOMPARE(readAll(p.files[0].absoluteFilePath()), file0);
    }

    // Each dialog's step runs file to file into a new document whose
    // history has one more step.
    void confirmRunsFileToFile_data() { previewThenUndo_data(); }
    void confirmRunsFileToFile()
    {
        QFETCH(int, kind);
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter pw(256, 300);
        pw.noise(400).reflector({60, 0, 7000}).reflector({150, 0.05, -5000});
        pw.header().setTimeWnd(20.f);
        pw.header().setFreq(900);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"run"}, pw);
        GRDView *doc = w.openGrdView(files, "run", false);
        QVERIFY(doc);
        // Waits, with events running, until the document has drawn a trace.
        QTRY_VERIFY(doc->lastScan() > 0);
        // The number of steps already in the history, taken before the dialog adds its own.
        const int history = doc->processParamCount(0);
        std::unique_ptr<ProcessDialog> d;
        qint32 type = 0;
        switch (kind) {
        // The dialogs run with their defaults, so the expected type is that of the default choice:
        // manual for the gain and FIR for the filter.
        case 0: d.reset(new ZeroPointDialog(&w)); type = StepType::ZeroPoint; break;
        case 1: d.reset(new PlusDialog(&w)); type = StepType::ManualGain; break;
        case 2: d.reset(new FilterDialog(&w)); type = StepType::FirFilter; break;
        case 3: d.reset(new MathOpnDialog(&w)); type = StepType::MathOpn; break;
        case 4: d.reset(new DeconvolutionDialog(&w)); type = StepType::Deconvolution; break;
        default: d.reset(new HilbertTransformDialog(&w)); type = StepType::Hilbert; break;
        }
        d->setGrdView(doc);
        d->show();
        d->findChild<QPushButton *>("pushButton_confirm")->click();
        QVERIFY(d->isHidden());
        QMdiSubWindow *sub = w.findSubWindow("run-P00");
        QVERIFY(sub);
        auto *result = qobject_cast<GRDView *>(sub->widget());
        const QString out = result->filePath(0);
        // Waits up to 20 seconds until the last trace, 256 samples of 2 bytes, is no longer all
        // zeros.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(out).right(512) != QByteArray(512, 0), 20000);
        QVERIFY(outputJobsDone(w));
        // Writes the history beside the output file under the same base name. It has to come
        // before the file is opened below.
        result->saveProcessParam(0);
        QFile dpm(QFileInfo(out).absolutePath() + "/" + QFileInfo(out).baseName() + ".dpm");
        QVERIFY(dpm.open(QIODevice::ReadOnly));
        QList<QProcessParam *> steps;
        QVERIFY(QProcessParam::readList(&dpm, steps));
        QCOMPARE(steps.size(), history + 1);
        QCOMPARE(steps.last()->type(), type);
        qDeleteAll(steps);
        // The samples after the 1024 byte header must differ from the source, except for time zero
        // and gain, whose defaults leave them as they are.
        QVERIFY(readAll(out).mid(1024) != readAll(files[0].absoluteFilePath()).mid(1024) || kind == 0 || kind == 1);
    }
};
MIRDALE_TEST(TestStepDialogs)
#include "tst_stepdialogs.moc"
