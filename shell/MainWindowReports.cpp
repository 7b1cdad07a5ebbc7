// The report dialogs the main window keeps, and the launchers documents and
// docks use to reach them.
#include "MainWindow.h"
#include "document/DocumentBinding.h"

#include "document/GRDView.h"
#include "reports/LayerReportDialog.h"
#include "reports/RPLOptDialog.h"
#include "reports/TargetListOptDialog.h"

// Binds the report dialogs to the document that asks for them. setupReports() must run before the
// other methods, which reuse the dialogs it makes. The layer report stays open beside the window,
// whereas the target-list and RPL dialogs block, and the export itself is done by the view with
// the options they return. A null view is ignored.
void MainWindow::setupReports()
{
    m_layerReportDialog = new LayerReportDialog(this);
    m_targetListOptDialog = new TargetListOptDialog(this);
    m_rplOptDialog = new RPLOptDialog(this);
}

void MainWindow::showLayerReportDialog(GRDView *view)
{
    if (!view)
        return;
    m_layerReportDialog->setGrdView(view);
    m_layerReportDialog->show();
    m_layerReportDialog->raise();
    m_layerReportDialog->activateWindow();
}

void MainWindow::exportTargetListReport(GRDView *view, const QStringList &fileBaseNames)
{
    if (!view)
        return;
    m_targetListOptDialog->setGrdView(view);
    // Only an accepted dialog leads to an export, so the view is not used after a cancelled one.
    if (docbinding::execWhileOpen(m_targetListOptDialog, view) == QDialog::Accepted)
        view->exportTargetList(fileBaseNames, m_targetListOptDialog->targetListOpt());
}

void MainWindow::exportRPLReport(GRDView *view, const QStringList &fileBaseNames)
{
    if (!view)
        return;
    m_rplOptDialog->setGrdView(view);
    if (docbinding::execWhileOpen(m_rplOptDialog, view) == QDialog::Accepted)
        view->exportRPLReport(fileBaseNames, m_rplOptDialog->rplOpt());
}
