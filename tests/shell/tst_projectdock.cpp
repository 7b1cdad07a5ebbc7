/*
 * Drives the project browser and the file explorer as a user would, with clicks, context menus and
 * double clicks, and checks the signals, messages and labels that follow. The helpers build
 * project folders on disk, wait for the asynchronous file model to list them, and turn paths into
 * selections and click points. That order matters: a row has no usable position until its folder
 * is listed, expanded and laid out. Double clicks are emitted directly on the tree, and the
 * desktop opener is replaced for their duration, so no real program starts.
 */
#include "ShellMenuSupport.h"
#include "support/ProfileWriter.h"
#include "support/EnglishInterface.h"
#include "support/TestRegistry.h"

#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "shell/FileExplorerDock.h"
#include "shell/MyToolBox.h"
#include "shell/ProjectDock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Lets QSignalSpy store the event pointer carried by the tool box's context menu signal; the
// run-time registration follows in initTestCase.
Q_DECLARE_METATYPE(QContextMenuEvent *)

namespace {
// Collects the title buttons in layout order, skipping the widgets that hold the pages. The
// position in the list therefore equals the page index.
QList<QAbstractButton *> titleButtons(MyToolBox *box)
{
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < box->layout()->count(); ++i)
        if (auto *b = qobject_cast<QAbstractButton *>(box->layout()->itemAt(i)->widget()))
            buttons << b;
    return buttons;
}

// Creates missing parent folders first, because opening a file for writing does not create them.
void touch(const QString &path, int bytes = 2048)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(bytes, 'x'));
}

// A project folder: folder/name/name.prj with "雷达数据" holding data files.
QString makeProject(const QString &root, const QString &name, const QStringList &data = {"L1.grd", "L2.grd"})
{
    // The data folder comes into being only through the files put in it. An empty list therefore
    // gives a project without "雷达数据", while "处理数据" is made in either case.
    const QString folder = root + "/" + name;
    touch(folder + "/" + name + ".prj", 1028);
    QDir().mkpath(folder + "/处理数据");
    for (const QString &d : data)
        touch(folder + "/雷达数据/" + d);
    return folder + "/" + name + ".prj";
}

// Yields null if the tree shows some other kind of model, so the callers need a tree placed
// directly on a file system model.
QFileSystemModel *modelOf(QTreeView *tree) { return qobject_cast<QFileSystemModel *>(tree->model()); }

// Waits until the model has listed the folder and the view has laid it out.
bool waitListed(QTreeView *tree, const QString &folder, int rows)
{
    QFileSystemModel *m = modelOf(tree);
    // The model reads folders in a background thread and reports through the event loop. This asks
    // for the listing, and the waits below let its results arrive.
    m->fetchMore(m->index(folder));
    QElapsedTimer clock;
    clock.start();
    // Stops as soon as enough rows are there, or after five seconds. Rows beyond the wanted number
    // do no harm, since the result only asks for at least that many.
    while (m->rowCount(m->index(folder)) < rows && clock.elapsed() < 5000)
        QTest::qWait(20);
    // Rows of a collapsed folder have no rectangle, so the folder is expanded and the pending
    // layout handled before a caller asks for click points.
    tree->expand(m->index(folder));
    QApplication::processEvents();
    return m->rowCount(m->index(folder)) >= rows;
}

QPoint rowPoint(QTreeView *tree, const QString &path)
{
    const QModelIndex i = modelOf(tree)->index(path);
    // Scrolling comes first because visualRect gives viewport coordinates, and these change with
    // the scroll position.
    tree->scrollTo(i);
    return tree->visualRect(i).center();
}

