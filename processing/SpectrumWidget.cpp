/*
 * Draws the amplitude spectrum of a trace on a decibel scale, with two band edges that the mouse
 * can drag. setScanLen and setTimeWnd come first, since initFFT takes the transform length and the
 * starting zoom from them; setScanData then copies a trace, transforms it and keeps the bin
 * magnitudes and their range. Painting and mouse handling share the rectangles computed by layout
 * and the number of visible bins, which the zoom methods change. Hovering decides which edge a
 * press will grab, and moves over the plot report the frequency and magnitude under the cursor.
 */
#include "SpectrumWidget.h"

#include "core/dsp/FftwLock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <limits>

namespace {
// Halves go up for negative values too: -2.5 gives -2, where std::round gives -3.
int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}
} // namespace

SpecWidget::SpecWidget(QWidget *parent) : QWidget(parent)
{
    QFont f(QStringLiteral("Times New Roman"), 10);
    f.setWeight(57);
    titleFont = f;
    bottomTitleFont = f;
    tickFont = f;
    setMouseTracking(true);
}

SpecWidget::~SpecWidget()
{
    if (planReady)
        releaseFFT();
}

void SpecWidget::setScanLen(int n)
{
    // The transform keeps its old length until the next initFFT.
    scanLen = qBound(0, n, int(MaxScanLen));
}

void SpecWidget::setTimeWnd(float tw)
{
    timeWnd = tw;
}

void SpecWidget::initFFT()
{
    // One plan per trace length: the same length keeps its plan.
    if (planReady && fftLen == scanLen) {
        // The time window may have changed although the length has not, so the zoom is worked out
        // again.
        restoreZoom();
        return;
    }
    if (planReady)
        releaseFFT();
    fftLen = scanLen;
    restoreZoom();
    // FFTW cannot plan a transform of length 0. fftLen itself stays 0, and setScanData then skips
    // the transform.
    const int n = qMax(1, fftLen);
    fftIn = fftw_malloc(sizeof(fftw_complex) * size_t(n));
    fftOut = fftw_malloc(sizeof(fftw_complex) * size_t(n));
    {
        // FFTW's planner is not thread-safe, so making and destroying plans share one lock;
        // executing a plan needs none.
        std::lock_guard<std::mutex> lock(dsp::fftwPlannerMutex());
        plan = fftw_plan_dft_1d(n, static_cast<fftw_complex *>(fftIn), static_cast<fftw_complex *>(fftOut),
                                FFTW_FORWARD, FFTW_ESTIMATE);
    }
    planReady = plan != nullptr;
}

void SpecWidget::releaseFFT()
{
    {
        // The plan refers to both buffers, so it is destroyed before they are freed. The pointers
        // are reset so that initFFT can start afresh.
        std::lock_guard<std::mutex> lock(dsp::fftwPlannerMutex());
        if (plan)
            fftw_destroy_plan(static_cast<fftw_plan>(plan));
    }
    plan = nullptr;
    fftw_free(fftIn);
    fftw_free(fftOut);
    fftIn = fftOut = nullptr;
    planReady = false;
}

void SpecWidget::setScanData(const short *scanData)
{
    const int n = qMin(scanLen, int(MaxScanLen));
    if (scanData)
        std::copy(scanData, scanData + n, trace);
    if (!planReady || fftLen < 1) {
        update();
        return;
    }
    auto *in = static_cast<fftw_complex *>(fftIn);
    auto *out = static_cast<fftw_complex *>(fftOut);
    for (int i = 0; i < fftLen; ++i) {
        // The first four samples are left out of the spectrum. If scanLen has shrunk since
        // initFFT, n is below fftLen and the tail is filled with zeros instead of old samples.
        in[i][0] = i > 3 && i < n ? double(trace[i]) : 0.0;
        in[i][1] = 0.0;
    }
    fftw_execute(static_cast<fftw_plan>(plan));
    m_spectrum = QVector<float>(fftLen, 0.f);
    // The range is kept in whole units by truncation: a peak of 12.7 is stored as 12. The peak can
    // therefore lie slightly above 0 dB, which magnitudeY clamps to the top edge.
    ampMin = 100000;
    ampMax = 0;
    for (int i = 0; i < fftLen; ++i) {
        const float m = float(std::sqrt(out[i][0] * out[i][0] + out[i][1] * out[i][1]));
        m_spectrum[i] = m;
        if (float(ampMin) > m)
            ampMin = int(m);
        if (m > float(ampMax))
            ampMax = int(m);
    }
    update();
}

