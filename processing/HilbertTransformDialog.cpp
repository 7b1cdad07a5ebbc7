/*
 * Lets the user pick an instantaneous attribute per channel and turns the picks into Hilbert
 * steps. The combo box edits one channel at a time: showParams fills it from m_kind, its slot
 * writes back, and processParams reads m_kind. The updating flag separates the two directions, so
 * filling the box does not count as an edit.
 */
#include "HilbertTransformDialog.h"
#include "ui_HilbertTransformDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"

HilbertTransformDialog::HilbertTransformDialog(QWidget *parent)
    : ProcessDialog(parent), ui(new Ui::HilbertTransformDialog)
{
    ui->setupUi(this);
    // Adding the first item moves the combo's index from -1 to 0 and fires the slot, so updating
    // must already be set; m_kind has no values until loadDefaultParams.
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    styleCombo(ui->comboBox_transformtype);
    for (const char *text : {QT_TR_NOOP("瞬时振幅"), QT_TR_NOOP("瞬时频率"), QT_TR_NOOP("瞬时相位")})
        ui->comboBox_transformtype->addItem(tr(text));
    loadDefaultParams();
    updating = false;
}

HilbertTransformDialog::~HilbertTransformDialog()
{
    delete ui;
}

void HilbertTransformDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("瞬时变换 - ")) && view) {
        loadDefaultParams();
        showParams(0);
    }
    updating = false;
}

void HilbertTransformDialog::loadDefaultParams()
{
    for (qint32 &k : m_kind)
        k = 1;
}

void HilbertTransformDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    const bool was = updating;
    updating = true;
    // Kinds start at 1 and combo rows at 0, so kind 3 (phase) selects row 2.
    ui->comboBox_transformtype->setCurrentIndex(m_kind[chan] - 1);
    updating = was;
}

void HilbertTransformDialog::on_comboBox_transformtype_currentIndexChanged(int index)
{
    if (updating || index < 0)
        return;
    m_kind[editedChan()] = index + 1;
}

QList<QProcessParam *> HilbertTransformDialog::processParams()
{
    QList<QProcessParam *> steps;
    if (!grdView())
        return steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new HilbertParam;
        block->kind = m_kind[c];
        steps.append(newStep(StepType::Hilbert, c, block));
    }
    return steps;
}
