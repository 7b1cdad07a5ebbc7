/*
 * Edits a running average whose method is common to all channels while the window is kept per
 * channel. Edits and loaded steps land in m_method and m_window, showParams copies them to the
 * widgets under the updating guard, and processParams builds one step per channel.
 */
#include "MoveAveDialog.h"
#include "ui_MoveAveDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"

MoveAveDialog::MoveAveDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::MoveAveDialog)
{
    for (qint32 &w : m_window)
        w = 3;
    ui->setupUi(this);
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    styleCombo(ui->comboBox_method);
    // Row order is the method code: row 0 is the local window, row 1 the stacking.
    ui->comboBox_method->addItem(tr("局部法"));
    ui->comboBox_method->addItem(tr("整体法"));
    ui->spinBox_movewindow->setRange(1, 200);
    updating = false;
}

MoveAveDialog::~MoveAveDialog()
{
    delete ui;
}

void MoveAveDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("滑动平均 - ")) && view) {
        loadDefaultParams();
        showParams(chanIndex);
    }
    updating = false;
}

void MoveAveDialog::loadDefaultParams()
{
    m_method = 0;
    for (qint32 &w : m_window)
        w = 3;
}

void MoveAveDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    const bool was = updating;
    updating = true;
    ui->comboBox_method->setCurrentIndex(m_method);
    ui->spinBox_movewindow->setValue(m_window[chan]);
    updating = was;
}

void MoveAveDialog::on_comboBox_method_currentIndexChanged(int index)
{
    if (updating || index < 0)
        return;
    m_method = index;
}

void MoveAveDialog::on_spinBox_movewindow_valueChanged(int value)
{
    if (updating)
        return;
    m_window[editedChan()] = value;
}

void MoveAveDialog::setProcessParam(QProcessParam *step)
{
    const auto *p = step ? step->paramAs<MoveAveParam>() : nullptr;
    if (!p)
        return;
    m_method = p->method != 0 ? 1 : 0; // the engine stacks for any non-zero method
    // A step carries a single window, so loading one overwrites the windows of all channels, not
    // just the shown one.
    for (qint32 &w : m_window)
        w = p->window;
    showParams(chanIndex);
}

QList<QProcessParam *> MoveAveDialog::processParams()
{
    QList<QProcessParam *> steps;
    // Taken from the combo, which showParams keeps equal to m_method. With stacking chosen and
    // windows 3 and 7, two channels give steps (1, 3) and (1, 7).
    const int method = ui->comboBox_method->currentIndex();
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new MoveAveParam;
        block->method = method;
        block->window = m_window[c];
        steps.append(newStep(StepType::MoveAve, c, block));
    }
    return steps;
}