void SpecWidget::setAmpRange(int minAmp, int maxAmp)
{
    // From now on the decibel scale uses these limits, while ampRange still reports the measured
    // ones.
    fixedRange = true;
    fixedMin = minAmp;
    fixedMax = maxAmp;
}

void SpecWidget::ampRange(int *minAmp, int *maxAmp) const
{
    if (minAmp)
        *minAmp = ampMin;
    if (maxAmp)
        *maxAmp = ampMax;
}

void SpecWidget::setBandFreqLow(int freq)
{
    bandLow = freq;
    update();
}

void SpecWidget::setBandFreqHigh(int freq)
{
    bandHigh = freq;
    update();
}

void SpecWidget::setBandFreqLowVisible(bool visible)
{
    bandLowVisible = visible;
}

void SpecWidget::setBandFreqHighVisible(bool visible)
{
    bandHighVisible = visible;
    update();
}

void SpecWidget::zoomIn()
{
    // A short trace has fewer than 30 bins to show: never pass its quarter.
    const int floorBins = qMin(30, qMax(1, fftLen / 4));
    // With 512 samples the view goes from 128 bins to 102, then 81, and stops at 30.
    visibleBins = qMax(floorBins, int(visibleBins * 0.8));
    update();
}

void SpecWidget::zoomOut()
{
    // The first quarter of the spectrum is the widest view.
    visibleBins = qMax(1, qMin(int(visibleBins * 1.25), fftLen / 4));
    update();
}

void SpecWidget::restoreZoom()
{
    const int q = fftLen / 4;
    if (timeWnd > 0.f) {
        // The bin count is cut to a multiple of the time window where one fits, which makes the
        // axis end at a round frequency. With 512 samples and a window of 50, q is 128, k is 2 and
        // 100 bins are shown, ending at 2000 MHz. A window of 200 exceeds q, so all 128 bins stay.
        const int k = qMax(1, int(q / timeWnd));
        visibleBins = qMin(q, int(timeWnd * k));
    } else {
        visibleBins = q;
    }
    visibleBins = qMax(1, visibleBins);
    update();
}

int SpecWidget::maxFreq() const
{
    if (timeWnd <= 0.f)
        return 0;
    // Bins lie 1000 / timeWnd MHz apart, 20 MHz for a window of 50.
    return int(visibleBins * (1000.0 / double(timeWnd)));
}

double SpecWidget::pxPerMHz() const
{
    const int mf = maxFreq();
    // Zero means that there is no frequency scale; callers test for it before dividing or drawing
    // band edges.
    return mf > 0 ? plotRect.width() / mf : 0.0;
}

