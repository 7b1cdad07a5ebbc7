/*
 * Edits a filter kind, a band kind and cut-offs per channel, previews the filter on one trace and
 * turns the entries into steps. Each channel has separate cut-offs for the two filters, and low
 * and high select the pair of the filter in force. Changes in the boxes or in the first spectrum
 * end in these arrays and then in updateSpectrum, which filters m_trace for the second spectrum.
 * The updating flag keeps values set by code from being handled as edits by the box slots.
 * checkParams tests the entries that processParams copies.
 */
#include "FilterDialog.h"
#include "ui_FilterDialog.h"

#include "SpectrumWidget.h"
#include "core/QProcessParam.h"
#include "core/dsp/Fir.h"
#include "core/dsp/Iir.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QIcon>
#include <QVector>
#include <algorithm>

FilterDialog::FilterDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::FilterDialog)
{
    // Gives all channels defined entries before any widget exists; the zero cut-offs stand until
    // loadDefaultParams or setProcessParam replaces them.
    for (int c = 0; c < MaxChannels; ++c) {
        m_filterType[c] = Fir;
        m_bandType[c] = dsp::BandPass;
        m_firLow[c] = m_iirLow[c] = 0;
        m_firHigh[c] = m_iirHigh[c] = 0;
    }
    ui->setupUi(this);
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    struct Zoom {
        QToolButton *button;
        const char *icon;
        QString text, tip;
    };
    const Zoom zooms[] = {{ui->toolButton_zoomin, ":/res/zoom_in.png", tr("放大"), tr("放大")},
                          {ui->toolButton_zoomout, ":/res/zoom_out.png", tr("缩小"), tr("缩小")},
                          {ui->toolButton_restore, ":/res/restore_zoom.png", tr("还原"), tr("还原缩放")}};
    for (const Zoom &z : zooms) {
        z.button->setIcon(QIcon(QLatin1String(z.icon)));
        z.button->setIconSize(QSize(32, 32));
        z.button->setText(z.text);
        z.button->setToolTip(z.tip);
    }
    m_filterGroup = new QButtonGroup(this);
    m_filterGroup->setExclusive(true);
    // The button ids are the stored type values, so a clicked id can go straight into the arrays
    // and showParams can find the button by the stored value.
    m_filterGroup->addButton(ui->radioButton_fir, Fir);
    m_filterGroup->addButton(ui->radioButton_iir, Iir);
    m_bandGroup = new QButtonGroup(this);
    m_bandGroup->setExclusive(true);
    m_bandGroup->addButton(ui->radioButton_lowpass, dsp::BandLowPass);
    m_bandGroup->addButton(ui->radioButton_highpass, dsp::BandHighPass);
    m_bandGroup->addButton(ui->radioButton_bandpass, dsp::BandPass);
    m_bandGroup->addButton(ui->radioButton_bandstop, dsp::BandStop);
    // idClicked answers clicks and not setChecked, so showParams can check buttons without running
    // these handlers.
    connect(m_filterGroup, &QButtonGroup::idClicked, this, &FilterDialog::onFilterTypeChanged);
    connect(m_bandGroup, &QButtonGroup::idClicked, this, &FilterDialog::onBandTypeChanged);
    ui->label_lowfreq->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(0, 255, 0);}"));
    ui->label_highfreq->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(255, 0, 0);}"));
    ui->widget_spectrum->setBandFreqLowVisible(true);
    ui->widget_spectrum->setBandFreqHighVisible(true);
    ui->widget_spectrumprocess->setBandFreqLowVisible(false);
    ui->widget_spectrumprocess->setBandFreqHighVisible(false);
    connect(ui->widget_spectrum, &SpecWidget::bandFreqLowChanged, this, &FilterDialog::onBandFreqLowChanged);
    connect(ui->widget_spectrum, &SpecWidget::bandFreqHighChanged, this, &FilterDialog::onBandFreqHighChanged);
    updating = false;
}

FilterDialog::~FilterDialog()
{
    delete ui;
}

int FilterDialog::currentChan() const
{
    return editedChan();
}

