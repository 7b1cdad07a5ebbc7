/*
 * Keeps a filter length and a prediction step for each channel and makes one deconvolution step
 * per channel from them. The boxes show one channel at a time; their slots store an edit under
 * editedChan, and showParams loads the boxes from the arrays.
 */
#include "DeconvolutionDialog.h"
#include "ui_DeconvolutionDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"

DeconvolutionDialog::DeconvolutionDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::DeconvolutionDialog)
{
    ui->setupUi(this);
    // Setting the box ranges can change their values, which must not reach the arrays as edits.
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    ui->spinBox_filterlength->setRange(1, 60);
    ui->spinBox_predictivestep->setRange(1, 60);
    // The arrays have no initialisers, so this gives them their first values.
    loadDefaultParams();
    updating = false;
}

DeconvolutionDialog::~DeconvolutionDialog()
{
    delete ui;
}

void DeconvolutionDialog::setGrdView(GRDView *view)
{
    // Defaults replace the entries only when bindGrdView returns true; otherwise the user's
    // entries stay.
    if (bindGrdView(view, tr("预测卷积 - ")) && view) {
        loadDefaultParams();
        showParams(0);
    }
    updating = false;
}

void DeconvolutionDialog::loadDefaultParams()
{
    for (int c = 0; c < MaxChannels; ++c) {
        m_filterLength[c] = 31;
        m_predictiveStep[c] = 5;
    }
}

void DeconvolutionDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    // Restores the earlier state rather than clearing it, so a caller that has raised the flag
    // keeps its protection.
    const bool was = updating;
    updating = true;
    ui->spinBox_filterlength->setValue(m_filterLength[chan]);
    ui->spinBox_predictivestep->setValue(m_predictiveStep[chan]);
    updating = was;
}

void DeconvolutionDialog::on_spinBox_filterlength_valueChanged(int value)
{
    if (updating)
        return;
    m_filterLength[editedChan()] = value;
}

void DeconvolutionDialog::on_spinBox_predictivestep_valueChanged(int value)
{
    if (updating)
        return;
    m_predictiveStep[editedChan()] = value;
}

QList<QProcessParam *> DeconvolutionDialog::processParams()
{
    QList<QProcessParam *> steps;
    if (!grdView())
        return steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new DeconvolutionParam;
        block->filterLength = m_filterLength[c];
        block->predictionStep = m_predictiveStep[c];
        block->third = DesignConstant;
        steps.append(newStep(StepType::Deconvolution, c, block));
    }
    return steps;
}