double SpecWidget::bottomLevel() const
{
    double lo = ampMin, hi = ampMax;
    if (fixedRange) {
        lo = fixedMin;
        hi = fixedMax;
    }
    // NaN tells the callers that there is no positive maximum to measure against. Otherwise the
    // result is always below -50.5: a range of 10 to 100000 gives -80, while 1000 to 100000 gives
    // only -40 and falls back to -60. So the last label never rounds to the -50 above it, and
    // magnitudeY never divides by zero.
    if (!(hi > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    // Magnitudes are kept in whole units: a smallest one below 1 counts as 1,
    // so that the scale keeps a finite bottom.
    const double dbMin = 20.0 * std::log10(qMax(lo, 1.0) / hi);
    // A spectrum that never falls clearly below -50 dB continues the 10 dB
    // steps of the upper five sixths.
    return dbMin < -50.5 ? dbMin : -60.0;
}

QString SpecWidget::levelLabel(int i) const
{
    // Ticks 0 to 5 are fixed at 0 to -50 dB; the seventh shows the variable bottom.
    if (i < 6)
        return QString::number(-10 * qBound(0, i, 5));
    const double bottom = bottomLevel();
    if (!std::isfinite(bottom))
        return QStringLiteral("-\u221E"); // nothing to measure: only silence lies there
    return QString::number(std::lround(bottom));
}

double SpecWidget::magnitudeY(double a) const
{
    const double hi = fixedRange ? fixedMax : ampMax;
    const double bottom = bottomLevel();
    // A zero magnitude, or a silent trace, has no place on the log scale: it
    // lies on the bottom edge, as does anything below the bottom level.
    double p = 1.0;
    if (a > 0.0 && hi > 0.0 && std::isfinite(bottom)) {
        const double db = 20.0 * std::log10(a / hi);
        // The scale has two linear parts that meet at 5/6 of the height. The upper one gives each
        // 10 dB a sixth, so -25 dB lies at 2.5/6. The lower one squeezes everything from -50 to
        // the bottom into the last sixth: with a bottom of -80, -65 dB lies at 5.5/6.
        if (db > -50.0)
            p = (db / -50.0 * 5.0) / 6.0;
        else
            p = ((db + 50.0) / (bottom + 50.0) + 5.0) / 6.0;
        if (!std::isfinite(p))
            p = 1.0;
    }
    const double y = plotRect.top() + std::ceil(plotRect.height() * p);
    return qBound(plotRect.top(), y, plotRect.top() + plotRect.height());
}

void SpecWidget::layout()
{
    const double W = width(), H = height();
    const QFontMetricsF fTitle(titleFont), fBottom(bottomTitleFont), fTick(tickFont);
    // The order matters: the bottom axis fixes the height left for the left axis, whose width then
    // fixes where the plot starts. The bottom axis is finally aligned with the plot.
    const double hb = fBottom.height() + fTick.height() + 18;
    const double bottomTop = H - 2 - hb;
    bottomAxisRect = QRectF(2, bottomTop, W - 4, hb);
    // The last label depends on the measured range, so the plot can shift with new data;
    // paintEvent therefore lays out anew each time.
    const double tickWidth =
        qMax(fTick.horizontalAdvance(QStringLiteral("-500")), fTick.horizontalAdvance(levelLabel(6)));
    leftAxisRect = QRectF(2, 2, fTitle.height() + 18 + tickWidth, bottomTop - 2);
    plotRect = QRectF(leftAxisRect.x() + leftAxisRect.width(), leftAxisRect.y(), 0, leftAxisRect.height());
    plotRect.setWidth(W - 2 - plotRect.x());
    bottomAxisRect.setX(plotRect.x());
    bottomAxisRect.setWidth(plotRect.width());
}

void SpecWidget::paintLeftAxis(QPainter &p)
{
    const QRectF &r = leftAxisRect;
    const double right = r.x() + r.width();
    p.setFont(tickFont);
    p.setPen(QPen(Qt::black, 1));
    const QFontMetricsF fm(tickFont);
    for (int i = 0; i <= 6; ++i) {
        const double y = r.top() + i * r.height() / 6;
        p.drawLine(QPointF(right - 12, y), QPointF(right, y));
        const QString text = levelLabel(i);
        const double w = fm.horizontalAdvance(text), h = fm.height();
        // Labels are centred on their tick, except that the first and last are moved inside the
        // axis so they are not cut.
        double top = y - h / 2;
        if (top < r.top())
            top = y;
        else if (y + h / 2 > r.top() + r.height())
            top = y - h;
        p.drawText(QRectF(right - 12 - 2 - w, top, w, h), Qt::AlignCenter, text);
    }
    for (int i = 0; i < 6; ++i) {
        const double y = r.top() + (i + 0.5) * r.height() / 6;
        p.drawLine(QPointF(right - 8, y), QPointF(right, y));
    }
    for (int i = 0; i < 60; ++i) {
        const double y = r.top() + i * r.height() / 60;
        p.drawLine(QPointF(right - 5, y), QPointF(right, y));
    }
    p.setFont(titleFont);
    const QFontMetricsF ft(titleFont);
    const QString title = tr("幅度(dB)");
    p.save();
    // After the quarter turn clockwise the text runs downwards and its descent points left, so the
    // baseline is set in by the descent. Starting half the text's length above the middle centres
    // it.
    p.translate(r.x() + ft.descent(), r.top() + r.height() / 2 - ft.horizontalAdvance(title) / 2);
    p.rotate(90);
    p.drawText(QPointF(0, 0), title);
    p.restore();
}

void SpecWidget::paintBottomAxis(QPainter &p)
{
    const QRectF &r = bottomAxisRect;
    const double x0 = r.x(), w = r.width(), top = r.top();
    p.setFont(tickFont);
    p.setPen(QPen(Qt::black, 1));
    const QFontMetricsF fm(tickFont);
    for (int i = 0; i <= 10; ++i) {
        const double x = x0 + i * w / 10;
        p.drawLine(QPointF(x, top), QPointF(x, top + 12));
        const QString text = QString::number(frequencyLabel(i));
        const double tw = fm.horizontalAdvance(text);
        // The first label starts at its tick, and one that would pass the right end is drawn to
        // the left of its tick.
        double left = x - tw / 2;
        if (i == 0)
            left = x;
        else if (left + tw > x0 + w)
            left = x - tw;
        p.drawText(QPointF(left, top + 12 + fm.height()), text);
    }
    for (int i = 0; i < 10; ++i) {
        const double x = x0 + (i + 0.5) * w / 10;
        p.drawLine(QPointF(x, top), QPointF(x, top + 8));
    }
    for (int j = 0; j < 100; ++j) {
        const double x = x0 + j * w / 100;
        p.drawLine(QPointF(x, top), QPointF(x, top + 5));
    }
    p.setFont(bottomTitleFont);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignBottom, tr("频率(MHz)"));
}

void SpecWidget::paintPlot(QPainter &p)
{
    const QRectF &r = plotRect;
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine, Qt::FlatCap));
    for (int i = 1; i <= 5; ++i) {
        const double y = r.top() + i * r.height() / 6;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    for (int j = 1; j <= 9; ++j) {
        const double x = r.x() + j * r.width() / 10;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    // Never past the last bin of the spectrum, however short the trace.
    const int last = qMin(visibleBins, m_spectrum.size() - 1);
    // A line needs two bins. Dividing by visibleBins rather than last keeps the curve on the
    // frequency scale even when the spectrum ends early.
    if (last >= 1 && visibleBins > 0) {
        QPolygonF curve;
        curve.reserve(last + 1);
        for (int k = 0; k <= last; ++k)
            curve << QPointF(r.x() + k * r.width() / visibleBins, magnitudeY(m_spectrum.at(k)));
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
        p.drawPolyline(curve);
    }
    const double px = pxPerMHz();
    if (px <= 0.0)
        return;
    auto bandLine = [&](int edge, const QColor &c) {
        const int x = int(r.x() + edge * px);
        // Zooming in can move an edge beyond the plot; it is then not drawn, but keeps its value.
        if (x > r.x() + r.width())
            return;
        p.setPen(QPen(c, 2));
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.top() + r.height()));
    };
    if (bandLowVisible)
        bandLine(bandLow, Qt::green);
    if (bandHighVisible)
        bandLine(bandHigh, Qt::red);
}

void SpecWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Must run first: the three painters only read the rectangles.
    layout();
    paintLeftAxis(p);
    paintBottomAxis(p);
    paintPlot(p);
}

void SpecWidget::mouseMoveEvent(QMouseEvent *event)
{
    // A move may arrive before the first paint has computed the rectangles.
    if (plotRect.isEmpty())
        layout();
    const QPointF pos = event->localPos();
    if (!plotRect.contains(pos))
        return;
    const double px = pxPerMHz();
    const double x = pos.x() - plotRect.x();
    const int freq = px > 0.0 ? roundHalfUp(x / px) : 0;
    // During a drag the flags found while hovering stay fixed, so the edge follows the cursor even
    // when a fast move outruns it or it crosses the other edge.
    if (pressed) {
        if (onLow) {
            bandLow = freq;
            emit bandFreqLowChanged(bandLow);
        } else if (onHigh) {
            bandHigh = freq;
            emit bandFreqHighChanged(bandHigh);
        }
        update();
    } else {
        auto near = [&](int edge) { return px > 0.0 && std::abs(plotRect.x() + edge * px - pos.x()) < 2.0; };
        // The low edge is tested first and wins where both lie within 2 pixels of the cursor.
        if (bandLowVisible && near(bandLow)) {
            setCursor(Qt::SizeHorCursor);
            onLow = true;
            onHigh = false;
        } else if (bandHighVisible && near(bandHigh)) {
            setCursor(Qt::SizeHorCursor);
            onHigh = true;
            onLow = false;
        } else {
            setCursor(Qt::ArrowCursor);
            onLow = onHigh = false;
        }
    }
    int amp = 0;
    if (!m_spectrum.isEmpty() && plotRect.width() > 0) {
        // This reverses the curve's horizontal scale: on a plot 500 wide showing 100 bins, x = 52
        // falls in bin 10. The bound covers a spectrum shorter than the view.
        const int index = qBound(0, int(x * visibleBins / plotRect.width()), m_spectrum.size() - 1);
        amp = roundHalfUp(m_spectrum.at(index));
    }
    emit mouseMoved(freq, amp);
}

void SpecWidget::mousePressEvent(QMouseEvent *)
{
    // A press away from both edges starts no drag, since the last hover left both flags clear.
    pressed = onLow || onHigh;
}

void SpecWidget::mouseReleaseEvent(QMouseEvent *)
{
    // The flags are cleared as well, so the next move has to find an edge again before it can be
    // grabbed.
    pressed = onLow = onHigh = false;
    setCursor(Qt::ArrowCursor);
}
