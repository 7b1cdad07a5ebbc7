/*
 * Builds the main window, its ribbon, application menu and tabbed document area, and keeps the
 * display settings. Ribbon controls report to a few shared slots, which tell them apart by
 * sender(), store the new value in the window and hand it to the front GRDView, or repaint the
 * views when a line pen changed. The other way round, activating a sub-window copies its view's
 * values into the controls, with startupFlag set so that the slots ignore the echo. readSettings
 * runs late in construction, once the controls it fills exist; closeEvent writes the settings back
 * and lets the views save.
 */
#include "MainWindow.h"
#include "LanguageHelper.h"
#include "MdiArea.h"
#include "QLineWidthCombobox.h"
#include "QMyDockWidget.h"
#include "core/ReadFile.h"

#include "core/Constants.h"
#include "core/HeaderCheck.h"
#include "core/Local8Bit.h"
#include "writeio/WriteIO.h"
#include "engine/FileProcessThread.h"
#include "document/GRDView.h"
#include "interpretation/MarkEditDialog.h"
#include "platform/Prompt.h"
#include "core/QProcessParam.h"
#include "platform/ribbon/PopupColorButton.h"
#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonControls.h"
#include "platform/ribbon/RibbonGroup.h"
#include "platform/ribbon/RibbonPage.h"
#include "platform/ribbon/RibbonSystemMenu.h"
#include "views/FileUtils.h"
#include "views/QColorPalette.h"

#include <QApplication>
#include <QFile>
#include <cerrno>
#include <cmath>
#include <unistd.h>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMetaType>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimerEvent>
#include <QWidgetAction>

using namespace Qtitan;

namespace {

// One built-in target kind: the name is a translation key that the constructor passes through
// tr(), the colour is 0xAARRGGBB, and size becomes the radius of a TargetType.
struct DefaultTargetRow {
    const char *name;
    quint32 color;
    qint16 size;
};
const DefaultTargetRow kTargetRows[5] = {
    {QT_TRANSLATE_NOOP("MainWindow", "钢筋"), 0xFFFF0000, 5},
    {QT_TRANSLATE_NOOP("MainWindow", "PVC管线"), 0xFF00FF00, 7},
    {QT_TRANSLATE_NOOP("MainWindow", "水泥管线"), 0xFF0000FF, 9},
    {QT_TRANSLATE_NOOP("MainWindow", "金属管线"), 0xFFFFFF00, 11},
    {QT_TRANSLATE_NOOP("MainWindow", "拱架"), 0xFFFF00FF, 11},
};

// Key prefixes of the four line pens; readSettings and writeSettings append Style, Width and
// Color, as in crosshairPenStyle. The position is also the index into m_pens and the row of the
// line type combo, so the order must agree there and in the default tables below.
const char *const kPenKeys[4] = {"crosshairPen", "dibGridPen", "refLinePen", "layerRangePen"};
// Values of Qt::PenStyle: 1 is a solid line, 2 a dashed one, so the grid starts dashed and the
// other three solid.
const int kDefaultPenStyle[4] = {1, 2, 1, 1};
const quint32 kDefaultPenColor[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFFFFF00};

// The caller owns the returned object; the methods here hold it in a QScopedPointer, so it is
// deleted on leaving them.
writeio::SettingsFile *openSettings()
{
    return new writeio::SettingsFile(writeio::SettingsFile::programFile());
}

QIcon res(const char *name) { return QIcon(QStringLiteral(":/res/%1").arg(QLatin1String(name))); }

// A caption action for a combo or spin box control.
QWidgetAction *captionAction(QObject *parent, const QString &text, const QIcon &icon)
{
    auto *a = new QWidgetAction(parent);
    a->setText(text);
    a->setIcon(icon);
    return a;
}

} // namespace

// Turns an alpha of 0..255 into a transparency percentage, rounded to the nearest whole number:
// 255 gives 0, 0 gives 100, and 51 gives 204 / 255 * 100 = 80.
int alphaToPercent(int alpha) { return int((255 - alpha) / 255.0 * 100 + 0.5); }
// The way back, rounded as well: 80 gives 0.2 * 255 = 51. There are 256 alphas but 101
// percentages, so several alphas share one percentage and a round trip can shift the alpha.
int percentToAlpha(int percent) { return int((1 - percent * 0.01) * 255 + 0.5); }

MainWindow *findMainWindow()
{
    // The first top-level widget that is a QMainWindow ends the search; if it is not a MainWindow
    // the cast gives null, as does finding none.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QMainWindow"))
            return qobject_cast<MainWindow *>(w);
    return nullptr;
}

// The order of the steps matters. Palette previews are drawn before the ribbon's palette combo
// loads them as icons, the ribbon exists before readSettings fills its controls, and the built-in
// anomaly and target lists are ready before readSettings uses them as defaults.
MainWindow::MainWindow(QWidget *parent) : DemoRibbonWindow(parent)
{
    installMainWindowViewHost(this);
    qRegisterMetaType<QList<QProcessParam *>>("QList<QProcessParam *>");
    setIconSize(QSize(16, 16));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo.png")));

    m_mdiArea = new MdiArea(this);
    m_mdiArea->setLineWidth(2);
    m_mdiArea->setFrameShape(QFrame::WinPanel);
    m_mdiArea->setFrameShadow(QFrame::Sunken);
    // Tabbed view makes QMdiArea create the QTabBar that readSettings later looks for among its
    // children.
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, SIGNAL(subWindowActivated(QMdiSubWindow*)), this, SLOT(subWindowActivated(QMdiSubWindow*)));

    renderPalettePreviews();
    createApplicationMenu();
    createRibbonPages();
    createDockWindows();
    createTabMenu();
    setupOpening();
    setupReports();
    setupInterpTools();
    setupDetection();
    setupProgramPaths();
    m_markEditDialog = new MarkEditDialog(this);
    createExportDialogs();
    updateCommandStates();

    connect(ribbonBar(), SIGNAL(showRibbonContextMenu(QMenu*,QContextMenuEvent*)), this,
            SLOT(showRibbonContextMenu(QMenu*,QContextMenuEvent*)), Qt::UniqueConnection);
    switchFrameTheme();

    qApp->installEventFilter(this);
    setWindowTitle(tr("Mirdale"));
    setUnifiedTitleAndToolBarOnMac(true);

    // The shared tables hold the words of the language set at start.
    for (const QString &kind : AnomalyKinds)
        m_anomalyKinds << kind;
    for (int i = 0; i < 3; ++i) {
        m_confidence << Confidence[i];
        m_severity << Severity[i];
    }
    for (const DefaultTargetRow &row : kTargetRows) {
        TargetType t;
        t.name = tr(row.name);
        t.color = row.color;
        t.radius = row.size;
        t.word1 = 1;
        t.word2 = 18;
        t.word3 = 9;
        m_defaultTargetTypes.append(t);
    }

    readSettings();

    // Without a window manager a maximise request does nothing; start from the
    // available screen area so the window fills it either way.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    setAcceptDrops(true);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // From here on the combo, spin box, colour switch and slider slots act on changes. Were the
    // flag clear during readSettings, a stored English choice would move the language combo from
    // row 0 to 1 and raise the restart notice at each start.
    startupFlag = false;

    auto *dialog = new QFileDialog(this);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // Fires about once a second until closeEvent or the destructor kills it; timerEvent then saves
    // the front view's results.
    m_saveTimerId = startTimer(1000, Qt::CoarseTimer);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    installMainWindowViewHost(nullptr);
    LanguageHelper::releaseInstance();
    // closeEvent sets the id to 0 after killing the timer, so there is something left to kill here
    // just when the window goes without that event.
    if (m_saveTimerId > 0) {
        killTimer(m_saveTimerId);
        m_saveTimerId = 0;
    }
}

