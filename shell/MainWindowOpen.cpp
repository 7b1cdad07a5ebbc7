// Every road by which data files reach the screen: the open dialog, recent
// files, the docks, drops, and the results of processing steps.
#include "MainWindow.h"
#include "MdiArea.h"
#include "core/ReadFile.h"

#include "core/HeaderCheck.h"
#include "core/QProcessParam.h"
#include "core/RadarHeader.h"
#include "document/GRDView.h"
#include "document/ProcessNaming.h"
#include "engine/FileProcessThread.h"
#include "engine/ProgressDialog.h"
#include "platform/Prompt.h"
#include "platform/ribbon/RibbonSystemMenu.h"
#include "processing/DeconvolutionDialog.h"
#include "processing/FilterDialog.h"
#include "processing/CutProfileDialog.h"
#include "processing/HilbertTransformDialog.h"
#include "processing/HorResampleDialog.h"
#include "processing/KirchhoffMigrationDialog.h"
#include "processing/ProfileRevDialog.h"
#include "processing/ScansStdDialog.h"
#include "processing/SegStdDialog.h"
#include "processing/VelocityEstDialog.h"
#include "processing/VerResampleDialog.h"
#include "processing/MathOpnDialog.h"
#include "processing/MoveAveDialog.h"
#include "processing/PlusDialog.h"
#include "processing/ZeroPointDialog.h"
#include "processing/SubBkDialog.h"
#include "processing/ZeroOffDialog.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {
// Connects by signature when the receiver has the slot; slots of parts of the
// window that are not built yet are left out without a warning.
void connectIfPresent(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    // SLOT() puts a one-character code before the signature, so slot + 1 skips it. Normalizing
    // then brings the text to the form the meta-object stores, for example without spare blanks;
    // an unnormalized text could miss a slot that exists.
    const QByteArray normalized = QMetaObject::normalizedSignature(slot + 1);
    if (receiver->metaObject()->indexOfSlot(normalized.constData()) >= 0)
        QObject::connect(sender, signal, receiver, slot);
}

// A processed copy counts only when it is whole: a file of the input's size
// whose header says the program wrote it.
bool copyComplete(const QFileInfo &input, const QString &copyPath)
{
    // The cheap tests on the file's existence and size come first, so a missing or cut-off copy is
    // turned down before its header is read.
    readfile::File f(copyPath);
    if (!QFileInfo(copyPath).isFile() || f.size() != input.size() || !readfile::open(f))
        return false;
    RadarHeader h;
    // The lowest bit of the tag is the mark of a processed file; openDataFiles() tests the same
    // bit to decide whether conversion is needed.
    return h.read(&f) && (h.tag() & 1u) != 0;
}

// Reads the header of a data file and checks it against the file's size; a
// file that fails opens nowhere and is never converted.
bool readSoundHeader(const QString &path, RadarHeader *header)
{
    readfile::File f(path);
    // The order matters: isValid() judges the fields that read() has just filled in, so it must
    // come last.
    return readfile::open(f) && header->read(&f) && header->isValid(f.size());
}
} // namespace

void MainWindow::setupOpening()
{
    // Connects the recent-file lists that exist at this moment, so the ribbon has to be built
    // before this runs.
    for (auto *recent : findChildren<Qtitan::RibbonPageSystemRecentFileList *>())
        connect(recent, &Qtitan::RibbonPageSystemRecentFileList::openRecentFile, this, &MainWindow::openRecentFile);

    // The processing dialogs are made once and parented to the window, which deletes them with
    // itself.
    m_zeroOffDialog = new ZeroOffDialog(this);
    m_subBkDialog = new SubBkDialog(this);
    m_moveAveDialog = new MoveAveDialog(this);
    m_zeroPointDialog = new ZeroPointDialog(this);
    m_filterDialog = new FilterDialog(this);
    m_plusDialog = new PlusDialog(this);
    m_mathOpnDialog = new MathOpnDialog(this);
    m_deconvolutionDialog = new DeconvolutionDialog(this);
    m_hilbertTransformDialog = new HilbertTransformDialog(this);
    m_velocityEstDialog = new VelocityEstDialog(this);
    m_kirchhoffMigrationDialog = new KirchhoffMigrationDialog(this);
    m_verResampleDialog = new VerResampleDialog(this);
    m_horResampleDialog = new HorResampleDialog(this);
    m_profileRevDialog = new ProfileRevDialog(this);
    m_scansStdDialog = new ScansStdDialog(this);
    m_cutProfileDialog = new CutProfileDialog(this);
    m_segStdDialog = new SegStdDialog(this);
    setupOneClick();
}

