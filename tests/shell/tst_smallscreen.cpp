// Every dialog fits a 1366x768 screen with a title bar and a taskbar, in
// both interface languages.
#include "AllDialogs.h"
#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "document/GRDView.h"
#include "document/StatusStripCheck.h"
#include "map/MapView.h"
#include "platform/ribbon/RibbonMainWindow.h"
#include "platform/ribbon/RibbonStyle.h"
#include "shell/LanguageHelper.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolTip>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
using namespace alldialogs;

// 768 less a title bar and a taskbar.
const int kMaxHeight = 680;
// The width is taken whole, since the title bar and the taskbar lie above and below a dialog and
// take only from its height.
const int kMaxWidth = 1366;

} // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
    TempSettings m_settings;
    // Only the name is kept: QApplication deletes the style object it owned when another is set,
    // so a pointer to the old one could not be put back.
    QString m_oldStyleName;

private slots:
    void initTestCase()
    {
        // The style the program starts with on an empty settings store.
        m_oldStyleName = QApplication::style()->objectName();
        // QApplication takes ownership of the new style, so nothing here deletes it.
        QApplication::setStyle(new Qtitan::Office2016Style);
    }
    void cleanupTestCase()
    {
        LanguageHelper::releaseInstance(); // also takes the translation out
        QApplication::setStyle(m_oldStyleName);
    }

    // A dialog added to forms/ must be added to the list above.
    void everyFormDialogIsListed()
    {
        // Without the variable the path becomes "/forms" at the root of the file system, which is
        // not expected to exist, and the test is skipped rather than failed.
        const QDir forms(QString::fromLocal8Bit(qgetenv("MIRDALE_SOURCE_DIR")) + "/forms");
        if (!forms.exists())
            QSKIP("MIRDALE_SOURCE_DIR is not set");
        // The names in the list are compared with the object names in the forms, so a DialogMaker
        // must carry exactly the name its form gives the QDialog.
        QSet<QString> listed;
        for (const DialogMaker &m : allDialogs())
            listed.insert(QLatin1String(m.name));
        // Captures the object name of a form's QDialog: a form whose dialog is named
        // CutProfileDialog gives that word. The class attribute has to stand directly before the
        // name, as Qt Designer writes it. Forms built on another class do not match and are passed
        // over.
        const QRegularExpression root(QStringLiteral("<widget class=\"QDialog\" name=\"(\\w+)\""));
        int dialogs = 0;
        for (const QString &file : forms.entryList({QStringLiteral("*.ui")})) {
            QFile f(forms.filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const auto m = root.match(QString::fromUtf8(f.readAll()));
            if (!m.hasMatch())
                continue;
            ++dialogs;
            QVERIFY2(listed.contains(m.captured(1)), qPrintable(file + " is not checked for small screens"));
        }
        // Guards against an empty pass: with no .ui files, or a pattern that no longer matches
        // them, the loop would check nothing and still succeed.
        QVERIFY(dialogs > 0);
    }

    void everyDialogFits_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("index");
        for (int language : {int(LanguageHelper::English), int(LanguageHelper::Chinese)})
            for (int i = 0; i < int(allDialogs().size()); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2")
                                             .arg(language == LanguageHelper::English ? "en" : "zh")
                                             .arg(QLatin1String(allDialogs()[i].name))))
                    << language << i;
    }
    void everyDialogFits()
    {
        QFETCH(int, language);
        QFETCH(int, index);
        // The language is set before the dialog is made, so that the sizes are measured with that
        // language's texts in place.
        QVERIFY(LanguageHelper::instance()->setLanguage(language));
        std::unique_ptr<QDialog> d(allDialogs()[index].make());
        // Polishing applies the style and the fonts, which the size hints depend on. Without it
        // the hints could be read before the style has had its effect.
        d->ensurePolished();
        const QSize hint = d->sizeHint();
        const QSize minimum = d->minimumSizeHint();
        d->show();
        // The window system may change the size when the window appears, so the shown size is read
        // only after the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        const QSize shown = d->size();
        // Fields that scroll up and down are never cut on the right.
        for (QScrollArea *area : d->findChildren<QScrollArea *>())
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && area->widget())
                QVERIFY2(area->viewport()->width() >= area->widget()->minimumSizeHint().width(),
                         qPrintable(area->objectName()));
        d->hide();
        // Put together before the three checks, so that whichever fails reports all three sizes.
        const QString got = QStringLiteral("hint %1x%2, minimum %3x%4, shown %5x%6")
                                .arg(hint.width())
                                .arg(hint.height())
                                .arg(minimum.width())
                                .arg(minimum.height())
                                .arg(shown.width())
                                .arg(shown.height());
        // The three sizes can differ: the hint is what the layout asks for, the minimum is the
        // least it can work with, and the shown size is what the dialog really got, including a
        // size set by the dialog itself.
        QVERIFY2(hint.height() <= kMaxHeight && hint.width() <= kMaxWidth, qPrintable(got));
        QVERIFY2(minimum.height() <= kMaxHeight && minimum.width() <= kMaxWidth, qPrintable(got));
        QVERIFY2(shown.height() <= kMaxHeight && shown.width() <= kMaxWidth, qPrintable(got));
    }
};
MIRDALE_TEST(TestSmallScreen)

