/*
 * Works the ribbon's display and line controls and reads the results back from the window and its
 * open profiles. Each test creates its own MainWindow and then a Controls object, which looks up
 * the widgets and actions it needs. Values are followed both ways: from a control into the
 * document and the window's defaults, and from a newly activated document into the controls, where
 * they must not be written back. Two more tests cover the rounding between a pen's alpha and the
 * slider's percentage, and the palette list after its modal editor closes.
 */
#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "platform/ribbon/PopupColorButton.h"
#include "shell/MdiArea.h"
#include "views/ColorBarDialog.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qtitan;

// The display controls reach the active document (or, with none, only the
// stored defaults); the line controls edit the pens every document shares.
class TestDisplayControls : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    TempPalettes *palettes = nullptr;

    // Borrowed pointers to the window's controls, valid as long as the window lives. The lookups
    // go by exact page, group and caption, and a control that is missing or of another class
    // leaves a null pointer.
    struct Controls {
        QComboBox *palette, *fill, *lineType;
        QSpinBox *range, *inter;
        QAction *reverse, *absolute, *wiggle, *manual;
        PopupColorButton *colour;
        RibbonSliderPane *slider;
        QLabel *label;
        explicit Controls(MainWindow &w)
        {
            RibbonBar *bar = w.ribbonBar();
            palette = w.paletteSelector();
            fill = qobject_cast<QComboBox *>(findRibbonControl(bar, "主页", "图像显示", "填充方式").widget);
            range = qobject_cast<QSpinBox *>(findRibbonControl(bar, "主页", "图像显示", "填充范围").widget);
            inter = qobject_cast<QSpinBox *>(findRibbonControl(bar, "主页", "图像显示", "显示间隔").widget);
            reverse = findRibbonControl(bar, "主页", "图像显示", "颜色反转").action;
            absolute = findRibbonControl(bar, "主页", "图像显示", "绝对值").action;
            wiggle = findRibbonControl(bar, "主页", "图像显示", "堆积图像").action;
            manual = findRibbonControl(bar, "数据编辑", "编辑标记", "手动打标").action;
            lineType = qobject_cast<QComboBox *>(findRibbonControl(bar, "系统", "自定义", "线条类型:").widget);
            // The colour button is found by its class and not by a caption, so this takes the
            // first PopupColorButton below the window.
            colour = w.findChild<PopupColorButton *>();
            slider = qobject_cast<RibbonSliderPane *>(findRibbonControl(bar, "系统", "自定义", "设置线条透明度").widget);
            label = qobject_cast<QLabel *>(findRibbonControl(bar, "系统", "自定义", "线条透明度").widget);
        }
    };

    // "自定义" runs the palette editor modally; it is answered at once.
    static void runPaletteEditor(MainWindow &w, bool accept)
    {
        // Armed before the trigger, which does not return until the editor closes; the timeout
        // arrives in the editor's own event loop.
        QTimer::singleShot(0, &w, [accept] {
            if (auto *editor = qobject_cast<ColorBarDialog *>(QApplication::activeModalWidget()))
                accept ? editor->accept() : editor->reject();
        });
        findRibbonControl(w.ribbonBar(), "主页", "图像显示", "自定义").action->trigger();
    }