bool MainWindow::checkFileCount(const QList<QFileInfo> &files)
{
    // The limit itself is allowed: if it were 4, four files would pass and five would be refused.
    if (files.size() < naming::MaxProfileFiles + 1)
        return true;
    prompt::information(nullptr, tr("提示"),
                        tr("当前文件个数%1大于最大允许个数%2!").arg(files.size()).arg(naming::MaxProfileFiles));
    return false;
}

// Takes one of three roads. Files already processed open as they are. Field files whose processed
// copies are all whole open together with those copies. Otherwise the copies are written first,
// behind a modal progress dialog, and then both documents open. The second document is never
// opened directly here: it waits in the pending members for openGrdViewDelay().
void MainWindow::openDataFiles(const QList<QFileInfo> &files, bool fromProject)
{
    // The empty test has to come first, as files.first() is used below without another check.
    if (files.isEmpty() || !checkFileCount(files))
        return;
    const QString first = files.first().absoluteFilePath();
    RadarHeader header;
    // The first file speaks for the whole selection: if its header is unsound nothing opens, and
    // its tag alone decides between the processed and the field-file road.
    if (!readSoundHeader(first, &header)) {
        prompt::information(nullptr, tr("提示"),
                            headercheck::withReason(tr("打开数据文件") + first + tr("失败！- 001"),
                                                    headercheck::fileProblem(first)));
        return;
    }
    const QString name = naming::profileName(files);

    if (header.tag() & 1u) {
        openGrdView(files, name, fromProject);
        return;
    }

    // Only files with a sound header are converted: the field-file document
    // reports any other one, once.
    QList<QFileInfo> sound, copies;
    // Starts true and can only fall to false, so one incomplete copy sends the whole selection to
    // conversion, including files whose copies are already whole.
    bool allComplete = true;
    for (const QFileInfo &fi : files) {
        RadarHeader h;
        if (!readSoundHeader(fi.absoluteFilePath(), &h))
            continue;
        const QString copy = naming::processedCopyPath(fi, fromProject);
        sound << fi;
        copies << QFileInfo(copy);
        // Once one copy has failed, the short circuit spares reading the remaining ones.
        allComplete = allComplete && copyComplete(fi, copy);
    }
    if (allComplete) {
        pendingFiles = copies;
        pendingProfileName = name + QStringLiteral("-P");
        // The parameter hides the member of the same name, hence the explicit this.
        this->fromProject = fromProject;
        // Field files open already: nothing will report an opening, so the
        // copies follow at once.
        if (!openGrdView(files, name, fromProject))
            QTimer::singleShot(5, this, &MainWindow::openGrdViewDelay);
        return;
    }

    // Created without a parent because newJobProgress() makes it delete itself when it finishes.
    auto *thread = new FileProcessThread(nullptr);
    ProgressDialog *dialog = newJobProgress(thread, 1, files.first().absolutePath());
    thread->setJobKind(JobKind::ConvertFieldFiles);
    QList<QProcessParam *> steps;
    // sound and copies were filled in the same pass, so index i names an input and its own output.
    for (int i = 0; i < sound.size(); ++i) {
        auto *step = new QProcessParam;
        step->setFilePath(sound.at(i).absoluteFilePath());
        step->setOutFilePath(copies.at(i).absoluteFilePath());
        steps << step;
    }
    thread->setProcessParams(steps);
    thread->start(QThread::InheritPriority);
    // Runs a local event loop until the conversion ends or the dialog is dismissed, so progress
    // and alarm messages are still handled meanwhile.
    const bool finished = dialog->exec() == QDialog::Accepted;
    dialog->deleteLater();

    // The field files open whatever became of the conversion; the outcome decides only about the
    // copies.
    const bool opened = openGrdView(files, name, fromProject);
    // Copies open only when every one of them was written whole.
    bool written = finished;
    // An accepted dialog is not taken as proof: the files on disk are tested again, up to the
    // first that fails.
    for (int i = 0; written && i < sound.size(); ++i)
        written = copyComplete(sound.at(i), copies.at(i).absoluteFilePath());
    if (written) {
        pendingFiles = copies;
        pendingProfileName = name + QStringLiteral("-P");
        this->fromProject = fromProject;
        // A new document announces itself through openFileFinished, which releases the pending
        // copies. Without one the timer has to do it.
        if (!opened)
            QTimer::singleShot(5, this, &MainWindow::openGrdViewDelay);
    }
}

