/*
 * Runs the look of the main window: the options menu, application style, title background, ribbon
 * font and their stored settings. Menu actions carry a style or background key as object name, and
 * the slots pass that key to applyStyle or applyBackground, which readSettings also uses at start.
 * currentStyleName is the shared record of the style in force; syncStyleMenu brings the menu's
 * check mark into line with it. The menus have to exist before any style or background is applied.
 * writeSettings stores the state only while autosave is on, and otherwise removes it.
 */
#include "DemoRibbonWindow.h"
#include "LanguageHelper.h"

#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonStyle.h"
#include "platform/ribbon/ToggleSwitchAction.h"
#include "platform/ribbon/WindowTitleBar.h"
#include "views/Theme.h"

#include <QActionGroup>
#include <QApplication>
#include <QPointer>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFont>
#include <QMenu>
#include <QMessageBox>
#include <QPair>
#include "writeio/WriteIO.h"
#include <QStyle>

using namespace Qtitan;

namespace {

// The main window's store, saved whole.
writeio::SettingsFile *openSettings()
{
    // The caller owns the object; the methods below hold it in a QScopedPointer.
    return new writeio::SettingsFile(writeio::SettingsFile::programFile());
}

// name is the key of the style: it becomes the action's object name, goes into the settings and is
// looked up by styleTarget. text and menu are only shown.
struct StyleEntry {
    const char *menu;  // sub-menu title, null at top level
    const char *text;
    const char *name;
    bool separatorBefore;
};

// The order is that of the menu. Entries with the same menu title share one sub-menu, and a
// separator always goes into the top level, so only the first entry of a family asks for one.
// Apart from Default and Fusion, each name needs a row in styleTarget's table.
const StyleEntry kStyles[] = {
    {nullptr, "Default", "Default", false},
    {nullptr, "Fusion", "Fusion", false},
    {"Adobe Photoshop", "Light Gray", "AdobePhotoshopLightGray", true},
    {"Adobe Photoshop", "Gray", "AdobePhotoshopGray", false},
    {"Adobe Photoshop", "Dark Gray", "AdobePhotoshopDarkGray", false},
    {"Adobe Photoshop", "Black", "AdobePhotoshopBlack", false},
    {"Visual Studio 2019", "Light", "VisualStudioLight", false},
    {"Visual Studio 2019", "Blue", "VisualStudioBlue", false},
    {"Visual Studio 2019", "Dark", "VisualStudioDark", false},
    {"Office 2007", "Blue", "Office2007Blue", true},
    {"Office 2007", "Black", "Office2007Black", false},
    {"Office 2007", "Silver", "Office2007Silver", false},
    {"Office 2007", "Aqua", "Office2007Aqua", false},
    {nullptr, "Windows 7 Scenic", "Windows7Scenic", true},
    {"Office 2010", "Blue", "Office2010Blue", true},
    {"Office 2010", "Silver", "Office2010Silver", false},
    {"Office 2010", "Black", "Office2010Black", false},
    {"Office 2013", "White", "Office2013White", true},
    {"Office 2013", "Light Gray", "Office2013Gray", false},
    {"Office 2013", "Dark Gray", "Office2013Dark", false},
    {"Office 2016", "Colorful", "Office2016Colorful", true},
    {"Office 2016", "White", "Office2016White", false},
    {"Office 2016", "Dark Gray", "Office2016DarkGray", false},
    {"Office 2016", "Black", "Office2016Black", false},
};

// Style family and theme of a style name; family -1 when unknown.
enum Family { Unknown = -1, Photoshop, VisualStudio, Office2007, Windows7, Office2010, Office2013, Office2016 };

// A theme number has a meaning only within its family: 1 is Gray for Photoshop but Dark for Visual
// Studio.
struct StyleTarget {
    Family family;
    int theme; // -1: the style has no theme
};

// The names are compared with letter case; one that is not in the table gives Unknown and -1.
StyleTarget styleTarget(const QString &name)
{
    static const struct {
        const char *name;
        Family family;
        int theme;
    } table[] = {
        {"AdobePhotoshopLightGray", Photoshop, 0}, {"AdobePhotoshopGray", Photoshop, 1},
        {"AdobePhotoshopDarkGray", Photoshop, 2},  {"AdobePhotoshopBlack", Photoshop, 3},
        {"VisualStudioLight", VisualStudio, 2},    {"VisualStudioBlue", VisualStudio, 0},
        {"VisualStudioDark", VisualStudio, 1},     {"Office2007Blue", Office2007, 0},
        {"Office2007Black", Office2007, 1},        {"Office2007Silver", Office2007, 2},
        {"Office2007Aqua", Office2007, 3},         {"Windows7Scenic", Windows7, -1},
        {"Office2010Blue", Office2010, 1},         {"Office2010Silver", Office2010, 2},
        {"Office2010Black", Office2010, 0},        {"Office2013White", Office2013, 0},
        {"Office2013Gray", Office2013, 1},         {"Office2013Dark", Office2013, 2},
        {"Office2016Colorful", Office2016, 0},     {"Office2016White", Office2016, 1},
        {"Office2016DarkGray", Office2016, 2},     {"Office2016Black", Office2016, 3},
    };
    for (const auto &e : table)
        if (name == QLatin1String(e.name))
            return {e.family, e.theme};
    return {Unknown, -1};
}

// Keeps the running style object when it is already of the wanted class, so that a change within a
// family only switches its theme. A new object passes to QApplication, which takes ownership in
// setStyle.
template <typename S> RibbonStyle *reuseOrCreate()
{
    if (auto *s = qobject_cast<S *>(QApplication::style()))
        return s;
    return new S;
}

} // namespace

