#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "document/GRDView.h"
#include "platform/ribbon/PopupColorButton.h"
#include "platform/ribbon/RibbonSystemMenu.h"
#include "processing/ZeroOffDialog.h"
#include "shell/MainWindow.h"
#include "interpretation/QToolWidget.h"
#include "shell/MdiArea.h"
#include "shell/QLineWidthCombobox.h"
#include "views/ColorBarDialog.h"
#include "views/QWaveView.h"
#include "views/Theme.h"
#include "views/ViewHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cmath>

namespace {

// The window gets the activation back from a popup or dialog that closed, as
// the desktop gives it.
void backToWindow(QWidget &w)
{
    if (!w.isActiveWindow()) {
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
}

// A click as the pointer gives it: through the window, so that the widget
// takes the focus by its policy.
void pointerClick(QWidget *target, QPoint pos = QPoint())
{
    QWidget *window = target->window();
    QVERIFY(window->windowHandle());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(window, pos.isNull() ? target->rect().center() : pos));
}

// A double click on the first page tab of the ribbon, which collapses or
// shows the ribbon.
void doubleClickTab(Qtitan::RibbonBar *bar)
{
    for (int x = 0; x < bar->width(); x += 4) {
        const QPoint p(x, bar->titleRowHeight() / 2);
        if (bar->hitTest(p) != Qtitan::RibbonBar::HitTab)
            continue;
        QWidget *strip = bar->childAt(p);
        QTest::mouseDClick(strip, Qt::LeftButton, {}, strip->mapFrom(bar, p));
        return;
    }
    QFAIL("no page tab");
}

// Opens a combo box's list by a click on its arrow and chooses the next item.
void chooseNextItem(QComboBox *combo)
{
    QVERIFY(combo);
    const int before = combo->currentIndex();
    pointerClick(combo, QPoint(combo->width() - 6, combo->height() / 2));
    QTRY_VERIFY(QApplication::activePopupWidget());
    QAbstractItemView *list = combo->view();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(combo->currentIndex(), before + 1);
}

// Clicks the button (at pos, or its middle); the menu it opens runs until a
// timer closes it. Returns whether a popup came up.
bool clickThroughMenu(QWidget *button, QPoint pos = QPoint())
{
    bool seen = false;
    QTimer::singleShot(50, [&seen] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            seen = true;
            popup->close();
        }
    });
    pointerClick(button, pos);
    return QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }) && seen;
}

