/*
 * Edits the long-scale interval and the number of short marks of a document's left or right ruler,
 * for one channel or for all. The constructor prepares the widgets, and setRulerSide must follow
 * to choose the side and fill in the values. Changes by the user go to the document at once
 * through writeInterval and writeShorts, which loop over targetChans. m_updating keeps values set
 * by the code from being written back as if the user had entered them.
 */
#include "RulerPropDialog.h"
#include "ui_RulerPropDialog.h"

#include "core/Constants.h"
#include "document/DocumentBinding.h"
#include "document/GRDView.h"

#include <QStyledItemDelegate>
#include <climits>

RulerPropDialog::RulerPropDialog(GRDView *view) : QDialog(view), ui(new Ui::RulerPropDialog)
{
    docbinding::rebind(m_grdView, view, this, [this] {
        if (isVisible())
            reject();
    });
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    // setupUi has already connected the slots, so the limits set below could otherwise write to
    // the document.
    m_updating = true;
    ui->lineEdit_minvalue->setEnabled(false);
    ui->lineEdit_maxvalue->setEnabled(false);
    MIRDALE_STYLE_COMBO(ui->comboBox_chan);
    ui->doubleSpinBox_longscaleinter->setDecimals(2);
    ui->doubleSpinBox_longscaleinter->setMinimum(0.01);
    ui->spinBox_shortsinlong->setRange(1, 20);
    const int n = m_grdView ? m_grdView->chanCount() : 1;
    if (n < 2) {
        ui->label_chan->hide();
        ui->comboBox_chan->hide();
    } else {
        ui->label_chan->show();
        ui->comboBox_chan->show();
        // Entry 0 means all channels, so entry c stands for channel c - 1.
        ui->comboBox_chan->addItem(tr("所有通道"));
        for (int c = 1; c <= n; ++c)
            ui->comboBox_chan->addItem(tr("通道%1").arg(c));
        ui->comboBox_chan->setCurrentIndex(0);
    }
    m_updating = false;
}

RulerPropDialog::~RulerPropDialog() { delete ui; }

// With four channels, entry 3 gives {2} and entry 0 gives 0 to 3. Without a document the list is
// empty, which keeps the write loops from touching a null view.
QList<int> RulerPropDialog::targetChans() const
{
    const int n = m_grdView ? m_grdView->chanCount() : 0;
    if (n < 1)
        return {};
    if (n < 2)
        return {0};
    const int i = ui->comboBox_chan->currentIndex();
    if (i >= 1 && i <= n)
        return {i - 1};
    QList<int> all;
    for (int c = 0; c < n; ++c)
        all << c;
    return all;
}

// Uses m_grdView unchecked, so callers must test it first. Any side other than 2 counts as left.
void RulerPropDialog::rulerRange(double *begin, double *end, int chan) const
{
    *begin = *end = 0;
    if (m_rulerSide == 2)
        m_grdView->rightRulerRange(begin, end, chan);
    else
        m_grdView->leftRulerRange(begin, end, chan);
}

void RulerPropDialog::setRulerSide(int side)
{
    m_rulerSide = side;
    setWindowTitle(side == 2 ? tr("右标尺属性") : tr("左标尺属性"));
    showRulerValues(0);
}

void RulerPropDialog::showRulerValues(int chan)
{
    if (!m_grdView)
        return;
    m_updating = true;
    double begin, end;
    rulerRange(&begin, &end, chan);
    ui->lineEdit_minvalue->setText(QString::asprintf("%.2f", begin));
    ui->lineEdit_maxvalue->setText(QString::asprintf("%.2f", end));
    // The maximum comes before the value, which would otherwise be clamped to the limit of the
    // channel shown before.
    ui->doubleSpinBox_longscaleinter->setMaximum(end);
    const bool left = m_rulerSide != 2;
    ui->doubleSpinBox_longscaleinter->setValue(left ? m_grdView->leftLongScaleInter(chan)
                                                    : m_grdView->rightLongScaleInter(chan));
    ui->spinBox_shortsinlong->setValue(left ? m_grdView->leftShortsInLong(chan) : m_grdView->rightShortsInLong(chan));
    m_updating = false;
}

void RulerPropDialog::on_comboBox_chan_currentIndexChanged(int index)
{
    if (m_updating || !m_grdView || m_grdView->chanCount() < 2)
        return;
    if (index >= 1) {
        showRulerValues(index - 1);
        return;
    }
    // For all channels the fields show channel 0, but the interval is limited by the shortest
    // ruler: ends of 100, 80 and 120 give a maximum of 80.
    showRulerValues(0);
    double smallest = INT_MAX;
    for (int c = 0; c < m_grdView->chanCount(); ++c) {
        double begin, end;
        rulerRange(&begin, &end, c);
        smallest = qMin(smallest, end);
    }
    // Lowering the maximum can change the value, which must not be written to the document.
    m_updating = true;
    ui->doubleSpinBox_longscaleinter->setMaximum(smallest);
    m_updating = false;
}

void RulerPropDialog::writeInterval(float value)
{
    for (int c : targetChans())
        m_rulerSide == 2 ? m_grdView->setRightLongScaleInter(value, c) : m_grdView->setLeftLongScaleInter(value, c);
}

void RulerPropDialog::writeShorts(int count)
{
    for (int c : targetChans())
        m_rulerSide == 2 ? m_grdView->setRightShortsInLong(count, c) : m_grdView->setLeftShortsInLong(count, c);
}

void RulerPropDialog::on_doubleSpinBox_longscaleinter_valueChanged(double value)
{
    if (!m_updating)
        writeInterval(float(value));
}

// Runs on Enter or loss of focus, even when the value is unchanged; with all channels chosen, each
// one receives the shown value.
void RulerPropDialog::on_doubleSpinBox_longscaleinter_editingFinished()
{
    writeInterval(float(ui->doubleSpinBox_longscaleinter->value()));
}

void RulerPropDialog::on_spinBox_shortsinlong_valueChanged(int value)
{
    if (!m_updating)
        writeShorts(value);
}

void RulerPropDialog::on_spinBox_shortsinlong_editingFinished() { writeShorts(ui->spinBox_shortsinlong->value()); }

void RulerPropDialog::on_pushButton_restore_clicked()
{
    // The fields cannot produce 0, as their minimums are 0.01 and 1. After writing it, the values
    // are read back, so the dialog shows what the document reports for it.
    writeInterval(0);
    writeShorts(0);
    const QList<int> chans = targetChans();
    showRulerValues(chans.size() == 1 ? chans.first() : 0);
}

void RulerPropDialog::on_pushButton_cancel_clicked() { reject(); }

GRDView *RulerPropDialog::grdView() const { return m_grdView.data(); }
