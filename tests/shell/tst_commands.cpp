/*
 * Runs a table of ribbon and application-menu commands twice on one main window, first with no
 * document and then with an opened profile. For each row it finds the QAction, compares its
 * enabled state with what the row's effect predicts, arms a timer if the command will block in a
 * modal dialog, triggers it and checks the result that the effect stands for. File dialogs and
 * messages are read back from a log made for that row, and system programs are replaced by scripts
 * that leave a marker file. A second test follows two commands while a document opens and closes.
 */
#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "platform/ribbon/RibbonSystemMenu.h"
#include "interpretation/MarkEditDialog.h"
#include "processing/ProcessDialog.h"
#include "processing/SegStdDialog.h"
#include "reports/ScreenCapture.h"
#include "views/ColorBarDialog.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Every command of the ribbon and the application menu, triggered with a
// document and with none: each has its one effect, or stays disabled while
// its target is not built (its owner flips the row here when it lands).
namespace {

// The effect decides three things in runAll: whether the command should be enabled, whether a
// timer has to answer a dialog, and which checks follow the trigger. A new value needs a case in
// the switch there, and a place in needsDocument if its command cannot run without a document.
enum Effect {
    Disabled,      // target not built yet
    OpenFile,      // the open dialog
    BoundDialog,   // a modeless dialog bound to the document (needs one)
    Wiggle,        // display type flips
    PaletteEditor, // the palette editor runs modally
    Capture,       // a capture window opens
    WindowCapture, // the save dialog for a window grab
    Program,       // a system program starts
    ModalEditor,   // a modal dialog without parent runs (rejected here)
    ModalOnDocument, // the same, on the document
    ManualMark,    // marking by click on every channel view, and off again
    WindowModal,   // one of the window's own dialogs runs modally on the document (rejected here)
    SavePicture,   // the save dialog of a picture of the document (cancelled here)
    SegmentDialog, // BoundDialog when the first channel has two marks, else a refusal
    OpenProject,     // the project-file dialog
    NeedsProject,    // enabled only while a project is open (none here)
};

// The texts are UTF-8 and are compared with the action's text as written, so menu keys carry their
// "&" and a literal ampersand is "&&". A key with a slash names an entry in the drop-down menu of
// a ribbon control. SavePicture rows use dialogClass for the letter in the suggested file name
// instead.
struct Row {
    const char *page; // "menu" for the application menu
    const char *group;
    const char *key;
    Effect effect;
    const char *dialogClass = nullptr; // the modal dialog's class
};

// The rows run in this order on the same window, so the checks for one row have to clear up for
// the next: bound dialogs are hidden, toggles switched back and capture windows closed.
const Row kRows[] = {
    {"menu", "", "&新建项目", ModalEditor, "NewProjectDialog"},
    {"menu", "", "&打开项目", OpenProject},
    {"menu", "", "&关闭项目", NeedsProject},
    {"menu", "", "&打开文件", OpenFile},
    {"menu", "", "&导出剖面", WindowModal, "ExportImageDialog"},
    {"menu", "", "&导出振幅", WindowModal, "ExportAmplitudeDialog"},
    {"menu", "", "&切分文件", ModalEditor, "SplitFileDialog"},
    {"menu", "", "&合并文件", ModalEditor, "MergeFileDialog"},
    {"menu", "", "&现场文件", ModalEditor, "ProcessedFileDialog"},
    {"主页", "项目/文件", "新建项目", ModalEditor, "NewProjectDialog"},
    {"主页", "项目/文件", "打开项目", OpenProject},
    {"主页", "项目/文件", "关闭项目", NeedsProject},
    {"主页", "项目/文件", "打开文件", OpenFile},
    {"主页", "文件信息", "文件参数", ModalOnDocument, "FileHeadDialog"},
    {"主页", "文件信息", "处理信息", ModalOnDocument, "ProcessMethodDialog"},
    {"主页", "图像显示", "堆积图像", Wiggle},
    {"主页", "图像显示", "自定义", PaletteEditor},
    {"主页", "图像显示", "保存图像", SavePicture, "P"},
    {"主页", "图像显示", "保存图像/地图", SavePicture, "M"},
    {"主页", "图像显示", "保存图像/地图&&剖面", SavePicture, "A"},
    {"主页", "工具", "截取屏幕", Capture},
    {"主页", "工具", "截取屏幕/整个窗口", WindowCapture},
    {"主页", "工具", "画图", Program},
    {"主页", "工具", "记事本", Program},
    {"主页", "工具", "计算器", Program},
    {"数据编辑", "编辑标记", "标记信息", BoundDialog},
    {"数据编辑", "编辑标记", "手动打标", ManualMark},
    {"数据编辑", "剖面处理", "剖面截取", BoundDialog},
    {"数据编辑", "剖面处理", "剖面反转", BoundDialog},
    {"数据编辑", "数据规范", "垂直采样", BoundDialog},
    {"数据编辑", "数据规范", "水平采样", BoundDialog},
    {"数据编辑", "数据规范", "距离规范", BoundDialog},
    {"数据编辑", "数据规范", "分段规范", SegmentDialog},
    {"数据处理", "一键处理", "一键处理", WindowModal, "EasyProcessDialog"},
    {"数据处理", "常用处理", "零时校正", BoundDialog},
    {"数据处理", "常用处理", "零值校正", BoundDialog},
    {"数据处理", "常用处理", "数字滤波", BoundDialog},
    {"数据处理", "常用处理", "增益调节", BoundDialog},
    {"数据处理", "常用处理", "滑动平均", BoundDialog},
    {"数据处理", "常用处理", "背景消除", BoundDialog},
    {"数据处理", "高级处理", "数学运算", BoundDialog},
    {"数据处理", "高级处理", "预测卷积", BoundDialog},
    {"数据处理", "高级处理", "瞬时变换", BoundDialog},
    {"数据处理", "高级处理", "偏移归位", BoundDialog},
    {"数据处理", "高级处理", "波速估计", BoundDialog},
    {"系统", "自定义", "异常类型", ModalEditor, "ExceptionTypeDialog"},
    {"系统", "自定义", "异常样式", ModalEditor, "ExceptionPropDialog"},
    {"系统", "自定义", "目标类型", ModalEditor, "TargetTypeDialog"},
    {"系统", "自定义", "说明样式", ModalEditor, "ExplainPropDialog"},
};

// Finds the action by its texts alone; the row's effect and dialogClass play no part. The result
// is null if a control or menu entry is missing, which runAll reports with the row's name.
QAction *findCommand(MainWindow &w, const Row &row)
{
    const QString key = QString::fromUtf8(row.key);
    if (QString::fromUtf8(row.page) == "menu") {
        auto *menu = w.ribbonBar()->findChild<Qtitan::RibbonSystemMenu *>();
        // Without a system menu the loop runs over an empty list and the lookup ends in nullptr.
        for (QAction *a : menu ? menu->actions() : QList<QAction *>())
            if (a->text() == key)
                return a;
        return nullptr;
    }
    // "保存图像/地图" splits into the control "保存图像" and its menu entry "地图". A key without a slash
    // gives one part, and the control's own action is the result.
    const QStringList parts = key.split('/');
    QAction *a = findRibbonControl(w.ribbonBar(), QString::fromUtf8(row.page), QString::fromUtf8(row.group),
                                   parts.first()).action;
    if (a && parts.size() == 2) {
        for (QAction *entry : a->menu() ? a->menu()->actions() : QList<QAction *>())
            if (entry->text() == parts.last())
                return entry;
        // An entry that is not found must not fall back to the control's own action, or the row
        // would test the wrong command.
        return nullptr;
    }
    return a;
}

// Capture windows are looked for among the top-level widgets, not below the main window. A window
// that is closed but not yet deleted is hidden and does not count.
QList<ScreenCapture *> captureWindows()
{
    QList<ScreenCapture *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<ScreenCapture *>(w))
            if (c->isVisible())
                out << c;
    return out;
}

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    TempPalettes *palettes = nullptr;
    // Holds the scripts and their marker files, and removes both when the test object goes.
    QTemporaryDir programs;

    // A stand-in program that leaves a file named after itself.
    QString fakeProgram(const QString &name)
    {
        const QString path = programs.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // $0 is the path the script was started by, so the script "画图" creates "画图.started" beside
        // itself, which is the marker the Program case waits for.
        f.write("#!/bin/sh\n: > \"$0.started\"\n");
        f.close();
        // A newly written file has no execute permission, and without it the command could not
        // start the script.
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
        return path;
    }

    // Makes one pass over kRows, with doc null for the pass without a document. A failed check
    // leaves this function at once, so the rows after it are not tried in that pass.
    void runAll(MainWindow &w, GRDView *doc)
    {
        const QString tag = doc ? "with a document: " : "without a document: ";
        for (const Row &row : kRows) {
            const QString name = tag + QString::fromUtf8(row.key);
            QAction *a = findCommand(w, row);
            QVERIFY2(a, qPrintable(name + " not found"));
            QVERIFY2(w.isCommand(a), qPrintable(name + " is no command"));
            // Keeps the table in step with the program: a row still marked Disabled fails as soon
            // as its command has a target.
            if (row.effect == Disabled && w.isCommandBuilt(a))
                QFAIL(qPrintable(name + " is built now: give its row in kRows its effect"));
            const bool needsDocument = row.effect == BoundDialog || row.effect == ModalOnDocument
                || row.effect == WindowModal || row.effect == SavePicture || row.effect == SegmentDialog
                || row.effect == ManualMark;
            // With doc null a BoundDialog row must be disabled and an OpenFile row enabled. With a
            // document both must be enabled, while a NeedsProject row stays disabled in both
            // passes.
            const bool expectEnabled =
                row.effect != Disabled && row.effect != NeedsProject && (doc || !needsDocument);
            // Past this check, a row that needs a document is enabled only if doc is set, so the
            // cases below can use doc without testing it for null.
            QVERIFY2(a->isEnabled() == expectEnabled, qPrintable(name + " enabled state"));
            if (!a->isEnabled())
                continue;

            // Made anew for each row, so that requests.size() counts the prompts of this command
            // alone.
            PromptLog log;
            // A tool other than the arrow is set first, so that a reset to ToolArrow can be told
            // from a tool that was left alone.
            if (doc)
                doc->waveView(0)->setToolMode(ToolAnomaly);
            const int viewType = w.viewType();
            bool editorSeen = false;
            QString modalClass;
            // The timer has to be armed before the trigger, because trigger() does not return
            // while a modal dialog runs. The dialog's own event loop delivers the timeout, and
            // rejecting the dialog there lets trigger() return.
            if (row.effect == ModalEditor || row.effect == ModalOnDocument)
                QTimer::singleShot(0, &w, [&] {
                    if (QWidget *modal = QApplication::activeModalWidget()) {
                        // A dialog with a parent is recorded as a text that matches no row, so the
                        // comparison after the trigger fails and shows the reason.
                        modalClass = modal->parentWidget() ? QString("has a parent")
                                                           : QString(modal->metaObject()->className());
                        if (auto *d = qobject_cast<QDialog *>(modal))
                            d->reject();
                    }
                });
            // The same arrangement for dialogs that must have the main window as their parent;
            // another parent, or none, is recorded as a mismatch.
            if (row.effect == WindowModal)
                QTimer::singleShot(0, &w, [&] {
                    if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                        modalClass = d->parentWidget() == &w ? QString(d->metaObject()->className())
                                                              : QString("not the window's");
                        d->reject();
                    }
                });
            // The editor is accepted, not rejected, because the check below looks at the selector
            // after an accepted edit.
            if (row.effect == PaletteEditor)
                QTimer::singleShot(0, &w, [&] {
                    auto *editor = qobject_cast<ColorBarDialog *>(QApplication::activeModalWidget());
                    editorSeen = editor && editor->parentWidget() == &w && editor->isModal();
                    if (editor)
                        editor->accept();
                });

            a->trigger();

            switch (row.effect) {
            // Rows with these effects were skipped above as disabled; the labels keep the switch
            // complete for the enum.
            case Disabled:
            case NeedsProject:
                break;
            case OpenProject:
                // The size is compared first because a mismatch leaves the function, so
                // requests[0] is read only when it exists.
                QCOMPARE(log.requests.size(), 1);
                QCOMPARE(log.requests[0].kind, prompt::Kind::OpenFile);
                QCOMPARE(log.requests[0].title, QString("选择项目"));
                QCOMPARE(log.requests[0].filter, QString("项目文件(*.prj)"));
                break;
            case OpenFile:
                QCOMPARE(log.requests.size(), 1);
                // Data files are asked for with the OpenFiles kind, whereas the project dialog
                // above uses OpenFile.
                QCOMPARE(log.requests[0].kind, prompt::Kind::OpenFiles);
                QCOMPARE(log.requests[0].title, QString("选择文件"));
                break;
            case SegmentDialog:
                // Which branch applies depends on the opened profile's marks on channel 0. In the
                // refusal the dialog must stay hidden as well as the message appear.
                if (doc->markCount(0) < 2) {
                    QCOMPARE(log.requests.size(), 1);
                    QCOMPARE(log.requests[0].text, QString("标记个数不满足分段规范要求！"));
                    QVERIFY2(!w.segStdDialog()->isVisible(), qPrintable(name));
                    break;
                }
                Q_FALLTHROUGH();
            case BoundDialog: {
                // One of the window's own dialogs shows, bound to the document.
                int shown = 0;
                for (QDialog *d : w.findChildren<QDialog *>()) {
                    // findChildren also returns hidden dialogs and dialogs nested deeper, so both
                    // are filtered out before counting.
                    if (!d->isVisible() || d->parentWidget() != &w)
                        continue;
                    ++shown;
                    // The bound document can be compared for these two dialog types; a dialog of
                    // another type is only counted.
                    if (auto *p = qobject_cast<ProcessDialog *>(d))
                        QCOMPARE(p->grdView(), doc);
                    else if (auto *m = qobject_cast<MarkEditDialog *>(d))
                        QCOMPARE(m->grdView(), doc);
                    // Left visible, this dialog would be counted again by the next bound row,
                    // which would then see two.
                    d->hide();
                }
                QVERIFY2(shown == 1, qPrintable(name));
                QCOMPARE(doc->toolMode(), int(ToolArrow)); // tools were reset
                QVERIFY(log.requests.isEmpty());
                break;
            }
            case Wiggle:
                // The type flips between 1 and 2, so 1 becomes 2 and the second trigger below
                // brings back 1. The window's type changes without a document too.
                QCOMPARE(w.viewType(), viewType == 1 ? 2 : 1);
                if (doc) {
                    QCOMPARE(doc->viewType(), w.viewType());
                    QCOMPARE(doc->toolMode(), int(ToolAnomaly)); // no tool reset here
                }
                a->trigger();
                QCOMPARE(w.viewType(), viewType);
                break;
            case PaletteEditor:
                QVERIFY2(editorSeen, qPrintable(name));
                QCOMPARE(w.paletteSelector()->itemText(0), QString("1"));
                break;
            case Capture: {
                const QList<ScreenCapture *> open = captureWindows();
                QCOMPARE(open.size(), 1);
                // The QPointer becomes null when the closed window is deleted, and QTRY_VERIFY
                // runs the event loop until that has happened.
                QPointer<ScreenCapture> capture(open.first());
                capture->close();
                QTRY_VERIFY(capture.isNull());
                QVERIFY(log.requests.isEmpty());
                break;
            }
            case WindowCapture:
                QCOMPARE(log.requests.size(), 1);
                QCOMPARE(log.requests[0].kind, prompt::Kind::SaveFile);
                QCOMPARE(log.requests[0].title, QString("截图文件保存"));
                // The suggestion lies in the document's folder, or is a bare file name when there
                // is no document.
                QCOMPARE(log.requests[0].dir, doc ? doc->fileDir() + "/无标题.jpg" : QString("无标题.jpg"));
                break;
            case ManualMark:
                QVERIFY(a->isChecked());
                QCOMPARE(doc->toolMode(), int(ToolManualMark));
                // The second trigger ends in the arrow tool, not in the ToolAnomaly that was set
                // before the first.
                a->trigger();
                QVERIFY(!a->isChecked());
                QCOMPARE(doc->toolMode(), int(ToolArrow));
                QVERIFY(log.requests.isEmpty());
                break;
            case SavePicture:
                QCOMPARE(log.requests.size(), 1);
                QCOMPARE(log.requests[0].kind, prompt::Kind::SaveFile);
                QCOMPARE(log.requests[0].title, QString("保存图像"));
                // For a profile named "A" and the letter "P" the suggested path ends in
                // "/A-P01.jpg".
                QCOMPARE(log.requests[0].dir, doc->imageFolder() + "/" + doc->profileName() + "-"
                                                  + QLatin1String(row.dialogClass) + "01.jpg");
                break;
            case WindowModal:
            case ModalEditor:
            case ModalOnDocument:
                // An empty modalClass means that the timer met no modal dialog, which fails here
                // as well.
                QVERIFY2(modalClass == QLatin1String(row.dialogClass), qPrintable(name + ": " + modalClass));
                QVERIFY(log.requests.isEmpty());
                break;
            case Program: {
                const QString marker = programs.path() + "/" + QString::fromUtf8(row.key) + ".started";
                // The program runs as a process of its own, so its marker may appear some time
                // after trigger() returns.
                QTRY_VERIFY2(QFile::exists(marker), qPrintable(name));
                // The same row runs again in the second pass, where a marker left over from the
                // first would pass the check without a program having started.
                QFile::remove(marker);
                QVERIFY(log.requests.isEmpty());
                break;
            }
            }
        }
    }

