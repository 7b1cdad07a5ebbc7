/*
 * Exercises the ribbon widgets through their public calls, checking both the resulting state and
 * how many signals it took to get there. Each test builds its own bar, window, pane or button on
 * the stack, so no state passes from one to the next. Signal spies are attached after the setup
 * calls, which keeps the setup out of the counts. Menus, clicks and the colour dialog are driven
 * from code by triggering actions, sending events or polling with a timer.
 */
#include "support/EnglishInterface.h"
#include "support/TestRegistry.h"

#include "platform/ribbon/PopupColorButton.h"
#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonControls.h"
#include "platform/ribbon/RibbonGroup.h"
#include "platform/ribbon/RibbonMainWindow.h"
#include "platform/ribbon/RibbonPage.h"
#include "platform/ribbon/RibbonSystemMenu.h"

#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qtitan;

class TestRibbonWidgets : public QObject {
    Q_OBJECT
private slots:
    void hiddenPageLosesItsTabAndTheCurrentPageMoves()
    {
        RibbonMainWindow w;
        RibbonBar *bar = w.ribbonBar();
        RibbonPage *home = bar->addPage("Home");
        RibbonPage *data = bar->addPage("Data");
        RibbonPage *system = bar->addPage("System");
        // The window has to be shown first, because a child widget's isVisible() stays false while
        // its parent is hidden.
        w.show();
        QCOMPARE(bar->currentPage(), home);
        QSignalSpy changed(bar, &RibbonBar::currentPageChanged);

        data->setVisible(false);
        QVERIFY(!data->isPageVisible());
        bar->setCurrentPageIndex(1); // a hidden page cannot become current
        QCOMPARE(bar->currentPage(), home);

        // Hidden pages keep their place in the numbering: with Data hidden at 1, System is still
        // 2.
        bar->setCurrentPageIndex(2);
        QCOMPARE(bar->currentPage(), system);
        QVERIFY(system->isVisible() && !home->isVisible());
        system->setVisible(false);
        QCOMPARE(bar->currentPage(), home); // first visible page takes over
        QVERIFY(home->isVisible());
        // The two changes are Home to System and System back to Home; the refused switch to the
        // hidden page emits nothing.
        QCOMPARE(changed.count(), 2);

        data->setVisible(true);
        bar->setCurrentPageIndex(1);
        QCOMPARE(bar->currentPage(), data);
    }

    void minimisingHidesThePagesAndReportsIt()
    {
        RibbonMainWindow w;
        RibbonBar *bar = w.ribbonBar();
        RibbonPage *page = bar->addPage("Home");
        w.show();
        QSignalSpy spy(bar, &RibbonBar::minimizationChanged);
        bar->setMinimized(true);
        // Repeating the current state emits nothing, so three calls give two signals.
        bar->setMinimized(true);
        QVERIFY(bar->isMinimized());
        QVERIFY(!page->isVisible());
        bar->setMinimized(false);
        QVERIFY(page->isVisible());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
    }