// Replaces the whole selection. The Rows flag extends each path over all columns, and paths are
// added in the order given.
void selectPaths(QTreeView *tree, const QStringList &paths)
{
    tree->selectionModel()->clearSelection();
    for (const QString &p : paths)
        tree->selectionModel()->select(modelOf(tree)->index(p),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Takes the place of the desktop while it lives: it notes each path, reports success and puts the
// previous opener back at the end. The opener captures this object's address, so the object must
// stay where it was built.
struct OpenedFiles {
    QStringList paths;
    desktop::CheckedOpener previous;
    OpenedFiles() { previous = desktop::setCheckedOpener([this](const QString &p) { paths << p; return true; }); }
    ~OpenedFiles() { desktop::setCheckedOpener(previous); }
};
} // namespace

class TestProjectDock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Signals that carry these types can be recorded by QSignalSpy only once the types are
        // known to the meta-type system.
        qRegisterMetaType<QList<QFileInfo>>();
        qRegisterMetaType<QContextMenuEvent *>();
    }

    void toolBoxTitles()
    {
        MyToolBox box;
        // Two pages share the title "P", so the lookup by text must settle on the first, index 0,
        // while a click on the third title must still give 2.
        box.addItem(new QLabel("a"), "P");
        box.addItem(new QLabel("b"), "Q");
        auto *content = new QLabel("c");
        box.addItem(content, "P");
        box.resize(300, 400);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.indexOfItemText("P"), 0);
        QCOMPARE(box.indexOfItemText("Q"), 1);
        QCOMPARE(box.indexOfItemText("x"), -1);
        QCOMPARE(MyToolBox().indexOfItemText("P"), -1);
        // Until a title has been right-clicked there is no context page, which is expressed as -1.
        QCOMPARE(box.contextIndex(), -1);

        QSignalSpy spy(&box, &MyToolBox::showContextMenu);
        const QList<QAbstractButton *> titles = titleButtons(&box);
        QCOMPARE(titles.size(), 3);
        // The third title, equal to the first: its own page.
        rightClick(titles[2], titles[2]->rect().center());
        QCOMPARE(box.contextIndex(), 2);
        QCOMPARE(spy.count(), 1);
        rightClick(titles[1], titles[1]->rect().center());
        QCOMPARE(box.contextIndex(), 1);
        QCOMPARE(spy.count(), 2);
        // A page's content changes nothing.
        box.setCurrentIndex(2);
        // Gives the newly current page time to be laid out, so that the click lands on visible
        // content.
        QApplication::processEvents();
        rightClick(content, content->rect().center());
        // Both values are left from the click on the second title: index 1 and two signals.
        QCOMPARE(box.contextIndex(), 1);
        QCOMPARE(spy.count(), 2);
    }

    void pagesByPath()
    {
        QTemporaryDir dir;
        // The two projects have the same name in different folders, so only the path can tell
        // their pages apart.
        const QString p1 = makeProject(dir.path() + "/a", "P");
        const QString p2 = makeProject(dir.path() + "/b", "P");
        const QString p3 = makeProject(dir.path(), "R", {});
        ProjectDock dock;
        QCOMPARE(dock.currentProject(), QString());
        QCOMPARE(dock.projectCount(), 0);
        dock.addProject(p1);
        // The folder x does not exist, so the path has to be tidied as text: "b/x/../P/P.prj"
        // becomes "b/P/P.prj", which equals p2.
        dock.addProject(dir.path() + "/b/x/../P/P.prj");
        dock.addProject(p3);
        QCOMPARE(dock.projectCount(), 3);
        // The project added last becomes the current one.
        QCOMPARE(dock.currentProject(), p3);
        QCOMPARE(dock.toolBox()->itemText(0), QString("P"));
        QCOMPARE(dock.toolBox()->itemText(1), QString("P"));
        QVERIFY(dock.containsProject(p2));
        QVERIFY(dock.containsProject(dir.path() + "/a/./P//P.prj"));
        // Linux names differ by letter case.
        QVERIFY(!dock.containsProject(dir.path() + "/a/P/p.prj"));
        // The current page shows the down arrow, the others the right arrow.
        QCOMPARE(dock.toolBox()->itemIcon(2).pixmap(16).toImage(), QIcon(":/res/arrowdown.png").pixmap(16).toImage());
        QCOMPARE(dock.toolBox()->itemIcon(0).pixmap(16).toImage(), QIcon(":/res/arrowright.png").pixmap(16).toImage());

        // The tree lists the project folder with "雷达数据" expanded; a folder
        // without it opens with nothing expanded.
        ProjectTreeView *t1 = dock.treeOf(p1);
        QFileSystemModel *m1 = modelOf(t1);
        QCOMPARE(QDir::cleanPath(m1->filePath(t1->rootIndex())), QFileInfo(p1).path());
        QVERIFY(t1->isExpanded(m1->index(QFileInfo(p1).path() + "/雷达数据")));
        QCOMPARE(m1->nameFilters(), (QStringList{"*.grd", "*.eic", "*.jpg", "*.xlsx", "*.docx", "*.csv", "*.png"}));
        // With disabling switched off, QFileSystemModel hides files that match no filter instead
        // of listing them greyed out.
        QVERIFY(!m1->nameFilterDisables());

        // Closing through the second page's title closes that page's project.
        dock.resize(300, 600);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QSignalSpy close(&dock, &ProjectDock::closeProject);
        // The third project is current at this point, so the signal below must take its path from
        // the clicked title and not from the current page.
        QAbstractButton *second = titleButtons(dock.toolBox())[1];
        QCOMPARE(runMenu(second, second->rect().center(), "关闭项目"), QStringList{"关闭项目"});
        QCOMPARE(close.count(), 1);
        QCOMPARE(close.at(0).at(0).toString(), p2);

        // QPointer turns null when its object is destroyed. No events are processed between the
        // removal and the check, so model and tree must be gone by the time removeProject returns.
        QPointer<QFileSystemModel> model2 = modelOf(dock.treeOf(p2));
        QPointer<ProjectTreeView> tree2 = dock.treeOf(p2);
        dock.removeProject(p2);
        QCOMPARE(dock.projectCount(), 2);
        QVERIFY(!dock.containsProject(p2));
        QVERIFY(dock.containsProject(p1));
        QVERIFY(!model2 && !tree2);
        dock.removeProject(p2); // gone already: nothing happens
        QCOMPARE(dock.projectCount(), 2);
    }

    void sortTogglesPerProjectAndKey()
    {
        QTemporaryDir dir;
        const QString p1 = makeProject(dir.path(), "S1"), p2 = makeProject(dir.path(), "S2");
        ProjectDock dock;
        dock.addProject(p1);
        dock.addProject(p2);
        dock.resize(400, 600);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        // The project added last is the one in front, so the first page is brought forward before
        // its tree is clicked.
        dock.toolBox()->setCurrentIndex(0);
        ProjectTreeView *t1 = dock.treeOf(p1);
        const QString folder = QFileInfo(p1).path();
        // Two rows are expected, the two folders; the .prj file matches none of the name filters.
        QVERIFY(waitListed(t1, folder, 2));
        selectPaths(t1, {folder + "/处理数据"});
        const QPoint at = rowPoint(t1, folder + "/处理数据");

        // Each choice flips the order kept for that key and then sorts by it. The keys start
        // ascending, so the first choice of name sorts descending and the second ascending again.
        QCOMPARE(runMenu(t1->viewport(), at, "排序方式/名称"), QStringList{"排序方式"});
        QCOMPARE(t1->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(t1->header()->sortIndicatorSection(), 0);
        runMenu(t1->viewport(), at, "排序方式/名称");
        QCOMPARE(t1->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        runMenu(t1->viewport(), at, "排序方式/大小");
        QCOMPARE(t1->header()->sortIndicatorSection(), 1);
        QCOMPARE(t1->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        runMenu(t1->viewport(), at, "排序方式/修改时间");
        // The file system model's columns are name, size, type and date, so the modification time
        // is section 3 and not 2.
        QCOMPARE(t1->header()->sortIndicatorSection(), 3);
        // The list holds name, size and time. Name was chosen twice and is back to ascending; size
        // and time were chosen once each and are descending.
        QCOMPARE(dock.sortOrdersOf(p1), (QList<Qt::SortOrder>{Qt::AscendingOrder, Qt::DescendingOrder, Qt::DescendingOrder}));
        QVERIFY(dock.sortTimeAction->isChecked());
        // The other project keeps its own orders: its first "名称" is descending.
        QCOMPARE(dock.sortOrdersOf(p2), (QList<Qt::SortOrder>{Qt::AscendingOrder, Qt::AscendingOrder, Qt::AscendingOrder}));
    }

    void treeMenus()
    {
        QTemporaryDir dir;
        const QString prj = makeProject(dir.path(), "M", {"L1.grd", "L2.grd", "L3.eic"});
        const QString folder = QFileInfo(prj).path(), data = folder + "/雷达数据";
        // The picture passes the name filters and the .idx file does not, so the data folder lists
        // four rows: three data files and the picture.
        touch(data + "/pic.png");
        touch(data + "/idx.idx");
        ProjectDock dock;
        dock.addProject(prj);
        dock.resize(400, 600);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        ProjectTreeView *tree = dock.treeOf(prj);
        QVERIFY(waitListed(tree, folder, 2));
        QVERIFY(waitListed(tree, data, 4));
        // Kinds outside the filters are not listed.
        QVERIFY(!modelOf(tree)->index(data + "/idx.idx").isValid() ||
                tree->isRowHidden(modelOf(tree)->index(data + "/idx.idx").row(), modelOf(tree)->index(data)));

        QSignalSpy import(&dock, &ProjectDock::importProjectFile);
        QSignalSpy open(&dock, &ProjectDock::openProjectFile);
        selectPaths(tree, {data});
        // Only the data folder offers the import entry. The signal carries the project folder, not
        // the folder that was clicked.
        QCOMPARE(runMenu(tree->viewport(), rowPoint(tree, data), "导入"), (QStringList{"导入", "排序方式"}));
        QCOMPARE(import.count(), 1);
        QCOMPARE(import.at(0).at(0).toString(), folder);

        selectPaths(tree, {folder + "/处理数据"});
        QCOMPARE(runMenu(tree->viewport(), rowPoint(tree, folder + "/处理数据")), QStringList{"排序方式"});
        selectPaths(tree, {data + "/L1.grd"});
        // A single data file gets no open entry, and adding a picture changes nothing, since the
        // picture does not count as data.
        QCOMPARE(runMenu(tree->viewport(), rowPoint(tree, data + "/L1.grd")), QStringList{"排序方式"});
        selectPaths(tree, {data + "/L1.grd", data + "/pic.png"});
        QCOMPARE(runMenu(tree->viewport(), rowPoint(tree, data + "/L1.grd")), QStringList{"排序方式"});

        selectPaths(tree, {data + "/L1.grd", data + "/pic.png", data + "/L3.eic"});
        // Two data files are enough for the open entry. The picture selected between them is left
        // out of the signal, so three selected paths give two files.
        QCOMPARE(runMenu(tree->viewport(), rowPoint(tree, data + "/L1.grd"), "打开"), (QStringList{"打开", "排序方式"}));
        QCOMPARE(open.count(), 1);
        const auto files = open.at(0).at(0).value<QList<QFileInfo>>();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).fileName(), QString("L1.grd"));
        QCOMPARE(files.at(1).fileName(), QString("L3.eic"));

        // Empty space: no menu.
        QCOMPARE(runMenu(tree->viewport(), QPoint(5, tree->viewport()->height() - 3)), QStringList());

        // Double clicks: data files are signalled, other files go to the desktop.
        OpenedFiles desktopFiles;
        emit tree->doubleClicked(modelOf(tree)->index(data + "/L2.grd"));
        QCOMPARE(open.count(), 2);
        QCOMPARE(open.at(1).at(0).value<QList<QFileInfo>>().first().fileName(), QString("L2.grd"));
        emit tree->doubleClicked(modelOf(tree)->index(data + "/pic.png"));
        // A double click on a folder does neither: the recorded paths and the signal count below
        // stay as they were.
        emit tree->doubleClicked(modelOf(tree)->index(data));
        QCOMPARE(desktopFiles.paths, QStringList{data + "/pic.png"});
        QCOMPARE(open.count(), 2);
    }

    void fileExplorer()
    {
        QTemporaryDir dir;
        // Cleaned so that the paths put together from it match the spelling the model uses.
        const QString d = QDir::cleanPath(dir.path());
        touch(d + "/A.GRD");
        touch(d + "/b1.grd");
        touch(d + "/b2.grd");
        touch(d + "/c.jpg");
        FileExplorerDock dock;
        QCOMPARE(dock.model()->rootPath(), QString("/"));
        dock.resize(500, 700);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        FileTreeView *tree = dock.treeView();
        QVERIFY(waitListed(tree, d, 4));

        QSignalSpy open(&dock, &FileExplorerDock::openProjectFile);
        OpenedFiles desktopFiles;
        // An upper-case suffix is not radar data here.
        emit tree->doubleClicked(dock.model()->index(d + "/A.GRD"));
        // The suffix test respects letter case, so "A.GRD" goes to the desktop like any other
        // file.
        QCOMPARE(desktopFiles.paths, QStringList{d + "/A.GRD"});
        emit tree->doubleClicked(dock.model()->index(d + "/b1.grd"));
        QCOMPARE(open.count(), 1);

        selectPaths(tree, {d + "/b1.grd"});
        // One selected data file brings up no menu at all here, whereas the project browser still
        // offers sorting.
        QCOMPARE(runMenu(tree->viewport(), rowPoint(tree, d + "/b1.grd")), QStringList());
        selectPaths(tree, {d + "/b1.grd", d + "/c.jpg", d + "/A.GRD", d + "/b2.grd"});
        QCOMPARE(runMenu(tree->viewport(), rowPoint(tree, d + "/b1.grd"), "打开"), QStringList{"打开"});
        // The first signal came from the double click above, so the one from the menu is the
        // second, at index 1.
        QCOMPARE(open.count(), 2);
        const auto files = open.at(1).at(0).value<QList<QFileInfo>>();
        // Of the four selected files, only the two with a lower-case .grd suffix are passed on.
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).fileName(), QString("b1.grd"));
        QCOMPARE(files.at(1).fileName(), QString("b2.grd"));
    }

    // A double click on a file: radar data is signalled; any other file goes
    // to the desktop, and when no program takes it one notice names it.
    void doubleClickedFiles_data()
    {
        QTest::addColumn<bool>("explorer"); // the file explorer, else the project browser
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("taken"); // a program takes the file
        // Four files for each of the two docks make eight rows, and the dock's name goes into the
        // row name to keep them distinct.
        for (bool explorer : {true, false}) {
            const char *where = explorer ? "file explorer" : "project browser";
            QTest::newRow(qPrintable(QString("%1, workbook, no program").arg(where))) << explorer << "L1 表.xlsx" << false;
            QTest::newRow(qPrintable(QString("%1, image, no program").arg(where))) << explorer << "pic.png" << false;
            QTest::newRow(qPrintable(QString("%1, document, shown").arg(where))) << explorer << "rep.docx" << true;
            // The last column does not matter for radar data, because the opener is not asked at
            // all.
            QTest::newRow(qPrintable(QString("%1, radar data").arg(where))) << explorer << "L1.grd" << false;
        }
    }
    void doubleClickedFiles()
    {
        QFETCH(bool, explorer);
        QFETCH(QString, file);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString prj = makeProject(QDir::cleanPath(dir.path()), "M", {"L1.grd"});
        const QString folder = QFileInfo(prj).path(), data = folder + "/雷达数据", path = data + "/" + file;
        for (const char *name : {"L1 表.xlsx", "pic.png", "rep.docx"})
            touch(data + "/" + QString::fromUtf8(name));
        // Both docks exist in every row, though only one is shown, so the signals of both can be
        // counted.
        FileExplorerDock explorerDock;
        ProjectDock projectDock;
        projectDock.addProject(prj);
        QWidget *dock = explorer ? static_cast<QWidget *>(&explorerDock) : &projectDock;
        QTreeView *tree = explorer ? static_cast<QTreeView *>(explorerDock.treeView()) : projectDock.treeOf(prj);
        dock->resize(400, 600);
        dock->show();
        QVERIFY(QTest::qWaitForWindowExposed(dock));
        // Four rows: the data file from makeProject and the three other files added above.
        QVERIFY(waitListed(tree, data, 4));

        QStringList messages, tried;
        prompt::ScopedHandler answers([&](const prompt::Request &r) {
            messages << r.title + "|" + r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        // Records the attempt whatever the outcome, then answers as the row demands. This
        // separates a file that was never offered from one that no program took.
        const auto previous = desktop::setCheckedOpener([&](const QString &p) {
            tried << p;
            return taken;
        });
        QSignalSpy openedExplorer(&explorerDock, &FileExplorerDock::openProjectFile);
        QSignalSpy openedProject(&projectDock, &ProjectDock::openProjectFile);
        emit tree->doubleClicked(modelOf(tree)->index(path));
        // Put back before the comparisons, because a failed one returns at once and would leave an
        // opener that refers to local variables of a finished function.
        desktop::setCheckedOpener(previous);

        const bool isData = file.endsWith(".grd");
        // The sum is used because the row decides which dock signals; radar data must give exactly
        // one signal and other files none.
        QCOMPARE(openedExplorer.count() + openedProject.count(), isData ? 1 : 0);
        QCOMPARE(tried, isData ? QStringList() : QStringList{path});
        // A notice appears only for a file that was offered and refused: the workbook row gives
        // one, the document row none.
        QCOMPARE(messages, isData || taken ? QStringList()
                                          : QStringList{"提示|未能启动打开文件的程序！- 111\n" + QDir::toNativeSeparators(path)});
    }

    // Every fixed folder name the project browser shows takes its label in
    // the interface's language: the project's folders, the batch folder, the
    // export and split folders; a folder whose label a sibling already bears
    // keeps its own name.
    void fixedFolderLabels_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("shown"); // "path in the project=shown name"
        const QStringList folders{"处理数据", "处理数据/批量处理", "图形图像/L1-导出剖面", "报告报表/L1-导出振幅",
                                  "雷达数据/L1-切分", "雷达数据/L1-切分/批量处理", "雷达数据/L1-切分/Batch Processing",
                                  "图形图像/-导出剖面", "报告报表/批量处理x"};
        QStringList chinese;
        // In Chinese each folder shows its own name, the last part of the path: "雷达数据/L1-切分" is
        // expected as "L1-切分".
        for (const QString &f : folders)
            chinese << f + "=" + f.section('/', -1);
        QTest::newRow("Chinese") << false << chinese;
        // A fixed ending is translated and the text before it kept, so "L1-切分" becomes "L1-Split".
        // Three names stay as they are: "批量处理" beside an existing "Batch Processing", "-导出剖面" with
        // nothing before the dash, and "批量处理x", which is no fixed name.
        QTest::newRow("English") << true
                                 << QStringList{"处理数据=Processed Data",
                                                "处理数据/批量处理=Batch Processing",
                                                "图形图像/L1-导出剖面=L1-Exported Profiles",
                                                "报告报表/L1-导出振幅=L1-Exported Amplitudes",
                                                "雷达数据/L1-切分=L1-Split",
                                                "雷达数据/L1-切分/批量处理=批量处理",
                                                "雷达数据/L1-切分/Batch Processing=Batch Processing",
                                                "图形图像/-导出剖面=-导出剖面",
                                                "报告报表/批量处理x=批量处理x"};
    }
    void fixedFolderLabels()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, shown);
        // Created before the dock, so that the labels are made with the translation in place, and
        // kept until the test ends. It stays null for the Chinese row.
        std::unique_ptr<English> translation(english ? new English : nullptr);
        QVERIFY(!english || translation->loaded);
        QTemporaryDir dir;
        const QString prj = makeProject(QDir::cleanPath(dir.path()), "M", {"L1.grd"});
        const QString folder = QFileInfo(prj).path();
        // Takes the path before the equals sign. Creating a nested folder also creates its
        // parents, which is how "图形图像" and "报告报表" appear.
        for (const QString &s : shown)
            QDir().mkpath(folder + "/" + s.section('=', 0, 0));
        ProjectDock dock;
        dock.addProject(prj);
        dock.resize(400, 600);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        ProjectTreeView *tree = dock.treeOf(prj);
        // The four rows are the top folders "处理数据", "雷达数据", "图形图像" and "报告报表".
        QVERIFY(waitListed(tree, folder, 4));
        // Parents come before the nested split folder, since a folder can be listed only once the
        // model knows the one above it.
        for (const char *sub : {"雷达数据", "处理数据", "报告报表", "图形图像", "雷达数据/L1-切分"})
            QVERIFY(waitListed(tree, folder + "/" + QString::fromUtf8(sub), 1));
        QStringList got;
        for (const QString &s : shown) {
            const QString rel = s.section('=', 0, 0);
            // The index is found by the name on disk and the label read through the display role,
            // so a translated label leaves the path unchanged.
            got << rel + "=" + modelOf(tree)->index(folder + "/" + rel).data(Qt::DisplayRole).toString();
        }
        // Both lists have the form "path=label", so a mismatch names the folder concerned.
        QCOMPARE(got, shown);
    }
};

MIRDALE_TEST(TestProjectDock)
#include "tst_projectdock.moc"