namespace {
using namespace Qtitan;
using doctest::statusStripFaults;

// The control's widget lies inside the visible part of the page area.
bool insideArea(RibbonBar *bar, QWidget *w)
{
    // isVisible() is also false when a parent is hidden, so a control on a page that is not
    // current fails here.
    if (!w->isVisible())
        return false;
    // mapTo() needs the page area to be an ancestor of the widget, so this must not be called for
    // a control that sits in a group's popup.
    const QRect r(w->mapTo(bar->pageArea(), QPoint(0, 0)), w->size());
    // QRect::right() is the last pixel inside, left + width - 1, hence the strict comparison. In
    // an area 1366 wide, a widget at 1266 that is 100 wide has its right at 1365 and passes; one
    // pixel further it fails.
    return r.left() >= 0 && r.right() < bar->pageArea()->width() && r.bottom() < bar->pageArea()->height();
}

// Finds the label by its text, so it gives null when no label in the group's own window shows the
// title. Callers check for that.
QLabel *titleLabel(RibbonGroup *g)
{
    // The group's own title, not the one of its drop-down (a window of its own).
    for (QLabel *l : g->findChildren<QLabel *>())
        if (l->text() == g->title() && l->window() == g->window())
            return l;
    return nullptr;
}

// The window must be a RibbonMainWindow, as the cast is not checked. The ribbon spans the whole
// window, so the page area is expected to reach exactly the width asked for.
void setWidth(QWidget &w, int width)
{
    w.resize(width, 740);
    // The layout follows a resize through later events, so the width is polled instead of read
    // once.
    QTRY_COMPARE(static_cast<RibbonMainWindow &>(w).ribbonBar()->pageArea()->width(), width);
    QCoreApplication::processEvents();
}
} // namespace

// The tests share one temporary settings store and one set of palettes, but each builds its own
// window or view. The ribbon tests resize the window and then look at where the controls have
// gone; the last ones do the same with the document's status strip.
class TestRibbonFit : public QObject {
    Q_OBJECT
    TempSettings *m_settings = nullptr;
    TempPalettes *m_palettes = nullptr;

private slots:
    void initTestCase()
    {
        m_settings = new TempSettings;
        m_palettes = new TempPalettes;
    }
    void cleanupTestCase()
    {
        // Deleted in the reverse order of their making, so the settings store outlives the
        // palettes.
        delete m_palettes;
        delete m_settings;
    }
    // Runs after every test function and every data row, so a translation loaded by one does not
    // stay in for the next.
    void cleanup() { LanguageHelper::releaseInstance(); }