// --- application menu and ribbon pages ------------------------------------------

QAction *MainWindow::addRibbonButton(RibbonGroup *group, const QIcon &icon, const QString &text, bool large,
                                     const QString &toolTip, QMenu *menu)
{
    // Makes a ribbon button and connects it to ribbonButtonClicked, the slot shared with the
    // application menu's entries; the returned action is what identifies the sender there. A large
    // button has its text under the icon, a small one beside it, and a menu, when given, opens
    // from the arrow part.
    QAction *action = nullptr;
    if (large) {
        action = group->addAction(icon, text, Qt::ToolButtonTextUnderIcon, menu, QToolButton::MenuButtonPopup);
        // When the ribbon narrows, a group moves to smaller size definitions; asking for the large
        // image in these three keeps the picture of a large button from shrinking.
        if (RibbonControl *control = group->controlByAction(action))
            for (auto size : {RibbonControlSizeDefinition::GroupMedium, RibbonControlSizeDefinition::GroupSmall,
                              RibbonControlSizeDefinition::GroupSimplified})
                control->sizeDefinition(size)->setImageSize(RibbonControlSizeDefinition::ImageLarge);
    } else {
        action = group->addAction(icon, text, Qt::ToolButtonTextBesideIcon, menu, QToolButton::MenuButtonPopup);
    }
    action->setToolTip(toolTip);
    connect(action, SIGNAL(triggered()), this, SLOT(ribbonButtonClicked()));
    return action;
}

void MainWindow::createApplicationMenu()
{
    QAction *fileAction = ribbonBar()->addSystemButton(QIcon(QStringLiteral(":/res/logo.png")), tr("文件"));
    fileAction->setToolTip(tr("主菜单"));
    // With a menu of another type nothing is built, and the m_menu pointers are not set here.
    auto *menu = qobject_cast<RibbonSystemMenu *>(fileAction->menu());
    if (!menu)
        return;

    // A row of the menu table: store is the address of the member that receives the new action, so
    // one loop can create the entries and still fill the separate pointers.
    struct Entry {
        QAction **store;
        const char *icon;
        QString text, shortcut, statusTip, toolTip;
        bool enabled;
        bool separatorAfter;
    };
    const Entry entries[] = {
        {&m_menuNewProject, "new_project.png", tr("&新建项目"), QStringLiteral("Ctrl+N"), tr("新建项目"), tr("新建"), true, false},
        {&m_menuOpenProject, "open_project.png", tr("&打开项目"), QStringLiteral("Ctrl+O"), tr("打开已有项目"), tr("打开"), true, false},
        {&m_menuCloseProject, "close_project.png", tr("&关闭项目"), QString(), tr("关闭当前项目"), tr("关闭当前项目"), false, true},
        {&m_menuOpenFile, "open_file.png", tr("&打开文件"), QString(), tr("打开雷达数据文件"), tr("打开"), true, true},
        {&m_menuExportProfile, "export_profile.png", tr("&导出剖面"), QString(), tr("导出剖面"), tr("将剖面导出为图像"), false, false},
        {&m_menuExportAmp, "export_amp.png", tr("&导出振幅"), QString(), tr("导出振幅"), tr("导出振幅至csv文件"), false, true},
        {&m_menuSplitFile, "split_file.png", tr("&切分文件"), QString(), QString(), tr("切分数据文件"), true, false},
        {&m_menuMergeFiles, "merge_file.png", tr("&合并文件"), QString(), QString(), tr("合并数据文件"), true, true},
        {&m_menuProcessedFiles, "processed_file.png", tr("&现场文件"), QString(), QString(), tr("批量生成现场数据文件"), true, false},
    };
    for (const Entry &e : entries) {
        auto *a = new QAction(res(e.icon), e.text, this);
        if (!e.shortcut.isEmpty())
            a->setShortcut(QKeySequence(e.shortcut));
        if (!e.statusTip.isEmpty())
            a->setStatusTip(e.statusTip);
        a->setToolTip(e.toolTip);
        a->setEnabled(e.enabled);
        connect(a, SIGNAL(triggered()), this, SLOT(ribbonButtonClicked()));
        menu->addAction(a);
        if (e.separatorAfter)
            menu->addSeparator();
        *e.store = a;
    }

    auto *exitAction = new QAction(ribbonIcon(5, false), tr("&退出"), this);
    exitAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    exitAction->setStatusTip(tr("退出"));
    // Leaves through close(), so closeEvent saves the settings and the views before the window
    // goes.
    connect(exitAction, SIGNAL(triggered()), this, SLOT(close()));
    menu->addPopupBarAction(exitAction, Qt::ToolButtonTextBesideIcon);

    menu->setMinimumHeight(520);
    RibbonPageSystemRecentFileList *recent = menu->addPageRecentFile(tr("最近打开的文件"));
    // Nine entries, the same limit addRecentFile keeps to. The connection must stand before
    // readSettings emits updateRecentFileActions, or the stored list would not show at the start.
    recent->setSize(9);
    connect(this, SIGNAL(updateRecentFileActions(QStringList)), recent, SLOT(updateRecentFileActions(QStringList)));
}

void MainWindow::createRibbonPages()
{
    createHomePage();
    createEditPage();
    createProcessPage();
    createSystemPage();
    connect(ribbonBar(), &RibbonBar::currentPageChanged, this, &MainWindow::ribbonPageChanged);
}

