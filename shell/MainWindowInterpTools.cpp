// The view tools and wave-velocity dialogs the documents open through the
// main window.
#include "MainWindow.h"
#include "document/DocumentBinding.h"

#include "document/GRDView.h"
#include "interpretation/AmplitudeDialog.h"
#include "interpretation/DesignThickDialog.h"
#include "interpretation/SpectrumDialog.h"
#include "interpretation/VelocityCalDialog.h"
#include "interpretation/WaveVelocityDialog.h"
#include "platform/Prompt.h"

#include <QScopedPointer>

// Opens the interpretation dialogs on behalf of a document. setupInterpTools() has to run first,
// because it makes the spectrum, amplitude and design-thickness dialogs that the later calls bind
// to a view and reuse. The velocity dialogs are built afresh for each call. m_waveVelocity links
// those two: calibrateWaveVelocity() stores it and startVelocity() offers it as the next starting
// value.
void MainWindow::setupInterpTools()
{
    m_spectrumDialog = new SpectrumDialog(this);
    m_amplitudeDialog = new AmplitudeDialog(this);
    m_designThickDialog = new DesignThickDialog(this);
}

namespace {
void showBound(QDialog *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
} // namespace

void MainWindow::showSpectrumDialog(GRDView *view)
{
    if (!view)
        return;
    m_spectrumDialog->setGrdView(view);
    showBound(m_spectrumDialog);
}

void MainWindow::showAmplitudeDialog(GRDView *view)
{
    if (!view)
        return;
    m_amplitudeDialog->setGrdView(view);
    showBound(m_amplitudeDialog);
}

int MainWindow::execDesignThickDialog(GRDView *view)
{
    if (!view)
        return QDialog::Rejected;
    m_designThickDialog->setGrdView(view);
    return docbinding::execWhileOpen(m_designThickDialog, view);
}

void MainWindow::calibrateWaveVelocity(GRDView *view)
{
    QScopedPointer<VelocityCalDialog> dialog(new VelocityCalDialog(nullptr));
    QPointer<GRDView> doc(view);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const double v = dialog->waveVelocity();
    // Written as a negation so that NaN is refused along with zero and negative values, before the
    // division below.
    if (!(v > 0))
        return;
    m_waveVelocity = v;
    // A velocity of 0.1 gives (0.3 / 0.1)² = 9, and 0.3 gives 1. The velocity is kept even if the
    // document has gone meanwhile.
    if (doc)
        doc->setDielConst(float((0.3 / v) * (0.3 / v)));
}

double MainWindow::startVelocity(GRDView *view) const
{
    const double v = m_waveVelocity;
    // The 1e-6 margin lets values rounded at either limit pass; 0 or 0.5 falls through to the
    // first channel's header.
    if (v >= 0.0333 - 1e-6 && v <= 0.3 + 1e-6)
        return v;
    return view ? double(view->header(0)->velocity()) : 0.1;
}

int MainWindow::execWaveVelocityDialog(GRDView *view)
{
    if (!view)
        return QDialog::Rejected;
    if (!view->selectedLayer(view->curChan())) {
        prompt::information(nullptr, tr("提示"), tr("请先选中层位！"));
        return QDialog::Rejected;
    }
    // A child of the profile: it goes when the profile does.
    QPointer<WaveVelocityDialog> dialog(new WaveVelocityDialog(view));
    dialog->setWaveVelocity(startVelocity(view));
    const int result = docbinding::execWhileOpen(dialog, view);
    // Null if the dialog went with its parent during the loop; deleting null does nothing.
    delete dialog.data();
    return result;
}
