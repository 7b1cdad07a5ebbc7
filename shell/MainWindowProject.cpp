// Project commands: create, open, close and import data into a project.
#include "MainWindow.h"
#include "DataFileTree.h"
#include "MdiArea.h"
#include "NewProjectDialog.h"
#include "ProjectDock.h"
#include "QMyDockWidget.h"
#include "core/ReadFile.h"

#include "core/BinaryIO.h"
#include "document/GRDView.h"
#include "engine/FileProcessThread.h"
#include "engine/ProgressDialog.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>

// Manages projects from creation to closing. Opening checks the project file's layout, brings the
// dock forward and adds the project there; the callers then enable the project commands. Creating
// and importing both go through runProjectJob(), which runs a worker thread behind a modal
// progress dialog. Closing a project also closes the documents that lie in its folders. Paths are
// put through datatree::cleanPath() before they are compared, so that two spellings of one path
// match.
bool MainWindow::openProject(QString prjPath)
{
    // One project has one path: "a/x/../P/P.prj" is "a/P/P.prj".
    prjPath = datatree::cleanPath(prjPath);
    readfile::File file(prjPath);
    if (!QFileInfo(prjPath).isFile() || !readfile::open(file)) {
        prompt::information(nullptr, tr("提示"), tr("打开项目文件") + prjPath + tr("失败！"));
        return false;
    }
    // Valid: a header of 1024 bytes, a 32-bit description length n, then n
    // bytes. Sizes are compared as 64-bit numbers, so neither a huge file
    // nor a negative length can pass by wrapping round.
    const qint64 size = file.size();
    bool valid = false;
    // 1028 bytes is the least possible size: the header of 1024 plus the 4 of the length field.
    if (size > 1027 && file.seek(1024)) {
        BinReader r(&file);
        const qint32 n = r.i32();
        // With n = 10 the file must be exactly 1038 bytes long; a shorter or longer one is
        // refused.
        valid = r.ok() && n >= 0 && size == qint64(n) + 1028;
    }
    file.close();
    if (!valid) {
        prompt::information(nullptr, tr("提示"), tr("非法的项目文件！"));
        return false;
    }

    projectDockWidget->show();
    projectDockWidget->raise();
    if (m_dockChecks[1])
        m_dockChecks[1]->setChecked(true);
    // Tested after the dock is shown, so asking for an open project still brings the dock into
    // view. The false result keeps callers from treating it as newly opened.
    if (projectDock->containsProject(prjPath)) {
        prompt::information(nullptr, tr("提示"), tr("该项目已经被打开！"));
        return false;
    }
    m_recentPath = QFileInfo(prjPath).filePath();
    projectDock->addProject(prjPath);
    return true;
}

void MainWindow::projectOpen()
{
    const QString path = prompt::getOpenFileName(this, tr("选择项目"), m_recentPath, tr("项目文件(*.prj)"));
    if (path.isEmpty())
        return;
    if (openProject(path)) {
        addRecentFile(path);
        setProjectCommandsEnabled(true);
    }
}

// Blocks until the progress dialog ends and returns whether it was accepted. That alone does not
// mean success: a job can finish and still have raised alarms, which is what the optional failed
// flag reports.
bool MainWindow::runProjectJob(int jobKind, int progressKind, const QString &prjPath, const QList<QFileInfo> &files,
                               const QString &description, bool *failed)
{
    auto *thread = new FileProcessThread(nullptr);
    ProgressDialog *dialog = newJobProgress(thread, progressKind, prjPath);
    connect(thread, &FileProcessThread::fileNameChanged, dialog, &ProgressDialog::onFileNameChanged);
    // The job's failures arrive before its end, which closes the dialog.
    if (failed) {
        *failed = false;
        // The dialog is the connection's context, so deleting it below also ends the connection.
        // The captured pointer, which leads to a caller's local variable, is therefore not used
        // after the return.
        connect(thread, &FileProcessThread::showProcessAlarm, dialog, [failed] { *failed = true; });
    }
    thread->setJobKind(jobKind);
    thread->setProjectPath(prjPath);
    thread->setFileInfos(files);
    thread->setProjectDescription(description);
    thread->start(QThread::InheritPriority);
    const bool finished = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return finished;
}

void MainWindow::projectNew()
{
    QString path;
    QList<QFileInfo> files;
    QString description;
    {
        // Lives in its own block so that it is gone before the job's progress dialog appears; its
        // answers are copied out first.
        NewProjectDialog dialog;
        if (dialog.exec() != QDialog::Accepted)
            return;
        path = dialog.projectPath();
        files = dialog.fileInfos();
        description = dialog.description();
    }
    // A creation that failed has said what failed and left no project to open.
    bool failed = false;
    // The order of the conditions matters: failed has its meaning only after the job has run, and
    // the project is opened only if both are good.
    if (runProjectJob(JobKind::CreateProject, 6, path, files, description, &failed) && !failed
        && openProject(path))
        setProjectCommandsEnabled(true);
}

void MainWindow::projectClose()
{
    const QString current = projectDock->currentProject();
    if (current.isEmpty()) {
        prompt::information(nullptr, tr("提示"), tr("请选择一个要关闭的项目！"));
        return;
    }
    onCloseProject(current);
}

void MainWindow::onCloseProject(QString prjName)
{
    projectDock->removeProject(prjName);
    const QString projectFolder = QFileInfo(datatree::cleanPath(prjName)).path();
    QList<QMdiSubWindow *> toClose;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *view = qobject_cast<GRDView *>(sub->widget());
        if (!view || view->fileDir().isEmpty())
            continue;
        // Compares the parent of the document's folder. For "/d/P/P.prj", a document in
        // "/d/P/line" matches, while one directly in "/d/P" has the parent "/d" and stays open.
        const QString parent = QFileInfo(datatree::cleanPath(view->fileDir())).path();
        if (parent == projectFolder)
            toClose << sub;
    }
    for (QMdiSubWindow *sub : qAsConst(toClose))
        sub->close();
    // The commands stay enabled as long as another project is left.
    setProjectCommandsEnabled(projectDock->projectCount() > 0);
}

void MainWindow::onImportProjectFile(QString prjPath)
{
    const QString filter = tr("数据文件(*%1);;数据文件(*%2)").arg(QStringLiteral(".grd"), QStringLiteral(".eic"));
    const QStringList chosen = prompt::getOpenFileNames(this, tr("选择文件"), QString(), filter);
    if (chosen.isEmpty())
        return;
    QList<QFileInfo> files;
    for (const QString &path : chosen)
        files << QFileInfo(path);
    runProjectJob(JobKind::Import, 7, prjPath, files);
}

void MainWindow::setProjectCommandsEnabled(bool on)
{
    // The flag is set first because updateCommandStates() works from the window's stored state.
    m_projectOpen = on;
    updateCommandStates();
}