void MainWindow::createHomePage()
{
    RibbonPage *page = ribbonBar()->addPage(tr("主页"));
    if (!page)
        return;

    if (RibbonGroup *g = page->addGroup(tr("项目/文件"))) {
        g->setOptionButtonVisible(false);
        m_actNewProject = addRibbonButton(g, res("new_project.png"), tr("新建项目"), true);
        m_actOpenProject = addRibbonButton(g, res("open_project.png"), tr("打开项目"), false);
        m_actCloseProject = addRibbonButton(g, res("close_project.png"), tr("关闭项目"), false);
        m_actCloseProject->setEnabled(false);
        m_actOpenFile = addRibbonButton(g, res("open_file.png"), tr("打开文件"), false);
    }

    if (RibbonGroup *g = page->addGroup(tr("文件信息"))) {
        g->setOptionButtonVisible(false);
        m_actFileHead = addRibbonButton(g, res("file_header.png"), tr("文件参数"), true);
        m_actFileHead->setEnabled(false);
        m_actProcessMethod = addRibbonButton(g, res("process_mtd.png"), tr("处理信息"), true);
        m_actProcessMethod->setEnabled(false);
    }

    if (RibbonGroup *g = page->addGroup(tr("图像显示"))) {
        g->setOptionButtonVisible(false);
        auto *toolBar = new RibbonToolBarControl(g);
        m_paletteCombo = new QComboBox;
        m_paletteCombo->setEditable(true);
        m_paletteCombo->setIconSize(QSize(150, 16));
        m_paletteCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        m_paletteCombo->setToolTip(tr("切换雷达数据调色板"));
        toolBar->addWidget(QIcon(QPixmap(QStringLiteral(":/res/color_pal.png")).scaled(32, 32)), tr("颜色值:"),
                           m_paletteCombo);
        // Filled before the connection below, because clearing and adding rows changes the current
        // index and would call the slot.
        fillPaletteCombo(true);
        connect(m_paletteCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(onComboxCurrentIndexChange(int)));
        toolBar->addSeparator();
        // The reverse and absolute switches exclude each other; onChangeColor unchecks the
        // partner. Both are connected through triggered(), which a setChecked() from code does not
        // emit.
        m_actReverseColor = toolBar->addAction(res("reverse_color.png"), tr("颜色反转"), Qt::ToolButtonTextBesideIcon,
                                               nullptr, QToolButton::MenuButtonPopup);
        m_actReverseColor->setCheckable(true);
        m_actReverseColor->setToolTip(tr("是否颜色反转"));
        connect(m_actReverseColor, SIGNAL(triggered(bool)), this, SLOT(onChangeColor(bool)));
        toolBar->addSeparator();
        m_actAbsColor = toolBar->addAction(res("abs_color.png"), tr("绝对值"), Qt::ToolButtonTextBesideIcon, nullptr,
                                           QToolButton::MenuButtonPopup);
        m_actAbsColor->setCheckable(true);
        m_actAbsColor->setToolTip(tr("颜色绝对值显示"));
        connect(m_actAbsColor, SIGNAL(triggered(bool)), this, SLOT(onChangeColor(bool)));
        toolBar->addSeparator();
        m_actCustomColor = toolBar->addAction(res("custom_color.png"), tr("自定义"), Qt::ToolButtonTextBesideIcon,
                                              nullptr, QToolButton::MenuButtonPopup);
        connect(m_actCustomColor, SIGNAL(triggered(bool)), this, SLOT(ribbonButtonClicked()));
        g->addControl(toolBar);

        g->addSeparator();
        m_actWiggle = addRibbonButton(g, res("wiggle.png"), tr("堆积图像"), true);
        m_actWiggle->setCheckable(true);
        m_actWiggle->setChecked(m_viewType != 1);

        auto *fillControl = new RibbonComboBoxControl(g);
        m_fillTypeCombo = fillControl->widget();
        m_fillTypeCombo->setEditable(false);
        m_fillTypeCombo->setFixedWidth(100);
        m_fillTypeCombo->setToolTip(tr("设置堆积图填充方式"));
        m_fillTypeCombo->addItems({tr("正相填充"), tr("负相填充"), tr("双相填充"), tr("颜色填充"), tr("无填充")});
        m_fillTypeCombo->setCurrentIndex(m_fillType);
        fillControl->setDefaultAction(captionAction(this, tr("填充方式"), res("fill_type.png")));
        g->addControl(fillControl);
        connect(m_fillTypeCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(onComboxCurrentIndexChange(int)));

        auto *rangeControl = new RibbonSpinBoxControl(g);
        m_fillRangeSpin = rangeControl->widget();
        m_fillRangeSpin->setRange(1, 100);
        m_fillRangeSpin->setFixedWidth(100);
        // Without keyboard tracking, valueChanged comes when the entry is finished and not for
        // each digit: typing 45 reports 45 alone rather than 4 and then 45.
        m_fillRangeSpin->setKeyboardTracking(false);
        m_fillRangeSpin->setToolTip(tr("输入堆积图填充范围"));
        m_fillRangeSpin->setValue(m_fillRange);
        rangeControl->setDefaultAction(captionAction(this, tr("填充范围"), res("fill_range.png")));
        g->addControl(rangeControl);
        connect(m_fillRangeSpin, SIGNAL(valueChanged(int)), this, SLOT(onSpinBoxValueChanged(int)));

        auto *interControl = new RibbonSpinBoxControl(g);
        m_showInterSpin = interControl->widget();
        m_showInterSpin->setRange(1, 80);
        m_showInterSpin->setFixedWidth(100);
        m_showInterSpin->setKeyboardTracking(false);
        m_showInterSpin->setToolTip(tr("输入堆积图显示间隔"));
        m_showInterSpin->setValue(m_showInter);
        interControl->setDefaultAction(captionAction(this, tr("显示间隔"), res("show_inter.png")));
        g->addControl(interControl);
        connect(m_showInterSpin, SIGNAL(valueChanged(int)), this, SLOT(onSpinBoxValueChanged(int)));

        g->addSeparator();
        m_saveImageMenu = new QMenu(ribbonBar());
        m_actSaveMap = m_saveImageMenu->addAction(res("capmap.png"), tr("地图"));
        m_actSaveMapProfile = m_saveImageMenu->addAction(res("capmapprofile.png"), tr("地图&&剖面"));
        connect(m_actSaveMap, SIGNAL(triggered()), this, SLOT(ribbonButtonClicked()));
        connect(m_actSaveMapProfile, SIGNAL(triggered()), this, SLOT(ribbonButtonClicked()));
        m_actSaveImage = addRibbonButton(g, res("save_profile.png"), tr("保存图像"), true, tr("保存图像"), m_saveImageMenu);
        m_actSaveImage->setEnabled(false);
    }

    if (RibbonGroup *g = page->addGroup(tr("工具"))) {
        g->setOptionButtonVisible(false);
        auto *capMenu = new QMenu(ribbonBar());
        m_actCapWindow = capMenu->addAction(res("capwin.png"), tr("整个窗口"));
        connect(m_actCapWindow, SIGNAL(triggered()), this, SLOT(ribbonButtonClicked()));
        m_actCapScreen = addRibbonButton(g, res("capscreen.png"), tr("截取屏幕"), true, tr("截取屏幕"), capMenu);
        m_actPaint = addRibbonButton(g, res("mspaint.png"), tr("画图"), true, tr("打开画图"));
        m_actNotepad = addRibbonButton(g, res("notepad.png"), tr("记事本"), true, tr("打开记事本"));
        m_actCalc = addRibbonButton(g, res("calc.png"), tr("计算器"), true, tr("打开计算器"));
    }
}

void MainWindow::createEditPage()
{
    m_pageEdit = ribbonBar()->addPage(tr("数据编辑"));
    if (!m_pageEdit)
        return;
    // Starts hidden; setDataPagesShown shows and hides this page together with the processing
    // page.
    m_pageEdit->setVisible(false);
    if (RibbonGroup *g = m_pageEdit->addGroup(tr("编辑标记"))) {
        m_actMarkInfo = addRibbonButton(g, res("mark_info.png"), tr("标记信息"), true);
        m_actManualMark = addRibbonButton(g, res("manual_mark.png"), tr("手动打标"), true);
        m_actManualMark->setCheckable(true);
    }
    if (RibbonGroup *g = m_pageEdit->addGroup(tr("剖面处理"))) {
        // The inner assignment fills the member for this button, the outer << adds the same action
        // to m_dataActions. The two marking buttons above are not put on that list.
        m_dataActions << (m_actProfileCut = addRibbonButton(g, res("profile_cut.png"), tr("剖面截取"), true));
        m_dataActions << (m_actProfileRev = addRibbonButton(g, res("profile_rev.png"), tr("剖面反转"), true));
    }
    if (RibbonGroup *g = m_pageEdit->addGroup(tr("数据规范"))) {
        m_dataActions << (m_actVerResample = addRibbonButton(g, res("ver_resample.png"), tr("垂直采样"), true));
        m_dataActions << (m_actHorResample = addRibbonButton(g, res("hor_resample.png"), tr("水平采样"), true));
        g->addSeparator();
        m_dataActions << (m_actScansStd = addRibbonButton(g, res("scans_std.png"), tr("距离规范"), true));
        m_dataActions << (m_actSegStd = addRibbonButton(g, res("seg_std.png"), tr("分段规范"), true));
    }
}

