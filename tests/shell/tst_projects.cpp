/*
 * Drives the shell's project handling through the real window and dialog: opening, closing and
 * creating projects, importing files, the recent-file list, the project tree's columns and the
 * new-project form. Test files are written into a temporary folder, an Answers object stands in
 * for the user at prompts, and ribbon or menu actions are triggered as clicks would trigger them.
 * The outcome is then read back from the browser, the view tabs, the stored settings and the files
 * on disk. Modal dialogs are filled in by a timer that must be started before the command that
 * opens them.
 */
#include "ShellTestSupport.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "core/Local8Bit.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "platform/ribbon/RibbonSystemMenu.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "shell/MyToolBox.h"
#include "shell/NewProjectDialog.h"
#include "shell/ProjectDock.h"
#include "shell/QMyDockWidget.h"
#include "ui_NewProjectDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// Plays the user for as long as it exists: prompts are answered from fileReply and question, and
// the texts of questions and notices collect in messages. File and folder dialogs leave no text,
// only an entry in asked. Messages accumulate over a test, so a test with several phases clears
// them or expects the running list. The handler holds this object's address, so it must not be
// copied or moved.
struct Answers {
    QStringList messages;
    QList<prompt::Kind> asked;
    QVariant fileReply;              // answer to file and folder dialogs; invalid: cancelled
    int question = QMessageBox::Yes; // answer to questions
    // Declared last so that the members the lambda uses are already initialised when the handler
    // is installed.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        asked << r.kind;
        switch (r.kind) {
        case prompt::Kind::OpenFile:
        case prompt::Kind::OpenFiles:
        case prompt::Kind::Directory:
            // An unset QVariant gives accepted = false, so a test that sets no fileReply behaves
            // as a user who cancels the dialog.
            return prompt::Reply{fileReply.isValid(), fileReply};
        case prompt::Kind::Question:
            messages << r.text;
            return prompt::Reply{true, question};
        default:
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }
    }};
};

// Creates the parent folders first, because QFile::open does not create them; tests can therefore
// name a project folder that does not exist yet.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// A project file: 1024 header bytes, the length word n, then extra bytes.
QString writePrj(const QString &path, qint32 n, int extra)
{
    // The length word is written low byte first: 6 becomes 06 00 00 00, and -1 becomes ff ff ff ff
    // through the unsigned cast. n and extra are independent, so a caller can write a length that
    // disagrees with the bytes that follow. The file is 1028 + extra bytes long.
    QByteArray b(1024, '\0');
    for (int i = 0; i < 4; ++i)
        b.append(char((quint32(n) >> (8 * i)) & 0xff));
    b.append(QByteArray(extra, 'd'));
    writeBytes(path, b);
    return path;
}

// A processed profile (tag bit 0 set: it opens without copies).
QFileInfo writeData(const QString &path, int traces = 60)
{
    ProfileWriter w(64, traces);
    w.header().setTag(1);
    w.noise(1000);
    QDir().mkpath(QFileInfo(path).path());
    w.write(path);
    return QFileInfo(path);
}

// Creation order keeps the list independent of which tab is active or in front, so expected lists
// can be written in the order the views were opened.
QStringList tabs(MainWindow &w)
{
    QStringList titles;
    for (QMdiSubWindow *s : w.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        titles << s->windowTitle();
    return titles;
}

// Entries are found by position: 1 is used to open a project and 2 to close one, so reordering the
// menu breaks these tests. A missing menu or an index out of range gives null.
QAction *menuEntry(MainWindow &w, int i)
{
    auto *menu = w.ribbonBar()->findChild<Qtitan::RibbonSystemMenu *>();
    return menu ? menu->actions().value(i) : nullptr;
}

// The two close-project commands' states.
QPair<bool, bool> closeCommands(MainWindow &w)
{
    // The menu entry's state comes first in the pair, the ribbon button's second. Tests compare
    // both together, so one command falling out of step with the other fails them.
    const FoundControl ribbon = findRibbonControl(w.ribbonBar(), "主页", "项目/文件", "关闭项目");
    return {menuEntry(w, 2)->isEnabled(), ribbon.action->isEnabled()};
}

QStringList recentFiles()
{
    // Reads the stored list through a newly opened settings object instead of asking the window,
    // so an entry counts only once it has been written. The scoped pointer deletes that object on
    // return.
    QScopedPointer<QSettings> s(TempSettings::open());
    return s->value("recentFileList").toStringList();
}
} // namespace