private slots:
    void initTestCase()
    {
        settings = new TempSettings;
        palettes = new TempPalettes;
    }
    void cleanupTestCase()
    {
        delete palettes;
        delete settings;
    }

    void controlsReachTheDocument()
    {
        QTemporaryDir dir;
        MainWindow w;
        Controls c(w);
        // Index 3 is chosen below, so the list needs at least four palettes.
        QVERIFY(c.palette->count() > 3);
        GRDView *doc = openProfile(w, dir.path(), "A");
        QVERIFY(doc);

        // Qt's combo and spin boxes signal a change only when the value differs, so the values
        // here have to differ from the current ones to reach the document.
        c.palette->setCurrentIndex(3);
        QCOMPARE(doc->colorPaletteIndex(), 3);
        QCOMPARE(w.colorPaletteIndex(), 3);
        c.fill->setCurrentIndex(2);
        QCOMPARE(doc->fillType(), 2);
        c.range->setValue(44);
        QCOMPARE(doc->fillRange(), 44);
        c.inter->setValue(5);
        QCOMPARE(doc->showInter(), 5);
        c.reverse->trigger();
        QVERIFY(doc->isColorReverse() && !doc->isColorAbs());
        c.absolute->trigger(); // the two exclude each other
        QVERIFY(doc->isColorAbs() && !doc->isColorReverse());
        QVERIFY(!c.reverse->isChecked());
        // Switching the absolute value off does not bring the reversal back: both end up off.
        c.absolute->trigger();
        QVERIFY(!doc->isColorAbs() && !doc->isColorReverse());
        // The window keeps the values as its defaults too, besides passing them to the document.
        QCOMPARE(w.fillRange(), 44);
        QCOMPARE(w.showInter(), 5);
    }

    void withoutADocumentOnlyTheStoredValuesChange()
    {
        QTemporaryDir dir;
        MainWindow w;
        Controls c(w);
        // Set before a document exists, so the profile opened below can have these values only
        // from the window.
        c.range->setValue(61);
        c.palette->setCurrentIndex(2);
        c.fill->setCurrentIndex(1);
        QCOMPARE(w.fillRange(), 61);
        QCOMPARE(w.colorPaletteIndex(), 2);
        // The next document takes them.
        GRDView *doc = openProfile(w, dir.path(), "A");
        QCOMPARE(doc->fillRange(), 61);
        QCOMPARE(doc->colorPaletteIndex(), 2);
        QCOMPARE(doc->fillType(), 1);
    }

    void activationCopiesTheDocumentIntoTheRibbon()
    {
        QTemporaryDir dir;
        MainWindow w;
        Controls c(w);
        GRDView *a = openProfile(w, dir.path(), "A");
        GRDView *b = openProfile(w, dir.path(), "B");
        QVERIFY(a && b);
        // B is changed through its own methods and not through the controls, so the ribbon has to
        // fetch these values from the document.
        b->setViewType(2, false);
        b->waveView(b->curChan())->setToolMode(ToolManualMark);
        b->setFillRange(77);
        b->setColorPalette(2);
        b->setColorReverse(true, false);

        // B was opened last, so A is activated first to make the return to B a real change of
        // document.
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("A"));
        QVERIFY(!c.wiggle->isChecked() && !c.manual->isChecked());
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("B"));
        QVERIFY(c.wiggle->isChecked());
        QVERIFY(c.manual->isChecked());
        QVERIFY(c.reverse->isChecked());
        QCOMPARE(c.range->value(), 77);
        QCOMPARE(c.palette->currentIndex(), 2);
        // Nothing went back: the stored defaults and the other document stay.
        QCOMPARE(w.fillRange(), 30);
        // Had filling the controls sent their changes on to the window, this would now be 2, B's
        // palette.
        QCOMPARE(w.colorPaletteIndex(), 0);
        QCOMPARE(w.viewType(), 1);
        QCOMPARE(a->fillRange(), 30);
        QCOMPARE(a->colorPaletteIndex(), 0);
        QCOMPARE(b->fillRange(), 77);
    }

    void transparencyKeepsAChosenAlpha()
    {
        QTemporaryDir dir;
        MainWindow w;
        Controls c(w);
        openProfile(w, dir.path(), "A");
        c.lineType->setCurrentIndex(0);

        // Alpha 200 is a transparency of (255 - 200) / 255 = 21.6 %, shown as 22 %. Computed back
        // from 22 %, alpha would be 255 * 0.78 = 198.9, rounded to 199, so the 200 expected below
        // shows that the chosen value was kept.
        emit c.colour->colorChanged(QColor(10, 20, 30, 200));
        QCOMPARE(w.crosshairPen()->color().alpha(), 200); // kept, not rounded through 22 %
        QCOMPARE(c.slider->sliderPosition(), 22);
        QCOMPARE(c.label->text(), QString("22%"));
        c.lineType->setCurrentIndex(1); // the copy into the controls changes no pen
        c.lineType->setCurrentIndex(0);
        QCOMPARE(w.crosshairPen()->color().alpha(), 200);

        // 20 % gives 255 * 0.8 = 204. The slider already stood at 22, so going to 20 first makes
        // the later return to 22 a real move, which sets the pen to the rounded 199.
        c.slider->setSliderPosition(20);
        QCOMPARE(w.crosshairPen()->color().alpha(), 204);
        QCOMPARE(c.label->text(), QString("20%"));
        c.slider->setSliderPosition(22);
        QCOMPARE(w.crosshairPen()->color().alpha(), 199);
        // QColor::rgb() leaves the alpha out, so this compares the colour alone: the slider must
        // not alter it.
        QCOMPARE(w.crosshairPen()->color().rgb(), QColor(10, 20, 30).rgb());
    }

    void acceptedPaletteEditorRenumbersTheSelector()
    {
        QTemporaryDir dir;
        MainWindow w;
        Controls c(w);
        QCOMPARE(c.palette->itemText(0), QString("01"));
        GRDView *doc = openProfile(w, dir.path(), "A");
        // Set on the document and not in the selector; after the editor is accepted, both have to
        // show index 3 although the entries have new names.
        doc->setColorPalette(3);
        runPaletteEditor(w, true);
        QCOMPARE(c.palette->itemText(0), QString("1"));
        QCOMPARE(c.palette->itemText(1), QString("2"));
        QCOMPARE(c.palette->currentIndex(), 3);
        QCOMPARE(doc->colorPaletteIndex(), 3);

        // Rejected: the selector stays as it is.
        c.palette->setCurrentIndex(1);
        // Index 1 was chosen just before and differs from the earlier 3, so a selector set back to
        // its old entry would be noticed.
        runPaletteEditor(w, false);
        QCOMPARE(c.palette->currentIndex(), 1);
    }
};

MIRDALE_TEST(TestDisplayControls)
#include "tst_displaycontrols.moc"