// Returns a reference so that callers can assign through it. The filter type decides which array
// it refers to, so a new type must be stored before the call.
int &FilterDialog::low(int chan)
{
    chan = clampChan(chan);
    return m_filterType[chan] == Iir ? m_iirLow[chan] : m_firLow[chan];
}

int &FilterDialog::high(int chan)
{
    chan = clampChan(chan);
    return m_filterType[chan] == Iir ? m_iirHigh[chan] : m_firHigh[chan];
}

int FilterDialog::lowFreq(int chan) const
{
    chan = clampChan(chan);
    return m_filterType[chan] == Iir ? m_iirLow[chan] : m_firLow[chan];
}

int FilterDialog::highFreq(int chan) const
{
    chan = clampChan(chan);
    return m_filterType[chan] == Iir ? m_iirHigh[chan] : m_firHigh[chan];
}

void FilterDialog::setGrdView(GRDView *view)
{
    const bool changed = bindGrdView(view, tr("数字滤波 - "));
    // In this mode the page shows only the entries, without spectra and zoom buttons.
    if (easyMode) {
        QWidget *hidden[] = {ui->label_before, ui->label_after, ui->widget_spectrum, ui->widget_spectrumprocess,
                             ui->toolButton_zoomin, ui->toolButton_zoomout, ui->toolButton_restore,
                             ui->label_zoom1, ui->label_zoom2};
        for (QWidget *w : hidden)
            w->hide();
    }
    // Binding the same profile again keeps the entries the user has made.
    if (changed && view)
        loadDefaultParams();
    // A dialog bound again while open gets no show event: the widgets show
    // the entries of the profile now bound, which are what confirming runs.
    if (view)
        showParams(currentChan());
    updating = false;
}

void FilterDialog::loadDefaultParams()
{
    GRDView *view = grdView();
    for (int c = 0; c < chanCount(); ++c) {
        // The band runs from a quarter to twice the channel's frequency: 400 gives 100 to 800.
        // Both filters start with the same pair, and showParams later clamps it to what the boxes
        // allow.
        const int f = view->freq(c);
        m_filterType[c] = Fir;
        m_bandType[c] = dsp::BandPass;
        m_firLow[c] = m_iirLow[c] = f / 4;
        m_firHigh[c] = m_iirHigh[c] = 2 * f;
    }
}

// A low-pass has only an upper cut-off and a high-pass only a lower one, so the unused box is
// disabled and its marker hidden. The unused value is kept for a later change of band.
void FilterDialog::enableByBandType(int chan)
{
    const int band = m_bandType[clampChan(chan)];
    const bool lowOn = band != dsp::BandLowPass;
    const bool highOn = band != dsp::BandHighPass;
    ui->spinBox_bandlow->setEnabled(lowOn);
    ui->spinBox_bandhigh->setEnabled(highOn);
    ui->widget_spectrum->setBandFreqLowVisible(lowOn);
    ui->widget_spectrum->setBandFreqHighVisible(highOn);
}

