// The status strip: where the mouse is in the radargram, and the display gain.
#include "GRDView.h"
#include "ui_GRDView.h"

#include "core/Mark.h"
#include "platform/ribbon/RibbonControls.h"
#include "reports/ReportFormat.h"
#include "views/QColorBar.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <cmath>

// Everything on the strip is set up before its signal is connected, so building the slider does
// not run onSetShowPlus and reload the channels.
void GRDView::buildGainSlider()
{
    m_gainSlider = new Qtitan::RibbonSliderPane();
    m_gainSlider->setToolTip(tr("设置图像对比度"));
    m_gainSlider->setScrollButtons(true);
    // The same limits as the clamp in gainSliderValue. Through gainFactor they stand for factors
    // from 1/16 to 16.
    m_gainSlider->setRange(-100, 100);
    m_gainSlider->setMinimumWidth(GainSliderMinWidth); // stays usable when the strip is crowded
    m_gainSlider->setMaximumWidth(150);
    m_gainSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_gainSlider->setSingleStep(10);
    m_gainSlider->setSliderPosition(0);
    m_gainSlider->setFocusPolicy(Qt::ClickFocus);
    ui->horizontalLayout_showplus->insertWidget(1, m_gainSlider);
    connect(m_gainSlider, &Qtitan::RibbonSliderPane::valueChanged, this, &GRDView::onSetShowPlus);

    ui->lineEdit_showplus->setText(QStringLiteral("0"));
    ui->lineEdit_showplus->setToolTip(tr("图像对比度"));
    ui->lineEdit_showplus->setFocusPolicy(Qt::ClickFocus);
    ui->widget_alongtrack->setToolTip(tr("水平方向"));
    connect(ui->widget_alongtrack, &QColorBar::panColorBar, this, &GRDView::onPanColorBar);
}

bool GRDView::eventFilter(QObject *watched, QEvent *event)
{
    // The panes are dialogs: Escape would hide them for good.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && (watched == profilePane() || watched == mapPane())) {
        // Returning true ends the handling here, so the dialog's own Escape handling does not run.
        // The resize cases below only react and still pass the event on.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Resize && watched == profilePane())
        fitToolPanel();
    if (event->type() == QEvent::Resize && watched == ui->widget_status)
        fitStatusStrip();
    if (event->type() == QEvent::Paint
        && (watched == ui->label_statusleft || watched == ui->label_statusscanindex
            || watched == ui->label_statusscanlenpos || watched == ui->label_statustimewnd
            || watched == ui->label_statusdeep || watched == ui->label_statusvalue
            || watched == ui->label_statusmark))
        event->accept();
    return QDialog::eventFilter(watched, event);
}

void GRDView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    updateStatusBar();
}

// Takes the channel from the view that sent the signal. If no view matches, m_curChan keeps its
// earlier value.
void GRDView::onMouseMoveScanViewDib(long scanIndex, int pos)
{
    // A negative index is no trace, so the strip goes on showing the last one.
    if (scanIndex < 0)
        return;
    for (int c = 0; c < MaxChannels; ++c) {
        if (sender() == waveView(c)) {
            m_curChan = c;
            break;
        }
    }
    m_cursorScan = int(scanIndex);
    m_cursorPos = pos;
    showStatusBar();
}

// The signal carries no channel, so the press goes to m_curChan, which the last pointer move or
// updateStatusBar has set. The position is stored per channel, and the restore-zoom tool later
// puts the cursor back on it.
void GRDView::onPressScanViewDib(float chanWidth, long scanIndex, int zPos)
{
    Q_UNUSED(chanWidth)
    const int c = m_curChan;
    if (!validChan(c))
        return;
    m_lastPressChan = c;
    m_pressScanIndex[c] = int(scanIndex);
    m_pressZPos[c] = zPos;
    outputView(c)->update();
    handOverPressScan();
}

void GRDView::updateStatusBar()
{
    // The window may have moved under a still pointer (the output of a job
    // follows the traces written, and shows its first ones once the job
    // places the file): the pointer is then over another trace than the one
    // its last move reported.
    for (int c = 0; c < m_chanCount && c < MaxChannels; ++c) {
        // The first open channel that reports a trace under the pointer wins. If none does, the
        // strip is redrawn with the last known position.
        if (m_chanOpen[c] && waveView(c)->takePointerTrace()) {
            m_curChan = c;
            m_cursorScan = QWaveView::cursorScan();
            m_cursorPos = QWaveView::zPos();
            break;
        }
    }
    showStatusBar();
}