void MainWindow::createProcessPage()
{
    m_pageProcess = ribbonBar()->addPage(tr("数据处理"));
    if (!m_pageProcess)
        return;
    m_pageProcess->setVisible(false);
    if (RibbonGroup *g = m_pageProcess->addGroup(tr("一键处理"))) {
        g->setOptionButtonVisible(false);
        m_dataActions << (m_actEasyProcess = addRibbonButton(g, res("easy_process.png"), tr("一键处理"), true));
    }
    // As in the application menu, store is the member to fill. The text is just marked for
    // translation here and goes through tr() when the button is made.
    struct Item {
        QAction **store;
        const char *icon, *text;
    };
    if (RibbonGroup *g = m_pageProcess->addGroup(tr("常用处理"))) {
        g->setOptionButtonVisible(false);
        const Item items[] = {{&m_actZeroPoint, "zero_point.png", QT_TR_NOOP("零时校正")},
                              {&m_actZeroOff, "zerooff.png", QT_TR_NOOP("零值校正")},
                              {&m_actFilter, "filter.png", QT_TR_NOOP("数字滤波")},
                              {&m_actPlus, "plus.png", QT_TR_NOOP("增益调节")},
                              {&m_actMoveAve, "move_ave.png", QT_TR_NOOP("滑动平均")},
                              {&m_actSubBk, "remove_bg.png", QT_TR_NOOP("背景消除")}};
        for (const Item &it : items)
            m_dataActions << (*it.store = addRibbonButton(g, res(it.icon), tr(it.text), true));
    }
    if (RibbonGroup *g = m_pageProcess->addGroup(tr("高级处理"))) {
        g->setOptionButtonVisible(false);
        const Item items[] = {{&m_actMathOpn, "math_operation.png", QT_TR_NOOP("数学运算")},
                              {&m_actDeconvolution, "deconvolution.png", QT_TR_NOOP("预测卷积")},
                              {&m_actHilbert, "hilbert_trans.png", QT_TR_NOOP("瞬时变换")},
                              {&m_actKirchhoff, "kirchhoff.png", QT_TR_NOOP("偏移归位")},
                              {&m_actVelocityEst, "velocity_est.png", QT_TR_NOOP("波速估计")}};
        for (const Item &it : items)
            m_dataActions << (*it.store = addRibbonButton(g, res(it.icon), tr(it.text), true));
    }
}

void MainWindow::createSystemPage()
{
    RibbonPage *page = ribbonBar()->addPage(tr("系统"));
    if (!page)
        return;

    if (RibbonGroup *g = page->addGroup(tr("显示/隐藏"))) {
        g->setOptionButtonVisible(false);
        const QString texts[4] = {tr("此电脑"), tr("项目浏览"), tr("异常列表"), tr("目标列表")};
        const QString tips[4] = {tr("显示或隐藏此电脑"), tr("显示或隐藏项目浏览"), tr("显示或隐藏异常列表"),
                                 tr("显示或隐藏目标列表")};
        // Position i must match the docks array in onCheckBoxClicked, which finds the dock by the
        // same index. clicked() reports the user's clicks but not a setChecked() from code, so
        // ticking a box to follow its dock does not act on the dock again.
        for (int i = 0; i < 4; ++i) {
            auto *control = new RibbonCheckBoxControl(texts[i], g);
            m_dockChecks[i] = control->widget();
            m_dockChecks[i]->setChecked(true);
            m_dockChecks[i]->setToolTip(tips[i]);
            g->addControl(control);
            connect(m_dockChecks[i], SIGNAL(clicked(bool)), this, SLOT(onCheckBoxClicked(bool)));
        }
    }

    if (RibbonGroup *g = page->addGroup(tr("自定义"))) {
        m_actExcType = addRibbonButton(g, res("exc_type.png"), tr("异常类型"), true);
        m_actExcStyle = addRibbonButton(g, res("exc_style.png"), tr("异常样式"), true);
        m_actTargetType = addRibbonButton(g, res("target_type.png"), tr("目标类型"), true);
        m_actExplainStyle = addRibbonButton(g, res("explain_style.png"), tr("说明样式"), true);
        g->addSeparator();

        auto *typeControl = new RibbonComboBoxControl(g);
        m_lineTypeCombo = typeControl->widget();
        m_lineTypeCombo->setEditable(false);
        m_lineTypeCombo->setFixedWidth(120);
        m_lineTypeCombo->setToolTip(tr("选择线条类型"));
        m_lineTypeCombo->addItems({tr("十字标线"), tr("网格标线"), tr("参考标线"), tr("层位范围")});
        m_lineTypeCombo->setCurrentIndex(0);
        typeControl->setDefaultAction(captionAction(this, tr("线条类型:"), res("linetype.png")));
        g->addControl(typeControl);
        connect(m_lineTypeCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(onComboxCurrentIndexChange(int)));

        auto *styleControl = new RibbonComboBoxControl(g);
        m_lineStyleCombo = styleControl->widget();
        m_lineStyleCombo->setFixedWidth(120);
        m_lineStyleCombo->setToolTip(tr("选择线条样式"));
        // The row plus one is the Qt::PenStyle: row 0 stands for 1, solid, and row 1 for 2,
        // dashed.
        m_lineStyleCombo->addItems({tr("实线"), tr("虚线")});
        m_lineStyleCombo->setCurrentIndex(0);
        styleControl->setDefaultAction(captionAction(this, tr("线条样式:"), res("line_style.png")));
        g->addControl(styleControl);
        connect(m_lineStyleCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(onComboxCurrentIndexChange(int)));

        auto *widthControl = new MyRibbonComboBoxControl;
        m_lineWidthCombo = new QLineWidthCombobox;
        widthControl->setContentWidget(m_lineWidthCombo);
        m_lineWidthCombo->setFixedWidth(120);
        m_lineWidthCombo->setToolTip(tr("选择线条粗细"));
        for (int w = 1; w <= 9; ++w)
            m_lineWidthCombo->addWidth(w);
        m_lineWidthCombo->setCurrentWidth(2);
        widthControl->setDefaultAction(captionAction(this, tr("线条粗细:"), res("linewidth.png")));
        g->addControl(widthControl);
        // The slot takes the number in this signal as the pen width itself; no offset is added as
        // for the style rows.
        connect(m_lineWidthCombo, SIGNAL(selectedItemChanged(int)), this, SLOT(onComboxCurrentIndexChange(int)));
        g->addSeparator();

        m_colorButton = new PopupColorButton;
        m_colorButton->setIconSize(QSize(36, 36));
        m_colorButton->setMinimumSize(70, 56);
        m_colorAction = g->addWidget(res("linecolor.png"), tr("颜色"), m_colorButton);
        m_colorAction->setToolTip(tr("设置线条颜色"));
        m_colorButton->setDefaultAction(m_colorAction);
        g->addWidget(m_colorButton);
        connect(m_colorButton, SIGNAL(colorChanged(QColor)), this, SLOT(newColor(QColor)));
        connect(m_colorAction, SIGNAL(triggered()), this, SLOT(setColorNew()));

        auto *labelControl = new RibbonLabelControl(tr("透明度:80%"), g);
        m_alphaLabel = labelControl->widget();
        m_alphaLabel->setToolTip(tr("线条透明度"));
        m_alphaLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_alphaLabel->setFixedWidth(150);
        g->addControl(labelControl);

        auto *sliderControl = new RibbonSliderPaneControl(g);
        m_alphaSlider = sliderControl->widget();
        m_alphaSlider->setToolTip(tr("设置线条透明度"));
        m_alphaSlider->setScrollButtons(true);
        m_alphaSlider->setMaximumWidth(150);
        m_alphaSlider->setRange(0, 100);
        m_alphaSlider->setSingleStep(10);
        m_alphaSlider->setSliderPosition(0);
        g->addControl(sliderControl);
        connect(m_alphaSlider, SIGNAL(valueChanged(int)), this, SLOT(sliderValueChanged(int)));
    }

    if (RibbonGroup *g = page->addGroup(tr("语言"))) {
        auto *control = new RibbonComboBoxControl(g);
        m_languageCombo = control->widget();
        m_languageCombo->setFixedWidth(120);
        m_languageCombo->setToolTip(tr("选择语言"));
        m_languageCombo->addItems({tr("简体中文"), QStringLiteral("English")});
        control->setDefaultAction(captionAction(this, tr("语言:"), res("language.png")));
        g->addControl(control);
        connect(m_languageCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(onComboxCurrentIndexChange(int)));
    }
}