// Wires a job to a new progress dialog but starts nothing: the caller sets the job up, starts the
// thread and executes the dialog. The caller also has to dispose of the dialog, whose parent would
// otherwise keep it until the window goes.
ProgressDialog *MainWindow::newJobProgress(FileProcessThread *thread, int progressKind, const QString &path)
{
    auto *dialog = new ProgressDialog(this);
    connect(thread, qOverload<int, int, int, const QVariant &>(&FileProcessThread::processProgressChanged), dialog,
            qOverload<int, int, int, QVariant>(&ProgressDialog::onProcessStepChanged));
    connect(thread, &QThread::finished, dialog, &ProgressDialog::onFinished);
    connect(thread, &FileProcessThread::showProcessAlarm, this, &MainWindow::onShowProcessAlarm);
    // The thread deletes itself after its end, so callers must not touch the pointer once the
    // dialog has returned. runOneClickProcessing() reads results from its thread afterwards and
    // therefore does its own wiring.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    dialog->setThread(thread);
    dialog->setPath(path);
    dialog->setProgressKind(progressKind);
    return dialog;
}

// Returns the new view, or null when the list is empty, when the files are already open (their
// window is brought to the front) or when no channel could be opened. openDataFiles() reads null
// as "no opening will be announced".
GRDView *MainWindow::openGrdView(const QList<QFileInfo> &fileList, const QString &profileName, bool fromProject)
{
    if (fileList.isEmpty())
        return nullptr;
    // Looked up by the files and not by the title, since profiles from different folders may share
    // a name.
    if (QMdiSubWindow *open = findDocumentWindow(fileList)) {
        addRecentFile(fileList.first().absoluteFilePath());
        m_mdiArea->setActiveSubWindow(open);
        return nullptr;
    }
    // Another folder's profile of the same name keeps its title; this one is
    // numbered.
    const QString title = freeDocName(profileName);

    // The window is the parent only for now; addSubWindow() below moves the view into its own
    // sub-window.
    auto *view = new GRDView(this);
    // The view gets the window's current display settings while it still holds no file. Among them
    // is the orientation that the last Ctrl+Tab left in m_viewOrientation.
    view->setCrossLinePen(crosshairPen());
    view->setGridLinePen(dibGridPen());
    view->setRefLinePen(refLinePen());
    view->setLayerRangePen(layerRangePen());
    view->setSplitterOrientation(m_viewOrientation);
    view->setColorPalette(clrPltIndex);
    view->setFillType(m_fillType);
    view->setFillRange(m_fillRange);
    view->setShowInter(m_showInter);
    view->setColorReverse(m_colorReverse, false);
    view->setColorAbs(m_colorAbs, false);
    view->setFromProject(fromProject);
    view->setDocName(title);

    // Connected before openFiles(), so that signals sent during the opening are not lost.
    connectIfPresent(view, SIGNAL(closeGrdView(QString)), this, SLOT(onGrdViewClosed(QString)));
    connectIfPresent(view, SIGNAL(setLineProp(int)), this, SLOT(onSetLineProp(int)));
    connectIfPresent(view, SIGNAL(openFileFinished()), this, SLOT(onOpenFileFinished()));
    connectIfPresent(view, SIGNAL(fillExceptionDock(QString,QMap<QString,QList<Exception*> >)), this,
                     SLOT(onFillExceptionDock(QString,QMap<QString,QList<Exception*> >)));
    connectIfPresent(view, SIGNAL(addException2Dock(QString,QString,Exception*,int)), this,
                     SLOT(onAddException2Dock(QString,QString,Exception*,int)));
    connectIfPresent(view, SIGNAL(fillTargetDock(QString,QMap<QString,QList<Target*> >)), this,
                     SLOT(onFillTargetDock(QString,QMap<QString,QList<Target*> >)));
    connectIfPresent(view, SIGNAL(addTarget2Dock(QString,QString,Target*,int)), this,
                     SLOT(onAddTarget2Dock(QString,QString,Target*,int)));

    // The files open under the plain profile name; the possibly numbered title was given through
    // setDocName().
    view->openFiles(fileList, profileName);
    // Every channel refused (each has shown its message): no document is left
    // behind and nothing joins the recent files. Deleting, not closing, writes
    // no side file.
    bool anyOpen = false;
    // One open channel is enough to keep the document, even if others were refused.
    for (int c = 0; c < GRDView::MaxChannels; ++c)
        anyOpen = anyOpen || view->isChanOpen(c);
    if (!anyOpen) {
        delete view;
        return nullptr;
    }
    // A profile of several files enters the recent list under its first file alone.
    addRecentFile(fileList.first().absoluteFilePath());

    QMdiSubWindow *sub = m_mdiArea->addSubWindow(view, Qt::WindowFlags());
    sub->setWindowTitle(title);
    sub->setWindowFilePath(title);
    sub->setWindowIcon(QIcon(QStringLiteral(":/res/logo.png")));
    sub->showNormal();
    sub->setContextMenuPolicy(Qt::NoContextMenu);
    // Sends the sub-window's events through MainWindow::eventFilter() before it handles them
    // itself.
    sub->installEventFilter(this);
    connectIfPresent(sub, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(showSubwindowMenu(QPoint)));
    connect(sub, SIGNAL(destroyed(QObject*)), this, SLOT(subWindowClosed()));
    sub->showMaximized();
    return view;
}