void FilterDialog::showParams(int chan)
{
    // Loads the whole page for one channel: buttons, trace, both spectra and boxes. The flag is
    // raised throughout, because setRange and setValue would otherwise run the box slots halfway
    // through.
    chan = clampChan(chan);
    GRDView *view = grdView();
    const bool was = updating;
    updating = true;
    if (QAbstractButton *b = m_filterGroup->button(m_filterType[chan]))
        b->setChecked(true);
    if (QAbstractButton *b = m_bandGroup->button(m_bandType[chan]))
        b->setChecked(true);
    enableByBandType(chan);

    // At most 8192 samples are used, the size of the buffer in updateSpectrum. The same limit is
    // worked out there and in setScanData, and the three must agree. Without a view or for a
    // channel beyond the profile it is 0.
    const int n = view && chan < chanCount() ? qMin(view->scanLen(chan), 8192) : 0;
    const float tw = view && chan < chanCount() ? view->timeWnd(chan) : 0.f;
    SpecWidget *before = ui->widget_spectrum, *after = ui->widget_spectrumprocess;
    before->setScanLen(n);
    before->setTimeWnd(tw);
    before->setBandFreqLow(low(chan));
    before->setBandFreqHigh(high(chan));
    before->initFFT();
    if (view && n > 0) {
        // Sized for the whole scan although only the first n samples are kept: of 10000 samples,
        // 8192 go into m_trace.
        QVector<qint16> trace(view->scanLen(chan), 0);
        if (view->readPressScan(reinterpret_cast<char *>(trace.data()), chan))
            std::copy(trace.constBegin(), trace.constBegin() + n, m_trace);
    }
    before->setScanData(m_trace);
    after->setScanLen(n);
    after->setTimeWnd(tw);
    after->initFFT();
    updateSpectrum(chan);

    // Read only after the length and the time window are set and initFFT has run.
    const int top = before->maxFreq();
    ui->spinBox_bandlow->setRange(0, top);
    ui->spinBox_bandhigh->setRange(0, top);
    ui->spinBox_bandlow->setValue(low(chan));
    ui->spinBox_bandhigh->setValue(high(chan));
    // What the boxes show is what runs: a cut-off beyond the range is kept
    // as clamped.
    low(chan) = ui->spinBox_bandlow->value();
    // With a top of 500, a stored 800 shows as 500 and is stored as 500.
    high(chan) = ui->spinBox_bandhigh->value();
    before->setBandFreqLow(low(chan));
    before->setBandFreqHigh(high(chan));
    updating = was;
}

bool FilterDialog::usableBand(int chan) const
{
    const int band = m_bandType[clampChan(chan)];
    // With a single cut-off in use there is no order to keep; the other bands need a low value
    // strictly below the high one.
    if (band == dsp::BandLowPass || band == dsp::BandHighPass)
        return true;
    return lowFreq(chan) < highFreq(chan);
}

// Filters the trace kept in m_trace with the channel's entries and hands the result to the second
// spectrum. It reads no boxes, so an edit must be stored in the arrays before this is called.
void FilterDialog::updateSpectrum(int chan)
{
    chan = clampChan(chan);
    GRDView *view = grdView();
    const int n = view && chan < chanCount() ? qMin(view->scanLen(chan), 8192) : 0;
    QVector<qint16> work(8192, 0);
    // The unfiltered trace is the starting point and is what shows when the band is unusable or
    // the filter routine refuses.
    std::copy(m_trace, m_trace + n, work.begin());
    int minAmp = 0, maxAmp = 0;
    // Both spectra get the amplitude range of the unfiltered one, so their heights can be
    // compared.
    ui->widget_spectrum->ampRange(&minAmp, &maxAmp);
    ui->widget_spectrumprocess->setAmpRange(minAmp, maxAmp);

    if (view && n > 4 && usableBand(chan)) {
        QVector<qint32> in(n, 0), out(n, 0);
        // The first four samples enter the filter as zeros and keep their original values in the
        // result, so they do not disturb the filtered trace.
        for (int i = 4; i < n; ++i)
            in[i] = m_trace[i];
        // The fraction is dropped here as in processParams, so that preview and step use the same
        // time window.
        const int tw = int(view->timeWnd(chan));
        bool ok;
        if (m_filterType[chan] == Iir)
            ok = dsp::applyIirFilterInt(out.data(), in.constData(), n, tw, m_bandType[chan], m_iirLow[chan],
                                        m_iirHigh[chan]);
        else
            ok = dsp::applyFirFilterInt(out.data(), in.constData(), n, tw, FirOrder, m_bandType[chan], FirWindow,
                                        m_firLow[chan], m_firHigh[chan]);
        // Limits the 32-bit result before narrowing: 40000 becomes 32767 instead of wrapping to a
        // negative sample.
        if (ok)
            for (int i = 4; i < n; ++i)
                work[i] = qint16(qBound(-32767, out[i], 32767));
    }
    ui->widget_spectrumprocess->setScanData(work.constData());
}