void MainWindow::createTabMenu()
{
    m_tabMenu = new QMenu(this);
    m_tabClose = new QAction(tr("关闭"), this);
    m_tabCloseOthers = new QAction(tr("关闭其他"), this);
    m_tabCloseAll = new QAction(tr("关闭所有"), this);
    m_tabProfile = new QAction(tr("剖面窗口"), this);
    m_tabProfile->setCheckable(true);
    m_tabProfile->setChecked(true);
    m_tabMap = new QAction(tr("地图窗口"), this);
    m_tabMap->setCheckable(true);
    m_tabMap->setChecked(true);

    // minimizeAction is a member of the base class but is created here. It is not put in the tab
    // menu; showRibbonContextMenu adds it to the ribbon's menu, so this method must have run
    // before that menu is asked for.
    minimizeAction = new QAction(tr("最小化Ribbon"), this);
    minimizeAction->setCheckable(true);
    minimizeAction->setChecked(ribbonBar()->isMinimized());

    m_tabMenu->addAction(m_tabClose);
    m_tabMenu->addAction(m_tabCloseOthers);
    m_tabMenu->addAction(m_tabCloseAll);
    m_tabMenu->addSeparator();
    m_tabMenu->addAction(m_tabProfile);
    m_tabMenu->addAction(m_tabMap);
    for (QAction *a : {m_tabClose, m_tabCloseOthers, m_tabCloseAll, m_tabProfile, m_tabMap, minimizeAction})
        connect(a, SIGNAL(triggered()), this, SLOT(menuActionClicked()));
}

void MainWindow::fillPaletteCombo(bool twoDigits)
{
    // Refilling moves the combo's current index, so callers do it before the signal is connected
    // or with startupFlag set. Rows follow the order of paletteFiles, and the row number is what
    // setColorPalette receives, so rows must not be sorted or left out. With twoDigits the third
    // row reads 03, otherwise 3.
    m_paletteCombo->clear();
    QList<QFileInfo> files, icons;
    QColorPalette::paletteFiles(files);
    QColorPalette::paletteIcons(icons);
    for (int i = 0; i < files.size(); ++i) {
        // The preview of a palette is the picture of the same base name, so a
        // stray picture in the folder cannot shift the previews.
        QIcon icon;
        for (const QFileInfo &png : qAsConst(icons))
            if (png.completeBaseName() == files[i].completeBaseName()) {
                icon = QIcon(png.absoluteFilePath());
                break;
            }
        m_paletteCombo->addItem(icon, twoDigits ? QString::asprintf("%.2d", i + 1) : QString::number(i + 1));
    }
    QAbstractItemModel *model = m_paletteCombo->model();
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row, 0), QSize(0, 28), Qt::SizeHintRole);
}

void MainWindow::renderPalettePreviews()
{
    // Draws one strip of 150 by 16 pixels per .rgb file and saves it beside the file under the
    // same base name, by which fillPaletteCombo pairs them. A palette that cannot be opened is
    // reported and passed over, and the loop goes on with the next.
    QColorPalette palette;
    const int count = palette.colorCount();
    QList<QFileInfo> files;
    listFilesBySuffix(QColorPalette::paletteDir(), files, {QStringLiteral(".rgb")});
    for (const QFileInfo &info : qAsConst(files)) {
        readfile::File file(info.absoluteFilePath());
        if (!readfile::open(file)) {
            prompt::information(nullptr, tr("提示"), tr("打开输入文件") + info.absoluteFilePath() + tr("失败!"));
            continue;
        }
        const QByteArray rgb = file.read(qint64(count) * 3);
        file.close();
        QImage image(150, 16, QImage::Format_RGB32);
        image.fill(Qt::black); // entries a short file does not hold stay black
        QPainter painter(&image);
        for (int i = 0; i < count; ++i) {
            // Both edges are rounded by the same formula, so the right edge of one stripe is the
            // left edge of the next and no gap opens. With 256 entries, entry 0 would run from 0
            // to 1 and entry 1 from 1 to 1, a stripe without width that is not seen.
            const int x0 = int(std::floor(i * 150.0 / count + 0.5));
            const int x1 = int(std::floor((i + 1) * 150.0 / count + 0.5));
            // The last byte of entry i is at 3 * i + 2. With 7 bytes, entries 0 and 1 are drawn
            // and i = 2 stops the loop, as index 8 is beyond the end.
            if (3 * i + 2 >= rgb.size())
                break;
            const QColor c = QColor(quint8(rgb[3 * i]), quint8(rgb[3 * i + 1]), quint8(rgb[3 * i + 2]));
            painter.fillRect(QRect(x0, 0, x1 - x0, 16), c);
        }
        painter.end();
        // A preview that cannot be written is made again next time.
        writeio::saveImage(image, info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
                                       + QStringLiteral(".png"));
    }
}

void MainWindow::refreshPaletteCombo()
{
    // The previews come first, since filling the combo loads them from disk. startupFlag mutes the
    // slot while the rows are replaced; the final choice is made with the flag clear, so a changed
    // row goes through the slot to clrPltIndex and the front view.
    renderPalettePreviews();
    startupFlag = true;
    fillPaletteCombo(false);
    startupFlag = false;
    GRDView *view = activeGrdView();
    m_paletteCombo->setCurrentIndex(view ? view->colorPaletteIndex() : clrPltIndex);
}

// --- settings -------------------------------------------------------------------

