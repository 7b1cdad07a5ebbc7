/*
 * Checks the main window's ribbon, application menu, document area and tab menu against tables of
 * expected captions, ranges and states, then drives the line and display controls and reads the
 * result back from the window. One MainWindow is built before the first test and shared by the
 * rest, so the order counts: Qt Test runs the slots as declared, and the tests that read initial
 * values come ahead of those that change pens, fill settings and view type. Controls are looked up
 * by page, group and caption through findRibbonControl, which yields the control, its action and
 * its widget.
 */
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "platform/ribbon/PopupColorButton.h"
#include "platform/ribbon/RibbonSystemMenu.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "shell/QLineWidthCombobox.h"

#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QSignalSpy>
#include <QtTest>

using namespace Qtitan;

Q_DECLARE_METATYPE(QVariantMap)

// Every control of the application menu's ribbon pages: caption, kind,
// range and initial state.
class TestMainWindowRibbon : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    // A test that changes the window either puts it back, as the one that minimises the ribbon
    // does, or leaves the change for the tests after it, as the one that edits the pens does.
    MainWindow *window = nullptr;

private slots:
    void initTestCase()
    {
        settings = new TempSettings;
        window = new MainWindow;
    }
    void cleanupTestCase()
    {
        // Reverse of the order of creation, so the window never outlives the settings object it
        // was built under.
        delete window;
        delete settings;
    }

    // Qt Test calls this before controls(), which then runs once per row and fetches the columns
    // by name. The state map carries the expectations that differ from kind to kind.
    void controls_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QVariantMap>("state");

        // The defaults describe an enabled command without a tool tip or extra state. The row is
        // named group/key, which is what a failure report shows, so the pair has to stay distinct
        // to tell rows apart.
        auto row = [](const char *page, const char *group, const char *key, const char *kind, bool enabled = true,
                      const char *tip = "", QVariantMap state = {}) {
            QTest::addRow("%s/%s", group, key) << QString::fromUtf8(page) << QString::fromUtf8(group)
                                               << QString::fromUtf8(key) << QString::fromLatin1(kind) << enabled
                                               << QString::fromUtf8(tip) << state;
        };
        // The presence of the key matters as well as its value: controls() expects an action to be
        // checkable exactly when its row has "checked", so leaving it out asserts a plain command.
        const QVariantMap unchecked{{"checked", false}};
        row("主页", "项目/文件", "新建项目", "large");
        row("主页", "项目/文件", "打开项目", "small");
        row("主页", "项目/文件", "关闭项目", "small", false);
        row("主页", "项目/文件", "打开文件", "small");
        row("主页", "文件信息", "文件参数", "large", false);
        row("主页", "文件信息", "处理信息", "large", false);
        // No width or item list is given here, so controls() leaves those two unchecked for this
        // combo.
        row("主页", "图像显示", "颜色值:", "combo", true, "切换雷达数据调色板",
            {{"editable", true}, {"iconSize", QSize(150, 16)}});
        row("主页", "图像显示", "颜色反转", "toolbar", true, "是否颜色反转", unchecked);
        row("主页", "图像显示", "绝对值", "toolbar", true, "颜色绝对值显示", unchecked);
        row("主页", "图像显示", "自定义", "toolbar");
        row("主页", "图像显示", "堆积图像", "large", true, "", unchecked);
        row("主页", "图像显示", "填充方式", "combo", true, "设置堆积图填充方式",
            {{"editable", false},
             {"width", 100},
             {"items", QStringList{"正相填充", "负相填充", "双相填充", "颜色填充", "无填充"}},
             {"current", 0}});
        // A spin row has to give min, max and value, because controls() reads them unconditionally
        // and a missing key turns into 0. The 30 holds until displayDefaultsFollowTheControls()
        // sets 55.
        row("主页", "图像显示", "填充范围", "spin", true, "输入堆积图填充范围",
            {{"min", 1}, {"max", 100}, {"value", 30}, {"width", 100}});
        row("主页", "图像显示", "显示间隔", "spin", true, "输入堆积图显示间隔",
            {{"min", 1}, {"max", 80}, {"value", 2}, {"width", 100}});
        // The double ampersand is how Qt shows a literal one in a menu. Entries are compared by
        // their raw text(), so both characters belong in the expected string.
        row("主页", "图像显示", "保存图像", "large", false, "保存图像", {{"menu", QStringList{"地图", "地图&&剖面"}}});
        row("主页", "工具", "截取屏幕", "large", true, "截取屏幕", {{"menu", QStringList{"整个窗口"}}});
        row("主页", "工具", "画图", "large", true, "打开画图");
        row("主页", "工具", "记事本", "large", true, "打开记事本");
        row("主页", "工具", "计算器", "large", true, "打开计算器");
        row("数据编辑", "编辑标记", "标记信息", "large", false);
        row("数据编辑", "编辑标记", "手动打标", "large", false, "", unchecked);
        row("数据编辑", "剖面处理", "剖面截取", "large", false);
        row("数据编辑", "剖面处理", "剖面反转", "large", false);
        for (const char *t : {"垂直采样", "水平采样", "距离规范", "分段规范"})
            row("数据编辑", "数据规范", t, "large", false);
        row("数据处理", "一键处理", "一键处理", "large", false);
        for (const char *t : {"零时校正", "零值校正", "数字滤波", "增益调节", "滑动平均", "背景消除"})
            row("数据处理", "常用处理", t, "large", false);
        for (const char *t : {"数学运算", "预测卷积", "瞬时变换", "偏移归位", "波速估计"})
            row("数据处理", "高级处理", t, "large", false);
        row("系统", "显示/隐藏", "此电脑", "check", true, "显示或隐藏此电脑", {{"checked", true}});
        row("系统", "显示/隐藏", "项目浏览", "check", true, "显示或隐藏项目浏览", {{"checked", true}});
        row("系统", "显示/隐藏", "异常列表", "check", true, "显示或隐藏异常列表", {{"checked", true}});
        row("系统", "显示/隐藏", "目标列表", "check", true, "显示或隐藏目标列表", {{"checked", true}});
        for (const char *t : {"异常类型", "异常样式", "目标类型", "说明样式"})
            row("系统", "自定义", t, "large");
        // The item order matters beyond this row: lineControlsEditThePenOfTheChosenLineType()
        // picks line types by index, 0 for the first entry and 3 for the last.
        row("系统", "自定义", "线条类型:", "combo", true, "选择线条类型",
            {{"editable", false}, {"width", 120}, {"items", QStringList{"十字标线", "网格标线", "参考标线", "层位范围"}},
             {"current", 0}});
        row("系统", "自定义", "线条样式:", "combo", true, "选择线条样式",
            {{"width", 120}, {"items", QStringList{"实线", "虚线"}}, {"current", 0}});
        // Here "current" is a pen width, compared with currentWidth(), and not a list index as in
        // the combo rows; "rows" is the number of entries in the picker's list.
        row("系统", "自定义", "线条粗细:", "width", true, "选择线条粗细", {{"width", 120}, {"rows", 9}, {"current", 2}});
        row("系统", "自定义", "颜色", "colour", true, "设置线条颜色");
        row("系统", "自定义", "线条透明度", "label", true, "线条透明度", {{"width", 150}});
        row("系统", "自定义", "设置线条透明度", "slider", true, "设置线条透明度",
            {{"min", 0}, {"max", 100}, {"value", 0}, {"step", 10}});
        row("系统", "语言", "语言:", "combo", true, "选择语言",
            {{"width", 120}, {"items", QStringList{"简体中文", "English"}}, {"current", 0}});
    }

    void controls()
    {
        QFETCH(QString, page);
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, kind);
        QFETCH(bool, enabled);
        QFETCH(QString, toolTip);
        QFETCH(QVariantMap, state);

        const FoundControl f = findRibbonControl(window->ribbonBar(), page, group, key);
        // A failed QVERIFY2 returns from the function, so the code below can rely on the control
        // being there.
        QVERIFY2(f.control, "control not found");
        // These three kinds are checked through their QAction and return early; the remaining
        // kinds are checked through the widget they carry.
        if (kind == "large" || kind == "small" || kind == "toolbar") {
            QVERIFY(f.action);
            // Commands come on once their target is built; those of the data
            // pages need a document.
            QCOMPARE(f.action->isEnabled(), enabled && (!window->isCommand(f.action) || window->isCommandBuilt(f.action)));
            // Without a tool tip of its own an action shows its text.
            QCOMPARE(f.action->toolTip(), toolTip.isEmpty() ? QString(f.action->text()).remove('&') : toolTip);
            // Large buttons put the text under the icon, small ones beside it. Toolbar entries are
            // left out of the style and icon checks.
            if (kind != "toolbar") {
                auto *b = qobject_cast<RibbonButtonControl *>(f.control);
                QCOMPARE(b->toolButtonStyle(),
                         kind == "large" ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
                QVERIFY(!b->widget()->icon().isNull());
            }
            QCOMPARE(f.action->isCheckable(), state.contains("checked"));
            if (state.contains("checked"))
                QCOMPARE(f.action->isChecked(), state["checked"].toBool());
            if (state.contains("menu")) {
                QVERIFY(f.action->menu());
                // Collected in menu order, so an added, missing or moved entry fails the row.
                QStringList entries;
                for (QAction *a : f.action->menu()->actions())
                    entries << a->text();
                QCOMPARE(entries, state["menu"].toStringList());
            }
            return;
        }
        QVERIFY(f.widget);
        QCOMPARE(f.widget->isEnabled(), enabled);
        QCOMPARE(f.widget->toolTip(), toolTip);
        // Compares the maximum width, not the current one. A widget with zero width yields -1,
        // which matches no row, so a collapsed control fails as well.
        if (state.contains("width"))
            QCOMPARE(f.widget->width() > 0 ? f.widget->maximumWidth() : -1, state["width"].toInt());
        if (kind == "combo") {
            auto *combo = qobject_cast<QComboBox *>(f.widget);
            QVERIFY(combo);
            if (state.contains("editable"))
                QCOMPARE(combo->isEditable(), state["editable"].toBool());
            if (state.contains("iconSize"))
                QCOMPARE(combo->iconSize(), state["iconSize"].toSize());
            if (state.contains("items")) {
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                QCOMPARE(items, state["items"].toStringList());
            }
            if (state.contains("current"))
                QCOMPARE(combo->currentIndex(), state["current"].toInt());
            QVERIFY(!f.action->icon().isNull());
        } else if (kind == "spin") {
            auto *spin = qobject_cast<QSpinBox *>(f.widget);
            QVERIFY(spin);
            QCOMPARE(spin->minimum(), state["min"].toInt());
            QCOMPARE(spin->maximum(), state["max"].toInt());
            QCOMPARE(spin->value(), state["value"].toInt());
            // With keyboard tracking off, typing 55 reports one change when the entry is finished
            // instead of 5 and then 55.
            QVERIFY(!spin->keyboardTracking());
        } else if (kind == "check") {
            auto *check = qobject_cast<QCheckBox *>(f.widget);
            QVERIFY(check);
            QCOMPARE(check->isChecked(), state["checked"].toBool());
        } else if (kind == "width") {
            auto *picker = qobject_cast<QLineWidthCombobox *>(f.widget);
            QVERIFY(picker);
            QCOMPARE(picker->listWidget()->count(), state["rows"].toInt());
            QCOMPARE(picker->currentWidth(), state["current"].toInt());
        } else if (kind == "colour") {
            auto *button = qobject_cast<PopupColorButton *>(f.widget);
            QVERIFY(button);
            QCOMPARE(button->iconSize(), QSize(36, 36));
            QCOMPARE(button->minimumSize(), QSize(70, 56));
            QCOMPARE(button->defaultAction(), f.action);
        } else if (kind == "label") {
            QVERIFY(qobject_cast<QLabel *>(f.widget));
            QVERIFY(qobject_cast<QLabel *>(f.widget)->alignment() & Qt::AlignHCenter);
        } else if (kind == "slider") {
            auto *slider = qobject_cast<RibbonSliderPane *>(f.widget);
            QVERIFY(slider);
            QCOMPARE(slider->minimum(), state["min"].toInt());
            QCOMPARE(slider->maximum(), state["max"].toInt());
            QCOMPARE(slider->sliderPosition(), state["value"].toInt());
            QCOMPARE(slider->singleStep(), state["step"].toInt());
            QVERIFY(slider->scrollButtons());
            QCOMPARE(slider->maximumWidth(), 150);
        } else {
            // Reached when the kind column holds a word that no branch knows, so a misspelt row
            // fails instead of passing unchecked.
            QFAIL("unknown kind");
        }
    }

    void pagesAndGroups()
    {
        QStringList pages;
        // pages() also returns hidden pages, so the two data pages belong in the list although
        // they are asserted invisible below.
        for (RibbonPage *p : window->ribbonBar()->pages())
            pages << p->title();
        QCOMPARE(pages, (QStringList{"主页", "数据编辑", "数据处理", "系统"}));
        // The data pages wait for a document.
        QVERIFY(window->ribbonBar()->page(0)->isPageVisible());
        QVERIFY(!window->editDataPage()->isPageVisible());
        QVERIFY(!window->processDataPage()->isPageVisible());
        QVERIFY(window->ribbonBar()->page(3)->isPageVisible());
        // Option buttons are switched off on the listed groups.
        for (RibbonPage *p : window->ribbonBar()->pages())
            for (RibbonGroup *g : p->groups())
                if (QStringList{"项目/文件", "文件信息", "图像显示", "工具", "一键处理", "常用处理", "高级处理", "显示/隐藏"}
                        .contains(g->title()))
                    QVERIFY2(!g->isOptionButtonVisible(), qPrintable(g->title()));
        // The transparency label reads the current pen after the settings.
        const FoundControl label = findRibbonControl(window->ribbonBar(), "系统", "自定义", "线条透明度");
        // 0% means an opaque pen. It holds at this point because the test that moves the slider to
        // 20 is declared further down.
        QCOMPARE(qobject_cast<QLabel *>(label.widget)->text(), QString("0%"));
    }

    void applicationMenu()
    {
        RibbonBar *bar = window->ribbonBar();
        QVERIFY(bar->systemButton());
        QCOMPARE(bar->systemButton()->text(), QString("文件"));
        QCOMPARE(bar->systemButton()->toolTip(), QString("主菜单"));
        // The menu is looked for under the button first; if it isn't a descendant of the button,
        // the whole bar is searched.
        RibbonSystemMenu *menu = bar->systemButton()->findChild<RibbonSystemMenu *>();
        if (!menu)
            menu = bar->findChild<RibbonSystemMenu *>();
        QVERIFY(menu);
        // A null text marks a separator, for which the other fields are ignored. An empty string
        // is a real expectation: the action must have no shortcut or no status tip.
        struct Entry {
            const char *text, *shortcut, *status, *tip;
            bool enabled;
        };
        const Entry expected[] = {
            {"&新建项目", "Ctrl+N", "新建项目", "新建", true},
            {"&打开项目", "Ctrl+O", "打开已有项目", "打开", true},
            {"&关闭项目", "", "关闭当前项目", "关闭当前项目", false},
            {nullptr, nullptr, nullptr, nullptr, true},
            {"&打开文件", "", "打开雷达数据文件", "打开", true},
            {nullptr, nullptr, nullptr, nullptr, true},
            {"&导出剖面", "", "导出剖面", "将剖面导出为图像", false},
            {"&导出振幅", "", "导出振幅", "导出振幅至csv文件", false},
            {nullptr, nullptr, nullptr, nullptr, true},
            {"&切分文件", "", "", "切分数据文件", true},
            {"&合并文件", "", "", "合并数据文件", true},
            {nullptr, nullptr, nullptr, nullptr, true},
            {"&现场文件", "", "", "批量生成现场数据文件", true},
        };
        const QList<QAction *> actions = menu->actions();
        // The count is checked before the loop because expected[] is indexed by the action's
        // position: with more actions than the 13 entries the loop would read past the table, with
        // fewer it would leave entries unchecked.
        QCOMPARE(actions.size(), int(sizeof expected / sizeof expected[0]));
        for (int i = 0; i < actions.size(); ++i) {
            const Entry &e = expected[i];
            QAction *a = actions[i];
            if (!e.text) {
                QVERIFY(a->isSeparator());
                continue;
            }
            QCOMPARE(a->text(), QString::fromUtf8(e.text));
            QCOMPARE(a->shortcut().toString(), QString::fromUtf8(e.shortcut));
            QCOMPARE(a->statusTip(), QString::fromUtf8(e.status));
            QCOMPARE(a->toolTip(), QString::fromUtf8(e.tip));
            // Entries come on once their command is built.
            QCOMPARE(a->isEnabled(), e.enabled && window->isCommandBuilt(a));
            QVERIFY(!a->icon().isNull());
        }
        QCOMPARE(menu->popupBarActions().size(), 1);
        QAction *exit = menu->popupBarActions().first();
        QCOMPARE(exit->text(), QString("&退出"));
        QCOMPARE(exit->shortcut(), QKeySequence("Ctrl+C"));
        QCOMPARE(exit->statusTip(), QString("退出"));
        QCOMPARE(menu->minimumHeight(), 520);
        // The shortcuts work although the menu is closed.
        QSignalSpy newProject(actions[0], &QAction::triggered);
        // A shortcut with the default window context fires only in the active window, so the
        // window is made active before the key is sent.
        QApplication::setActiveWindow(window);
        // The new-project dialog it opens is cancelled.
        QTimer::singleShot(50, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
        });
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        // A disabled action ignores its shortcut, so the expected count is 0 while the command
        // isn't built and 1 once it is.
        QCOMPARE(newProject.count(), actions[0]->isEnabled() ? 1 : 0);
        QVERIFY(menu->recentFilePage());
        QCOMPARE(menu->recentFilePage()->caption(), QString("最近打开的文件"));
        QCOMPARE(menu->recentFilePage()->size(), 9);
    }

    void documentAreaAndTabMenu()
    {
        QVERIFY(qobject_cast<MdiArea *>(window->centralWidget()));
        QCOMPARE(window->mdiArea()->viewMode(), QMdiArea::TabbedView);
        QCOMPARE(window->mdiArea()->activationOrder(), QMdiArea::ActivationHistoryOrder);
        QVERIFY(window->mdiArea()->tabsClosable());
        QVERIFY(window->mdiArea()->tabsMovable());
        QVERIFY(window->tabBar());
        QCOMPARE(window->tabBar()->contextMenuPolicy(), Qt::CustomContextMenu);
        QStringList entries;
        // Separators are written as a dash, so their place among the entries is compared too.
        for (QAction *a : window->tabMenu()->actions())
            entries << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(entries, (QStringList{"关闭", "关闭其他", "关闭所有", "-", "剖面窗口", "地图窗口"}));
        // No test in this class opens a document, so there is neither an active view nor a
        // sub-window to find.
        QCOMPARE(window->activeGrdView(), nullptr);
        QCOMPARE(window->findSubWindow("x"), nullptr);
        QCOMPARE(findMainWindow(), window);
        QCOMPARE(window->windowTitle(), QString("Mirdale"));
    }

    void minimiseEntryOfTheContextMenu()
    {
        RibbonBar *bar = window->ribbonBar();
        QMenu menu;
        // This entry plays the part of what the ribbon kit puts into the menu itself. A single
        // action, the minimise entry, is expected afterwards, so showRibbonContextMenu() has to
        // drop what was there.
        menu.addAction("kit entry");
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(1, 1));
        window->showRibbonContextMenu(&menu, &e);
        QCOMPARE(menu.actions().size(), 1);
        QAction *minimize = menu.actions().first();
        QCOMPARE(minimize->text(), QString("最小化Ribbon"));
        QVERIFY(minimize->isCheckable());
        minimize->trigger();
        QVERIFY(bar->isMinimized());
        QVERIFY(minimize->isChecked()); // the entry follows the ribbon's state
        // The second trigger checks the way back and also restores the shared window's ribbon for
        // the tests that follow.
        minimize->trigger();
        QVERIFY(!bar->isMinimized());
        QVERIFY(!minimize->isChecked());
    }

    void lineControlsEditThePenOfTheChosenLineType()
    {
        auto *type = qobject_cast<QComboBox *>(findRibbonControl(window->ribbonBar(), "系统", "自定义", "线条类型:").widget);
        auto *style = qobject_cast<QComboBox *>(findRibbonControl(window->ribbonBar(), "系统", "自定义", "线条样式:").widget);
        auto *slider = qobject_cast<RibbonSliderPane *>(
            findRibbonControl(window->ribbonBar(), "系统", "自定义", "设置线条透明度").widget);
        auto *label = qobject_cast<QLabel *>(findRibbonControl(window->ribbonBar(), "系统", "自定义", "线条透明度").widget);
        auto *width = qobject_cast<QLineWidthCombobox *>(
            findRibbonControl(window->ribbonBar(), "系统", "自定义", "线条粗细:").widget);

        type->setCurrentIndex(3); // layer range: solid, width 2, yellow
        // Read right after the switch, before any edit, so it shows that the control was loaded
        // from the layer range pen.
        QCOMPARE(style->currentIndex(), 0);
        style->setCurrentIndex(1);
        QCOMPARE(window->layerRangePen()->style(), Qt::DashLine);
        // The edit goes to the pen of the chosen type; the cross-hair pen, which belongs to type
        // 0, has to keep its solid line.
        QCOMPARE(window->crosshairPen()->style(), Qt::SolidLine);
        slider->setSliderPosition(20);
        // 20% transparency leaves 80% opacity: 255 * 80 / 100 = 204.
        QCOMPARE(window->layerRangePen()->color().alpha(), 204);
        QCOMPARE(label->text(), QString("20%"));
        // The pick is made by calling the handler directly, without opening the list. Its argument
        // is the pen width, not a row number.
        width->onClickPenWidget(5);
        QCOMPARE(window->layerRangePen()->width(), 5);

        type->setCurrentIndex(0); // the controls show the cross-hair pen again
        QCOMPARE(style->currentIndex(), 0);
        QCOMPARE(width->currentWidth(), 2);
        QCOMPARE(slider->sliderPosition(), 0);
        QCOMPARE(label->text(), QString("0%"));
        // Going back to type 3 must bring up the edited values, not the starting ones, which shows
        // that they are kept per line type. The layer range pen stays dashed, 5 wide and 20%
        // transparent on the shared window after this test.
        type->setCurrentIndex(3);
        QCOMPARE(style->currentIndex(), 1);
        QCOMPARE(width->currentWidth(), 5);
        QCOMPARE(slider->sliderPosition(), 20);
    }

    // alphaBack is the alpha that the percentage converts to. It need not equal the alpha of the
    // row, as 101 whole percentages can't tell 256 alpha levels apart.
    void transparencyRounding_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("alphaBack");
        QTest::newRow("opaque") << 255 << 0 << 255;
        QTest::newRow("204") << 204 << 20 << 204;
        // The case that loses precision: 55 / 255 is 21.57%, rounded to 22, and 255 * 78 / 100 is
        // 198.9, rounded to 199 and not the original 200. Truncation would give 21 in the first
        // step and 198 in the second.
        QTest::newRow("200") << 200 << 22 << 199;
        QTest::newRow("clear") << 0 << 100 << 0;
    }
    void transparencyRounding()
    {
        QFETCH(int, alpha);
        QFETCH(int, percent);
        QFETCH(int, alphaBack);
        QCOMPARE(alphaToPercent(alpha), percent);
        // Fed with the percentage of the row, not with the result of the line above, so the
        // expected value belongs to this conversion by itself.
        QCOMPARE(percentToAlpha(percent), alphaBack);
    }

    void colourInversionAndAbsoluteExcludeEachOther()
    {
        QAction *reverse = findRibbonControl(window->ribbonBar(), "主页", "图像显示", "颜色反转").action;
        QAction *absolute = findRibbonControl(window->ribbonBar(), "主页", "图像显示", "绝对值").action;
        reverse->trigger();
        QVERIFY(window->isColorReverse());
        // Triggered while inversion is still on, so it has to clear the other mode and uncheck
        // that mode's button as well.
        absolute->trigger();
        QVERIFY(window->isColorAbs());
        QVERIFY(!window->isColorReverse());
        QVERIFY(!reverse->isChecked());
        // Switching absolute off leaves both modes off; the inversion it displaced doesn't come
        // back. This is also the state that controls_data() lists as the initial one.
        absolute->trigger();
        QVERIFY(!window->isColorAbs() && !window->isColorReverse());
    }

    void displayDefaultsFollowTheControls()
    {
        auto *range = qobject_cast<QSpinBox *>(findRibbonControl(window->ribbonBar(), "主页", "图像显示", "填充范围").widget);
        auto *fill = qobject_cast<QComboBox *>(findRibbonControl(window->ribbonBar(), "主页", "图像显示", "填充方式").widget);
        QAction *wiggle = findRibbonControl(window->ribbonBar(), "主页", "图像显示", "堆积图像").action;
        // 55 lies inside the 1 to 100 range listed in controls_data(). A spin box clamps values
        // outside its range, and the comparison below would then fail.
        range->setValue(55);
        // fillType() is expected to equal the combo's index, so 2 is the third entry of the list
        // in controls_data(), and reordering those items would change what the number selects.
        fill->setCurrentIndex(2);
        wiggle->trigger();
        QCOMPARE(window->fillRange(), 55);
        QCOMPARE(window->fillType(), 2);
        // The stacked view is a toggle: type 2 while the action is checked, type 1 after the
        // second trigger. The fill range and fill type stay changed on the shared window, which a
        // test added after this one would see.
        QCOMPARE(window->viewType(), 2);
        wiggle->trigger();
        QCOMPARE(window->viewType(), 1);
    }
};

// The Q_OBJECT class is defined in a .cpp, so the .moc include after this line is needed to bring
// in its meta-object code; Qt Test finds the private slots through that meta-object.
MIRDALE_TEST(TestMainWindowRibbon)
#include "tst_mainwindow.moc"