    void groupsStackSmallControlsAndKnowTheirActions()
    {
        RibbonBar bar;
        RibbonGroup *g = bar.addPage("P")->addGroup("G");
        QAction *large = g->addAction(QIcon(), "Large", Qt::ToolButtonTextUnderIcon);
        QAction *small = g->addAction(QIcon(), "Small", Qt::ToolButtonTextBesideIcon);
        auto *combo = new RibbonComboBoxControl(g);
        g->addControl(combo);
        auto *button = new QToolButton;
        QAction *hosted = g->addWidget(QIcon(), "Hosted", button);
        QCOMPARE(g->addWidget(button), hosted); // the same widget is not hosted twice
        // Large, Small, the combo box and the hosted button make four; the second addWidget call
        // returned the existing action and added nothing.
        QCOMPARE(g->controlCount(), 4);
        auto *largeControl = qobject_cast<RibbonButtonControl *>(g->controlByAction(large));
        QVERIFY(largeControl);
        // A button with its text under the icon takes three rows, while one with the text beside
        // it takes one.
        QCOMPARE(largeControl->rowSpan(), 3);
        QCOMPARE(largeControl->widget()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(g->controlByAction(small)->rowSpan(), 1);
        // A control that was not made from an action can still be looked up, through its own
        // default action.
        QCOMPARE(g->controlByAction(combo->defaultAction()), combo);
        QVERIFY(combo->widget());
    }

    void sliderPaneKeepsItsPositionInRange()
    {
        RibbonSliderPane pane;
        pane.setRange(-100, 100);
        pane.setSingleStep(10);
        QSignalSpy spy(&pane, &RibbonSliderPane::valueChanged);
        // Out-of-range positions are clamped, not refused: 250 becomes 100 and -250 becomes -100.
        // Both move the slider, hence two signals.
        pane.setSliderPosition(250);
        QCOMPARE(pane.sliderPosition(), 100);
        pane.setSliderPosition(-250);
        QCOMPARE(pane.sliderPosition(), -100);
        QCOMPARE(spy.count(), 2);
        pane.setScrollButtons(true);
        QVERIFY(pane.scrollButtons());
    }

    void toolBarControlRowsAndWidgets()
    {
        RibbonToolBarControl tb;
        auto *combo = new QComboBox;
        QAction *widgetAction = tb.addWidget(QIcon(), "Caption:", combo);
        tb.addSeparator();
        QAction *a = tb.addAction(QIcon(), "A", Qt::ToolButtonTextBesideIcon);
        tb.addSeparator();
        tb.addAction(QIcon(), "B", Qt::ToolButtonTextBesideIcon);
        QCOMPARE(tb.widgetByAction(widgetAction), combo);
        QVERIFY(qobject_cast<QToolButton *>(tb.widgetByAction(a)));
        // The separator between A and B does not start another row; both buttons share the second
        // one.
        QCOMPARE(tb.rowSpan(), 2); // the widget row, then one row of buttons
    }

    void systemMenuRecentFilePageShowsAtMostItsSize()
    {
        QTemporaryDir dir;
        RibbonBar bar;
        QAction *sys = bar.addSystemButton(QIcon(), "File");
        auto *menu = qobject_cast<RibbonSystemMenu *>(sys->menu());
        QVERIFY(menu);
        auto *exit = new QAction("Exit", &bar);
        menu->addPopupBarAction(exit, Qt::ToolButtonTextBesideIcon);
        QCOMPARE(menu->popupBarActions(), QList<QAction *>{exit});
        RibbonPageSystemRecentFileList *page = menu->addPageRecentFile("Recent");
        page->setSize(9);
        QStringList files;
        // The names are only built, no file is created, so the page must list paths without
        // needing them on disk. Twelve are offered against a size of nine.
        for (int i = 0; i < 12; ++i)
            files << dir.filePath(QString("f%1.grd").arg(i));
        page->updateRecentFileActions(files);
        QCOMPARE(page->recentFileActions().size(), 9);
        QSignalSpy open(page, &RibbonPageSystemRecentFileList::openRecentFile);
        page->recentFileActions().at(2)->trigger();
        QCOMPARE(open.count(), 1);
        // The signal carries the full path, and entry 2 matches files.at(2), so the given order is
        // kept and the surplus is cut from the end.
        QCOMPARE(open.at(0).at(0).toString(), files.at(2));
        // An empty list clears the entries left by the previous call.
        page->updateRecentFileActions({});
        QVERIFY(page->recentFileActions().isEmpty());
    }

    void choosingARecentFileClosesTheApplicationMenu()
    {
        QTemporaryDir dir;
        RibbonBar bar;
        bar.resize(800, 150);
        bar.show();
        QAction *sys = bar.addSystemButton(QIcon(), "File");
        auto *menu = qobject_cast<RibbonSystemMenu *>(sys->menu());
        RibbonPageSystemRecentFileList *page = menu->addPageRecentFile("Recent");
        page->updateRecentFileActions({dir.filePath("a.grd"), dir.filePath("b.grd")});
        // popupAt takes global coordinates, hence the mapping from the bar. The popup widget is
        // fetched after this call, once the menu is up.
        menu->popupAt(bar.mapToGlobal(QPoint(0, 20)));
        QWidget *popup = menu->popupWidget();
        QVERIFY(popup && popup->isVisible());
        QSignalSpy open(page, &RibbonPageSystemRecentFileList::openRecentFile);
        // Starts as true so that the test also fails if the handler never runs.
        bool visibleWhenOpened = true;
        // Samples the popup while the signal is being delivered: the menu must already be closed
        // when a receiver starts to open the file, not merely afterwards.
        connect(page, &RibbonPageSystemRecentFileList::openRecentFile, popup,
                [&] { visibleWhenOpened = popup->isVisible(); });
        page->recentFileActions().at(1)->trigger();
        QCOMPARE(open.count(), 1);
        QVERIFY(!popup->isVisible());
        QVERIFY(!visibleWhenOpened);
    }

    void stateRoundTripsAsXmlAndRefusesFastInfoset()
    {
        RibbonBar a;
        a.addPage("One");
        a.addPage("Two");
        a.setCurrentPageIndex(1);
        a.setMinimized(true);
        a.setSimplifiedMode(true);
        a.setTitleGroupsVisible(false);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QVERIFY(a.saveState(&buf));
        // The buffer is closed so it can be reopened for reading, which starts again at position
        // 0.
        buf.close();
        QVERIFY(buf.data().contains("<RibbonState"));

        // The second bar gets the same two pages before loading, so that the saved index 1 has a
        // page to select.
        RibbonBar b;
        b.addPage("One");
        b.addPage("Two");
        buf.open(QIODevice::ReadOnly);
        QVERIFY2(b.loadState(&buf), qPrintable(b.stateError()));
        QCOMPARE(b.currentPageIndex(), 1);
        QVERIFY(b.isMinimized());
        QVERIFY(b.simplifiedMode());
        QVERIFY(!b.isTitleGroupsVisible());

        QBuffer other;
        other.open(QIODevice::ReadWrite);
        // The binary format is refused in both directions by returning false, with the reason left
        // in stateError().
        QVERIFY(!b.saveState(&other, RibbonBar::FastInfosetFormat));
        QVERIFY(b.stateError().contains("not supported"));
        QVERIFY(!b.loadState(&other, RibbonBar::FastInfosetFormat));

        QBuffer junk;
        junk.setData("<html>no ribbon</html>");
        junk.open(QIODevice::ReadOnly);
        QVERIFY(!b.loadState(&junk));
        // The earlier successful load left b minimised, so a failed load that reset the bar would
        // show up here.
        QVERIFY(b.isMinimized()); // a failed load changes nothing
    }

    void contextMenuIsOfferedUnlessTheHandlerDeclines()
    {
        RibbonBar bar;
        bar.addPage("P");
        int offered = 0;
        QStringList entries;
        // The locals are captured by reference, which is sound because the bar that emits the
        // signal goes away with this function.
        connect(&bar, &RibbonBar::showRibbonContextMenu, this, [&](QMenu *menu, QContextMenuEvent *event) {
            ++offered;
            for (QAction *a : menu->actions())
                entries << a->text();
            event->ignore(); // declining keeps the menu from opening
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        // sendEvent delivers synchronously, so the counters can be read on the next line without
        // running an event loop.
        QApplication::sendEvent(&bar, &e);
        QCOMPARE(offered, 1);
        QCOMPARE(entries.size(), 1);
    }

    // A pick is only announced through colorChanged; color() keeps its value until someone calls
    // setColor. Here a swatch is clicked and the button stays blue.
    void colourButtonReportsPicksWithoutTakingThem()
    {
        PopupColorButton button;
        button.setColor(Qt::blue);
        QCOMPARE(button.color(), QColor(Qt::blue));
        QVERIFY(button.menu());
        QSignalSpy spy(&button, &PopupColorButton::colorChanged);
        // The swatches are tool buttons nested inside the menu, so they are found by a recursive
        // child search, not among the menu's actions.
        auto swatches = button.menu()->findChildren<QToolButton *>();
        QVERIFY(swatches.size() >= 20);
        swatches.first()->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(button.color(), QColor(Qt::blue));
    }

    // "More colours" opens the chooser under the program's own title, in the
    // interface's language, not the framework's "Select Color".
    void colourChooserHasTheProgramsTitle_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("title");
        QTest::newRow("Chinese") << false << QStringLiteral("选择颜色");
        QTest::newRow("English") << true << QStringLiteral("Select Colour");
    }
    void colourChooserHasTheProgramsTitle()
    {
        QFETCH(bool, english);
        QFETCH(QString, title);
        // The English object is made before the button and lives until the function returns, so it
        // covers the opening of the chooser. The Chinese row creates none and runs with the
        // interface as it stands.
        std::unique_ptr<English> en(english ? new English : nullptr);
        QVERIFY(!en || en->loaded);
        PopupColorButton button;
        QString shown;
        QTimer probe;
        probe.setInterval(20);
        // Triggering the last menu entry does not return while the modal chooser is open, so the
        // title has to be read from inside its event loop. The timer looks every 20 ms for an
        // active colour dialog, notes its title and rejects it, which lets the trigger call
        // return. If no such dialog was seen, the title stays empty and the comparison fails.
        connect(&probe, &QTimer::timeout, [&shown] {
            if (auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
                shown = d->windowTitle();
                d->reject();
            }
        });
        // Must be running before the trigger below, since nothing after that call executes until
        // the dialog is closed.
        probe.start();
        button.menu()->actions().constLast()->trigger();
        QCOMPARE(shown, title);
    }
};

MIRDALE_TEST(TestRibbonWidgets)
#include "tst_ribbon.moc"