void MainWindow::readSettings()
{
    DemoRibbonWindow::readSettings();
    QScopedPointer<writeio::SettingsFile> s(openSettings());

    m_viewOrientation = s->value(QStringLiteral("viewOrientation"), 2).toInt();

    // QMdiArea offers no accessor for its tab bar, so it is picked out of the direct children by
    // type; m_tabBar is left unchanged if none is found.
    for (QObject *child : m_mdiArea->children())
        if (auto *bar = qobject_cast<QTabBar *>(child)) {
            m_tabBar = bar;
            m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
            m_tabBar->setAttribute(Qt::WA_Hover);
            connect(m_tabBar, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(showTabBarMenu(QPoint)),
                    Qt::UniqueConnection);
            m_tabBar->removeEventFilter(this);
            m_tabBar->installEventFilter(this);
            break;
        }

    for (int i = 0; i < 4; ++i) {
        const QString key = QLatin1String(kPenKeys[i]);
        QPen &pen = m_pens[i];
        pen.setCapStyle(Qt::FlatCap);
        // The style is also kept as a number in m_penStyles, because writeSettings stores that
        // number and not the pen's own style.
        m_penStyles[i] = s->value(key + QLatin1String("Style"), kDefaultPenStyle[i]).toInt();
        pen.setStyle(Qt::PenStyle(m_penStyles[i]));
        pen.setWidth(s->value(key + QLatin1String("Width"), 2).toInt());
        // Taken apart by channel, since a QColor built straight from a QRgb ignores the alpha:
        // 0x80FF0000 has to come back as half transparent red, not as opaque red.
        const QRgb rgba = s->value(key + QLatin1String("Color"), kDefaultPenColor[i]).toUInt();
        pen.setColor(QColor(qRed(rgba), qGreen(rgba), qBlue(rgba), qAlpha(rgba)));
    }
    const int lineType = m_lineTypeCombo->currentIndex();
    showLineProperties(lineType >= 0 && lineType < 4 ? m_pens[lineType] : QPen());

    clrPltIndex = s->value(QStringLiteral("clrPltIndex"), 0).toInt();
    // A stored index past the end falls back to the first palette: with 5 palettes 0 to 4 pass and
    // 7 becomes 0.
    if (clrPltIndex < 0 || clrPltIndex > m_paletteCombo->count() - 1)
        clrPltIndex = 0;
    m_paletteCombo->setCurrentIndex(clrPltIndex);

    m_exceptionStyle.shape = s->value(QStringLiteral("excShape"), 1).toInt();
    m_exceptionStyle.frameWidth = s->value(QStringLiteral("excFrameWidth"), 2).toInt();
    m_exceptionStyle.titleColor = s->value(QStringLiteral("excTitleColor"), 0xFFFF0000u).toUInt();
    m_exceptionStyle.frameColor = s->value(QStringLiteral("excFrameColor"), 0xFFFF0000u).toUInt();
    QFont excFont(s->value(QStringLiteral("excFontFamily"), QStringLiteral("Times New Roman")).toString());
    excFont.setPointSize(s->value(QStringLiteral("excFontPointSize"), 16).toInt());
    // 75 is Qt's bold weight and 50 the normal one; writeSettings stores bold for weights above
    // 57, so both values survive saving and reading.
    excFont.setWeight(s->value(QStringLiteral("excFontBold"), false).toBool() ? 75 : 50);
    excFont.setItalic(s->value(QStringLiteral("excItalic"), false).toBool());
    m_exceptionStyle.font = excFont;

    const int lan = s->value(QStringLiteral("lan"), 0).toInt();
    // Type names and target types are stored per language, under a plain key for Chinese and one
    // ending in _en otherwise; the check states have one key for both.
    const bool chineseKeys = lan == 0;
    m_excTypes = s->value(chineseKeys ? QStringLiteral("excType") : QStringLiteral("excType_en"), m_anomalyKinds)
                     .toStringList();
    QVariantList defaultChecks;
    // Nine states of 2, the value of Qt::Checked. With 12 names stored but no states, these nine
    // are taken and the loop below adds three more.
    for (int i = 0; i < 9; ++i)
        defaultChecks << 2;
    m_excTypeChecks = s->value(QStringLiteral("excTypeCheck"), defaultChecks).toList();
    // Every type has a check state: a short list is padded with "shown".
    while (m_excTypeChecks.size() < m_excTypes.size())
        m_excTypeChecks.append(2);

    const QByteArray defaultTable = TargetType::listToBytes(m_defaultTargetTypes);
    const QByteArray table =
        s->value(chineseKeys ? QStringLiteral("targetType") : QStringLiteral("targetType_en"), defaultTable)
            .toByteArray();
    m_targetTypes.append(TargetType::listFromBytes(table));

    m_pegTypes = s->value(QStringLiteral("pegType"), QStringList{QStringLiteral("K")}).toStringList();

    m_explainStyle.titleColor = s->value(QStringLiteral("expTitleColor"), 0xFFFF0000u).toUInt();
    QFont expFont(s->value(QStringLiteral("expFontFamily"), QStringLiteral("Times New Roman")).toString());
    expFont.setPointSize(s->value(QStringLiteral("expFontPointSize"), 16).toInt());
    expFont.setWeight(s->value(QStringLiteral("expFontBold"), false).toBool() ? 75 : 50);
    expFont.setItalic(s->value(QStringLiteral("expItalic"), false).toBool());
    m_explainStyle.font = expFont;

    m_languageCombo->setCurrentIndex(lan == 0 ? 0 : 1);
    m_recentPath = s->value(QStringLiteral("recentPath"), QString()).toString();

    QStringList recent = s->value(QStringLiteral("recentFileList")).toStringList();
    // Runs from the end to the front, so a removal does not shift the entries still to be checked.
    // The cleaned list goes to the menu; the stored one is rewritten by the next addRecentFile.
    for (int i = recent.size() - 1; i >= 0; --i)
        if (!QFileInfo::exists(recent.at(i)))
            recent.removeAt(i);
    emit updateRecentFileActions(recent);
}

void MainWindow::writeSettings()
{
    QString why;
    // The base class stores its part first; its outcome is held back so that one message can cover
    // both parts.
    const bool ribbonSaved = DemoRibbonWindow::writeSettings(&why);
    QScopedPointer<writeio::SettingsFile> s(openSettings());

    s->setValue(QStringLiteral("viewOrientation"), m_viewOrientation);
    for (int i = 0; i < 4; ++i) {
        const QString key = QLatin1String(kPenKeys[i]);
        s->setValue(key + QLatin1String("Style"), m_penStyles[i]);
        s->setValue(key + QLatin1String("Width"), m_pens[i].width());
        s->setValue(key + QLatin1String("Color"), uint(m_pens[i].color().rgba()));
    }
    s->setValue(QStringLiteral("excShape"), m_exceptionStyle.shape);
    s->setValue(QStringLiteral("excFrameWidth"), m_exceptionStyle.frameWidth);
    s->setValue(QStringLiteral("excTitleColor"), uint(m_exceptionStyle.titleColor));
    s->setValue(QStringLiteral("excFrameColor"), uint(m_exceptionStyle.frameColor));
    s->setValue(QStringLiteral("excFontFamily"), m_exceptionStyle.font.family());
    s->setValue(QStringLiteral("excFontPointSize"), m_exceptionStyle.font.pointSize());
    s->setValue(QStringLiteral("excFontBold"), m_exceptionStyle.font.weight() > 57);
    s->setValue(QStringLiteral("excItalic"), m_exceptionStyle.font.style() != QFont::StyleNormal);

    // The lists in memory belong to the running language, while the combo may already show the
    // next one. Someone who switches from Chinese to English has the lists stored under the
    // Chinese keys and lan as 1, and the next start reads the _en keys. Going by the combo here
    // would put Chinese names under the English keys.
    const bool chineseKeys = LanguageHelper::instance()->language() == LanguageHelper::Chinese;
    s->setValue(chineseKeys ? QStringLiteral("excType") : QStringLiteral("excType_en"), m_excTypes);
    s->setValue(QStringLiteral("excTypeCheck"), m_excTypeChecks);
    s->setValue(chineseKeys ? QStringLiteral("targetType") : QStringLiteral("targetType_en"),
                TargetType::listToBytes(m_targetTypes));

    s->setValue(QStringLiteral("pegType"), m_pegTypes);
    s->setValue(QStringLiteral("expTitleColor"), uint(m_explainStyle.titleColor));
    s->setValue(QStringLiteral("expFontFamily"), m_explainStyle.font.family());
    s->setValue(QStringLiteral("expFontPointSize"), m_explainStyle.font.pointSize());
    s->setValue(QStringLiteral("expFontBold"), m_explainStyle.font.weight() > 57);
    s->setValue(QStringLiteral("expItalic"), m_explainStyle.font.style() != QFont::StyleNormal);

    s->setValue(QStringLiteral("lan"), m_languageCombo->currentIndex() == 0 ? 0 : 1);
    s->setValue(QStringLiteral("recentPath"), m_recentPath);
    // The file is saved whole or stays as it was. Told once, whatever part
    // of the settings failed, with the first failure's reason.
    // A file saved whose lock stayed is told as that lock's removal.
    QString mainWhy;
    const bool saved = s->sync(&mainWhy);
    // sync() can report failure although the settings were written, when the lock file is left
    // behind; lockLeft() then has a path. That case gets the removal message, unless the ribbon
    // part failed, whose save error goes first.
    const bool onlyLockLeft = !saved && !s->lockLeft().path.isEmpty();
    if (!ribbonSaved || (!saved && !onlyLockLeft))
        prompt::information(nullptr, tr("提示"),
                            headercheck::withReason(tr("保存设置文件%1失败！- 115").arg(s->fileName()),
                                                    ribbonSaved ? mainWhy : why));
    else if (onlyLockLeft)
        prompt::information(nullptr, tr("提示"), FileProcessThread::removalFailures({s->lockLeft()}));
}