// Rebuilds all the readouts from m_curChan, m_cursorScan and m_cursorPos. These must be set before
// the call, as the mouse handler and updateStatusBar do.
void GRDView::showStatusBar()
{
    const int c = qBound(0, m_curChan, MaxChannels - 1);
    const int s = m_cursorScan, p = m_cursorPos;
    const QWaveView *v = waveView(c);

    // A trace without a position leaves the longitude and latitude of the last trace that had one.
    if (!m_idxFiles.isEmpty() && s >= 0) {
        const TraceIndexRecord rec = idxRecord(s, c);
        if (rec.hasPosition()) {
            m_statusLon = QString::asprintf("%.8f", rec.longitude());
            m_statusLat = QString::asprintf("%.8f", rec.latitude());
        }
    }

    // Channel 0's header gives the trace spacing for all channels. An interval of 2 becomes 0.02,
    // so scan 150 reads 3.00m. An interval of practically zero falls back to 0.05 per trace.
    const float inter = m_headers[0].scanInter();
    const float spacing = inter < 1e-6f ? 0.05f : inter * 0.01f;
    const float d = spacing * float(s);
    QString position;
    switch (horRulerUnit()) {
    case 7:
        // Scans and samples count from 0 inside and from 1 on the strip.
        position = tr("道号:%1").arg(s + 1);
        break;
    case 8:
        position = tr("距离:") + QString::asprintf("%.2fm", double(d));
        break;
    case 9:
        // The ruler's chainage (shown only where the file has a range), as
        // the anomaly and target lists give it.
        position = tr("桩号:") + formatPeg(pegAtScan(s, c), pegType());
        break;
    default:
        break;
    }
    ui->label_statusscanindex->setText(position);

    // At least 1, because the time below is divided by it.
    const int len = qMax(1, v->scanLen());
    ui->label_statusscanlenpos->setText(tr("点数:%1").arg(p + 1));
    // With 512 samples in a window of 100 ns, sample 255 reads (255 + 1) * 100 / 512 = 50.00ns.
    const float time = float(p + 1) * v->timeWnd() / float(len);
    ui->label_statustimewnd->setText(tr("时间:") + QString::number(double(time), 'f', 2) + QStringLiteral("ns"));
    // Where the channel has a tracked ground at the trace the depth counts
    // from it, not from the first sample as the depth ruler does: say so.
    const double depth = depthBelowSurface(s, p, c);
    const QString depthCaption = groundSampleAt(s, c) >= 0 ? tr("深度(地面):") : tr("深度:");
    ui->label_statusdeep->setText(depthCaption + QString::number(depth, 'f', 2) + QStringLiteral("m"));
    ui->label_statusvalue->setText(tr("振幅:") + QString::number(pressScanValue(p, c)));
    ui->label_statusmark->setText(tr("标记:") + QString::number(markCountUpTo(s, c)));
    showMarkScanProgress();

    const int n = maxScanCount();
    const int f = m_firstScan;
    // The last drawn trace, inclusive: a first scan of 100 with 50 drawn gives 149. When the first
    // scan lies past the end of the file, the last one comes out before the first, which makes the
    // range empty.
    int l = f < n ? f + waveView(0)->drawnScanCount() - 1 : f - 2;
    l = qMin(l, n - 1);
    ui->widget_alongtrack->setScanRange(f, l, n);
    // Comes last, since the label texts set above change the room they need.
    fitStatusStrip();
}

// --- display gain ----------------------------------------------------------------

float GRDView::gainFactor(int sliderValue)
{
    // Every 25 steps double the gain: 0 gives 1, 50 gives 4 and -25 gives 0.5.
    return float(std::pow(2.0, sliderValue / 25.0));
}

// The inverse of gainFactor, rounded to the nearest step: a factor of 3 gives 25 * log2(3) = 39.6,
// so 40. Factors beyond 16 or below 1/16 end at the slider's limits.
int GRDView::gainSliderValue(float factor)
{
    // Written as a negation so that NaN is caught here too and never reaches the logarithm.
    if (!(factor > 0.f))
        return -100;
    const double v = std::floor(25.0 * std::log2(double(factor)) + 0.5);
    return int(qBound(-100.0, v, 100.0));
}

void GRDView::onSetShowPlus(int value)
{
    // Set while setShowPlus moves the slider. The factor is then already in place and must not be
    // derived again from the slider.
    if (m_gainSyncing)
        return;
    const float factor = gainFactor(value);
    for (int c = 0; c < m_chanCount; ++c) {
        // The view needs its new factor before its channel is loaded again.
        waveView(c)->setShowPlus(factor);
        loadChanView(c);
    }
    ui->lineEdit_showplus->setText(QString::number(value));
    m_showPlus = factor;
}

void GRDView::on_lineEdit_showplus_returnPressed()
{
    // Text that is no whole number counts as 0, a factor of 1. The gain itself is applied by
    // onSetShowPlus, once the slider reports its new value.
    bool ok = false;
    const int v = ui->lineEdit_showplus->text().toInt(&ok, 10);
    m_gainSlider->setSliderPosition(ok ? v : 0);
}

// Sets an exact factor from code and makes the slider and text follow. Unlike onSetShowPlus it
// does not load the channels again.
void GRDView::setShowPlus(float factor)
{
    m_showPlus = factor;
    for (QWaveView *v : waveViews())
        v->setShowPlus(factor);
    const int v = gainSliderValue(factor);
    // Without the guard the slider's signal would replace the factor by its rounded form: 3 shows
    // as 40, and gainFactor(40) is about 3.03.
    m_gainSyncing = true;
    m_gainSlider->setValue(v);
    ui->lineEdit_showplus->setText(QString::number(v));
    m_gainSyncing = false;
}
