/*
 * Edits antenna frequency, time window and a ratio per channel and writes them into one Dewow step
 * for each. The ratio is stored as an index into Ratios, shown as a percentage and handed on as a
 * fraction. Binding a view supplies frequency and time window from it, and setProcessParam loads
 * an existing step's values into all channels.
 */
#include "ZeroOffDialog.h"
#include "ui_ZeroOffDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"

#include <cmath>

// Percentages in combo box order; the stored indexes refer to this order, and index 1 (50) is the
// default.
const int ZeroOffDialog::Ratios[ZeroOffDialog::RatioCount] = {20, 50, 100};

ZeroOffDialog::ZeroOffDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::ZeroOffDialog)
{
    for (int c = 0; c < MaxChannels; ++c) {
        m_ratioIndex[c] = 1;
        m_timeWnd[c] = 0.f;
        m_freq[c] = 0;
    }
    ui->setupUi(this);
    // Filling the combo box selects its first item, which would otherwise store index 0 for a
    // channel.
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    styleCombo(ui->comboBox_ratio);
    for (int r : Ratios)
        ui->comboBox_ratio->addItem(QString::asprintf("%d", r));
    ui->comboBox_ratio->setCurrentIndex(1);
    updating = false;
}

ZeroOffDialog::~ZeroOffDialog()
{
    delete ui;
}

void ZeroOffDialog::setGrdView(GRDView *view)
{
    const bool changed = bindGrdView(view, tr("零值校正 - "));
    // Without a change of binding, the values already entered are kept.
    if (changed && view) {
        loadDefaultParams();
        showParams(chanIndex);
    }
    updating = false;
}

void ZeroOffDialog::loadDefaultParams()
{
    GRDView *view = grdView();
    for (int c = 0; c < chanCount(); ++c) {
        m_ratioIndex[c] = 1;
        m_timeWnd[c] = view->timeWnd(c);
        m_freq[c] = view->freq(c);
    }
}

void ZeroOffDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    const bool was = updating;
    updating = true;
    ui->comboBox_ratio->setCurrentIndex(m_ratioIndex[chan]);
    ui->lineEdit_timewnd->setText(QString::asprintf("%.1f", double(m_timeWnd[chan])));
    ui->lineEdit_antfreq->setText(QString::asprintf("%d", m_freq[chan]));
    updating = was;
}

// textEdited fires only for typing, not for setText, so showParams can't trigger it and no
// updating check is needed. Text that isn't a number counts as 0.
void ZeroOffDialog::on_lineEdit_timewnd_textEdited(const QString &text)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    m_timeWnd[editedChan()] = ok ? v : 0.f;
}

void ZeroOffDialog::on_lineEdit_antfreq_textEdited(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    m_freq[editedChan()] = ok ? v : 0;
}

void ZeroOffDialog::on_comboBox_ratio_currentIndexChanged(int index)
{
    if (updating || index < 0)
        return;
    m_ratioIndex[editedChan()] = index;
}

void ZeroOffDialog::setProcessParam(QProcessParam *step)
{
    const auto *p = step ? step->paramAs<ZeroOffParam>() : nullptr;
    if (!p)
        return;
    // Picks the listed ratio closest to the step's fraction. For 0.6 the distances are 0.4, 0.1
    // and 0.4, so index 1 wins; the strict comparison keeps the earlier entry on a tie.
    int nearest = 0;
    for (int i = 1; i < RatioCount; ++i)
        if (std::abs(Ratios[i] * 0.01 - p->ratio) < std::abs(Ratios[nearest] * 0.01 - p->ratio))
            nearest = i;
    for (int c = 0; c < MaxChannels; ++c) {
        m_freq[c] = p->freq;
        m_timeWnd[c] = p->timeWnd;
        m_ratioIndex[c] = nearest;
    }
    showParams(chanIndex);
}

QList<QProcessParam *> ZeroOffDialog::processParams()
{
    QList<QProcessParam *> steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new ZeroOffParam;
        block->freq = m_freq[c];
        block->timeWnd = m_timeWnd[c];
        // Turns the percentage into a fraction, 50 into 0.5; the clamp keeps the index inside the
        // table.
        block->ratio = float(Ratios[qBound(0, m_ratioIndex[c], RatioCount - 1)] * 0.01);
        steps.append(newStep(StepType::Dewow, c, block));
    }
    return steps;
}