void MainWindow::addRecentFile(const QString &path)
{
    setWindowFilePath(path);
    QScopedPointer<writeio::SettingsFile> s(openSettings());
    QStringList files = s->value(QStringLiteral("recentFileList")).toStringList();
    // Removing before prepending moves a known path to the front without doubling it: A, B, C with
    // C opened again becomes C, A, B.
    files.removeAll(path);
    files.prepend(path);
    // Missing files go before the cut to nine, so they do not push out files that still exist.
    for (int i = files.size() - 1; i >= 0; --i)
        if (!QFileInfo::exists(files.at(i)))
            files.removeAt(i);
    while (files.size() > 9)
        files.removeLast();
    s->setValue(QStringLiteral("recentFileList"), files);
    emit updateRecentFileActions(files);
}

QStringList MainWindow::excTypes(QVariantList &checkStates) const
{
    // The names are the result and the states come back through the reference; position i in both
    // belongs together. readSettings pads the states, so after it there is at least one per name.
    checkStates = m_excTypeChecks;
    return m_excTypes;
}

void MainWindow::setManualMarkChecked(bool checked)
{
    // The button is missing if its page could not be made. setChecked() does not emit triggered(),
    // so ribbonButtonClicked is not called.
    if (m_actManualMark)
        m_actManualMark->setChecked(checked);
}

// --- document area --------------------------------------------------------------

GRDView *MainWindow::activeGrdView() const
{
    // Null when there is no front sub-window or when it holds another kind of widget; the callers
    // here check for that before using the view.
    QMdiSubWindow *front = frontSubWindow();
    return front ? qobject_cast<GRDView *>(front->widget()) : nullptr;
}

QMdiSubWindow *MainWindow::findSubWindow(const QString &title) const
{
    // Titles are compared exactly, and among equal titles the sub-window created first wins.
    for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (w->windowTitle() == title)
            return w;
    return nullptr;
}

void MainWindow::setDataPagesShown(bool shown)
{
    m_pageEdit->setVisible(shown);
    m_pageProcess->setVisible(shown);
    applyCommandStates(shown);
}

void MainWindow::updateRibbonForView()
{
    // Copies the state of the front view into the ribbon. The checkable buttons need no guard,
    // because setChecked() does not emit triggered().
    GRDView *view = activeGrdView();
    setDataPagesShown(true);
    if (!view)
        return;
    m_actSaveImage->setMenu(view->hasIdxFile() ? m_saveImageMenu : nullptr);
    m_actManualMark->setChecked(view->toolMode() == 16);
    m_actWiggle->setChecked(view->viewType() == 2);
    m_actReverseColor->setChecked(view->isColorReverse());
    m_actAbsColor->setChecked(view->isColorAbs());

    // Combos and spin boxes do report changes made from code. Without the flag, moving them would
    // write the view's values into the window's own fields, such as clrPltIndex and m_fillType,
    // and send them back to the view.
    startupFlag = true;
    m_paletteCombo->setCurrentIndex(view->colorPaletteIndex());
    m_fillTypeCombo->setCurrentIndex(view->fillType());
    m_fillRangeSpin->setValue(view->fillRange());
    m_showInterSpin->setValue(view->showInter());
    startupFlag = false;
}

void MainWindow::subWindowActivated(QMdiSubWindow *subWindow)
{
    // QMdiArea passes null when no sub-window is active any more; the ribbon then stays as it was,
    // and subWindowClosed decides about hiding the data pages.
    if (!subWindow)
        return;
    if (auto *view = qobject_cast<GRDView *>(subWindow->widget())) {
        view->repaintViews();
        followActiveDocument(view);
    }
    updateRibbonForView();
    currentSubWindow = subWindow;
}

void MainWindow::subWindowClosed()
{
    // The sender may be partly destroyed, so it serves as an address to compare and is not called.
    // currentSubWindow is dropped when it points there, and the loop tests w != gone before it
    // asks w for its widget.
    QObject *gone = sender();
    if (gone && gone == currentSubWindow)
        currentSubWindow = nullptr;
    // The closing sub-window may still be listed while it is destroyed.
    for (QMdiSubWindow *w : m_mdiArea->subWindowList())
        if (w != gone && qobject_cast<GRDView *>(w->widget()))
            return;
    setDataPagesShown(false);
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    // Ticks of other timers are passed over. A tick of this one saves the front view alone;
    // closeEvent goes through the other open views as well.
    if (event->timerId() != m_saveTimerId)
        return;
    if (GRDView *view = activeGrdView())
        view->saveResults();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The timer stops first: a message box shown while saving runs its own event loop, in which
    // timer events would still arrive and start another save.
    if (m_saveTimerId > 0) {
        killTimer(m_saveTimerId);
        m_saveTimerId = 0;
    }
    writeSettings();
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *view = qobject_cast<GRDView *>(sub->widget()))
            view->saveOnClose();
    event->accept();
}

// Left empty to keep out QMainWindow's own context menu, which lists the dock windows and
// toolbars.
void MainWindow::contextMenuEvent(QContextMenuEvent *) {}

// --- ribbon handlers ------------------------------------------------------------

void MainWindow::ribbonPageChanged(RibbonPage *) {}

void MainWindow::showRibbonContextMenu(QMenu *menu, QContextMenuEvent *)
{
    // clear() deletes the actions the menu owns. minimizeAction has the window as its parent, so
    // it survives and can be added again the next time.
    menu->clear();
    menu->addAction(minimizeAction);
}

