/*
 * Triggers the file commands of a real main window and checks which dialog each one opens, by
 * class and title. action() finds the command by its text, and modalOf() runs it and closes the
 * dialog that appears. The file parameter command is tried last, as it needs an open profile.
 */
#include "BatchTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "batch/FileHeadDialog.h"
#include "batch/MergeFileDialog.h"
#include "batch/ProcessedFileDialog.h"
#include "batch/SplitFileDialog.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"

#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// The text has to match exactly, the & of the shortcut included; without a match the result is
// null.
QAction *action(MainWindow &w, const QString &text)
{
    for (QAction *a : w.findChildren<QAction *>())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Triggers the action and returns the class and title of the modal dialog it
// runs, closing that dialog.
QString modalOf(QAction *a)
{
    QString seen;
    // Queued before trigger(), which doesn't return while the modal dialog runs; the timer fires
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [&seen] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            return;
        seen = QString(m->metaObject()->className()) + ":" + m->windowTitle();
        qobject_cast<QDialog *>(m)->reject();
    });
    a->trigger();
    // Stays empty if no modal dialog was found.
    return seen;
}
} // namespace

class TestFileToolCommands : public QObject {
    Q_OBJECT

private slots:
    void commandsOpenTheirDialogs()
    {
        TempSettings settings;
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        QCOMPARE(modalOf(action(w, "&切分文件")), QString("SplitFileDialog:切分文件"));
        QCOMPARE(modalOf(action(w, "&合并文件")), QString("MergeFileDialog:合并文件"));
        QCOMPARE(modalOf(action(w, "&现场文件")), QString("ProcessedFileDialog:现场文件"));

        QAction *fileHead = action(w, "文件参数");
        QVERIFY(!fileHead->isEnabled());
        ProfileWriter pw(64, 50);
        const QString path = batchtest::writeFile(dir.path() + "/L1.grd", pw);
        w.openDataFiles({QFileInfo(path)}, false);
        // Waits with the event loop running, as the profile may not be there when openDataFiles()
        // returns.
        QTRY_VERIFY(w.activeGrdView());
        QTRY_VERIFY(fileHead->isEnabled());
        QCOMPARE(modalOf(fileHead), QString("FileHeadDialog:文件参数 - L1"));
    }
};

MIRDALE_TEST(TestFileToolCommands)
#include "tst_filetoolcommands.moc"