class TestProjects : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    // Qt Test calls init() before every test function and every data row, so recent files stored
    // by one do not reach the next.
    void init() { settings->clear(); }

    // n is the length word and extra the number of bytes after it; an extra of -1 stands for a
    // file cut to 1027 bytes. An empty message means the project must open. The smallest accepted
    // file is 1024 + 4 = 1028 bytes with n 0. With n 5 and nothing behind the length word the file
    // must be refused, as it must be with a negative n.
    void openProjectChecksTheFile_data()
    {
        QTest::addColumn<qint32>("n");
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("1028 bytes, n 0") << 0 << 0 << false << QString();
        QTest::newRow("description of 6") << 6 << 6 << false << QString();
        QTest::newRow("1027 bytes") << 0 << -1 << false << "非法的项目文件！";
        QTest::newRow("n 5 at 1028") << 5 << 0 << false << "非法的项目文件！";
        QTest::newRow("n -1") << -1 << 0 << false << "非法的项目文件！";
        QTest::newRow("n -1 at 1027") << -1 << -1 << false << "非法的项目文件！";
        QTest::newRow("a folder") << 0 << 0 << true << "打开项目文件%1失败！";
    }
    void openProjectChecksTheFile()
    {
        QFETCH(qint32, n);
        QFETCH(int, extra);
        QFETCH(bool, folder);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString path = dir.path() + "/P/P.prj";
        if (folder) {
            // A folder takes the project file's place, so the path exists but cannot be opened as
            // a file. That leads to the other message, which names the path.
            QDir().mkpath(path);
        } else if (extra < 0) {
            writePrj(path, n, 0);
            QFile f(path);
            // Cuts off the last byte of the length word, one byte less than writePrj can produce.
            // QFile::resize works by file name here, the file not being open.
            f.resize(1027);
        } else {
            writePrj(path, n, extra);
        }
        QDir().mkpath(dir.path() + "/P/雷达数据");
        // Declared before the window, so the handler is in place while the window is built and is
        // destroyed after it. The other tests keep the same order.
        Answers answers;
        MainWindow w;
        const bool opened = w.openProject(path);
        QCOMPARE(opened, message.isEmpty());
        // Only the folder row's text has a %1 to fill; for the others arg() returns the text
        // unchanged.
        QCOMPARE(answers.messages, message.isEmpty() ? QStringList() : QStringList{message.arg(path)});
        QCOMPARE(w.projectBrowser()->projectCount(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(w.projectBrowser()->currentProject(), path);
            QCOMPARE(w.recentPath(), path);
            ProjectTreeView *tree = w.projectBrowser()->treeOf(path);
            auto *model = qobject_cast<QFileSystemModel *>(tree->model());
            // Opening must also unfold the raw data folder in the tree, which is why that folder
            // was created beforehand. A path the model cannot find gives an invalid index, which
            // does not count as expanded.
            QVERIFY(tree->isExpanded(model->index(dir.path() + "/P/雷达数据")));
            QVERIFY(w.dockFrame(1)->isVisible());
        }
    }

    void sameProjectTwice()
    {
        QTemporaryDir dir;
        const QString path = writePrj(dir.path() + "/P/P.prj", 0, 0);
        Answers answers;
        MainWindow w;
        QVERIFY(w.openProject(path));
        // Another dock in front of the project browser.
        w.dockFrame(0)->raise();
        // The same file spelled through x/.., where x is never created. It must still be
        // recognised as the open project, so comparing the raw strings would not be enough.
        QVERIFY(!w.openProject(dir.path() + "/x/../P/P.prj"));
        QVERIFY(!w.openProject(path));
        QCOMPARE(answers.messages, (QStringList{"该项目已经被打开！", "该项目已经被打开！"}));
        QCOMPARE(w.projectBrowser()->projectCount(), 1);
        QVERIFY(w.dockFrame(1)->isVisible());
    }

    // Closing a project must take along the views of files under its folder and leave the others.
    // The two projects share folder name, file name and page title, so only the full path tells
    // them apart.
    void closeCommandsFollowTheProjects()
    {
        QTemporaryDir dir;
        const QString p1 = writePrj(dir.path() + "/P1/P1.prj", 0, 0);
        const QString p2 = writePrj(dir.path() + "/other/P1/P1.prj", 0, 0);
        const QFileInfo raw = writeData(dir.path() + "/P1/雷达数据/L1.grd");
        const QFileInfo processed = writeData(dir.path() + "/P1/处理数据/L1-P00.grd");
        const QFileInfo second = writeData(dir.path() + "/other/P1/雷达数据/L1.grd");
        const QFileInfo elsewhere = writeData(dir.path() + "/data/X.grd");
        Answers answers;
        MainWindow w;
        QCOMPARE(closeCommands(w), qMakePair(false, false));
        // Called directly because both commands are disabled while no project is open; the
        // function has to handle that state itself.
        w.projectClose();
        QCOMPARE(answers.messages, QStringList{"请选择一个要关闭的项目！"});

        // Opened from the menu: entered in the recent files, commands on.
        answers.fileReply = p1;
        menuEntry(w, 1)->trigger();
        QVERIFY(w.projectBrowser()->containsProject(p1));
        QCOMPARE(closeCommands(w), qMakePair(true, true));
        QVERIFY(recentFiles().contains(p1));
        // From the recent files.
        w.openRecentFile(p2);
        QCOMPARE(w.projectBrowser()->projectCount(), 2);

        w.openGrdView({raw}, "R1", true);
        w.openGrdView({processed}, "R1-P00", true);
        w.openGrdView({second}, "R2", true);
        w.openGrdView({elsewhere}, "X", false);
        QCOMPARE(tabs(w), (QStringList{"R1", "R1-P00", "R2", "X"}));

        // Two pages titled "P1": the current one is the second project.
        QCOMPARE(w.projectBrowser()->currentProject(), p2);
        // Turning to the first page makes p1 current, so the close command must act on the page in
        // front and not on the project opened last. R1 and R1-P00 lie under P1 and go; R2 belongs
        // to the other P1 and X to no project.
        w.projectBrowser()->toolBox()->setCurrentIndex(0);
        const FoundControl close = findRibbonControl(w.ribbonBar(), "主页", "项目/文件", "关闭项目");
        close.action->trigger();
        // Polled, since the views may disappear only after control returns to the event loop.
        QTRY_COMPARE(tabs(w), (QStringList{"R2", "X"}));
        QCOMPARE(w.projectBrowser()->projectCount(), 1);
        QVERIFY(w.projectBrowser()->containsProject(p2));
        // One project is still open, so both commands stay enabled; they go off only after the
        // last one is closed below.
        QCOMPARE(closeCommands(w), qMakePair(true, true));

        menuEntry(w, 2)->trigger();
        QTRY_COMPARE(tabs(w), QStringList{"X"});
        QCOMPARE(w.projectBrowser()->projectCount(), 0);
        QCOMPARE(closeCommands(w), qMakePair(false, false));
    }

    void newProjectCreatesAndOpens()
    {
        QTemporaryDir dir;
        const QFileInfo a = writeData(dir.path() + "/field/A.grd");
        writeIdxFile(dir.path() + "/field/A.idx", straightTrack(60));
        const QFileInfo b = writeData(dir.path() + "/field/B.grd");
        Answers answers;
        MainWindow w;
        const QString description = QStringLiteral("隧道 K1");
        // The trigger below does not return until the modal dialog closes, so the form has to be
        // filled from inside the dialog's own event loop. Started after the trigger, this timer
        // would come too late. The captured references stay valid because this function is still
        // waiting in that call.
        QTimer::singleShot(50, [&] {
            auto *d = qobject_cast<NewProjectDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            // The trailing slash here and its absence in the second attempt below must lead to the
            // same project path.
            d->form()->lineEdit_prjpath->setText(dir.path() + "/projects/");
            d->addFiles({a, b});
            d->form()->lineEdit_prjname->setText("T1");
            d->form()->textEdit_explain->setPlainText(description);
            d->form()->pushButton_ok->click();
        });
        const FoundControl create = findRibbonControl(w.ribbonBar(), "主页", "项目/文件", "新建项目");
        create.action->trigger();
        const QString prj = dir.path() + "/projects/T1/T1.prj";
        QCOMPARE(answers.messages, QStringList());
        QVERIFY(w.projectBrowser()->containsProject(prj));
        QCOMPARE(closeCommands(w), qMakePair(true, true));
        // The description is stored with its terminating zero.
        const QByteArray stored = readAll(prj);
        // The size is compared in encoded bytes, not in characters, since a Chinese character can
        // take more than one byte. 1028 is the 1024 header bytes plus the length word.
        const QByteArray text = local8::encode(description);
        QCOMPARE(stored.size(), 1028 + text.size() + 1);
        QCOMPARE(stored.mid(1028, text.size()), text);
        // Only the two .grd files were given to the dialog; A.idx must be picked up from beside
        // A.grd. B has none, and that must not make the creation fail.
        for (const char *f : {"雷达数据/A.grd", "雷达数据/A.idx", "雷达数据/B.grd"})
            QVERIFY2(QFileInfo::exists(dir.path() + "/projects/T1/" + f), f);
        QVERIFY(QFileInfo(dir.path() + "/projects/T1/图形图像").isDir());
        // Unlike a project opened from the menu, a newly created one is not entered in the recent
        // files.
        QVERIFY(!recentFiles().contains(prj));

        // Importing: a cancelled file dialog starts nothing; chosen files are copied.
        const int asked = answers.asked.size();
        // fileReply is still unset here, so the file dialog counts as cancelled. Exactly one more
        // prompt shows that nothing was asked or reported after it.
        w.onImportProjectFile(dir.path() + "/projects/T1");
        QCOMPARE(answers.asked.size(), asked + 1);
        const QFileInfo c = writeData(dir.path() + "/field/C.grd");
        answers.fileReply = QStringList{c.filePath()};
        w.onImportProjectFile(dir.path() + "/projects/T1");
        QVERIFY(QFileInfo::exists(dir.path() + "/projects/T1/雷达数据/C.grd"));
        QCOMPARE(answers.messages, QStringList());

        // Creating it again is refused by the dialog: the project stays as it is.
        QTimer::singleShot(50, [&] {
            auto *d = qobject_cast<NewProjectDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->form()->lineEdit_prjpath->setText(dir.path() + "/projects");
            d->addFiles({a});
            d->form()->lineEdit_prjname->setText("T1");
            d->form()->pushButton_ok->click();
            // A refused name must leave the dialog open for correction. It is then closed by its
            // button, without which the trigger below would not return.
            QVERIFY(d->isVisible());
            d->form()->pushButton_close->click();
        });
        create.action->trigger();
        QCOMPARE(answers.messages, QStringList{QString("项目%1已存在！").arg(prj)});
        QCOMPARE(readAll(prj), stored);
    }

    // A creation that fails names what failed, leaves no project file and
    // opens nothing; the same project can then be created.
    void failedCreationOpensNothing()
    {
        QTemporaryDir dir;
        const QFileInfo a = writeData(dir.path() + "/field/A.grd");
        const QFileInfo b = writeData(dir.path() + "/field/B.grd");
        Answers answers;
        MainWindow w;
        const FoundControl create = findRibbonControl(w.ribbonBar(), "主页", "项目/文件", "新建项目");
        // B is renamed after addFiles has listed it and before OK is pressed. The form therefore
        // accepts the file, and the failure comes only in the copying.
        auto fillDialog = [&] {
            auto *d = qobject_cast<NewProjectDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->form()->lineEdit_prjpath->setText(dir.path() + "/projects");
            d->addFiles({a, b});
            d->form()->lineEdit_prjname->setText("T2");
            // B goes before it is copied.
            QFile::rename(b.filePath(), b.filePath() + ".away");
            d->form()->pushButton_ok->click();
        };
        QTimer::singleShot(50, fillDialog);
        create.action->trigger();
        const QString prj = dir.path() + "/projects/T2/T2.prj";
        QCOMPARE(answers.messages, (QStringList{"拷贝文件" + b.filePath() + "失败！- 042\n文件不存在\n项目" + prj
                                                + "未创建，本次拷贝的文件均已删除！"}));
        QCOMPARE(w.projectBrowser()->projectCount(), 0);
        QCOMPARE(closeCommands(w), qMakePair(false, false));
        QVERIFY(!QFileInfo::exists(prj));
        // A could be copied, so an empty folder means its copy was removed again. Leftovers here
        // would also get in the way of the second attempt.
        QVERIFY(QDir(dir.path() + "/projects/T2/雷达数据").isEmpty());

        // With the file back the dialog takes the same name and the project opens.
        QFile::rename(b.filePath() + ".away", b.filePath());
        answers.messages.clear();
        QTimer::singleShot(50, [&] {
            auto *d = qobject_cast<NewProjectDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->form()->lineEdit_prjpath->setText(dir.path() + "/projects");
            d->addFiles({a, b});
            d->form()->lineEdit_prjname->setText("T2");
            d->form()->pushButton_ok->click();
        });
        create.action->trigger();
        QCOMPARE(answers.messages, QStringList());
        QVERIFY(w.projectBrowser()->containsProject(prj));
        QCOMPARE(closeCommands(w), qMakePair(true, true));
    }

    // Walks one dialog through adding single files, adding a folder and deleting rows; each phase
    // builds on the rows the previous one left.
    void dialogFiles()
    {
        QTemporaryDir dir;
        const QString d = dir.path() + "/Data";
        // The two sizes lie on either side of the limit: 1024 bytes is skipped, 1025 is listed.
        // The text file and the one in the subfolder must not be picked up when the folder is
        // added.
        writeBytes(d + "/small.grd", QByteArray(1024, 'x'));
        writeBytes(d + "/b.grd", QByteArray(1025, 'x'));
        writeBytes(d + "/A.EIC", QByteArray(4096, 'x'));
        writeBytes(d + "/c.grd", QByteArray(3 * 1024 * 1024, 'x'));
        writeBytes(d + "/note.txt", QByteArray(4096, 'x'));
        writeBytes(d + "/sub/d.grd", QByteArray(4096, 'x'));
        Answers answers;
        NewProjectDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("新建项目"));
        QCOMPARE(dialog.form()->lineEdit_prjpath->text(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
        QTableWidget *table = dialog.form()->tableWidget_filelist;
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("选择文件"));
        QVERIFY(!dialog.form()->pushButton_delete->isEnabled());

        // Single files: the one of 1024 bytes is skipped, a repeat is added once.
        answers.fileReply = QStringList{d + "/small.grd", d + "/b.grd", d + "/b.grd", d + "/./b.grd"};
        dialog.form()->pushButton_addfiles->click();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), QString("1.00KB"));
        QVERIFY(QRegularExpression("^Data-\\d{14}$").match(dialog.form()->lineEdit_prjname->text()).hasMatch());
        // A folder: its data files, by name, letter case of the suffix ignored;
        // files already listed are not added again.
        answers.fileReply = d;
        dialog.form()->pushButton_addpath->click();
        QStringList names;
        for (int r = 0; r < table->rowCount(); ++r)
            names << table->item(r, 0)->text();
        // b.grd stays first because it was already listed; the folder's remaining files are
        // appended after it in name order, so the whole table is not sorted.
        QCOMPARE(names, (QStringList{"b.grd", "A.EIC", "c.grd"}));
        QCOMPARE(table->item(2, 1)->text(), QString("3.00MB"));
        QCOMPARE(dialog.fileInfos().size(), 3);

        // Deleting: none checked, then No, then two.
        dialog.form()->pushButton_delete->setEnabled(true);
        dialog.form()->pushButton_delete->click();
        QCOMPARE(answers.messages, QStringList{"请先选中文件！"});
        // Looks the check box up anew on each call, because rows move up when others are deleted
        // and a kept pointer could belong to a removed row.
        auto box = [&](int row) { return table->cellWidget(row, 2)->findChild<QCheckBox *>(); };
        box(0)->setChecked(true);
        box(2)->setChecked(true);
        QVERIFY(dialog.form()->pushButton_delete->isEnabled());
        answers.question = QMessageBox::No;
        dialog.form()->pushButton_delete->click();
        QCOMPARE(table->rowCount(), 3);
        answers.question = QMessageBox::Yes;
        dialog.form()->pushButton_delete->click();
        QCOMPARE(table->rowCount(), 1);
        // Rows 0 and 2 are gone, so A.EIC has moved from row 1 to row 0, and its box must still be
        // unchecked there. Removing row 0 first without allowing for the shift would have deleted
        // the wrong file.
        QCOMPARE(table->item(0, 0)->text(), QString("A.EIC"));
        QVERIFY(!box(0)->isChecked());
        QVERIFY(!dialog.form()->pushButton_delete->isEnabled());
        box(0)->setChecked(true);
        QVERIFY(dialog.form()->pushButton_delete->isEnabled());
        box(0)->setChecked(false);
        QVERIFY(!dialog.form()->pushButton_delete->isEnabled());
    }

    // A name typed before the files are added is kept; a name left empty or
    // given by the dialog follows the files.
    void dialogKeepsTypedName_data()
    {
        // An expected value starting with ^ is a pattern for a name made by the dialog: the
        // folder's name, a hyphen and 14 digits. Other values must match exactly. Blanks alone
        // count as no name.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byFolder");
        QTest::addColumn<QString>("expect");
        QTest::newRow("typed, files") << "bridge-1" << false << "bridge-1";
        QTest::newRow("typed, folder") << "lab" << true << "lab";
        QTest::newRow("blanks typed, files") << "  " << false << "^Data-\\d{14}$";
        QTest::newRow("nothing typed, folder") << "" << true << "^Data-\\d{14}$";
    }
    // At the dock's default width the size column shows whole sizes; the
    // name column gives up its room first and elides a long name. A wider
    // dock gives the names their 220 pixels back.
    void sizeColumnWholeAtDefaultWidth()
    {
        QTemporaryDir dir;
        const QString path = writePrj(dir.path() + "/P/P.prj", 0, 0);
        const QString data = dir.path() + "/P/雷达数据";
        const QString longName = "lab_b_second_survey_line_over_the_old_water_main.grd";
        writeBytes(data + "/lab_b.grd", QByteArray(333 * 1024, 'x'));
        writeBytes(data + "/" + longName, QByteArray(333 * 1024, 'x'));
        Answers answers;
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        // Section widths and visual rectangles mean something only after the window has been laid
        // out on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.openProject(path));
        ProjectTreeView *tree = w.projectBrowser()->treeOf(path);
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        const QModelIndex size = model->index(data + "/lab_b.grd").siblingAtColumn(1);
        // QFileSystemModel reads folders in a background thread, so the size and the row of the
        // long name are waited for. 333 * 1024 bytes is shown as 333.00 KiB.
        QTRY_COMPARE(model->data(size).toString(), QString("333.00 KiB"));
        QTRY_VERIFY(tree->visualRect(model->index(data + "/" + longName)).isValid());
        QCoreApplication::processEvents();

        // Checks that the size column is wider than its text and lies wholly inside the viewport,
        // so no scrolling is needed to read it. With narrow set the long name must be cut short;
        // otherwise the name column must be exactly 220 wide.
        auto check = [&](bool narrow) {
            const QHeaderView *header = tree->header();
            const int viewport = tree->viewport()->width();
            const int needed = tree->fontMetrics().horizontalAdvance("333.00 KiB");
            QVERIFY2(header->sectionSize(1) > needed, qPrintable(QString::number(header->sectionSize(1))));
            QVERIFY(header->sectionViewportPosition(1) >= 0);
            QVERIFY2(header->sectionViewportPosition(1) + header->sectionSize(1) <= viewport,
                     qPrintable(QString("%1 + %2 > %3").arg(header->sectionViewportPosition(1))
                                    .arg(header->sectionSize(1)).arg(viewport)));
            QCOMPARE(tree->visualRect(size).width(), header->sectionSize(1));
            if (narrow) // the long name does not fit its column
                QVERIFY(tree->visualRect(model->index(data + "/" + longName)).width()
                        < tree->fontMetrics().horizontalAdvance(longName));
            else
                QCOMPARE(header->sectionSize(0), 220);
        };
        // Guards the premise: if 220 pixels of name and the size column both fitted already, the
        // narrow check would prove nothing.
        QVERIFY(tree->viewport()->width() < 220 + tree->header()->sectionSize(1)); // the default width is narrow
        check(true);
        // A failing QVERIFY inside the lambda returns only from the lambda, so the test has to
        // stop here itself.
        if (QTest::currentTestFailed())
            return;
        w.resizeDocks({w.dockFrame(1)}, {600}, Qt::Horizontal);
        QTRY_VERIFY(tree->viewport()->width() > 500);
        check(false);
    }

    void dialogKeepsTypedName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byFolder);
        QFETCH(QString, expect);
        QTemporaryDir dir;
        const QString d = dir.path() + "/Data";
        writeBytes(d + "/a.grd", QByteArray(4096, 'x'));
        writeBytes(d + "/b.grd", QByteArray(4096, 'x'));
        Answers answers;
        NewProjectDialog dialog;
        QLineEdit *name = dialog.form()->lineEdit_prjname;
        // Key clicks make QLineEdit emit textEdited as real typing does; setText emits only
        // textChanged and could not show that a typed name is recognised.
        QTest::keyClicks(name, typed);
        // The folder dialog answers with one path, the file dialog with a list, so the reply's
        // type has to match the button pressed.
        answers.fileReply = byFolder ? QVariant(d) : QVariant(QStringList{d + "/a.grd"});
        (byFolder ? dialog.form()->pushButton_addpath : dialog.form()->pushButton_addfiles)->click();
        QCOMPARE(dialog.fileInfos().size(), byFolder ? 2 : 1);
        if (expect.startsWith('^'))
            QVERIFY2(QRegularExpression(expect).match(name->text()).hasMatch(), qPrintable(name->text()));
        else
            QCOMPARE(name->text(), expect);
        // More files later leave it as it is.
        const QString first = name->text();
        answers.fileReply = QStringList{d + "/b.grd"};
        dialog.form()->pushButton_addfiles->click();
        // Only a typed name is compared again; a generated one follows the files and may change
        // when more are added.
        if (!expect.startsWith('^'))
            QCOMPARE(name->text(), first);
    }

    // A result ending in .prj is the path the dialog must accept with; any other is the message it
    // must refuse with. Each refusal row lacks just one entry, so its message can come only from
    // that entry.
    void dialogConfirm_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("files");
        QTest::addColumn<QString>("result"); // the project path, or the message
        QTest::newRow("drive") << "D:/data/" << "p1" << true << "D:/data/p1/p1.prj";
        QTest::newRow("doubled separators") << "D:/data//" << "p1" << true << "D:/data/p1/p1.prj";
        QTest::newRow("no folder") << "" << "p1" << true << "项目路径不能为空！";
        QTest::newRow("no name") << "D:/data" << "" << true << "项目名称不能为空！";
        QTest::newRow("no files") << "D:/data" << "p1" << false << "请先添加文件！";
    }
    void dialogConfirm()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, files);
        QFETCH(QString, result);
        QTemporaryDir dir;
        writeBytes(dir.path() + "/a.grd", QByteArray(2048, 'x'));
        Answers answers;
        NewProjectDialog dialog;
        dialog.show();
        dialog.form()->lineEdit_prjpath->setText(folder);
        if (files)
            dialog.addFiles({QFileInfo(dir.path() + "/a.grd")});
        // Set after the files, because adding files fills in an empty name; in the other order the
        // row without a name would be given one and accepted.
        dialog.form()->lineEdit_prjname->setText(name);
        dialog.form()->pushButton_ok->click();
        // A refused dialog was never finished, so its result keeps the initial value, which equals
        // Rejected.
        const bool accepted = dialog.result() == QDialog::Accepted;
        QCOMPARE(accepted, result.endsWith(".prj"));
        if (accepted)
            QCOMPARE(dialog.projectPath(), result);
        else
            QCOMPARE(answers.messages, QStringList{result});
    }
};

MIRDALE_TEST(TestProjects)
#include "tst_projects.moc"
