/*
 * Keeps one time-zero pick per channel, counted from 1, and shows the edited channel's pick in a
 * spin box, a time field and a trace view. A change in the spin box is stored and passed to the
 * trace view; a drag in the trace view is stored and passed to the spin box. The updating flag
 * keeps values set by code from being taken for spin box edits. processParams turns the picks into
 * one step per channel, with samples counted from 0, and setProcessParam reads a step back.
 */
#include "ZeroPointDialog.h"
#include "ui_ZeroPointDialog.h"

#include "QSingleWaveView.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"

#include <QComboBox>
#include <QVector>

ZeroPointDialog::ZeroPointDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::ZeroPointDialog)
{
    for (qint32 &z : m_zeroSample)
        z = 1;
    ui->setupUi(this);
    // Raising the minimum to 1 can change the box's value, which would otherwise arrive as an
    // edit.
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    connect(ui->widget_singlewave, &QSingleWaveView::zeroPointChanged, this, &ZeroPointDialog::onZeroPointChanged);
    ui->spinBox_zeropoint->setMinimum(1);
    // A number being typed is reported once it is finished, so its first digits are not stored as
    // a pick.
    ui->spinBox_zeropoint->setKeyboardTracking(false);
    ui->lineEdit_time->setEnabled(false);
    ui->widget_singlewave->setMode(QSingleWaveView::ZeroPointMode);
    updating = false;
}

ZeroPointDialog::~ZeroPointDialog()
{
    delete ui;
}

int ZeroPointDialog::shownChan() const
{
    return editedChan();
}

QString ZeroPointDialog::timeText(int zeroBased, int chan) const
{
    GRDView *view = grdView();
    const int n = view ? view->scanLen(chan) : 0;
    // Sample 256 of 512 in a 50 ns window gives 25.0; without a view or samples the text is 0.0.
    const double t = n > 0 ? double(zeroBased) * double(view->timeWnd(chan)) / n : 0.0;
    return QString::asprintf("%.1f", t);
}

void ZeroPointDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("零时校正 - ")) && view)
        loadDefaultParams();
    // A dialog bound again while open gets no show event: the widgets show
    // the entries of the profile now bound, which are what confirming runs.
    if (view)
        showParams(shownChan());
    updating = false;
}

void ZeroPointDialog::loadDefaultParams()
{
    for (qint32 &z : m_zeroSample)
        z = 1;
    // The view's sample count is set per shown channel (showParams).
    if (GRDView *view = grdView())
        for (int c = 0; c < chanCount(); ++c)
            ui->widget_singlewave->setScanLen(view->scanLen(c));
}

void ZeroPointDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    GRDView *view = grdView();
    // The earlier state is put back at the end, so a caller that had set the flag keeps it set.
    const bool was = updating;
    updating = true;
    const int n = view ? view->scanLen(chan) : 0;
    // The maximum comes before the value, or a pick beyond the previous channel's length would be
    // cut.
    ui->spinBox_zeropoint->setMaximum(qMax(1, n));
    ui->spinBox_zeropoint->setValue(m_zeroSample[chan]);
    ui->lineEdit_time->setText(timeText(m_zeroSample[chan] - 1, chan));
    // The view takes the shown channel's own length, so the zero line never
    // passes that channel's last sample.
    ui->widget_singlewave->setScanLen(n);
    // At least one zero sample, so the buffer is never empty for a channel without data.
    QVector<qint16> trace(qMax(n, 1), 0);
    if (view && n > 0)
        view->readPressScan(reinterpret_cast<char *>(trace.data()), chan);
    ui->widget_singlewave->setScanData(trace.constData());
    ui->widget_singlewave->setZeroPoint(m_zeroSample[chan] - 1);
    updating = was;
}

void ZeroPointDialog::showEvent(QShowEvent *event)
{
    ProcessDialog::showEvent(event);
    showParams(shownChan());
}

void ZeroPointDialog::on_spinBox_zeropoint_valueChanged(int value)
{
    if (updating)
        return;
    const int chan = editedChan();
    m_zeroSample[chan] = value;
    ui->lineEdit_time->setText(timeText(value - 1, chan));
    ui->widget_singlewave->setZeroPoint(value - 1);
}

void ZeroPointDialog::onZeroPointChanged(int pt)
{
    const bool was = updating;
    updating = true;
    const int chan = editedChan();
    m_zeroSample[chan] = pt + 1;
    ui->spinBox_zeropoint->setValue(pt + 1);
    ui->lineEdit_time->setText(timeText(pt, chan));
    updating = was;
}

void ZeroPointDialog::setScanData(const short *scanData, int chan)
{
    if (!scanData || chan != shownChan())
        return;
    ui->widget_singlewave->setScanData(scanData);
}

void ZeroPointDialog::setProcessParam(QProcessParam *step)
{
    const auto *p = step ? step->paramAs<ZeroPointParam>() : nullptr;
    if (!p)
        return;
    // The step's one zero sample goes to all channels, and 0 in the step becomes 1 here.
    for (qint32 &z : m_zeroSample)
        z = p->zeroSample + 1;
    showParams(chanIndex);
}

QList<QProcessParam *> ZeroPointDialog::processParams()
{
    QList<QProcessParam *> steps;
    GRDView *view = grdView();
    if (!view)
        return steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new ZeroPointParam;
        block->zeroSample = m_zeroSample[c] - 1;
        block->timeWnd = view->timeWnd(c);
        steps.append(newStep(StepType::ZeroPoint, c, block));
    }
    return steps;
}
