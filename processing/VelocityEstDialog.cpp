/*
 * Keeps a time zero, trace interval and wave velocity per channel and switches the view's velocity
 * tool on and off with the dialog's visibility. Binding a view loads defaults from its header
 * values, and the spin box slots store edits and ask for a repaint. Showing the dialog or changing
 * channel starts the tool for the current channel; closing, hiding or rebinding to another view
 * ends it with -1.
 */
#include "VelocityEstDialog.h"
#include "ui_VelocityEstDialog.h"

#include "document/GRDView.h"

#include <QtMath>

VelocityEstDialog::VelocityEstDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::VelocityEstDialog)
{
    for (int c = 0; c < MaxChannels; ++c) {
        m_directWavePos[c] = 1;
        m_scanInter[c] = 5.f;
        m_waveVelocity[c] = 0.1f;
    }
    ui->setupUi(this);
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, nullptr, nullptr, nullptr);
    ui->doubleSpinBox_scaninter->setRange(0.1, 200);
    ui->doubleSpinBox_scaninter->setSingleStep(1);
    ui->lineEdit_wavevelocity->setStyleSheet(QStringLiteral("QLineEdit{background-color:lightgreen; color:red;}"));
    // Nothing acts before the first binding.
    updating = true;
}

VelocityEstDialog::~VelocityEstDialog()
{
    delete ui;
}

void VelocityEstDialog::setGrdView(GRDView *view)
{
    GRDView *previous = grdView();
    // The tool moves with the dialog: a shown dialog rebound elsewhere ends
    // it on the document it leaves.
    if (previous && previous != view && isVisible())
        previous->setVelocityEstTool(-1);
    // Defaults are loaded only when bindGrdView reports true, so otherwise the user's values
    // survive.
    if (bindGrdView(view, tr("波速估计 - ")) && view) {
        loadDefaultParams();
        showParams(0);
    }
    updating = false;
    // Comes after the defaults are loaded, so the tool starts with this view's values. A hidden
    // dialog leaves it to showEvent.
    if (view && isVisible())
        view->setVelocityEstTool(curChan());
}

void VelocityEstDialog::loadDefaultParams()
{
    GRDView *view = grdView();
    if (!view)
        return;
    for (int c = 0; c < chanCount(); ++c) {
        m_directWavePos[c] = view->zeroPos(c);
        m_scanInter[c] = view->scanInter(c);
        const float eps = view->dielConst(c);
        // Velocity falls with the square root of the dielectric constant: 9 gives 0.1 and 4 gives
        // 0.15. Zero or negative constants would break the division or the root, so they get 0.1.
        m_waveVelocity[c] = eps > 0 ? float(0.3 / std::sqrt(double(eps))) : 0.1f;
    }
}

void VelocityEstDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    const bool was = updating;
    updating = true;
    GRDView *view = grdView();
    // The upper limit is at least 1, which keeps the range valid without a view or with an empty
    // trace.
    ui->spinBox_directwavepos->setRange(1, qMax(1, view ? view->scanLen(chan) : 1));
    ui->spinBox_directwavepos->setValue(m_directWavePos[chan]);
    ui->doubleSpinBox_scaninter->setValue(m_scanInter[chan]);
    ui->lineEdit_wavevelocity->setText(QString::asprintf("%.4f", double(m_waveVelocity[chan])));
    updating = was;
}

// Changes the stored value and its text only; no repaint is requested here.
void VelocityEstDialog::setWaveVelocity(float velocity)
{
    m_waveVelocity[curChan()] = velocity;
    ui->lineEdit_wavevelocity->setText(QString::asprintf("%.4f", double(velocity)));
}

void VelocityEstDialog::onChanChanged(int index)
{
    if (updating || index < 0)
        return;
    // The fields are filled before the tool moves to the newly chosen channel.
    showParams(index);
    if (GRDView *view = grdView())
        view->setVelocityEstTool(curChan());
}

void VelocityEstDialog::on_spinBox_directwavepos_valueChanged(int value)
{
    if (updating)
        return;
    m_directWavePos[curChan()] = value;
    repaintEditedChan();
}

void VelocityEstDialog::on_doubleSpinBox_scaninter_valueChanged(double value)
{
    if (updating)
        return;
    m_scanInter[curChan()] = float(value);
    repaintEditedChan();
}

void VelocityEstDialog::showEvent(QShowEvent *event)
{
    ProcessDialog::showEvent(event);
    if (GRDView *view = grdView())
        view->setVelocityEstTool(curChan());
}

// Closing a visible dialog also hides it, so hideEvent sends -1 again; ending the tool must
// therefore stay repeatable.
void VelocityEstDialog::closeEvent(QCloseEvent *event)
{
    if (GRDView *view = grdView())
        view->setVelocityEstTool(-1);
    ProcessDialog::closeEvent(event);
}

void VelocityEstDialog::hideEvent(QHideEvent *event)
{
    // Hidden without a close (the window closing around it): no view keeps
    // the tool of a dialog that is not shown.
    if (GRDView *view = grdView())
        view->setVelocityEstTool(-1);
    ProcessDialog::hideEvent(event);
}