bool FilterDialog::checkParams()
{
    GRDView *view = grdView();
    if (!view)
        return false;
    const int n = chanCount();
    // Goes through the channels in order and stops at the first refusal, so the user sees one
    // message at a time. The channel is named only when there are several.
    for (int c = 0; c < n; ++c) {
        const int band = m_bandType[c];
        const QString where = n == 1 ? QString() : tr("通道%1").arg(c + 1);
        if ((band == dsp::BandPass || band == dsp::BandStop) && lowFreq(c) >= highFreq(c)) {
            prompt::information(nullptr, tr("提示"),
                                n == 1 ? tr("低频应小于高频，请重新设置！")
                                       : tr("通道%1低频应小于高频，请重新设置！").arg(c + 1));
            return false;
        }
        // Settings the filter routines refuse would give an unfiltered file.
        const int tw = int(view->timeWnd(c));
        // The fraction is already dropped, so a window of 0.8 counts as 0 and is refused.
        if (tw < 1) {
            prompt::information(nullptr, tr("提示"), where + tr("时窗应不小于1ns，请重新设置！"));
            return false;
        }
        if (m_filterType[c] == Iir) {
            double b[64], a[64];
            int order = 0;
            // The design is run only for its verdict; the coefficients are thrown away.
            if (!dsp::designIirForTrace(view->scanLen(c), tw, band, m_iirLow[c], m_iirHigh[c], b, a, &order)) {
                prompt::information(nullptr, tr("提示"), where + tr("截止频率应大于0且小于采样频率的一半，请重新设置！"));
                return false;
            }
        }
    }
    return true;
}

void FilterDialog::showEvent(QShowEvent *event)
{
    ProcessDialog::showEvent(event);
    // Reads the pressed trace again each time the page appears, as setScanData ignores traces
    // while it is hidden.
    if (!easyMode && grdView())
        showParams(currentChan());
}

void FilterDialog::onFilterTypeChanged(int id)
{
    const int chan = currentChan();
    if (id == m_filterType[chan])
        return;
    // Must come before low and high are called, or they would give the pair of the filter being
    // left.
    m_filterType[chan] = id;
    // Both values are copied before the boxes are touched, as the box slots run here and write to
    // the same arrays.
    const int lo = low(chan), hi = high(chan);
    const int shownLow = ui->spinBox_bandlow->value(), shownHigh = ui->spinBox_bandhigh->value();
    ui->spinBox_bandlow->setValue(lo);
    ui->spinBox_bandhigh->setValue(hi);
    // A pair clamped by the boxes is kept as shown.
    low(chan) = ui->spinBox_bandlow->value();
    high(chan) = ui->spinBox_bandhigh->value();
    ui->widget_spectrum->setBandFreqLow(low(chan));
    ui->widget_spectrum->setBandFreqHigh(high(chan));
    // The boxes refresh the filtered spectrum when a value changes; the other
    // filter needs its own spectrum even when the pairs are equal.
    if (shownLow == ui->spinBox_bandlow->value() && shownHigh == ui->spinBox_bandhigh->value())
        updateSpectrum(chan);
}

void FilterDialog::onBandTypeChanged(int id)
{
    const int chan = currentChan();
    m_bandType[chan] = id;
    enableByBandType(chan);
    // Called directly, because a new band kind changes no box value and so no slot would refresh
    // the preview.
    updateSpectrum(chan);
}

void FilterDialog::on_spinBox_bandlow_valueChanged(int value)
{
    if (updating)
        return;
    const int chan = currentChan();
    // Stored first, since updateSpectrum takes its cut-offs from the arrays.
    low(chan) = value;
    ui->widget_spectrum->setBandFreqLow(value);
    updateSpectrum(chan);
}

void FilterDialog::on_spinBox_bandhigh_valueChanged(int value)
{
    if (updating)
        return;
    const int chan = currentChan();
    high(chan) = value;
    ui->widget_spectrum->setBandFreqHigh(value);
    updateSpectrum(chan);
}

