/*
 * Edits a new trace length per channel and emits one VerResample step for each. Binding a view
 * reads the current lengths and proposes new ones, the slots store edits unless updating is set,
 * and processParams copies the stored lengths into the steps. Lengths offered or loaded from a
 * step stay within 128 to 8192.
 */
#include "VerResampleDialog.h"
#include "ui_VerResampleDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"

VerResampleDialog::VerResampleDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::VerResampleDialog)
{
    for (int c = 0; c < MaxChannels; ++c) {
        m_scanLen[c] = 512;
        m_newScanLen[c] = 1024;
    }
    ui->setupUi(this);
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, nullptr, ui->pushButton_confirm, ui->pushButton_cancel);
    ui->spinBox_scanlen->setRange(128, 8192);
    ui->spinBox_newscanlen->setRange(128, 8192);
    // The current length is shown for information and can't be edited.
    ui->spinBox_scanlen->setEnabled(false);
    // Nothing acts before the first binding.
    updating = true;
}

VerResampleDialog::~VerResampleDialog()
{
    delete ui;
}

void VerResampleDialog::setGrdView(GRDView *view)
{
    // A false result from bindGrdView keeps the lengths already entered.
    if (bindGrdView(view, tr("垂直采样 - ")) && view) {
        loadDefaultParams();
        showParams(editedChan());
    }
    updating = false;
}

void VerResampleDialog::loadDefaultParams()
{
    GRDView *view = grdView();
    for (int c = 0; c < qMin(chanCount(), int(MaxChannels)); ++c) {
        m_scanLen[c] = view->scanLen(c);
        // Proposes twice the current length within the limits: 512 becomes 1024, while 8192 stays
        // 8192.
        m_newScanLen[c] = qBound(128, 2 * m_scanLen[c], 8192);
    }
}

void VerResampleDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    const bool was = updating;
    updating = true;
    ui->spinBox_scanlen->setValue(m_scanLen[chan]);
    ui->spinBox_newscanlen->setValue(m_newScanLen[chan]);
    updating = was;
}

void VerResampleDialog::on_spinBox_scanlen_valueChanged(int value)
{
    if (updating)
        return;
    m_scanLen[editedChan()] = value;
}

void VerResampleDialog::on_spinBox_newscanlen_valueChanged(int value)
{
    if (updating)
        return;
    m_newScanLen[editedChan()] = value;
}

void VerResampleDialog::setProcessParam(QProcessParam *step)
{
    // A null step, or one without a VerResampleParam, changes nothing.
    const auto *p = step ? step->paramAs<VerResampleParam>() : nullptr;
    if (!p)
        return;
    // The step's single length goes to all channels, clamped because it may come from outside the
    // spin box range.
    for (qint32 &n : m_newScanLen)
        n = qBound(128, p->newScanLen, 8192);
    showParams(chanIndex);
}

// The current length isn't passed on; a step carries only the target.
QList<QProcessParam *> VerResampleDialog::processParams()
{
    QList<QProcessParam *> steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new VerResampleParam;
        block->newScanLen = m_newScanLen[c];
        steps.append(newStep(StepType::VerResample, c, block));
    }
    return steps;
}