DemoRibbonWindow::DemoRibbonWindow(QWidget *parent) : RibbonMainWindow(parent, Qt::WindowFlags())
{
    // Style and palette are noted before anything changes them; applyStyle returns to them for
    // "Default".
    defaultStyleName = QApplication::style()->objectName();
    defaultPalette = QApplication::palette();
    currentStyleName = QStringLiteral("Default");
    theme::setStyleName(currentStyleName);

    {
        // The language is set before the first tr() below: each text is translated when its action
        // is made, and nothing here translates it again.
        QScopedPointer<writeio::SettingsFile> settings(openSettings());
        LanguageHelper::instance()->setLanguage(settings->value(QStringLiteral("lan"), 0).toInt());
    }

    ToolTip::setWrapMode(0);
    ribbonBar()->setLogoPixmap(QPixmap(QStringLiteral(":/res/your_company_logo.png")), Qt::AlignRight);

    QAction *aboutAction = ribbonBar()->addAction(QIcon(QStringLiteral(":/shared/res/about.png")), tr("关于"),
                                                  Qt::ToolButtonIconOnly);
    aboutAction->setToolTip(tr("显示软件信息"));
    connect(aboutAction, SIGNAL(triggered()), this, SLOT(about()));

    // The menus are made first because syncStyleMenu, and applyBackground further down, search
    // their actions.
    createOptionsMenu();
    syncStyleMenu();

    minimizeAction = ribbonBar()->addAction(QIcon(QStringLiteral(":/shared/res/ribbonMinimize.png")),
                                            RibbonBar::tr_compatible(QtnRibbonMinimizeActionString),
                                            Qt::ToolButtonIconOnly);
    minimizeAction->setStatusTip(QStringLiteral("Show the tab titles on the Ribbon only"));
    minimizeAction->setShortcut(QKeySequence(tr("Ctrl+F1")));
    connect(minimizeAction, SIGNAL(triggered()), this, SLOT(maximizeToggle()));

    connect(ribbonBar(), SIGNAL(minimizationChanged(bool)), this, SLOT(minimizationChangedIcon(bool)));
    connect(ribbonBar(), SIGNAL(showRibbonContextMenu(QMenu*,QContextMenuEvent*)), this,
            SLOT(showRibbonContextMenu(QMenu*,QContextMenuEvent*)));

    applyBackground(QStringLiteral("treerings"));
    WindowTitleBar::get(this)->setBlurBehindWindowEnabled(true);
}

