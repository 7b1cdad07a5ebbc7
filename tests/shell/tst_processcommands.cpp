/*
 * Opens generated radar profiles in a main window and checks how the processing dialogs connect to
 * the document. One test triggers each ribbon command and looks at the dialog it shows; the other
 * simulates a press on a trace and compares what the dialogs hold with the samples that were
 * written. Documents load while the event loop runs, so both tests wait for a last scan above zero
 * before they use the first document. Expected samples come from the profile writer itself, not
 * from reading the file back.
 */
#include "ShellTestSupport.h"
#include "document/DocTestSupport.h"
#include "support/TestRegistry.h"

#include "processing/DeconvolutionDialog.h"
#include "processing/FilterDialog.h"
#include "processing/HilbertTransformDialog.h"
#include "processing/MathOpnDialog.h"
#include "processing/PlusDialog.h"
#include "processing/QSingleWaveView.h"
#include "processing/SpectrumWidget.h"
#include "processing/ZeroPointDialog.h"
#include "shell/MainWindow.h"
#include "views/QWaveView.h"

#include <QLineEdit>
#include <QtTest>

using namespace doctest;

// The processing commands of the "数据处理" page and the clicked trace that
// the document hands to the dialogs showing it.
class TestProcessCommands : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void commandsBindAndShowTheirDialogs()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter pw(256, 200);
        pw.noise(300).reflector({60, 0, 8000});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"C1", "C2"}, pw);
        GRDView *doc = w.openGrdView(files, "C1-C2", false);
        QVERIFY(doc);
        QTRY_VERIFY(doc->lastScan() > 0);
        // Each row ties a ribbon group and command text to the dialog it should open and to the
        // title, which ends in the document's name. The dialogs are fetched once, before any
        // command runs, so the commands must reuse these same objects.
        const struct {
            const char *group, *text;
            ProcessDialog *dialog;
            const char *title;
        } rows[] = {
            {"常用处理", "零时校正", w.zeroPointDialog(), "零时校正 - C1-C2"},
            {"常用处理", "数字滤波", w.filterDialog(), "数字滤波 - C1-C2"},
            {"常用处理", "增益调节", w.plusDialog(), "增益调节 - C1-C2"},
            {"高级处理", "数学运算", w.mathOpnDialog(), "数学运算 - C1-C2"},
            {"高级处理", "预测卷积", w.deconvolutionDialog(), "预测卷积 - C1-C2"},
            {"高级处理", "瞬时变换", w.hilbertTransformDialog(), "瞬时变换 - C1-C2"},
        };
        for (const auto &row : rows) {
            // Checked first because the later lines dereference the pointer; the command text
            // names the failing row.
            QVERIFY2(row.dialog, row.text);
            const FoundControl c = findRibbonControl(w.ribbonBar(), "数据处理", row.group, row.text);
            QVERIFY2(c.action, row.text);
            QVERIFY(c.action->isEnabled());
            // Starts from a tool other than the arrow, so the check for ToolArrow below shows that
            // the command itself reset it.
            doc->waveView(1)->setToolMode(ToolTarget);
            c.action->trigger();
            QVERIFY2(row.dialog->isVisible(), row.text);
            QCOMPARE(row.dialog->windowTitle(), QString::fromUtf8(row.title));
            QCOMPARE(row.dialog->grdView(), doc);
            QCOMPARE(doc->waveView(1)->toolMode(), int(ToolArrow));
            row.dialog->close();
        }
    }

    void clickedTraceReachesTheDialogs()
    {
        MainWindow w;
        QTemporaryDir dir;
        // The channels differ in samples per trace, 256 against 128, so data taken from the wrong
        // one would not match.
        ProfileWriter a(256, 200), b(128, 200);
        a.noise(300).reflector({60, 0, 8000});
        b.noise(300).reflector({30, 0, -8000});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"K1"}, a) + writeProfile(dir.path(), {"K2"}, b);
        GRDView *doc = w.openGrdView(files, "K1-K2", false);
        QVERIFY(doc);
        QTRY_VERIFY(doc->lastScan() > 0);
        // Binding comes before the press, so the dialogs already belong to the document when it
        // hands out the trace.
        for (ProcessDialog *d : std::initializer_list<ProcessDialog *>{w.zeroPointDialog(), w.plusDialog(), w.filterDialog()}) {
            d->setGrdView(doc);
            d->show();
        }
        // A press on trace 150 of channel 1.
        doc->onPressScanViewDib(1.f, 150, 40);
        QVector<qint16> expected(256);
        // Rebuilds trace 150 of the first profile as the reference for the comparisons below.
        a.traceInto(150, expected.data());
        auto *zeroView = w.zeroPointDialog()->findChild<QSingleWaveView *>("widget_singlewave");
        QVERIFY(std::equal(expected.constBegin(), expected.constEnd(), zeroView->scanData()));
        QVERIFY(std::equal(expected.constBegin(), expected.constEnd(), w.plusDialog()->waveView(0)->scanData()));
        // The field counts from one while the press counts from zero, so trace 150 is shown as
        // 151.
        QCOMPARE(w.plusDialog()->findChild<QLineEdit *>("lineEdit_scanindex")->text(), QString("151"));
        // Computes the spectrum separately from the same samples and the document's time window.
        // Length and window are set before initFFT, and the trace is supplied last.
        SpecWidget reference;
        reference.setScanLen(256);
        reference.setTimeWnd(doc->timeWnd(0));
        reference.initFFT();
        reference.setScanData(expected.constData());
        QCOMPARE(w.filterDialog()->findChild<SpecWidget *>("widget_spectrum")->spectrum(), reference.spectrum());

        // A trace clicked in another document does not reach dialogs bound
        // to this one.
        ProfileWriter other(256, 50);
        // Other noise arguments than those of the first profiles make a trace that leaked from
        // this document show up as a mismatch.
        other.noise(9000, 7);
        GRDView *second = w.openGrdView(writeProfile(dir.path(), {"O1"}, other), "O1", false);
        QVERIFY(second);
        second->onPressScanViewDib(1.f, 20, 10);
        // Compares with the old samples again: the press in the second document must leave both
        // views as they were.
        QVERIFY(std::equal(expected.constBegin(), expected.constEnd(), zeroView->scanData()));
        QVERIFY(std::equal(expected.constBegin(), expected.constEnd(), w.plusDialog()->waveView(0)->scanData()));
    }
};
MIRDALE_TEST(TestProcessCommands)
#include "tst_processcommands.moc"
