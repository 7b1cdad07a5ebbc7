/*
 * Edits one resampling mode and factor shared by all channels and emits them as one step per
 * channel. The factor's upper limit depends on the mode and the bound view's trace counts, so each
 * change of mode, view or loaded step goes through showParams, which resets the range and clamps
 * the factor. Slots ignore changes while updating is set.
 */
#include "HorResampleDialog.h"
#include "ui_HorResampleDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"

#include <QButtonGroup>

HorResampleDialog::HorResampleDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::HorResampleDialog)
{
    ui->setupUi(this);
    setCommonWidgets(nullptr, nullptr, nullptr, ui->pushButton_confirm, ui->pushButton_cancel);
    m_group = new QButtonGroup(this);
    m_group->addButton(ui->radioButton_extract, 0);
    m_group->addButton(ui->radioButton_insert, 1);
    connect(m_group, &QButtonGroup::idClicked, this, &HorResampleDialog::onTypeChanged);
    // Stays set until setGrdView clears it, so edits are ignored before a view has been offered.
    updating = true;
}

HorResampleDialog::~HorResampleDialog()
{
    delete ui;
}

void HorResampleDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("水平采样 - ")) && view) {
        loadDefaultParams();
        showParams();
    }
    updating = false;
}

void HorResampleDialog::loadDefaultParams()
{
    m_resampleType = 0;
    m_factor = 1;
}

// Extraction is limited by the shortest channel, insertion by channel 0. With 8 and 5 traces,
// extraction allows min(8, 5) - 1 = 4 and insertion 8; long profiles stop at 20.
int HorResampleDialog::maxFactor() const
{
    GRDView *view = grdView();
    if (!view || chanCount() < 1)
        return 20;
    if (m_resampleType != 0)
        return qBound(1, view->scanCount(0), 20);
    // Extraction keeps at least one trace of every channel.
    int traces = view->scanCount(0);
    for (int c = 1; c < chanCount(); ++c)
        traces = qMin(traces, view->scanCount(c));
    return qBound(1, traces - 1, 20);
}

void HorResampleDialog::showParams(int)
{
    const bool was = updating;
    updating = true;
    (m_resampleType != 0 ? ui->radioButton_insert : ui->radioButton_extract)->setChecked(true);
    ui->spinBox_scans->setRange(1, maxFactor());
    ui->spinBox_scans->setValue(m_factor);
    // The spin box clamps to the new range, and the slot ignores that change because updating is
    // set, so the clamped value must be read back. A factor of 8 under a maximum of 4 becomes 4.
    m_factor = ui->spinBox_scans->value();
    updating = was;
}

void HorResampleDialog::onTypeChanged(int id)
{
    if (updating)
        return;
    m_resampleType = id;
    // The new mode may have a smaller maximum, so the range and factor are refreshed at once.
    showParams();
}

void HorResampleDialog::on_spinBox_scans_valueChanged(int value)
{
    if (updating)
        return;
    m_factor = value;
}

void HorResampleDialog::setProcessParam(QProcessParam *step)
{
    const auto *p = step ? step->paramAs<HorResampleParam>() : nullptr;
    if (!p)
        return;
    m_resampleType = p->mode;
    m_factor = p->n;
    showParams();
}

QList<QProcessParam *> HorResampleDialog::processParams()
{
    QList<QProcessParam *> steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new HorResampleParam;
        block->mode = m_resampleType;
        block->n = m_factor;
        steps.append(newStep(StepType::HorResample, c, block));
    }
    return steps;
}