private slots:
    void initTestCase()
    {
        settings = new TempSettings;
        palettes = new TempPalettes;
        // The temporary settings must exist before this. Deleting the QSettings at the end of the
        // scope writes the paths out before a test creates its window.
        QScopedPointer<QSettings> s(TempSettings::open());
        // The script names must equal the keys of the Program rows, because runAll builds the
        // marker's path from the key.
        s->setValue("paintProgram", fakeProgram("画图"));
        s->setValue("notepadProgram", fakeProgram("记事本"));
        s->setValue("calcProgram", fakeProgram("计算器"));
    }
    void cleanupTestCase()
    {
        delete palettes;
        delete settings;
    }

    void everyCommandHasOneEffect()
    {
        // Declared before the window, so that the window and its document are destroyed before the
        // folder is removed.
        QTemporaryDir dir;
        MainWindow w;
        // Both passes use one window, so this also shows that commands run without a document
        // leave it fit for the next pass.
        runAll(w, nullptr);
        GRDView *doc = openProfile(w, dir.path(), "A");
        QVERIFY(doc);
        runAll(w, doc);
    }

    void documentCommandsFollowTheDocument()
    {
        QTemporaryDir dir;
        MainWindow w;
        // findCommand does not read the effect; it is given here just to complete the row.
        QAction *zeroOff = findCommand(w, {"数据处理", "常用处理", "零值校正", BoundDialog});
        QAction *open = findCommand(w, {"主页", "项目/文件", "打开文件", OpenFile});
        QVERIFY(!zeroOff->isEnabled() && open->isEnabled());
        GRDView *doc = openProfile(w, dir.path(), "A");
        QVERIFY(zeroOff->isEnabled());
        QPointer<QMdiSubWindow> sub(w.findSubWindow("A"));
        sub->close();
        // Closing deletes the subwindow later, from the event loop, so the enabled states are
        // compared once it is really gone.
        QTRY_VERIFY(sub.isNull());
        QVERIFY(!zeroOff->isEnabled() && open->isEnabled());
        Q_UNUSED(doc);
    }
};

MIRDALE_TEST(TestCommands)
#include "tst_commands.moc"