void DemoRibbonWindow::createOptionsMenu()
{
    optionsMenu = ribbonBar()->addMenu(tr("选项"));

    autoSaveAction = new ToggleSwitchAction(tr("&自动保存"), this);
    autoSaveAction->setCheckable(true);
    // Off only until readSettings, which takes a missing entry as on.
    autoSaveAction->setChecked(false);
    optionsMenu->addAction(autoSaveAction);
    optionsMenu->addSeparator();

    backgroundMenu = new QMenu(tr("背景"), ribbonBar());
    auto *backgroundGroup = new QActionGroup(this);
    static const char *const backgrounds[][2] = {{"Clouds", "clouds"},
                                                 {"Tree Rings", "treerings"},
                                                 {"Calligraphy", "calligraphy"},
                                                 {"Green Fantasy", "greenfantasy"},
                                                 {"Autumn Mood", "autumnmood"}};
    for (const auto &b : backgrounds) {
        QAction *a = backgroundMenu->addAction(tr(b[0]));
        // This key also names the picture, as in :/res/clouds.png, and is what the settings store,
        // so the shown text can be translated freely.
        a->setObjectName(QLatin1String(b[1]));
        a->setCheckable(true);
        backgroundGroup->addAction(a);
    }
    optionsMenu->addMenu(backgroundMenu);
    connect(backgroundMenu, SIGNAL(triggered(QAction*)), this, SLOT(backgroundChanged(QAction*)));

    styleMenu = new QMenu(tr("样式"), ribbonBar());
    auto *styleGroup = new QActionGroup(this);
    QMap<QString, QMenu *> subMenus;
    for (const StyleEntry &e : kStyles) {
        if (e.separatorBefore)
            styleMenu->addSeparator();
        QMenu *target = styleMenu;
        if (e.menu) {
            const QString title = QLatin1String(e.menu);
            target = subMenus.value(title);
            // The first entry of a family makes the sub-menu and the later ones find it: "Office
            // 2007" is made for Blue and reused for Black, Silver and Aqua.
            if (!target) {
                target = new QMenu(tr(e.menu), this);
                styleMenu->addMenu(target);
                subMenus.insert(title, target);
            }
        }
        QAction *a = target->addAction(tr(e.text));
        a->setObjectName(QLatin1String(e.name));
        a->setCheckable(true);
        a->setChecked(qstrcmp(e.name, "Default") == 0);
        // One exclusive group spans the top level and all sub-menus, so a single style is checked
        // in the whole tree.
        styleGroup->addAction(a);
    }
    optionsMenu->addMenu(styleMenu);
    // A menu also emits triggered for the actions of its sub-menus, so this one connection covers
    // every style.
    connect(styleMenu, SIGNAL(triggered(QAction*)), this, SLOT(styleChanged(QAction*)));

    optionsMenu->addSeparator();
    QAction *titleGroups = optionsMenu->addAction(tr("标题组可见"));
    titleGroups->setCheckable(true);
    titleGroups->setChecked(true);
    connect(titleGroups, SIGNAL(triggered(bool)), this, SLOT(setTitleGroupsVisible(bool)));
    optionsMenu->addSeparator();

    QMenu *fontMenu = new QMenu(tr("字体"), ribbonBar());
    auto *fontGroup = new QActionGroup(this);
    fontMinimalAction = fontMenu->addAction(tr("最小"));
    fontNormalAction = fontMenu->addAction(tr("正常"));
    fontMediumAction = fontMenu->addAction(tr("中等"));
    fontLargeAction = fontMenu->addAction(tr("大"));
    fontExtraLargeAction = fontMenu->addAction(tr("特大"));
    for (QAction *a : {fontMinimalAction, fontNormalAction, fontMediumAction, fontLargeAction, fontExtraLargeAction}) {
        a->setCheckable(true);
        fontGroup->addAction(a);
    }
    fontNormalAction->setChecked(true);
    optionsMenu->addMenu(fontMenu);
    connect(fontGroup, SIGNAL(triggered(QAction*)), this, SLOT(fontChanged(QAction*)));
}

