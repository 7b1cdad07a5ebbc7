/*
 * Tests the docks of the main window, above all the two lists that show each document's exceptions
 * and targets as a tree. The helpers write small data files, put objects into a GRDView and hand
 * its lists to the window through refill(). The tests then read the tree back as text, or call the
 * window's menu and double-click slots with tree items. Objects have to be sent to the dock before
 * the tree is read. A command that opens a modal dialog needs a ModalProbe started beforehand,
 * because such a call returns once the dialog is closed.
 */
#include "ShellMenuSupport.h"
#include "ShellTestSupport.h"
#include "support/ProfileWriter.h"
#include "support/Settle.h"
#include "support/StyleMenu.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "document/ChannelFileKeys.h"
#include "document/GRDView.h"
#include "interpretation/ExcInfoDialog.h"
#include "interpretation/ExceptioListDialog.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "shell/ObjectDock.h"
#include "shell/QMyDockWidget.h"
#include "views/Theme.h"

#include <QDir>
#include <QHash>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <functional>

namespace {
// ProfileWriter takes the samples per trace first and the trace count second, so this file holds
// 300 traces of 64 samples. The folder is made before writing because tests pass paths with
// subfolders such as "d1/L.grd", which keep two files of equal base name apart.
QFileInfo writeData(const QString &path)
{
    ProfileWriter w(64, 300);
    w.header().setTag(1);
    w.noise(1000);
    QDir().mkpath(QFileInfo(path).path());
    w.write(path);
    return QFileInfo(path);
}

// Appends an exception to channel chan and returns it, so the caller can compare or send the same
// object the view holds. The left edge comes from the count before the append: 20 for the first,
// 50 for the second, 80 for the third. With a width of 20 the rectangles of a channel do not
// overlap.
Exception *addExc(GRDView *view, int chan, const QString &type, int shape = 1)
{
    auto *e = new Exception(QRectF(20 + 30 * view->excCount(chan), 5, 20, 10));
    e->setTypeName(type);
    e->setShape(shape);
    view->appendExc(e, chan);
    return e;
}

// Counterpart of addExc() for targets. A target gets no position here, just the type name that the
// dock shows behind its number.
Target *addTarget(GRDView *view, int chan, const QString &type)
{
    auto *t = new Target;
    t->setTypeName(type);
    view->appendTarget(t, chan);
    return t;
}

// The dock entries of the document, as the document sends them.
void refill(MainWindow &w, GRDView *view)
{
    // Both maps lead from a file key to that channel's objects in document order. A QMap runs
    // through its keys sorted, so the files reach the dock by key and not by channel number.
    QMap<QString, QList<Exception *> > excs;
    QMap<QString, QList<Target *> > targets;
    // There is one key per channel in channel order, so the index c serves the keys and the view
    // alike. Files of equal base name get different keys, shown in the dock as L and L(2); with
    // equal keys their objects would end up in one list.
    const QStringList keys = channelFileKeys(view->fileList());
    for (int c = 0; c < keys.size(); ++c) {
        for (int i = 0; i < view->excCount(c); ++i)
            excs[keys.at(c)] << view->exc(i, c);
        for (int i = 0; i < view->targetCount(c); ++i)
            targets[keys.at(c)] << view->target(i, c);
        // operator[] inserts an empty list for an absent key, so a channel without objects is sent
        // too. Such a file gets no item in the tree: with its one exception in b, the profile a-b
        // lists just b.
        excs[keys.at(c)];
        targets[keys.at(c)];
    }
    w.onFillExceptionDock(view->profileName(), excs);
    w.onFillTargetDock(view->profileName(), targets);
}

// Texts of the tree, depth shown by two spaces per level.
QStringList treeTexts(QTreeWidget *tree)
{
    QStringList out;
    // The lambda calls itself, so it needs a std::function with its type written out; auto could
    // not be used inside its own initialiser. A parent is written before its children. An
    // exception below a file below a profile has depth 2 and so gets four spaces.
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        out << QString(depth * 2, ' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

// Icons are compared as rendered 16-pixel images because QIcon has no equality operator.
QImage iconImage(const QIcon &icon) { return icon.pixmap(16).toImage(); }

// Gives the centre of an item in the dock's own coordinates, the ones runMenu() is called with.
// The scroll has to come first, since visualItemRect() depends on the scroll position and answers
// in viewport coordinates.
QPoint itemPoint(ObjectDock *dock, QTreeWidgetItem *item)
{
    QTreeWidget *tree = dock->treeWidget();
    tree->scrollToItem(item);
    return tree->viewport()->mapTo(dock, tree->visualItemRect(item).center());
}

// Records the modal dialogs a call opens and closes them.
struct ModalProbe {
    QStringList classes;
    QStringList active; // title of the active sub-window while each dialog ran
    QTimer timer;
    // Optional: without an area the list active stays empty and the class names alone are
    // recorded.
    MdiArea *area = nullptr;
    explicit ModalProbe(MdiArea *mdi = nullptr) : area(mdi)
    {
        timer.setInterval(20);
        // A modal dialog runs its own event loop inside the call under test, and that loop still
        // delivers timer events. A tick therefore finds the dialog and rejects it, which lets the
        // blocked call return. Ticks without a modal dialog do nothing.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                classes << d->metaObject()->className();
                if (area)
                    active << (area->activeSubWindow() ? area->activeSubWindow()->windowTitle() : QString());
                d->reject();
            }
        });
        // The timer runs from construction and dies with the probe, so the scope around a probe
        // limits what it records.
        timer.start();
    }
};
} // namespace