void FilterDialog::onBandFreqLowChanged(int lowFreq)
{
    // Keeps the box slot from sending the value back to the spectrum it came from. With the slot
    // silent, storing the value and refreshing the preview are done here.
    const bool was = updating;
    updating = true;
    const int chan = currentChan();
    ui->spinBox_bandlow->setValue(lowFreq);
    low(chan) = ui->spinBox_bandlow->value(); // as the box clamps it
    updateSpectrum(chan);
    updating = was;
}

void FilterDialog::onBandFreqHighChanged(int highFreq)
{
    const bool was = updating;
    updating = true;
    const int chan = currentChan();
    ui->spinBox_bandhigh->setValue(highFreq);
    high(chan) = ui->spinBox_bandhigh->value();
    updateSpectrum(chan);
    updating = was;
}

void FilterDialog::on_toolButton_zoomin_clicked()
{
    // Both spectra zoom together, so that they keep showing matching sections.
    ui->widget_spectrum->zoomIn();
    ui->widget_spectrumprocess->zoomIn();
}

void FilterDialog::on_toolButton_zoomout_clicked()
{
    ui->widget_spectrum->zoomOut();
    ui->widget_spectrumprocess->zoomOut();
}

void FilterDialog::on_toolButton_restore_clicked()
{
    ui->widget_spectrum->restoreZoom();
    ui->widget_spectrumprocess->restoreZoom();
}

void FilterDialog::setScanData(const short *scanData, int chan)
{
    // Traces of a channel other than the one shown are dropped, as m_trace holds a single trace.
    if (!scanData || chan != currentChan() || isHidden())
        return;
    GRDView *view = grdView();
    const int n = view && chan < chanCount() ? qMin(view->scanLen(chan), 8192) : 0;
    ui->widget_spectrum->setScanData(scanData);
    // Kept as a copy for later previews. The caller must supply at least n samples: 8192, or the
    // scan length if that is smaller.
    std::copy(scanData, scanData + n, m_trace);
    updateSpectrum(chan);
}

void FilterDialog::setProcessParam(QProcessParam *step)
{
    if (!step)
        return;
    // One step's settings are given to all channels. Only the pair of the step's own filter is
    // replaced, and a step of another type leaves the entries alone.
    for (int c = 0; c < MaxChannels; ++c) {
        if (const auto *p = step->paramAs<FirFilterParam>()) {
            m_filterType[c] = Fir;
            m_bandType[c] = p->bandKind;
            // The entries are whole numbers, so a fraction is cut off: 99.5 becomes 99.
            m_firLow[c] = int(p->lowFreq);
            m_firHigh[c] = int(p->highFreq);
        } else if (const auto *p = step->paramAs<IirFilterParam>()) {
            m_filterType[c] = Iir;
            m_bandType[c] = p->bandKind;
            m_iirLow[c] = int(p->lowFreq);
            m_iirHigh[c] = int(p->highFreq);
        }
    }
    showParams(chanIndex);
}

QList<QProcessParam *> FilterDialog::processParams()
{
    QList<QProcessParam *> steps;
    GRDView *view = grdView();
    // The time window comes from the view, so without one the list stays empty.
    if (!view)
        return steps;
    for (int c = 0; c < chanCount(); ++c) {
        const int tw = int(view->timeWnd(c));
        // Only the pair of the chosen filter goes into the step; the other pair stays in the
        // dialog. The FIR step also carries the order and window kind used for the preview.
        if (m_filterType[c] == Fir) {
            auto *block = new FirFilterParam;
            block->timeWnd = tw;
            block->length = FirOrder;
            block->bandKind = m_bandType[c];
            block->windowKind = FirWindow;
            block->lowFreq = m_firLow[c];
            block->highFreq = m_firHigh[c];
            steps.append(newStep(StepType::FirFilter, c, block));
        } else {
            auto *block = new IirFilterParam;
            block->timeWnd = tw;
            block->bandKind = m_bandType[c];
            block->lowFreq = m_iirLow[c];
            block->highFreq = m_iirHigh[c];
            steps.append(newStep(StepType::IirFilter, c, block));
        }
    }
    return steps;
}