// Switches the whole application in a fixed order: note the fonts of widgets with a style sheet,
// set style and palette, lay the sheets again, then give back the fonts that changed. The sheets
// must follow the palette, because they are laid again to pick it up, and the fonts must follow
// the sheets, because laying those can change them. The ribbon font returns to normal size at the
// end.
void DemoRibbonWindow::applyStyle(const QString &name)
{
    // Choosing the running style again does nothing, so the ribbon font keeps its size too.
    if (name == currentStyleName)
        return;
    // No style changes a font, but a polished widget whose style sheet is
    // laid again (the style change does it, and so does the loop below)
    // takes the application font's family for the one it inherits (a
    // dialog's combo boxes lose their dialog's): their fonts are kept.
    QList<QPair<QPointer<QWidget>, QFont>> sheetFonts;
    // Held through QPointer, since a widget may be gone by the time its font is given back.
    for (QWidget *w : QApplication::allWidgets())
        if (!w->styleSheet().isEmpty())
            sheetFonts.append({w, w->font()});
    // A colour style sets the application palette; the platform styles get
    // theirs back, so that the title row and everything drawn from the
    // palette look as with that style at start.
    // The views read the style's overlay rule when they next paint.
    theme::setStyleName(name);
    if (name == QLatin1String("Default")) {
        QApplication::setStyle(defaultStyleName);
        QApplication::setPalette(defaultPalette);
    } else if (name == QLatin1String("Fusion")) {
        QApplication::setStyle(QStringLiteral("fusion"));
        QApplication::setPalette(QApplication::style()->standardPalette());
    } else {
        // For an unknown family style stays null, and the application keeps its present style and
        // palette.
        const StyleTarget target = styleTarget(name);
        RibbonStyle *style = nullptr;
        switch (target.family) {
        case Photoshop: style = reuseOrCreate<AdobePhotoshopStyle>(); break;
        case VisualStudio: style = reuseOrCreate<VisualStudio2019Style>(); break;
        case Office2007: style = reuseOrCreate<Office2007Style>(); break;
        case Windows7: style = reuseOrCreate<Windows7ScenicStyle>(); break;
        case Office2010: style = reuseOrCreate<Office2010Style>(); break;
        case Office2013: style = reuseOrCreate<Office2013Style>(); break;
        case Office2016: style = reuseOrCreate<Office2016Style>(); break;
        case Unknown: break;
        }
        if (style) {
            // The theme is set before the palette is read, so that standardPalette() is that of
            // the new theme. Windows 7 has theme -1 and skips this.
            if (target.theme >= 0)
                style->setTheme(target.theme);
            QApplication::setStyle(style);
            // Set, not left to follow the style: a palette set before (by
            // another style, a theme or an accent) would otherwise stay.
            QApplication::setPalette(style->standardPalette());
        }
    }
    currentStyleName = name;
    // A widget under a style sheet keeps the palette it was polished with
    // when the application palette changes: its sheet is laid again, so that
    // it and its children draw with the palette now in force.
    QList<QPointer<QWidget>> sheeted;
    // Gathered into a list of its own first, because laying a sheet again can create or delete
    // widgets; those deleted meanwhile read as null in the loop below.
    for (QWidget *w : QApplication::allWidgets())
        if (!w->styleSheet().isEmpty())
            sheeted << w;
    for (const QPointer<QWidget> &w : qAsConst(sheeted)) {
        if (!w)
            continue;
        const QString sheet = w->styleSheet();
        w->setStyleSheet(QString());
        w->setStyleSheet(sheet);
    }
    for (const auto &kept : qAsConst(sheetFonts)) {
        QWidget *w = kept.first;
        // A widget whose font came through unchanged is left alone, so that it does not get an
        // explicit font without need.
        if (!w || (w->font() == kept.second && w->font().family() == kept.second.family()))
            continue;
        QFont font = kept.second;
        // Marks every property as set on purpose; otherwise those not marked would be taken from
        // the parent or the application again.
        font.resolve(QFont::AllPropertiesResolved);
        w->setFont(font);
    }
    // setChecked does not emit triggered, so the mark alone would leave the ribbon font as it was.
    // The direct call with null sets the base size.
    fontNormalAction->setChecked(true);
    fontChanged(nullptr);
    syncStyleMenu();
}

// Only a name found in the menu has an effect. An empty or unknown one leaves picture and check
// mark alone, so with no stored background the one from the constructor stays.
void DemoRibbonWindow::applyBackground(const QString &name)
{
    for (QAction *a : backgroundMenu->actions()) {
        if (a->objectName() == name) {
            a->setChecked(true);
            ribbonBar()->setTitleBackground(QPixmap(QStringLiteral(":/res/%1.png").arg(name)));
            return;
        }
    }
}