QPen *MainWindow::currentLinePen()
{
    // The result points into m_pens, so changes made through it stay and are later stored by
    // writeSettings. With no row selected the index is -1 and the result null.
    const int i = m_lineTypeCombo->currentIndex();
    return i >= 0 && i < 4 ? &m_pens[i] : nullptr;
}

void MainWindow::showLineProperties(const QPen &pen)
{
    // The Qt::PenStyle minus one is the row, so solid, 1, selects row 0. The two combos are not
    // blocked here: unless startupFlag is set, their slot writes the same style and width into the
    // pen they came from.
    m_lineStyleCombo->setCurrentIndex(int(pen.style()) - 1);
    m_lineWidthCombo->setCurrentWidth(pen.width());
    m_colorButton->setColor(pen.color());
    const int p = alphaToPercent(pen.color().alpha());
    // The slider is blocked because its percentage is coarser than the alpha: an alpha of 100
    // shows as 61, and 61 would write back 99.
    const QSignalBlocker blocker(m_alphaSlider);
    m_alphaSlider->setSliderPosition(p);
    m_alphaLabel->setText(QStringLiteral("%1%").arg(p));
}

void MainWindow::onComboxCurrentIndexChange(int index)
{
    if (startupFlag)
        return;
    // sender() tells which combo changed, and index depends on it: the width itself for the line
    // width combo, a row for the others. Palette and fill type are kept in the window even when
    // there is no view to receive them.
    QObject *s = sender();
    GRDView *view = activeGrdView();
    if (s == m_paletteCombo) {
        clrPltIndex = index;
        if (view)
            view->setColorPalette(index);
    } else if (s == m_fillTypeCombo) {
        m_fillType = index;
        if (view)
            view->setFillType(index);
    } else if (s == m_lineStyleCombo) {
        if (QPen *pen = currentLinePen()) {
            // Both records of the style have to change together, or writeSettings would store the
            // old number while the pen already has the new style.
            m_penStyles[m_lineTypeCombo->currentIndex()] = index + 1;
            pen->setStyle(Qt::PenStyle(index + 1));
            repaintAllViews();
        }
    } else if (s == m_lineWidthCombo) {
        if (QPen *pen = currentLinePen()) {
            pen->setWidth(index);
            repaintAllViews();
        }
    } else if (s == m_lineTypeCombo) {
        // Hands over a copy, since the combos set by showLineProperties call back into this slot,
        // which writes to the pen itself. currentLinePen already answers for the new line type, so
        // those writes reach the right pen.
        if (QPen *pen = currentLinePen())
            showLineProperties(QPen(*pen));
    } else if (s == m_languageCombo) {
        // Shown in the language just chosen, untranslated, its button too.
        if (index == 0)
            prompt::notice(nullptr, QStringLiteral("需要重启"), QStringLiteral("语言更改将在重启后生效。"),
                           QStringLiteral("确定"));
        else
            prompt::notice(nullptr, QStringLiteral("Restart Required"),
                           QStringLiteral("The language change will take effect after restart."),
                           QStringLiteral("OK"));
    }
}

void MainWindow::onChangeColor(bool flag)
{
    if (startupFlag)
        return;
    GRDView *view = activeGrdView();
    // Switching one mode turns the other off, in the window's fields, on the button and in the
    // view alike. The partner's setChecked(false) does not emit triggered(), so the slot is not
    // entered a second time.
    if (sender() == m_actReverseColor) {
        m_colorAbs = false;
        m_colorReverse = flag;
        m_actAbsColor->setChecked(false);
        if (view) {
            view->setColorReverse(flag, true);
            view->setColorAbs(false, true);
        }
    } else if (sender() == m_actAbsColor) {
        m_colorReverse = false;
        m_colorAbs = flag;
        m_actReverseColor->setChecked(false);
        if (view) {
            view->setColorAbs(flag, true);
            view->setColorReverse(false, true);
        }
    }
}

void MainWindow::onSpinBoxValueChanged(int value)
{
    if (startupFlag)
        return;
    GRDView *view = activeGrdView();
    if (sender() == m_fillRangeSpin) {
        m_fillRange = value;
        if (view)
            view->setFillRange(value);
    } else if (sender() == m_showInterSpin) {
        m_showInter = value;
        if (view)
            view->setShowInter(value);
    }
}

void MainWindow::onSetLineProp(int) {}

void MainWindow::newColor(const QColor &color)
{
    if (!color.isValid())
        return;
    // Null when the sender is not a colour button. Another colour button just takes on the colour;
    // m_colorButton alone passes it on to the pen of the selected line type.
    auto *button = qobject_cast<PopupColorButton *>(sender());
    if (button)
        button->setColor(color);
    if (button == m_colorButton) {
        const int p = alphaToPercent(color.alpha());
        // Moved from code: the slider must not rewrite the alpha through its
        // rounding (200 shows 22 %, which would give 199).
        const QSignalBlocker blocker(m_alphaSlider);
        m_alphaSlider->setSliderPosition(p);
        m_alphaLabel->setText(QStringLiteral("%1%").arg(p));
        if (QPen *pen = currentLinePen())
            pen->setColor(color);
        repaintAllViews();
    }
}

void MainWindow::setColorNew()
{
    // A click on the colour action gives the button's present colour, alpha included, to the pen
    // of the selected line type.
    if (sender() != m_colorAction)
        return;
    if (QPen *pen = currentLinePen())
        pen->setColor(m_colorButton->color());
    repaintAllViews();
}

void MainWindow::sliderValueChanged(int value)
{
    if (startupFlag || sender() != m_alphaSlider)
        return;
    m_alphaLabel->setText(QStringLiteral("%1%").arg(value));
    // Starting from the button's colour keeps red, green and blue; the slider replaces the alpha
    // alone. A value of 80 gives alpha 51, and 0 gives 255, opaque.
    QColor color = m_colorButton->color();
    color.setAlpha(percentToAlpha(value));
    m_colorButton->setColor(color);
    if (QPen *pen = currentLinePen())
        pen->setColor(color);
    repaintAllViews();
}

void MainWindow::onCheckBoxClicked(bool checked)
{
    // The same order as the check boxes from createSystemPage. A dock that does not exist is null
    // here, and its box then has no effect.
    QDockWidget *docks[4] = {explorerDockWidget, projectDockWidget, excDockWidget, targetDockWidget};
    for (int i = 0; i < 4; ++i)
        if (sender() == m_dockChecks[i]) {
            if (docks[i])
                docks[i]->setVisible(checked);
            return;
        }
}

void MainWindow::repaintAllViews()
{
    // The line pens belong to the window and not to one document, so a change is redrawn in each
    // open GRDView, not just the front one.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *view = qobject_cast<GRDView *>(sub->widget()))
            view->repaintViews();
}

void MainWindow::applyColorPalette()
{
    // previewLastColorPalette does not set clrPltIndex, so a call of this method afterwards gives
    // the front view the recorded palette again.
    if (GRDView *view = activeGrdView())
        view->setColorPalette(clrPltIndex);
}

void MainWindow::previewLastColorPalette()
{
    QList<QFileInfo> files;
    QColorPalette::paletteFiles(files);
    GRDView *view = activeGrdView();
    // Palettes are numbered from 0, so with 12 files the last is 11. The files are listed anew, so
    // a palette just added counts even before the combo is refilled.
    if (view && !files.isEmpty())
        view->setColorPalette(files.size() - 1);
}