void MainWindow::onOpenFileFinished()
{
    // The short delay lets the view that sent the signal return from its own code before another
    // document is built.
    if (!pendingFiles.isEmpty())
        QTimer::singleShot(5, this, &MainWindow::openGrdViewDelay);
}

void MainWindow::openGrdViewDelay()
{
    // The pending members are emptied before the opening, because the new view announces its own
    // opening too. Were they still filled, onOpenFileFinished() would schedule the same files
    // again. A second timer that finds them empty does no harm: openGrdView() returns at once for
    // an empty list.
    const QList<QFileInfo> files = pendingFiles;
    const QString name = pendingProfileName;
    const bool project = fromProject;
    pendingFiles.clear();
    pendingProfileName.clear();
    fromProject = false;
    openGrdView(files, name, project);
}

void MainWindow::onShowProcessAlarm(QString msg)
{
    prompt::information(nullptr, tr("提示"), msg);
}

void MainWindow::fileOpen()
{
    const QString filter = tr("数据文件(*%1);;数据文件(*%2)").arg(QStringLiteral(".grd"), QStringLiteral(".eic"));
    // m_recentPath may hold a folder, as set below, or a project file, as set by openProject().
    // For "/d/P/P.prj" the dialog starts in "/d/P".
    const QString start = QFileInfo(m_recentPath).isDir() ? m_recentPath : QFileInfo(m_recentPath).path();
    const QStringList chosen = prompt::getOpenFileNames(this, tr("选择文件"), start, filter);
    if (chosen.isEmpty())
        return;
    QList<QFileInfo> files;
    for (const QString &path : chosen)
        files << QFileInfo(path);
    openDataFiles(files, false);
    m_recentPath = files.first().absolutePath();
}

void MainWindow::openRecentFile(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.exists()) {
        prompt::information(nullptr, tr("提示"), tr("文件") + file + tr("不存在或已被删除！"));
        return;
    }
    // suffix() returns what follows the last dot without the dot itself, so "line.01.grd" gives
    // ".grd" here.
    const QString suffix = QLatin1Char('.') + fi.suffix();
    if (suffix == QLatin1String(".grd") || suffix == QLatin1String(".eic")) {
        openDataFiles({fi}, false);
    } else if (suffix == QLatin1String(".prj")) {
        // A project joins the recent list here, and only on success; data files are added by
        // openGrdView().
        if (openProject(file)) {
            addRecentFile(file);
            setProjectCommandsEnabled(true);
        }
    }
}

void MainWindow::onOpenProjectFile(QList<QFileInfo> fileList)
{
    openDataFiles(fileList, true);
}

void MainWindow::onOpenExplorerFile(QList<QFileInfo> fileList)
{
    openDataFiles(fileList, false);
}

void MainWindow::fileClose(QString profileName)
{
    if (QMdiSubWindow *sub = findSubWindow(profileName))
        sub->close();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Anything with URLs is let in at this stage; dropEvent() looks at the file types.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        // toLocalFile() is empty for a URL that is not a local file, such as a web link.
        if (path.isEmpty())
            continue;
        const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix();
        if (suffix == QLatin1String(".grd") || suffix == QLatin1String(".eic"))
            paths << path;
    }
    // The order counts: openDataFiles() judges the selection by its first file and builds the
    // profile name from the list.
    naming::sortNaturally(paths);
    // In a mixed drop the unsupported files are passed over silently; the message appears only
    // when nothing usable is left.
    if (paths.isEmpty()) {
        prompt::information(nullptr, tr("提示"), tr("不支持该文件格式！"));
        return;
    }
    QList<QFileInfo> files;
    for (const QString &p : qAsConst(paths))
        files << QFileInfo(p);
    openDataFiles(files, false);
}
