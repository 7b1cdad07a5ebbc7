/*
 * Edits the migration parameters of each channel and keeps the view's hyperbola tool in step with
 * them. Values come from the view's own settings, from the spin boxes, or from setHyperbolaWidth
 * and setWaveVelocity; all end in per-channel arrays that processParams packs into steps. The tool
 * follows the dialog's visibility: showEvent, a channel change or a new view turns it on for the
 * current channel, while hideEvent or leaving a view turns it off with -1. Programmatic box
 * changes run with updating set, so the slots neither store nor repaint.
 */
#include "KirchhoffMigrationDialog.h"
#include "ui_KirchhoffMigrationDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"

#include <QtMath>

KirchhoffMigrationDialog::KirchhoffMigrationDialog(QWidget *parent)
    : ProcessDialog(parent), ui(new Ui::KirchhoffMigrationDialog)
{
    // Gives the arrays usable values before a view is bound, since loadDefaultParams returns early
    // without one.
    for (int c = 0; c < MaxChannels; ++c) {
        m_directWavePos[c] = 1;
        m_hyperbolaWidth[c] = 60;
        m_scanInter[c] = 5.f;
        m_waveVelocity[c] = 0.1f;
    }
    ui->setupUi(this);
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    ui->doubleSpinBox_scaninter->setRange(0.1, 200);
    ui->doubleSpinBox_scaninter->setSingleStep(1);
    ui->doubleSpinBox_wavevelocity->setRange(0.0333, 0.3);
    ui->doubleSpinBox_wavevelocity->setSingleStep(0.002);
    updating = true;
}

KirchhoffMigrationDialog::~KirchhoffMigrationDialog()
{
    delete ui;
}

// The migration needs time zero inside the trace and a hyperbola narrower
// than the profile.
int KirchhoffMigrationDialog::maxZeroPos(int chan) const
{
    // The last sample index: a trace of 512 samples allows up to 511. Without a view the limit is
    // 1, which keeps the box's range valid.
    return qMax(1, grdView() ? grdView()->scanLen(chan) - 1 : 1);
}

int KirchhoffMigrationDialog::maxWidth(int chan) const
{
    return qMax(1, grdView() ? grdView()->scanCount(chan) - 1 : 1);
}

void KirchhoffMigrationDialog::setGrdView(GRDView *view)
{
    GRDView *previous = grdView();
    // Must come before bindGrdView, while the old view is still the bound one; otherwise it would
    // keep its preview and tool.
    if (previous && previous != view && isVisible()) {
        restore();
        previous->setKirchhoffTool(-1);
    }
    if (bindGrdView(view, tr("偏移归位 - ")) && view) {
        loadDefaultParams();
        showParams(0);
    }
    updating = false;
    // A hidden dialog leaves the tool off here; showEvent turns it on later.
    if (view && isVisible())
        view->setKirchhoffTool(curChan());
}

void KirchhoffMigrationDialog::loadDefaultParams()
{
    GRDView *view = grdView();
    if (!view)
        return;
    for (int c = 0; c < chanCount(); ++c) {
        m_directWavePos[c] = qMin(view->zeroPos(c), maxZeroPos(c));
        m_scanInter[c] = view->scanInter(c);
        const float eps = view->dielConst(c);
        // Wave velocity is the speed of light, 0.3 m/ns, over the square root of the dielectric
        // constant: 9 gives 0.1. The test on eps avoids a division by zero or the root of a
        // negative number.
        m_waveVelocity[c] = eps > 0 ? float(0.3 / std::sqrt(double(eps))) : 0.1f;
        // A profile of 40 traces gets a width of 39 instead of 60.
        m_hyperbolaWidth[c] = qMin(60, maxWidth(c));
    }
}

void KirchhoffMigrationDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    const bool was = updating;
    updating = true;
    // The range must be set before the value, or the box would clamp this channel's value to the
    // previous channel's range.
    ui->spinBox_directwavepos->setRange(1, maxZeroPos(chan));
    ui->spinBox_directwavepos->setValue(m_directWavePos[chan]);
    ui->doubleSpinBox_scaninter->setValue(m_scanInter[chan]);
    ui->doubleSpinBox_wavevelocity->setValue(m_waveVelocity[chan]);
    ui->spinBox_hyperbolawidth->setRange(1, maxWidth(chan));
    ui->spinBox_hyperbolawidth->setValue(m_hyperbolaWidth[chan]);
    updating = was;
}

