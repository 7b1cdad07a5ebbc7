/*
 * Shows the amplitude spectrum of one trace by handing its raw 16-bit samples to the plot widget,
 * which must first be planned for the trace's length and time window. When shown, the dialog reads
 * the pressed trace itself; while it stays visible, new traces arrive through setScanData. Both
 * paths rely on m_scanLen, which tells setScanData when the transform has to be planned again.
 */
#include "SpectrumDialog.h"
#include "ui_SpectrumDialog.h"

#include "document/GRDView.h"
#include "processing/SpectrumWidget.h"

SpectrumDialog::SpectrumDialog(QWidget *parent)
    : TraceViewDialog(parent), ui(new Ui::SpectrumDialog), traceBuffer(SpecWidget::MaxScanLen, 0)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->widget_spectrum->setBandFreqLowVisible(false);
    ui->widget_spectrum->setBandFreqHighVisible(false);
    connect(ui->widget_spectrum, SIGNAL(mouseMoved(int, int)), this, SLOT(onMouseMoved(int, int)));
}

SpectrumDialog::~SpectrumDialog()
{
    delete ui;
}

void SpectrumDialog::setGrdView(GRDView *view)
{
    bindView(view, tr("频谱查看 - "));
}

// Needs a bound view: the pointer is not tested here, so both callers test it first. The length is
// clamped to at least 1 and at most the size of traceBuffer.
void SpectrumDialog::configure(int chan)
{
    GRDView *view = grdView();
    m_scanLen = qBound(1, view->scanLen(chan), int(SpecWidget::MaxScanLen));
    ui->widget_spectrum->setScanLen(m_scanLen);
    ui->widget_spectrum->setTimeWnd(view->timeWnd(chan));
    ui->widget_spectrum->initFFT();
}

void SpectrumDialog::showScanIndex()
{
    // Trace indexes count from 0 and the box from 1, so index 0 reads as 1.
    if (GRDView *view = grdView())
        ui->lineEdit_scanindex->setText(QString::number(view->pressScanIndex(view->curChan()) + 1));
}

void SpectrumDialog::showEvent(QShowEvent *event)
{
    TraceViewDialog::showEvent(event);
    GRDView *view = grdView();
    if (!view)
        return;
    const int chan = view->curChan();
    configure(chan);
    // A trace that cannot be read leaves the buffer of the last showing.
    view->readPressScan(reinterpret_cast<char *>(traceBuffer.data()), chan);
    ui->widget_spectrum->setScanData(traceBuffer.constData());
    showScanIndex();
}

void SpectrumDialog::setScanData(const short *scanData, int chan)
{
    GRDView *view = grdView();
    // A click missed while hidden is not lost: showEvent reads the pressed trace again.
    if (!isVisible() || !view || !scanData)
        return;
    // A trace of another length (another channel) gets its own transform.
    if (qBound(1, view->scanLen(chan), int(SpecWidget::MaxScanLen)) != m_scanLen)
        configure(chan);
    ui->widget_spectrum->setScanData(scanData);
    showScanIndex();
}

void SpectrumDialog::on_pushButton_zoomin_clicked()
{
    ui->widget_spectrum->zoomIn();
}

void SpectrumDialog::on_pushButton_zoomout_clicked()
{
    ui->widget_spectrum->zoomOut();
}

void SpectrumDialog::on_pushButton_restore_clicked()
{
    ui->widget_spectrum->restoreZoom();
}

void SpectrumDialog::on_pushButton_close_clicked()
{
    reject();
}

void SpectrumDialog::onMouseMoved(int freq, int amp)
{
    ui->lineEdit_freq->setText(QString::number(freq));
    ui->lineEdit_amplitude->setText(QString::number(amp));
}
