// Automatic detection: the main window's one detection options dialog and
// the launch of the detection job on the active document.
#include "MainWindow.h"
#include "document/DocumentBinding.h"

#include "detection/AutoDetectDialog.h"
#include "document/GRDView.h"
#include "engine/FileProcessThread.h"

void MainWindow::setupDetection()
{
    m_autoDetectDialog = new AutoDetectDialog(this);
}

void MainWindow::autoDetect()
{
    GRDView *view = activeGrdView();
    if (!view || !m_autoDetectDialog || !view->canStartDetection())
        return;
    m_autoDetectDialog->setGrdView(view);
    if (docbinding::execWhileOpen(m_autoDetectDialog, view) != QDialog::Accepted)
        return;
    startDocumentJob(view, JobKind::Detect, m_autoDetectDialog->processParams());
}