QToolButton *tabRowButton(MainWindow &w, const QString &text)
{
    for (QToolButton *b : w.ribbonBar()->findChildren<QToolButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

// Documents as tabs: the data pages and document commands follow them, and
// the active document is known even when another window has the focus.
class TestDocumentArea : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

    static QMdiSubWindow *addDocument(MainWindow &w, const QString &name)
    {
        auto *view = new GRDView;
        view->setWindowTitle(name);
        QMdiSubWindow *sub = w.mdiArea()->addSubWindow(view);
        QObject::connect(sub, SIGNAL(destroyed(QObject*)), &w, SLOT(subWindowClosed()));
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        w.mdiArea()->setActiveSubWindow(sub);
        return sub;
    }
    static QAction *command(MainWindow &w, const char *page, const char *group, const char *text)
    {
        return findRibbonControl(w.ribbonBar(), page, group, text).action;
    }

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void viewsSeeTheWindow()
    {
        {
            MainWindow w;
            QVERIFY(ViewHost::instance());
            QCOMPARE(ViewHost::instance()->activeGrdView(), nullptr);
            QMdiSubWindow *a = addDocument(w, "A");
            QCOMPARE(ViewHost::instance()->activeGrdView(), qobject_cast<GRDView *>(a->widget()));
            QCOMPARE(ViewHost::instance()->exceptionStyle().frameWidth, w.exceptionStyle().frameWidth);
            const QString before = w.styleName();
            w.applyStyle("Office2016Black");
            QVERIFY(theme::isDarkTheme());
            w.applyStyle("Office2016White");
            QVERIFY(!theme::isDarkTheme());
            w.applyStyle(before);
        }
        QCOMPARE(ViewHost::instance(), nullptr);
    }

    // Collapsing the ribbon makes the document taller, showing it again
    // shorter: the time and depth rulers still run from the top of the data
    // (labels "0" and "0.00") to its bottom.
    void sideRulersKeepTheirEndsWhenTheRibbonCollapses()
    {
        TempPalettes palettes;
        PromptLog prompts;
        QTemporaryDir dir;
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GRDView *doc = openProfile(w, dir.path(), "A");
        QVERIFY(doc);
        QWaveView *view = doc->waveView(0);
        QVERIFY(view && view->showLeftRuler() && view->showRightRuler());
        auto ranges = [view] {
            view->grab(); // a paint sets the rulers' ranges
            QVector<double> r(4);
            view->leftRulerRange(&r[0], &r[1]);
            view->rightRulerRange(&r[2], &r[3]);
            return r;
        };
        auto text = [](const QVector<double> &r) {
            return QString("time %1 to %2, depth %3 to %4").arg(r[0]).arg(r[1]).arg(r[2]).arg(r[3]);
        };
        auto sameRanges = [](const QVector<double> &a, const QVector<double> &b) {
            for (int i = 0; i < 4; ++i)
                if (!(std::abs(a[i] - b[i]) < 1e-9))
                    return false;
            return true;
        };
        const QVector<double> start = ranges();
        QCOMPARE(start[0], 0.0);
        QCOMPARE(start[2], 0.0);
        QVERIFY(start[1] > 0 && start[3] > 0);
        const int height = view->height();
        Qtitan::RibbonBar *bar = w.ribbonBar();
        doubleClickTab(bar);
        QVERIFY(bar->isMinimized());
        QTRY_VERIFY(view->height() > height);
        QVERIFY2(sameRanges(ranges(), start), qPrintable(text(ranges()) + " collapsed, " + text(start) + " at start"));
        const int collapsed = view->height();
        doubleClickTab(bar);
        QVERIFY(!bar->isMinimized());
        QTRY_VERIFY(view->height() < collapsed);
        QVERIFY2(sameRanges(ranges(), start), qPrintable(text(ranges()) + " shown again, " + text(start) + " at start"));
    }

    // The ^ button above the tools folds the tool panel to itself and back:
    // the left time ruler, its labels and its title are never under the
    // panel.
    void toolPanelFoldsAwayFromTheRuler()
    {
        TempPalettes palettes;
        PromptLog prompts;
        QTemporaryDir dir;
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GRDView *doc = openProfile(w, dir.path(), "A");
        QVERIFY(doc);
        QToolWidget *panel = doc->toolWidget();
        QVERIFY(panel);
        QToolButton *fold = nullptr;
        for (QToolButton *b : panel->findChildren<QToolButton *>())
            if (b->defaultAction() == panel->hideAction())
                fold = b;
        QVERIFY(fold);
        QWaveView *view = doc->waveView(0);
        // The ruler with its labels and title (half a line above its top for
        // the first label), as the document shows it and as the view draws it.
        auto rulerWhole = [&] {
            const QRect band = view->leftRulerRect().toAlignedRect();
            const int half = view->fontMetrics().height() / 2;
            const QRect ruler = QRect(band.left(), band.top() - half, band.width(), band.height() + 2 * half) & view->rect();
            const QImage drawn = view->grab(ruler).toImage();
            const QImage shown = doc->grab(ruler.translated(view->mapTo(doc, QPoint(0, 0)))).toImage();
            return !ruler.isEmpty() && drawn == shown;
        };
        // Settled: the opening has finished and the panel has its columns.
        QSignalSpy opened(doc, SIGNAL(openFileFinished()));
        QTRY_VERIFY(!opened.isEmpty() && panel->size() == panel->sizeHint() && rulerWhole());
        const int unfolded = panel->height();
        const QRect before = view->leftRulerRect().toAlignedRect();

        QTest::mouseClick(fold, Qt::LeftButton);
        QVERIFY(panel->hideAction()->isChecked());
        // Folded at once to the button's bar, and the ruler moves left.
        QVERIFY2(panel->height() < fold->height() + 20,
                 qPrintable(QString("%1 high, the button %2").arg(panel->height()).arg(fold->height())));
        QVERIFY(view->leftRulerRect().left() < before.left());
        QTRY_VERIFY(rulerWhole());

        QTest::mouseClick(fold, Qt::LeftButton);
        QVERIFY(!panel->hideAction()->isChecked());
        QCOMPARE(panel->height(), unfolded);
        QCOMPARE(view->leftRulerRect().toAlignedRect(), before);
        QTRY_VERIFY(rulerWhole());
    }

    void dataPagesFollowTheDocuments()
    {
        MainWindow w;
        QAction *fileHead = command(w, "主页", "文件信息", "文件参数");
        QAction *saveImage = command(w, "主页", "图像显示", "保存图像");
        QAction *zeroOff = command(w, "数据处理", "常用处理", "零值校正");
        QVERIFY(!w.editDataPage()->isPageVisible() && !fileHead->isEnabled() && !zeroOff->isEnabled());

        QMdiSubWindow *a = addDocument(w, "A");
        QVERIFY(w.editDataPage()->isPageVisible());
        QVERIFY(w.processDataPage()->isPageVisible());
        // Document commands come on with a document once their target is built.
        QVERIFY(zeroOff->isEnabled());
        QCOMPARE(fileHead->isEnabled(), w.isCommandBuilt(fileHead));
        QCOMPARE(saveImage->isEnabled(), w.isCommandBuilt(saveImage));
        QCOMPARE(w.currentSubWindow, a);
        QCOMPARE(w.activeGrdView(), qobject_cast<GRDView *>(a->widget()));
        QCOMPARE(w.findSubWindow("A"), a);
        QCOMPARE(w.findSubWindow("a"), nullptr);

        QMdiSubWindow *b = addDocument(w, "B");
        QCOMPARE(w.activeGrdView(), qobject_cast<GRDView *>(b->widget()));
        w.mdiArea()->setActiveSubWindow(nullptr); // another window has the focus
        QCOMPARE(w.activeGrdView(), qobject_cast<GRDView *>(b->widget()));

        // Tabs dragged into another order: the current tab's document is the target.
        QMdiSubWindow *c = addDocument(w, "C");
        w.tabBar()->moveTab(2, 0);
        for (int i = 0; i < 3; ++i) {
            w.tabBar()->setCurrentIndex(i);
            QCOMPARE(w.activeGrdView()->windowTitle(), w.tabBar()->tabText(i));
        }
        QPointer<QMdiSubWindow> third(c);
        c->close();
        QTRY_VERIFY(third.isNull());

        QPointer<QMdiSubWindow> closing(b);
        b->close(); // the remaining document keeps the pages
        QTRY_VERIFY(closing.isNull());
        QVERIFY(w.editDataPage()->isPageVisible());
        QCOMPARE(w.activeGrdView(), qobject_cast<GRDView *>(a->widget()));

        QPointer<QMdiSubWindow> last(a);
        a->close();
        QTRY_VERIFY(last.isNull());
        QVERIFY(!w.editDataPage()->isPageVisible());
        QVERIFY(!w.processDataPage()->isPageVisible());
        QVERIFY(!fileHead->isEnabled() && !saveImage->isEnabled() && !zeroOff->isEnabled());
        QCOMPARE(w.activeGrdView(), nullptr);
        QCOMPARE(w.currentSubWindow, nullptr);
    }

    // A field file opens as two documents, the processed copy in front. Each
    // ribbon control is used as the pointer uses it, then the user goes to the
    // processing page (which hides the control the focus may have stayed in)
    // and runs a processing command: the copy in front stays the active
    // document and the command's target.
    void frontDocumentStaysActiveAfterRibbonControls_data()
    {
        QTest::addColumn<QString>("control");
        for (const char *c : {"palette", "fill type", "fill range", "display interval", "save-image menu",
                              "capture menu", "palette editor", "line type", "line style", "line width",
                              "colour button", "transparency", "language", "dock check box", "options menu",
                              "system menu"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void frontDocumentStaysActiveAfterRibbonControls()
    {
        QFETCH(QString, control);
        TempPalettes palettes;
        PromptLog log;
        QTemporaryDir dir;
        MainWindow w;
        w.showNormal();
        w.setGeometry(0, 0, 1920, 1080); // every ribbon group at its full size
        backToWindow(w);
        GRDView *raw = openProfile(w, dir.path(), "dune_field");
        GRDView *front = openProfile(w, dir.path(), "dune_field-P");
        QVERIFY(raw && front);
        QTRY_VERIFY(raw->lastScan() > 0 && front->lastScan() > 0); // both have filled their views
        QMdiSubWindow *frontSub = w.findSubWindow("dune_field-P");
        QTRY_COMPARE(w.mdiArea()->activeSubWindow(), frontSub);
        Qtitan::RibbonBar *bar = w.ribbonBar();
        auto pageIndex = [bar](const QString &title) {
            for (int i = 0; i < bar->pageCount(); ++i)
                if (bar->page(i)->title() == title)
                    return i;
            return -1;
        };
        auto widget = [bar](const char *page, const char *group, const char *caption) {
            return findRibbonControl(bar, QString::fromUtf8(page), QString::fromUtf8(group),
                                     QString::fromUtf8(caption))
                .widget;
        };
        const bool systemPage = control.startsWith("line") || control == "colour button"
            || control == "transparency" || control == "language" || control == "dock check box";
        bar->setCurrentPageIndex(pageIndex(systemPage ? "系统" : "主页"));

        if (control == "palette") {
            chooseNextItem(w.paletteSelector());
        } else if (control == "fill type") {
            chooseNextItem(qobject_cast<QComboBox *>(widget("主页", "图像显示", "填充方式")));
        } else if (control == "fill range" || control == "display interval") {
            auto *spin = qobject_cast<QSpinBox *>(
                widget("主页", "图像显示", control == "fill range" ? "填充范围" : "显示间隔"));
            QVERIFY(spin);
            pointerClick(spin, QPoint(8, spin->height() / 2));
            QTest::keyClick(spin, Qt::Key_Up);
            QTest::keyClick(spin, Qt::Key_Return);
        } else if (control == "save-image menu" || control == "capture menu") {
            QWidget *button = widget("主页", control == "save-image menu" ? "图像显示" : "工具",
                                     control == "save-image menu" ? "保存图像" : "截取屏幕");
            QVERIFY(clickThroughMenu(button, QPoint(button->width() - 4, button->height() / 2)));
        } else if (control == "palette editor") {
            bool seen = false;
            QTimer::singleShot(50, [&seen] {
                if (auto *editor = qobject_cast<ColorBarDialog *>(QApplication::activeModalWidget())) {
                    seen = true;
                    editor->reject();
                }
            });
            pointerClick(widget("主页", "图像显示", "自定义"));
            QVERIFY(seen);
        } else if (control == "line type" || control == "line style") {
            chooseNextItem(qobject_cast<QComboBox *>(
                widget("系统", "自定义", control == "line type" ? "线条类型:" : "线条样式:")));
        } else if (control == "line width") {
            auto *picker = qobject_cast<QLineWidthCombobox *>(widget("系统", "自定义", "线条粗细:"));
            QVERIFY(picker);
            pointerClick(picker, QPoint(picker->width() - 6, picker->height() / 2));
            QTRY_VERIFY(QApplication::activePopupWidget());
            QListWidget *list = picker->listWidget();
            QWidget *row = list->itemWidget(list->item(3));
            pointerClick(row, QPoint(10, row->height() / 2));
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QCOMPARE(picker->currentWidth(), 4);
        } else if (control == "colour button") {
            auto *button = w.findChild<Qtitan::PopupColorButton *>();
            QSignalSpy chosen(button, &Qtitan::PopupColorButton::colorChanged);
            QTimer::singleShot(50, [] {
                if (QWidget *popup = QApplication::activePopupWidget())
                    if (auto *swatch = popup->findChild<QToolButton *>())
                        pointerClick(swatch);
            });
            pointerClick(button, QPoint(button->width() - 4, button->height() / 2));
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QCOMPARE(chosen.count(), 1);
        } else if (control == "transparency") {
            auto *pane = w.findChild<Qtitan::RibbonSliderPane *>();
            pointerClick(pane->slider(), QPoint(pane->slider()->width() - 4, 5));
        } else if (control == "language") {
            chooseNextItem(w.languageSelector());
            QCOMPARE(log.requests.size(), 1); // the restart notice
        } else if (control == "dock check box") {
            auto *box = qobject_cast<QCheckBox *>(widget("系统", "显示/隐藏", "此电脑"));
            pointerClick(box, QPoint(6, box->height() / 2));
            pointerClick(box, QPoint(6, box->height() / 2));
            QVERIFY(box->isChecked());
        } else if (control == "options menu") {
            QVERIFY(clickThroughMenu(tabRowButton(w, "选项")));
        } else if (control == "system menu") {
            pointerClick(bar->systemButton());
            auto *menu = bar->findChild<Qtitan::RibbonSystemMenu *>();
            QTRY_VERIFY(menu->popupWidget() && menu->popupWidget()->isVisible());
            menu->popupWidget()->close();
        }
        backToWindow(w);
        QCOMPARE(w.mdiArea()->activeSubWindow(), frontSub);

        bar->setCurrentPageIndex(pageIndex("数据处理"));
        QCOMPARE(w.mdiArea()->activeSubWindow(), frontSub);
        QCOMPARE(w.activeGrdView(), front);
        pointerClick(widget("数据处理", "常用处理", "零值校正"));
        QTRY_VERIFY(w.zeroOffDialog()->isVisible());
        QCOMPARE(w.zeroOffDialog()->grdView(), front);
        QCOMPARE(w.zeroOffDialog()->windowTitle(), QString("零值校正 - dune_field-P"));
        QCOMPARE(w.tabBar()->tabText(w.tabBar()->currentIndex()), QString("dune_field-P"));
    }

    void manualMarkFollowsTheDocument()
    {
        MainWindow w;
        QAction *manual = command(w, "数据编辑", "编辑标记", "手动打标");
        w.setManualMarkChecked(true);
        QVERIFY(manual->isChecked());
        w.setManualMarkChecked(false);
        QVERIFY(!manual->isChecked());
    }
};

MIRDALE_TEST(TestDocumentArea)
#include "tst_documentarea.moc"