void KirchhoffMigrationDialog::setHyperbolaWidth(int width)
{
    const int c = curChan();
    // The limit depends on the channel's trace count, so a wheel step past it stops at the last
    // usable width.
    m_hyperbolaWidth[c] = qBound(1, width, maxWidth(c));
    const bool was = updating;
    updating = true;
    ui->spinBox_hyperbolawidth->setValue(m_hyperbolaWidth[c]);
    updating = was;
}

void KirchhoffMigrationDialog::setWaveVelocity(float velocity)
{
    const int c = curChan();
    // These limits match the box's range set in the constructor; change both together so that the
    // stored and shown values agree.
    m_waveVelocity[c] = qBound(0.0333f, velocity, 0.3f);
    const bool was = updating;
    updating = true;
    ui->doubleSpinBox_wavevelocity->setValue(m_waveVelocity[c]);
    updating = was;
}

void KirchhoffMigrationDialog::onChanChanged(int index)
{
    if (updating || index < 0)
        return;
    showParams(index);
    // The tool must move to the newly selected channel along with the boxes.
    if (GRDView *view = grdView())
        view->setKirchhoffTool(curChan());
}

void KirchhoffMigrationDialog::on_spinBox_directwavepos_valueChanged(int value)
{
    if (updating)
        return;
    m_directWavePos[curChan()] = value;
    repaintEditedChan();
}

void KirchhoffMigrationDialog::on_doubleSpinBox_scaninter_valueChanged(double value)
{
    if (updating)
        return;
    m_scanInter[curChan()] = float(value);
    repaintEditedChan();
}

void KirchhoffMigrationDialog::on_spinBox_hyperbolawidth_valueChanged(int value)
{
    if (updating)
        return;
    m_hyperbolaWidth[curChan()] = value;
    repaintEditedChan();
}

void KirchhoffMigrationDialog::on_doubleSpinBox_wavevelocity_valueChanged(double value)
{
    if (updating)
        return;
    m_waveVelocity[curChan()] = float(value);
    repaintEditedChan();
}

QList<QProcessParam *> KirchhoffMigrationDialog::processParams()
{
    QList<QProcessParam *> steps;
    GRDView *view = grdView();
    if (!view)
        return steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new MigrationParam;
        // The time window is read from the view at this moment; the other values come from the
        // dialog's arrays.
        block->timeWnd = view->timeWnd(c);
        block->zeroSample = m_directWavePos[c];
        block->width = m_hyperbolaWidth[c];
        block->velocity = m_waveVelocity[c];
        block->scanInter = m_scanInter[c];
        steps.append(newStep(StepType::Migration, c, block));
    }
    return steps;
}

bool KirchhoffMigrationDialog::checkPreview(const int *traces, int chanCount)
{
    // The parameter hides the chanCount() method, so the loop covers the channels the caller
    // passed. The first channel whose width reaches its on-screen trace count refuses the whole
    // preview: width 60 fails with 60 traces and passes with 61.
    for (int c = 0; c < chanCount; ++c) {
        if (m_hyperbolaWidth[c] >= traces[c]) {
            prompt::information(nullptr, tr("提示"),
                                tr("曲线宽度不小于屏幕上的道数%1，无法预览！- 058", nullptr, traces[c]).arg(traces[c]));
            return false;
        }
    }
    return true;
}

void KirchhoffMigrationDialog::showEvent(QShowEvent *event)
{
    ProcessDialog::showEvent(event);
    if (GRDView *view = grdView())
        view->setKirchhoffTool(curChan());
}

void KirchhoffMigrationDialog::hideEvent(QHideEvent *event)
{
    // Closed, cancelled or confirmed: the preview and the tool end.
    restore();
    if (GRDView *view = grdView())
        view->setKirchhoffTool(-1);
    ProcessDialog::hideEvent(event);
}