// Searches the top level and one level of sub-menus, ignoring letter case, and stops at the first
// match. Checking an action here does not emit triggered, so no style is applied again.
void DemoRibbonWindow::syncStyleMenu()
{
    for (QAction *a : styleMenu->actions()) {
        // Separators have no text.
        if (a->text().isEmpty())
            continue;
        // Style actions have an object name; the titles of the sub-menus have none and lead to the
        // second level.
        if (!a->objectName().isEmpty()) {
            if (a->objectName().compare(currentStyleName, Qt::CaseInsensitive) == 0) {
                a->setChecked(true);
                return;
            }
        } else if (QMenu *sub = a->menu()) {
            for (QAction *s : sub->actions())
                if (s->objectName().compare(currentStyleName, Qt::CaseInsensitive) == 0) {
                    s->setChecked(true);
                    return;
                }
        }
    }
}

// Empty when nothing is checked; applyBackground ignores that value when it is read back.
QString DemoRibbonWindow::currentBackgroundName() const
{
    for (QAction *a : backgroundMenu->actions())
        if (a->isChecked())
            return a->objectName();
    return QString();
}

// Reads the store afresh and touches no member of the window; a missing entry counts as false.
bool DemoRibbonWindow::systemFrameWanted()
{
    QScopedPointer<writeio::SettingsFile> settings(openSettings());
    return settings->value(QStringLiteral("systemFrame"), false).toBool();
}

void DemoRibbonWindow::about()
{
    QMessageBox::about(this, tr("关于%1").arg(QStringLiteral("Mirdale")), QStringLiteral("Mirdale"));
}

// Adds nothing to the menu and leaves the event unaccepted.
void DemoRibbonWindow::showRibbonContextMenu(QMenu *menu, QContextMenuEvent *event)
{
    Q_UNUSED(menu);
    event->setAccepted(false);
}

void DemoRibbonWindow::styleChanged(QAction *action)
{
    if (action)
        applyStyle(action->objectName());
}

void DemoRibbonWindow::backgroundChanged(QAction *action)
{
    if (action)
        applyBackground(action->objectName());
}

// Starts from the application's ribbon font each time, so steps do not add up: from a base of 9,
// Large gives 11 and Medium after it 10. Null and Normal both leave the base size.
void DemoRibbonWindow::fontChanged(QAction *action)
{
    QFont font = QApplication::font("Qtitan::RibbonBar");
    int delta = 0;
    if (action && action == fontMinimalAction)
        delta = -1;
    else if (action && action == fontMediumAction)
        delta = 1;
    else if (action && action == fontLargeAction)
        delta = 2;
    else if (action && action == fontExtraLargeAction)
        delta = 3;
    // pointSize() is -1 for a font given in pixels; its pixel size is changed instead.
    if (font.pointSize() > 0)
        font.setPointSize(font.pointSize() + delta);
    else
        font.setPixelSize(font.pixelSize() + delta);
    ribbonBar()->setFont(font);
}

void DemoRibbonWindow::setTitleGroupsVisible(bool visible)
{
    ribbonBar()->setTitleGroupsVisible(visible);
}

void DemoRibbonWindow::maximizeToggle()
{
    ribbonBar()->setMinimized(!ribbonBar()->isMinimized());
}

// Follows the ribbon's own signal and not maximizeToggle, so the icon is also right when
// readSettings minimizes the ribbon.
void DemoRibbonWindow::minimizationChangedIcon(bool minimized)
{
    minimizeAction->setChecked(minimized);
    minimizeAction->setIcon(QIcon(minimized ? QStringLiteral(":/shared/res/ribbonMaximize.png")
                                            : QStringLiteral(":/shared/res/ribbonMinimize.png")));
}