    // At 1366 px every command of every page shows, in the page or in its
    // group's drop-down.
    void everyCommandShowsAt1366_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("en") << int(LanguageHelper::English);
        QTest::newRow("zh") << int(LanguageHelper::Chinese);
    }
    void everyCommandShowsAt1366()
    {
        QFETCH(int, language);
        {
            // The QSettings object is destroyed at the end of this block, which writes the value
            // out before the main window is built.
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("lan", language);
        }
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        setWidth(w, 1366);
        RibbonBar *bar = w.ribbonBar();
        int collapsed = 0;
        for (int p = 0; p < bar->pageCount(); ++p) {
            RibbonPage *page = bar->page(p);
            page->setVisible(true); // the data pages show with a document
            // Only the current page has visible controls, so each page is brought to the front and
            // its events handled before anything on it is measured.
            bar->setCurrentPageIndex(p);
            QCoreApplication::processEvents();
            for (RibbonGroup *g : page->groups()) {
                const QString where = page->title() + " / " + g->title();
                if (g->isCollapsed()) {
                    ++collapsed;
                    QVERIFY2(insideArea(bar, g->collapsedButton()), qPrintable(where));
                    g->showPopup();
                    // A collapsed group holds its controls in a popup that is a window of its own,
                    // so they are checked by ancestry and visibility rather than by their place in
                    // the page area.
                    QTRY_VERIFY(g->popup()->isVisible());
                    for (RibbonControl *c : g->controls()) {
                        QVERIFY2(g->popup()->isAncestorOf(c), qPrintable(where));
                        QVERIFY2(c->isVisible(), qPrintable(where));
                    }
                    // Closed before the next group is looked at, so that no two popups are open
                    // together.
                    g->popup()->hide();
                } else {
                    QVERIFY2(insideArea(bar, g), qPrintable(where));
                    for (RibbonControl *c : g->controls())
                        QVERIFY2(insideArea(bar, c), qPrintable(where + " / " + c->defaultAction()->text()));
                }
            }
        }
        // The English home page is wider than the screen.
        if (language == LanguageHelper::English)
            QVERIFY(collapsed > 0);
    }

    // A collapsed group pops up its own controls; a command chosen there closes
    // the popup and runs through the same action; a wider window expands the
    // group again.
    void collapsedGroupKeepsItsCommands()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Starts wide enough for the group to be expanded. The test then goes from 1920 to 640 and
        // back, holding the same pointers throughout, so a control that was rebuilt instead of
        // moved would show.
        setWidth(w, 1920);
        RibbonBar *bar = w.ribbonBar();
        bar->setCurrentPageIndex(0);
        const FoundControl wiggle = findRibbonControl(bar, "主页", "图像显示", "堆积图像");
        QVERIFY(wiggle.action && wiggle.widget);
        RibbonGroup *group = wiggle.control->parentGroup();
        QVERIFY(group && !group->isCollapsed());
        const QKeySequence shortcut = wiggle.action->shortcut();

        setWidth(w, 640);
        QTRY_VERIFY(group->isCollapsed());
        QVERIFY(!wiggle.widget->isVisible());
        QVERIFY(insideArea(bar, group->collapsedButton()));
        // Only the start is compared, so the button may carry something after the title.
        QVERIFY(group->collapsedButton()->text().startsWith(group->title()));
        // The same objects, only moved.
        QCOMPARE(findRibbonControl(bar, "主页", "图像显示", "堆积图像").action, wiggle.action);
        QCOMPARE(wiggle.action->shortcut(), shortcut);

        QTest::mouseClick(group->collapsedButton(), Qt::LeftButton);
        QTRY_VERIFY(group->popup()->isVisible());
        QVERIFY(wiggle.widget->isVisible());
        // Read before the click, because the action is checkable and the click flips it.
        const bool checked = wiggle.action->isChecked();
        QSignalSpy triggered(wiggle.action, &QAction::triggered);
        QTest::mouseClick(wiggle.widget, Qt::LeftButton, {}, wiggle.widget->rect().center());
        // Exactly one signal shows that the click in the popup reaches the original action, and
        // reaches it once.
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(wiggle.action->isChecked(), !checked);
        QTRY_VERIFY(!group->popup()->isVisible());

        setWidth(w, 1920);
        QTRY_VERIFY(!group->isCollapsed());
        // The popup is a separate window, so this holds only if the control has been moved back
        // into the group.
        QVERIFY(group->isAncestorOf(wiggle.widget));
        QVERIFY(insideArea(bar, wiggle.widget));
        QVERIFY(!group->collapsedButton()->isVisible());
    }

    // The options menu's "title groups visible" hides the group titles and
    // lowers the page; checked again, both come back.
    void titleGroupsOptionTakesEffect()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        setWidth(w, 1920);
        RibbonBar *bar = w.ribbonBar();
        // The entry is found by its Chinese text, so the menu has to be in Chinese. Otherwise the
        // pointer stays null and the check below fails.
        QAction *option = nullptr;
        for (QAction *a : w.optionMenu()->actions())
            if (a->text() == QStringLiteral("标题组可见"))
                option = a;
        // The option must start checked, since the first trigger is expected to turn it off and
        // the second to turn it on.
        QVERIFY(option && option->isCheckable() && option->isChecked());
        RibbonGroup *g = bar->page(0)->group(0);
        QLabel *title = titleLabel(g);
        QVERIFY(title && title->isVisible());
        const int height = bar->pageArea()->height();

        option->trigger();
        QVERIFY(!bar->isTitleGroupsVisible());
        QVERIFY(!title->isVisible());
        QVERIFY(bar->pageArea()->height() < height);
        // The page is lower now, so the bottom edge of each control is checked against the reduced
        // height.
        for (RibbonControl *c : g->controls())
            QVERIFY(insideArea(bar, c));

        option->trigger();
        QVERIFY(bar->isTitleGroupsVisible());
        QVERIFY(title->isVisible());
        QCOMPARE(bar->pageArea()->height(), height);
    }

    // Under NativeWrap a long plain tip is shown wrapped; short and rich tips,
    // and every tip under NoWrap, are shown as written.
    void toolTipWrapModeTakesEffect()
    {
        // The wrap mode is static and shared by all widgets, so the old one is kept here and put
        // back at the end.
        const int old = ToolTip::wrapMode();
        QWidget w;
        w.resize(200, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The text is 51 characters, 204 when repeated four times. The ampersand is there on
        // purpose: a wrapped tip is rich text, where it must appear escaped.
        const QString longTip = QString("Shows the radargram with a long explanation & more ").repeated(4);
        // Sends the event Qt sends when the mouse rests on a widget, then reads back the text on
        // show. The earlier tip is hidden first, so that it is not taken for the new one.
        auto tipFor = [&](const QString &tip) {
            QToolTip::hideText();
            w.setToolTip(tip);
            QHelpEvent e(QEvent::ToolTip, QPoint(10, 10), w.mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(&w, &e);
            return QToolTip::text();
        };
        ToolTip::setWrapMode(ToolTip::NativeWrap);
        const QString wrapped = tipFor(longTip);
        QVERIFY(Qt::mightBeRichText(wrapped));
        QVERIFY(wrapped.contains(longTip.toHtmlEscaped()));
        QCOMPARE(tipFor("Short tip"), QString("Short tip"));
        // Asks for the text directly, without showing a tip: one that is already rich must come
        // back unchanged, however long it is.
        QCOMPARE(ToolTip::shownText("<b>rich</b> " + longTip), "<b>rich</b> " + longTip);
        ToolTip::setWrapMode(ToolTip::NoWrap);
        QCOMPARE(tipFor(longTip), longTip);
        QToolTip::hideText();
        ToolTip::setWrapMode(old);
    }

    // The display-gain slider of the status strip keeps a usable width when
    // the document window is narrow.
    void gainSliderKeepsItsWidth()
    {
        // The document area at 1366 px beside the docks.
        GRDView view;
        // 1090 is 1366 less 276 pixels for the docks.
        view.resize(1090, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.gainSlider());
        QTRY_VERIFY(view.gainSlider()->width() >= GRDView::GainSliderMinWidth);
        // Nothing of the strip overlaps or is cut on the right.
        const char *const strip[] = {"label_2",
                                     "",
                                     "lineEdit_showplus",
                                     "label_3",
                                     "widget_alongtrack",
                                     "label_statusscanindex",
                                     "label_statusscanlenpos",
                                     "label_statustimewnd",
                                     "label_statusdeep",
                                     "label_statusvalue",
                                     "label_statusmark"};
        // The names are listed from left to right, and each field must start beyond the last pixel
        // of the one before. Starting at -1 lets the first begin at 0; if it then ends at pixel
        // 99, the next may start at 100 but not at 99.
        int right = -1;
        for (const char *name : strip) {
            QWidget *w = *name ? view.findChild<QWidget *>(name) : view.gainSlider();
            QVERIFY2(w, name);
            // Mapped to the view because the fields may have different parents, whose own
            // coordinates could not be compared.
            const QRect r(w->mapTo(&view, QPoint(0, 0)), w->size());
            QVERIFY2(r.left() > right, name);
            right = r.right();
        }
        QVERIFY(right < view.width());
    }

    // Every status field of a document is whole at a 1366 x 768 screen's
    // width, in a window restored on that screen and at the least size the
    // main window allows, beside the docks, in both languages, with and
    // without the map pane: the window holds the document as wide as its
    // strip needs.
    void statusFieldsWholeAtEveryWindowSize_data()
    {
        // Gives four rows, from "en, map" to "zh, no map".
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("map");
        for (int language : {int(LanguageHelper::English), int(LanguageHelper::Chinese)})
            for (bool map : {true, false})
                QTest::addRow("%s, %s", language == LanguageHelper::English ? "en" : "zh", map ? "map" : "no map")
                    << language << map;
    }
    void statusFieldsWholeAtEveryWindowSize()
    {
        QFETCH(int, language);
        QFETCH(bool, map);
        {
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("lan", language);
        }
        PromptLog prompts;
        QTemporaryDir dir;
        MainWindow w;
        // Shown as a normal window, since a maximized one would not keep the sizes set below.
        w.showNormal();
        w.resize(1366, 740);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GRDView *doc = openProfile(w, dir.path(), "Lab", true, 3000);
        QVERIFY(doc);
        doc->showMapView(map);
        doc->setPegRange(12, 345.5f, 13, 100.f, 10);
        doc->setHorRulerUnit(9);
        // Proves that the language has taken effect; otherwise both languages could measure the
        // same texts.
        QCOMPARE(doc->findChild<QLabel *>("label_2")->text(),
                 QString(language == LanguageHelper::English ? "Display gain:" : "显示增益:"));
        // Counts the docks that are visible and not floating, as only these take width from the
        // document. With none, the test would not cover the narrow case.
        int docks = 0;
        for (QDockWidget *d : w.findChildren<QDockWidget *>())
            docks += d->isVisible() && !d->isFloating() ? 1 : 0;
        QVERIFY(docks > 0);

        // The last size asks for less than the window allows, so Qt holds it at the minimum size.
        // That minimum must be under 1025 wide, or the second size could not be reached either.
        for (QSize size : {QSize(1366, 740), QSize(1025, 576), QSize(1, 1)}) {
            w.resize(size);
            // One round may not be enough: laying out the main window can post further events for
            // the document and its strip, which the next rounds handle.
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            doc->onMouseMoveScanViewDib(2345, 100);
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            // Gives the sizes really reached, not the ones asked for.
            const QString at = QStringLiteral("window %1x%2, document %3x%4: ")
                                   .arg(w.width())
                                   .arg(w.height())
                                   .arg(doc->width())
                                   .arg(doc->height());
            if (size.width() > 1)
                QVERIFY2(w.size() == size, qPrintable(at));
            else
                QVERIFY2(w.size() == w.minimumSize() && w.width() < 1025, qPrintable(at));
            const QStringList faults = statusStripFaults(*doc);
            QVERIFY2(faults.isEmpty(), qPrintable(at + faults.join("; ")));
        }
        // Without the document the window may be narrower again.
        const int least = w.minimumWidth();
        // The document is found by the name it was opened under. It is still open when the least
        // width is read above, so closing it must make that width smaller.
        w.findSubWindow("Lab")->close();
        QTRY_VERIFY(w.minimumWidth() < least);
    }
};
MIRDALE_TEST(TestRibbonFit)

#include "tst_smallscreen.moc"
