/*
 * Drives a real MainWindow through key presses, tab-menu choices, hover events and the passing of
 * time, then checks the documents that openProfile opened in it. Each test builds its own window,
 * while one TempSettings object lasts from the first test to the last. Keys go to the window
 * handle, so a test that presses them shows its window first. Menu tests go through tabMenu, which
 * answers the menu from a timer queued before it opens. The saving tests judge by the files on
 * disk, .rst for results and .dpm for the processing history.
 */
#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "core/QProcessParam.h"
#include "core/Target.h"
#include "reports/ScreenCapture.h"
#include "shell/MdiArea.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

// The window's own keys switch the active document's panes; the tab menu
// closes documents and shows panes; results are saved every second and when
// the window closes.
class TestWindowKeys : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

    static void press(MainWindow &w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Sent to the QWindow, not to a widget, so the key takes the normal route through focus
        // and event filters. The handle is null until the window has been created, hence show()
        // before any press.
        QTest::keyClick(w.windowHandle(), key, mods);
    }
    static Qt::Orientation orientation(GRDView *doc)
    {
        // Found by object name: renaming splitter_main makes findChild return null and this line
        // crash.
        return doc->findChild<QSplitter *>("splitter_main")->orientation();
    }
    // What the user would see: texts in menu order without separators or hidden entries, and a
    // check state for the checkable ones only.
    struct MenuState {
        QStringList visible;
        QMap<QString, bool> checked;
    };
    // Opens the tab menu on the tab of the document and reads it.
    static MenuState tabMenu(MainWindow &w, const QString &name, const QString &choose = QString())
    {
        MenuState state;
        QTabBar *bar = w.tabBar();
        int index = -1;
        // The position in creation order is used as the tab index below, which holds only while
        // the tabs keep the order in which the documents were opened.
        const QList<QMdiSubWindow *> subs = w.mdiArea()->subWindowList(QMdiArea::CreationOrder);
        for (int i = 0; i < subs.size(); ++i)
            if (subs[i]->windowTitle() == name)
                index = i;
        // Queued before the menu opens, because the menu's own event loop has to run it. It
        // captures locals by reference, so it must fire before tabMenu returns.
        QTimer::singleShot(0, &w, [&] {
            QAction *chosen = nullptr;
            for (QAction *a : w.tabMenu()->actions())
                if (!a->isSeparator() && a->isVisible()) {
                    state.visible << a->text();
                    if (a->isCheckable())
                        state.checked[a->text()] = a->isChecked();
                    if (a->text() == choose)
                        chosen = a;
                }
            // Closed before the choice is triggered, so that an entry that closes documents does
            // not act under an open menu.
            w.tabMenu()->close();
            if (chosen)
                chosen->trigger();
        });
        w.showTabBarMenu(bar->tabRect(index).center());
        return state;
    }

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void tabSwitchesThePanes()
    {
        // Declared before the window, so it is destroyed after it and the folder outlives the open
        // documents.
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        press(w, Qt::Key_Tab); // no document: nothing happens
        GRDView *doc = openProfile(w, dir.path(), "A");
        QVERIFY(doc && doc->hasIdxFile());
        QVERIFY(doc->isProfileViewShown() && doc->isMapViewShown());
        // Tab cycles through three states: both panes, profile only, map only, then both again.
        press(w, Qt::Key_Tab);
        QVERIFY(doc->isProfileViewShown() && !doc->isMapViewShown());
        press(w, Qt::Key_Tab);
        QVERIFY(!doc->isProfileViewShown() && doc->isMapViewShown());
        press(w, Qt::Key_Tab);
        QVERIFY(doc->isProfileViewShown() && doc->isMapViewShown());

        const Qt::Orientation before = orientation(doc);
        press(w, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(orientation(doc) != before);
        // The window keeps the orientation as a number, 1 for horizontal and 2 for vertical, and a
        // document opened later takes it over, as B does below.
        QCOMPARE(w.viewOrientation(), orientation(doc) == Qt::Horizontal ? 1 : 2);
        GRDView *next = openProfile(w, dir.path(), "B");
        QCOMPARE(orientation(next), orientation(doc));

        // Escape and F1 are swallowed: the document stays.
        press(w, Qt::Key_Escape);
        press(w, Qt::Key_F1);
        QVERIFY(w.findSubWindow("B") && w.findSubWindow("B")->isVisible());
        QVERIFY(doc->isProfileViewShown());
    }

    void captureWindowKeepsItsKeys()
    {
        MainWindow w;
        w.show();
        QPixmap grab(400, 300);
        grab.fill(Qt::red);
        // The QPointer turns null when the capture window is destroyed, which is how the test sees
        // that Escape made it delete itself.
        QPointer<ScreenCapture> capture(new ScreenCapture(grab));
        capture->show();
        QVERIFY(QTest::qWaitForWindowExposed(capture));
        // Only the press: the window is gone before a release could reach it.
        QTest::keyPress(capture->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(capture.isNull());
    }

    void tabMenuEntries()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        openProfile(w, dir.path(), "A");
        MenuState one = tabMenu(w, "A");
        // With a single document there is no entry for closing the others or all. With three open,
        // B has both, but no pane entries, as it was opened with false as the last argument.
        QCOMPARE(one.visible, (QStringList{"关闭", "剖面窗口", "地图窗口"}));
        QVERIFY(one.checked["剖面窗口"] && one.checked["地图窗口"]);

        GRDView *b = openProfile(w, dir.path(), "B", false);
        openProfile(w, dir.path(), "C");
        MenuState noIdx = tabMenu(w, "B");
        QCOMPARE(noIdx.visible, (QStringList{"关闭", "关闭其他", "关闭所有"}));
        QCOMPARE(w.activeGrdView(), b); // the tab under the cursor became current

        // Unchecking the map pane on A hides it there.
        GRDView *a = qobject_cast<GRDView *>(w.findSubWindow("A")->widget());
        // Triggering a checkable entry toggles it, so choosing the checked map entry unchecks it.
        tabMenu(w, "A", "地图窗口");
        QVERIFY(!a->isMapViewShown() && a->isProfileViewShown());
        QCOMPARE(tabMenu(w, "A").checked["地图窗口"], false);

        tabMenu(w, "B", "关闭其他");
        // Polled, since a closed subwindow may leave the list only on a later pass of the event
        // loop.
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(w.findSubWindow("B"));
        tabMenu(w, "B", "关闭");
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);

        // An empty part of the tab bar opens nothing.
        bool opened = false;
        // If a menu did open, this would record it and close it, so the test would fail instead of
        // hanging. Otherwise processEvents below runs it.
        QTimer::singleShot(0, &w, [&] { opened = w.tabMenu()->isVisible(); w.tabMenu()->close(); });
        w.showTabBarMenu(QPoint(5000, 5));
        QCoreApplication::processEvents();
        QVERIFY(!opened);

        QAction *minimize = w.minimizeEntry();
        minimize->trigger();
        QVERIFY(w.ribbonBar()->isMinimized());
        minimize->trigger();
        QVERIFY(!w.ribbonBar()->isMinimized());
    }

    void closeAllLeavesNoDocument()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        for (const char *n : {"A", "B", "C"})
            openProfile(w, dir.path(), n);
        tabMenu(w, "B", "关闭所有");
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
        QTRY_COMPARE(w.activeGrdView(), nullptr);
        QVERIFY(!w.editDataPage()->isPageVisible());
    }

    void tabToolTipAndCursor()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        openProfile(w, dir.path(), "A");
        QTabBar *bar = w.tabBar();
        QVERIFY(bar->testAttribute(Qt::WA_Hover));
        const QPoint inside = bar->tabRect(0).center();
        // A made-up hover event, so the result does not depend on where the real pointer is.
        QHoverEvent enter(QEvent::HoverEnter, inside, QPoint(-1, -1));
        QApplication::sendEvent(bar, &enter);
        QTRY_COMPARE(QToolTip::text(), dir.path());
        QToolTip::hideText();

        // Any mouse release gives the window its arrow back.
        w.setCursor(Qt::WaitCursor);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, inside);
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    void resultsAreSavedEverySecond()
    {
        QTemporaryDir dir;
        MainWindow w;
        GRDView *doc = openProfile(w, dir.path(), "A");
        const QString rst = dir.path() + "/A.rst";
        QVERIFY(!QFile::exists(rst));
        doc->appendExc(new Exception(QRectF(5, 10, 8, 20)), 0);
        doc->setModified(0);
        // One save interval of a second plus half a second of slack.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(rst), 1500);

        // A second view reads the file back, so the count comes from the disk and not from the
        // memory of the first view.
        GRDView reread;
        reread.openFiles({QFileInfo(dir.path() + "/A.grd")}, "A");
        QCOMPARE(reread.excCount(0), 1);

        // Emptied: the file goes, once.
        const QString targetRst = dir.path() + "/T.rst";
        GRDView *t = openProfile(w, dir.path(), "T");
        auto *target = new Target;
        target->setPos(10, 20);
        t->addTarget(target, 0);
        t->setModified(0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(targetRst), 1500);
        // The target at (10, 20) lies inside this rectangle, so the list becomes empty.
        // setModified is not called here: the removal of the file must follow from the deletion
        // alone.
        t->deleteTargetsIn(QRectF(0, 0, 50, 50));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(targetRst), 1500);
        QVERIFY(!t->isModified(0));
    }

    void closingWritesEveryDocumentsFiles()
    {
        QTemporaryDir dir;
        // Each profile has a history, so that closing writes it again.
        for (const char *n : {"A", "B"}) {
            // Written before openProfile, which finds the history beside the profile. The QFile
            // closes at the end of each pass, so the bytes are on disk by then.
            QFile dpm(dir.path() + "/" + n + ".dpm");
            QVERIFY(dpm.open(QIODevice::WriteOnly));
            QProcessParam step;
            step.setType(StepType::ZeroPoint);
            step.setParam(new ZeroPointParam);
            QVERIFY(QProcessParam::writeList(&dpm, {&step}));
        }
        auto *w = new MainWindow;
        w->show();
        GRDView *a = openProfile(*w, dir.path(), "A");
        GRDView *b = openProfile(*w, dir.path(), "B");
        QCOMPARE(a->processParamCount(0), 1);
        for (GRDView *doc : {a, b}) {
            doc->appendExc(new Exception(QRectF(5, 10, 8, 20)), 0);
            doc->setModified(0);
        }
        // With the old histories gone, a .dpm found after closing can only have been written by
        // the close.
        QFile::remove(dir.path() + "/A.dpm");
        QFile::remove(dir.path() + "/B.dpm");
        // The test runs no event loop between setModified and this call, so it does not wait for
        // the periodic save. close() returns false if the window refuses.
        QVERIFY(w->close());
        for (const char *n : {"A", "B"}) {
            QVERIFY2(QFile::exists(dir.path() + "/" + n + ".rst"), n);
            QVERIFY2(QFile::exists(dir.path() + "/" + n + ".dpm"), n);
        }
        // Deleted by hand, so the window must not delete itself on close.
        delete w;
    }
};

MIRDALE_TEST(TestWindowKeys)
#include "tst_windowkeys.moc"
