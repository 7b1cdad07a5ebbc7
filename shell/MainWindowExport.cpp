// Export and detection launches: a long-lived options dialog on the active
// document, then a background job that reports to that document.
#include "MainWindow.h"
#include "document/DocumentBinding.h"

#include "document/GRDView.h"
#include "engine/FileProcessThread.h"
#include "engine/ProfileSnapshot.h"
#include "reports/ExportAmplitudeDialog.h"
#include "reports/ExportImageDialog.h"

#include <cmath>

void MainWindow::createExportDialogs()
{
    m_exportImageDialog = new ExportImageDialog(this);
    m_exportAmplitudeDialog = new ExportAmplitudeDialog(this);
}

FileProcessThread *MainWindow::startDocumentJob(GRDView *view, int kind, const QList<QProcessParam *> &steps)
{
    auto *thread = new FileProcessThread;
    connect(thread, QOverload<int, QProcessParam *>::of(&FileProcessThread::processStepChanged), view,
            &GRDView::onProcessProgressChanged);
    connect(thread, &FileProcessThread::showProcessAlarm, this, &MainWindow::onShowProcessAlarm);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A detection job belongs to its document before it runs: the document
    // takes its chunks and stops it when it closes.
    if (kind == JobKind::Detect && !view->attachDetection(thread)) {
        qDeleteAll(steps);
        delete thread;
        return nullptr;
    }
    thread->setJobKind(kind);
    thread->setProcessParams(steps);
    thread->start(QThread::InheritPriority);
    return thread;
}

void MainWindow::exportImages()
{
    GRDView *view = activeGrdView();
    if (!view || !m_exportImageDialog)
        return;
    m_exportImageDialog->setGrdView(view);
    if (docbinding::execWhileOpen(m_exportImageDialog, view) != QDialog::Accepted)
        return;
    const int type = m_exportImageDialog->exportType();
    view->setHorRulerUnit(type == 1 ? 8 : type == 2 ? 9 : 7);
    // The worker draws from this copy only.
    const std::shared_ptr<ProfileSnapshot> snapshot = view->profileSnapshot();
    if (snapshot->horRulerUnit == 9 && std::trunc(std::abs(snapshot->endPeg - snapshot->beginPeg)) < 1) {
        // No chainage to stake: the pictures and the document show distance.
        view->setHorRulerUnit(8);
        snapshot->horRulerUnit = 8;
    }
    startDocumentJob(view, JobKind::ExportImage, m_exportImageDialog->processParams(snapshot));
}

void MainWindow::exportAmplitudes()
{
    GRDView *view = activeGrdView();
    if (!view || !m_exportAmplitudeDialog)
        return;
    m_exportAmplitudeDialog->setGrdView(view);
    if (docbinding::execWhileOpen(m_exportAmplitudeDialog, view) != QDialog::Accepted)
        return;
    startDocumentJob(view, JobKind::ExportAmplitude, m_exportAmplitudeDialog->processParams());
}