class TestObjectDocks : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    QTemporaryDir dir;

    // Writes a data file for each path below the temporary folder and opens them together as one
    // document, a channel per file. The name becomes the sub-window title and the profile item's
    // text, so it is what findSubWindow() and profileItem() are given later.
    GRDView *open(MainWindow &w, const QStringList &paths, const QString &name)
    {
        QList<QFileInfo> files;
        for (const QString &p : paths)
            files << writeData(dir.path() + "/" + p);
        GRDView *view = w.openGrdView(files, name, false);
        return view;
    }

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void docksAreBuiltAndHide()
    {
        MainWindow w;
        // The list follows the dockFrame() index, which other tests use as bare numbers: 2 is the
        // exception list, 3 the target list.
        const QStringList titles = {"此电脑", "项目浏览", "异常列表", "目标列表"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w.dockFrame(i)->windowTitle(), titles.at(i));
            QCOMPARE(w.dockWidgetArea(w.dockFrame(i)), Qt::LeftDockWidgetArea);
            QCOMPARE(w.dockFrame(i)->allowedAreas(), Qt::AllDockWidgetAreas);
        }
        // The frames form two tab groups, 0 with 1 and 2 with 3. One dock of a group covers the
        // other, which is why tests that click into a list raise its frame first.
        QCOMPARE(w.tabifiedDockWidgets(w.dockFrame(0)), QList<QDockWidget *>{w.dockFrame(1)});
        QCOMPARE(w.tabifiedDockWidgets(w.dockFrame(2)), QList<QDockWidget *>{w.dockFrame(3)});
        QVERIFY(w.dockFrame(2)->minimumHeight() > 0);

        // The close button hides the dock and unchecks its ribbon box; the box
        // shows it again with its content.
        const FoundControl box = findRibbonControl(w.ribbonBar(), "系统", "显示/隐藏", "异常列表");
        auto *check = qobject_cast<QCheckBox *>(box.widget);
        QWidget *content = w.dockFrame(2)->widget();
        // close() returns false because the close event is refused, yet the dock ends up hidden:
        // closing is turned into hiding. The window is not shown in this test, so the checks use
        // isHidden(), which tells the dock's own state and not whether it is on screen.
        QVERIFY(!w.dockFrame(2)->close());
        QVERIFY(w.dockFrame(2)->isHidden());
        QVERIFY(!check->isChecked());
        check->click();
        QVERIFY(!w.dockFrame(2)->isHidden());
        // The same pointer as before shows that hiding the dock did not replace its content.
        QCOMPARE(w.dockFrame(2)->widget(), content);
    }

    void itemsPerProfileAndFile()
    {
        MainWindow w;
        // The documents cover the shapes of the tree: a single file, whose exceptions hang
        // directly below the profile; two files, with a file level in between; two files of equal
        // base name; and two names that differ in case alone. A.grd and a.grd lie in different
        // folders, so neither overwrites the other on a file system that ignores case.
        GRDView *one = open(w, {"s/S.grd"}, "S");
        GRDView *two = open(w, {"t/a.grd", "t/b.grd"}, "a-b");
        GRDView *same = open(w, {"d1/L.grd", "d2/L.grd"}, "L-L");
        GRDView *upper = open(w, {"u/A.grd"}, "A");
        GRDView *lower = open(w, {"u/x/a.grd"}, "a");
        QVERIFY(one && two && same && upper && lower);

        addExc(one, 0, "脱空");
        // The shape is the smallest int, -2147483648, written as a subtraction because 2147483648
        // does not fit into an int. The icon checks below expect exc_auto.png for this item and
        // exc.png for the one with shape 1.
        addExc(one, 0, "空洞", -0x7fffffff - 1);
        addExc(two, 1, "裂缝");
        addExc(same, 0, "含水");
        addExc(same, 1, "管线");
        addExc(upper, 0, "破碎");
        addExc(lower, 0, "沉降");
        for (GRDView *v : {one, two, same, upper, lower})
            refill(w, v);
        ExceptionDock *dock = w.anomalyDock();
        // Numbers start again at 01 under each file, and A and a keep separate profile items.
        QCOMPARE(treeTexts(dock->treeWidget()),
                 (QStringList{"S", "  01-脱空", "  02-空洞", "a-b", "  b", "    01-裂缝", "L-L", "  L", "    01-含水", "  L(2)",
                              "    01-管线", "A", "  01-破碎", "a", "  01-沉降"}));
        QTreeWidgetItem *s = dock->profileItem("S");
        QCOMPARE(s->type(), int(ProfileItem));
        QCOMPARE(s->child(0)->type(), int(ExcItem));
        // The item carries the address of its Exception as an integer, which ties the row to the
        // object in the document.
        QCOMPARE(s->child(0)->data(0, Qt::UserRole).toULongLong(), qulonglong(quintptr(one->exc(0, 0))));
        QCOMPARE(iconImage(s->child(0)->icon(0)), iconImage(QIcon(":/res/exc.png")));
        QCOMPARE(iconImage(s->child(1)->icon(0)), iconImage(QIcon(":/res/exc_auto.png")));
        // Guards the two icon checks above: if both resources gave the same image, they would pass
        // without telling the kinds apart.
        QVERIFY(iconImage(QIcon(":/res/exc.png")) != iconImage(QIcon(":/res/exc_auto.png")));
        QCOMPARE(dock->profileItem("a-b")->child(0)->type(), int(FileItem));

        // Added one by one, numbered on.
        Exception *third = addExc(one, 0, "不密实");
        // With 1 as the last argument the item goes directly below the profile. Another test
        // passes 2 and finds its item below a file item.
        w.onAddException2Dock("S", "S", third, 1);
        QCOMPARE(s->child(2)->text(0), QString("03-不密实"));

        // Targets alike.
        addTarget(two, 0, "钢筋");
        refill(w, two);
        // The other documents were sent with empty target lists, so they have no profile item in
        // this dock.
        QCOMPARE(treeTexts(w.targetListDock()->treeWidget()), (QStringList{"a-b", "  a", "    01-钢筋"}));
        QCOMPARE(iconImage(w.targetListDock()->profileItem("a-b")->child(0)->child(0)->icon(0)),
                 iconImage(QIcon(":/res/target.png")));

        // Equal base names: each file item acts on its own channel.
        w.onClickExceptionMenu(dock->profileItem("L-L")->child(1), 10);
        QCOMPARE(same->excCount(1), 0);
        QCOMPARE(same->excCount(0), 1);
        QTreeWidgetItem *ll = dock->profileItem("L-L");
        QCOMPARE(ll->childCount(), 1);
        QCOMPARE(ll->child(0)->text(0), QString("L"));
        QCOMPARE(ll->child(0)->child(0)->text(0), QString("01-含水"));

        // A closed document leaves both docks.
        w.findSubWindow("a-b")->close();
        // The items may go some time after close() returns, so the check polls. Once the exception
        // dock has dropped the profile, the target dock must have dropped it too.
        QTRY_VERIFY(!dock->profileItem("a-b"));
        QVERIFY(!w.targetListDock()->profileItem("a-b"));
        QVERIFY(dock->profileItem("S"));
    }

    void menusPerItemType()
    {
        MainWindow w;
        w.resize(1200, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GRDView *two = open(w, {"m/a.grd", "m/b.grd"}, "ma-mb");
        addExc(two, 0, "脱空");
        addTarget(two, 1, "钢筋");
        refill(w, two);
        ExceptionDock *excs = w.anomalyDock();
        TargetDock *targets = w.targetListDock();
        // The exception list shares its place with the target list, so it is raised and laid out
        // before item positions are taken from it.
        w.dockFrame(2)->raise();
        QApplication::processEvents();
        QTreeWidgetItem *profile = excs->profileItem("ma-mb");
        // A dash stands for a separator. Profile items and file items share this menu, while an
        // exception item has a short one of its own.
        const QStringList group = {"查看列表", "-", "异常排序", "-", "删除所有", "-", "导出报告", "导出报表", "导出坐标", "导出KML"};
        QCOMPARE(runMenu(excs, itemPoint(excs, profile)), group);
        QCOMPARE(runMenu(excs, itemPoint(excs, profile->child(0))), group);
        QCOMPARE(runMenu(excs, itemPoint(excs, profile->child(0)->child(0))), (QStringList{"属性", "删除"}));
        // This point near the lower left corner lies below the last item, where no menu is
        // expected.
        QCOMPARE(runMenu(excs, QPoint(5, excs->height() - 5)), QStringList());
        // Entries whose effect is built are on.
        for (QAction *a : {excs->listAction, excs->propertyAction, excs->exportCoorAction, excs->exportFormsAction,
                           excs->exportReportAction, excs->exportKmlAction, excs->sortAction, excs->deleteAction,
                           excs->deleteAllAction, targets->exportListAction, targets->rplReportAction,
                           targets->sortAction, targets->deleteAction})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));

        w.dockFrame(3)->raise();
        QApplication::processEvents();
        QTreeWidgetItem *tprofile = targets->profileItem("ma-mb");
        QCOMPARE(runMenu(targets, itemPoint(targets, tprofile)), (QStringList{"目标排序", "-", "导出列表", "钢保报表"}));
        // The one target is in channel 1, so child(0) is the file mb and its child is the target.
        QCOMPARE(runMenu(targets, itemPoint(targets, tprofile->child(0)->child(0))), QStringList{"删除"});
        QCOMPARE(runMenu(targets, QPoint(5, targets->height() - 5)), QStringList());

        // A menu entry sends the current item and its code.
        QSignalSpy spy(excs, &ObjectDock::clickMenu);
        // The entry chosen next opens a modal dialog, and runMenu() would not return without the
        // probe.
        ModalProbe probe;
        runMenu(excs, itemPoint(excs, profile->child(0)), "查看列表");
        QCOMPARE(spy.count(), 1);
        // The second argument of the signal is the command code. 4 is the code
        // commandsActOnHeldObjects() passes straight to the slot for the same list.
        QCOMPARE(spy.at(0).at(1).toInt(), 4);
        QCOMPARE(probe.classes, QStringList{"ExceptioListDialog"});
    }

    void commandsActOnHeldObjects()
    {
        MainWindow w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        GRDView *one = open(w, {"c/C.grd"}, "C");
        GRDView *two = open(w, {"c/D.grd", "c/E.grd"}, "D-E");
        // The documents fill their views (and take the focus) first.
        QVERIFY(settle::idle(&w));
        Exception *held = addExc(one, 0, "脱空");
        addExc(two, 1, "裂缝");
        refill(w, one);
        refill(w, two);
        ExceptionDock *dock = w.anomalyDock();
        // C has a single file, so its exceptions are direct children of the profile item.
        QTreeWidgetItem *item = dock->profileItem("C")->child(0);

        {
            // The probe gets the MDI area to record which document was active while a dialog ran.
            // D-E was opened last, so finding C first shows that the command brings the item's own
            // document forward.
            ModalProbe probe(w.mdiArea());
            w.onClickExceptionMenu(item, 3);
            QCOMPARE(probe.classes, QStringList{"ExcInfoDialog"});
            // D holds no exception, so child(0) is the file item of E; the list command works from
            // there as well.
            w.onClickExceptionMenu(dock->profileItem("D-E")->child(0), 4);
            QCOMPARE(probe.classes, (QStringList{"ExcInfoDialog", "ExceptioListDialog"}));
            QCOMPARE(probe.active, (QStringList{"C", "D-E"}));
        }

        // An item whose object the document no longer holds does nothing.
        Exception stray(QRectF(1, 1, 2, 2));
        stray.setTypeName("x");
        w.onAddException2Dock("C", "C", &stray, 1);
        QTreeWidgetItem *strayItem = dock->profileItem("C")->child(1);
        // A file key no channel has, and a profile without a document.
        w.onAddException2Dock("D-E", "Z", held, 2);
        // The item of E comes first, so the file item made for Z is child(1).
        QTreeWidgetItem *noChannel = dock->profileItem("D-E")->child(1)->child(0);
        w.onAddException2Dock("gone", "gone", held, 1);
        QTreeWidgetItem *noDocument = dock->profileItem("gone")->child(0);
        {
            ModalProbe probe;
            for (QTreeWidgetItem *i : {strayItem, noChannel, noDocument})
                w.onClickExceptionMenu(i, 3);
            // The item is a valid one here; it is the code 77 that must have no effect.
            w.onClickExceptionMenu(item, 77);
            QCOMPARE(probe.classes, QStringList());
        }

        // A double click brings the document forward and marks the item.
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("D-E"));
        Exception *second = addExc(one, 0, "空洞");
        // The refill rebuilds the profile from what the document holds. The stray item is gone,
        // child(1) is now the second exception, and the item pointers taken before are not used
        // again.
        refill(w, one);
        QTreeWidgetItem *c = dock->profileItem("C");
        w.exceptionTreeItemDoubleClicked(c->child(0), 0);
        QCOMPARE(w.mdiArea()->activeSubWindow(), w.findSubWindow("C"));
        QCOMPARE(c->child(0)->background(0).color(), QColor(Qt::blue));
        QCOMPARE(c->child(0)->foreground(0).color(), dock->treeWidget()->palette().color(QPalette::HighlightedText));
        // The mark is a background set on the item itself. A selection would be painted over it,
        // so the item must not stay selected.
        QVERIFY(!c->child(0)->isSelected());
        w.exceptionTreeItemDoubleClicked(c->child(1), 0);
        QCOMPARE(c->child(1)->background(0).color(), QColor(Qt::blue));
        // NoBrush is the default background, so marking child(1) has taken the mark off child(0).
        QCOMPARE(c->child(0)->background(0).style(), Qt::NoBrush);
        Q_UNUSED(second);
        // Profile items only expand and collapse.
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("D-E"));
        w.exceptionTreeItemDoubleClicked(c, 0);
        QCOMPARE(w.mdiArea()->activeSubWindow(), w.findSubWindow("D-E"));
    }

    // The item a double click marks stands out blue with the selection's
    // text colour, which reads on it under every style, dark and light (red
    // on that blue does not).
    void markedItemReadsUnderEveryStyle()
    {
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GRDView *doc = open(w, {"m/M.grd"}, "M");
        QVERIFY(doc);
        addExc(doc, 0, "脱空");
        addExc(doc, 0, "空洞");
        ExceptionDock *dock = w.anomalyDock();
        QTreeWidget *tree = dock->treeWidget();
        const QString first = w.styleName();
        QStringList faint;
        int styles = 0;
        for (const QString &style : menuStyles(w)) {
            w.applyStyle(style);
            QCoreApplication::processEvents();
            // The items as the document sends them (it sends them again once open).
            refill(w, doc);
            QTreeWidgetItem *profile = dock->profileItem("M");
            // Refilling replaces the items and does not add to them, so the profile still has two
            // children after several styles.
            QVERIFY(profile && profile->childCount() == 2);
            w.exceptionTreeItemDoubleClicked(profile->child(0), 0);
            // Makes the other item current, so the selection's highlight does not cover the marked
            // row in the picture.
            tree->setCurrentItem(profile->child(1));
            const QImage image = tree->viewport()->grab().toImage();
            // The text beside the icon: its background is the most frequent
            // colour, its ink the next.
            QRect text = tree->visualItemRect(profile->child(0));
            // Cuts off the icon and 8 pixels more, so the icon's colours are not counted as text.
            // The rectangle is then clipped to the image, because pixel() needs coordinates inside
            // it.
            text.setLeft(text.left() + tree->iconSize().width() + 8);
            text &= image.rect();
            QHash<QRgb, int> counts;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    ++counts[image.pixel(x, y)];
            // The count stands first in the pair, so the descending sort ranks colours by their
            // number of pixels; equal counts fall back on the colour value.
            QList<QPair<int, QRgb>> ranked;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                ranked << qMakePair(it.value(), it.key());
            std::sort(ranked.begin(), ranked.end(), std::greater<QPair<int, QRgb>>());
            QVERIFY2(ranked.size() >= 2, qPrintable(style));
            const QColor back(ranked.at(0).second), ink(ranked.at(1).second);
            QCOMPARE(back, QColor(Qt::blue));
            const double ratio = theme::contrast(ink, back);
            // Weak styles are collected and not failed at once, so that one run names them
            // together with their colours and ratio.
            if (ratio < theme::TextContrast)
                faint << QString("%1: %2 on %3, %4").arg(style, ink.name(), back.name()).arg(ratio, 0, 'f', 2);
            ++styles;
        }
        // The starting style is put back ahead of the two checks below, because a failing check
        // returns from the method.
        w.applyStyle(first);
        // With an empty style list the loop would check nothing and the test would still pass.
        QVERIFY(styles >= 10);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join('\n')));
    }

    void deleteSortAndGoTo()
    {
        QStringList asked;
        // Answers Yes to every prompt and keeps its text. A question would thus not block the
        // test, but it would show up in asked, which has to be empty at the end.
        prompt::ScopedHandler yes([&asked](const prompt::Request &r) {
            asked << r.text;
            return prompt::Reply{true, int(QMessageBox::Yes)};
        });
        MainWindow w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        GRDView *doc = open(w, {"g/F.grd", "g/G.grd"}, "F-G");
        QVERIFY(settle::idle(&w));
        // Places an exception 20 traces wide and sets its centre to match, since the sort goes by
        // that value. The starts 200, 20 and 100 give the centres 210, 30 and 110, so sorting
        // turns c, a, b into a, b, c.
        auto place = [&](int chan, double scan, const QString &type) {
            auto *e = new Exception(QRectF(scan, 5, 20, 10));
            e->setTypeName(type);
            e->setCenterScan(int(scan) + 10);
            doc->appendExc(e, chan);
            return e;
        };
        place(0, 200, "c");
        place(0, 20, "a");
        place(0, 100, "b");
        Exception *other = place(1, 50, "x");
        auto *target = new Target;
        target->setTypeName("钢筋");
        doc->appendTarget(target, 1);
        // Here the document sends its own lists, so the path from document to dock is covered
        // without refill().
        doc->updateExcDock();
        doc->updateTargetDock();
        ExceptionDock *dock = w.anomalyDock();
        QTreeWidgetItem *f = dock->profileItem("F-G")->child(0);
        // Before sorting, the numbers follow the order of appending, in which c came first.
        QCOMPARE(f->child(0)->text(0), QString("01-c"));

        w.onClickExceptionMenu(f, 1); // sort: by centre trace
        QCOMPARE(treeTexts(dock->treeWidget()),
                 (QStringList{"F-G", "  F", "    01-a", "    02-b", "    03-c", "  G", "    01-x"}));
        // The items are looked up again after the sort and not taken from f, as the dock may have
        // rebuilt them. Deleting 01-a moves the others up, so b changes from 02 to 01.
        w.onClickExceptionMenu(dock->profileItem("F-G")->child(0)->child(0), 2); // delete 01-
        QCOMPARE(treeTexts(dock->treeWidget()), (QStringList{"F-G", "  F", "    01-b", "    02-c", "  G", "    01-x"}));
        QCOMPARE(doc->excCount(0), 2);

        // Going to an object selects it in its channel.
        w.exceptionTreeItemDoubleClicked(dock->profileItem("F-G")->child(1)->child(0), 0);
        QCOMPARE(doc->selectedObj(1), static_cast<QObject *>(other));
        // G is child(0) in this dock because F has no target. Channel 1 had the exception
        // selected, and going to the target replaces it.
        w.targetTreeItemDoubleClicked(w.targetListDock()->profileItem("F-G")->child(0)->child(0), 0);
        QCOMPARE(doc->selectedObj(1), static_cast<QObject *>(target));

        // "删除所有" on a file: that channel only; on the profile: every channel.
        w.onClickExceptionMenu(dock->profileItem("F-G")->child(1), 10);
        QCOMPARE(doc->excCount(1), 0);
        QCOMPARE(doc->excCount(0), 2);
        w.onClickExceptionMenu(dock->profileItem("F-G"), 10);
        QCOMPARE(doc->excCount(0), 0);
        // With its last exception deleted, the profile item disappears as well.
        QVERIFY(!dock->profileItem("F-G"));

        w.onClickTargetMenu(w.targetListDock()->profileItem("F-G")->child(0)->child(0), 2);
        QCOMPARE(doc->targetCount(1), 0);
        QCOMPARE(asked, QStringList()); // the docks delete without asking
    }
};

// The .moc include below has to stay: the Q_OBJECT class is defined in a source file, and the code
// moc generates for it needs that definition in view.
MIRDALE_TEST(TestObjectDocks)
#include "tst_objectdocks.moc"
