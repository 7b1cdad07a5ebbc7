// One-click processing run and the processing-history viewer.
#include "MainWindow.h"
#include "document/DocumentBinding.h"
#include "batch/EasyProcessDialog.h"
#include "batch/ProcessMethodDialog.h"
#include "document/GRDView.h"
#include "engine/FileProcessThread.h"
#include "engine/ProgressDialog.h"

void MainWindow::setupOneClick()
{
    m_easyProcessDialog = new EasyProcessDialog(this);
}

void MainWindow::runOneClickProcessing(GRDView *view)
{
    if (!view || !m_easyProcessDialog)
        return;
    m_easyProcessDialog->loadDefaultMethods();
    m_easyProcessDialog->setGrdView(view);
    QPointer<GRDView> source(view);
    // A profile closed while the dialog runs ends it; nothing runs then.
    if (docbinding::execWhileOpen(m_easyProcessDialog, view) != QDialog::Accepted || !source)
        return;

    // The worker gets its own copies of the confirmed steps: the dialog keeps
    // (and later frees) its list, the worker frees its copies.
    QList<QList<QProcessParam *>> steps;
    for (const auto &list : m_easyProcessDialog->processParamLists()) {
        QList<QProcessParam *> copies;
        for (const QProcessParam *s : list)
            copies << s->clone();
        steps << copies;
    }
    QStringList chanFiles;
    QVector<qint64> chanTraces;
    for (int c = 0; c < source->chanCount(); ++c) {
        chanFiles << source->filePath(c);
        chanTraces << source->scanCount(c);
    }
    // The job carries each file's history from its ".dpm": the profile's own
    // (an output not yet closed holds it only in memory) is written first.
    source->saveProcessParams();

    auto *dialog = new ProgressDialog(this);
    auto *thread = new FileProcessThread(nullptr);
    connect(thread, &FileProcessThread::fileNameChanged, dialog, &ProgressDialog::onFileNameChanged);
    connect(thread, qOverload<int, int, int, const QVariant &>(&FileProcessThread::processProgressChanged), dialog,
            qOverload<int, int, int, QVariant>(&ProgressDialog::onProcessStepChanged));
    connect(thread, &QThread::finished, dialog, &ProgressDialog::onFinished);
    connect(thread, &FileProcessThread::showProcessAlarm, this, &MainWindow::onShowProcessAlarm);
    dialog->setThread(thread);
    dialog->setProgressKind(8);
    thread->setJobKind(JobKind::Batch);
    thread->setBatchParams(steps);
    thread->setBatchFiles(m_easyProcessDialog->fileLists());
    thread->setChanFiles(chanFiles);
    thread->setChanTraces(chanTraces);
    thread->start(QThread::InheritPriority);
    const bool finished = dialog->exec() == QDialog::Accepted;
    thread->wait();
    const QStringList outputs = thread->outFiles();
    delete thread;
    delete dialog;
    // A stopped run opens nothing, nor does one that left a channel without
    // its output (that channel's message told why): no document of fewer
    // channels than its source. What was made stays on disk either way.
    if (!finished || !source || outputs.size() < source->chanCount())
        return;

    QList<QFileInfo> files;
    QStringList names;
    for (int i = 0; i < source->chanCount(); ++i) {
        files << QFileInfo(outputs.at(i));
        names << files.last().baseName();
    }
    GRDView *opened = openGrdView(files, names.join(QLatin1Char('-')), false);
    if (!opened)
        return;
    opened->setShowPlus(source->showPlus());
    float hor = 1.f, ver = 1.f;
    source->viewScale(&hor, &ver);
    opened->setViewScale(hor, ver);
}

void MainWindow::execProcessMethodDialog(GRDView *view)
{
    if (!view)
        return;
    ProcessMethodDialog dialog;
    dialog.setGrdView(view);
    docbinding::execWhileOpen(&dialog, view);
}