// With autosave off it stops after setting the switch, and the look from the constructor stays.
// Otherwise the stored values are applied, with a default for each one that is missing.
void DemoRibbonWindow::readSettings()
{
    QScopedPointer<writeio::SettingsFile> settings(openSettings());
    const bool autoSave = settings->value(QStringLiteral("autosave"), true).toBool();
    autoSaveAction->setChecked(autoSave);
    if (!autoSave)
        return;
    const QString style = settings->value(QStringLiteral("style"), QStringLiteral("Office2016Colorful")).toString();
    const QVariant accentValue = settings->value(QStringLiteral("accentColor"));
    // A missing or unreadable entry becomes an invalid colour, which is not applied below.
    const QColor accent = accentValue.canConvert<QColor>() ? accentValue.value<QColor>() : QColor();
    applyStyle(style);
    // The accent belongs to the style object, so the style has to be in place first. Styles that
    // are not an OfficeStyle have none to set.
    if (auto *office = qobject_cast<OfficeStyle *>(QApplication::style()))
        if (accent.isValid())
            office->setAccentColor(accent);
    ribbonBar()->setMinimized(settings->value(QStringLiteral("minimized"), false).toBool());
    applyBackground(settings->value(QStringLiteral("backgroundName"), QString()).toString());
    ribbonBar()->setSimplifiedMode(settings->value(QStringLiteral("simplifiedMode"), false).toBool());
}

// The autosave switch itself is stored in both cases, so that the next start knows whether to read
// the rest. True means that the store was saved, or that only its lock was left behind; otherwise
// reason is handed to sync() to be filled.
bool DemoRibbonWindow::writeSettings(QString *reason)
{
    QScopedPointer<writeio::SettingsFile> settings(openSettings());
    const bool autoSave = autoSaveAction->isChecked();
    settings->setValue(QStringLiteral("autosave"), autoSave);
    if (autoSave) {
        settings->setValue(QStringLiteral("style"), currentStyleName);
        if (auto *office = qobject_cast<OfficeStyle *>(QApplication::style()))
            settings->setValue(QStringLiteral("accentColor"), office->accentColor());
        settings->setValue(QStringLiteral("minimized"), ribbonBar()->isMinimized());
        settings->setValue(QStringLiteral("backgroundName"), currentBackgroundName());
        settings->setValue(QStringLiteral("simplifiedMode"), ribbonBar()->simplifiedMode());
    } else {
        // With autosave off the old values go, so that none of them returns when it is switched on
        // again. ribbonUICustomization, geometry and quickAccessBarPosition are removed as well,
        // although this method does not write them; the language and systemFrame entries stay.
        for (const char *key : {"ribbonUICustomization", "style", "geometry", "accentColor", "minimized",
                                "quickAccessBarPosition", "backgroundName", "simplifiedMode"})
            settings->remove(QLatin1String(key));
    }
    // Saved with its lock left: the window's own save that follows takes
    // that lock over, and tells it where it stays.
    return settings->sync(reason) || !settings->lockLeft().path.isEmpty();
}

// kind is a row of the table, 0 to 9; any other value gives an empty icon. The first column holds
// the small picture, the second the large one.
QIcon ribbonIcon(int kind, bool largeOnly)
{
    static const char *const pictures[10][2] = {
        {nullptr, ":/res/new32x32.png"},
        {":/res/open16x16.png", ":/res/open32x32.png"},
        {":/res/save16x16.png", ":/res/save32x32.png"},
        {":/res/saveasfile16x16.png", ":/res/saveasfile32x32.png"},
        {":/res/clipboard16x16.png", ":/res/clipboard32x32.png"},
        {":/res/close16x16.png", ":/res/close32x32.png"},
        {":/res/cut16x16.png", nullptr},
        {":/res/undo16x16.png", nullptr},
        {":/res/redo16x16.png", nullptr},
        {":/res/print16x16.png", ":/res/print32x32.png"},
    };
    QIcon icon;
    if (kind < 0 || kind > 9)
        return icon;
    const char *small = pictures[kind][0];
    const char *large = pictures[kind][1];
    // largeOnly matters only where both sizes exist. Kind 0 has just a large picture and kinds 6
    // to 8 just a small one, which is then used whatever was asked for.
    if (small && large) {
        if (!largeOnly)
            icon.addPixmap(QPixmap(QLatin1String(small)), QIcon::Normal, QIcon::Off);
        icon.addPixmap(QPixmap(QLatin1String(large)), QIcon::Normal, QIcon::Off);
    } else {
        icon.addPixmap(QPixmap(QLatin1String(small ? small : large)), QIcon::Normal, QIcon::Off);
    }
    return icon;
}
