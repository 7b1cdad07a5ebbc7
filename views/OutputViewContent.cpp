// What the output pane draws in its plot: the amplitude curve, the layer
// thickness curves, the anomaly and target distribution, and the scan-wave
// panel at the right.
#include "OutputView.h"
#include "QColorPalette.h"
#include "Theme.h"
#include "core/Exception.h"
#include "core/Layer.h"
#include "core/Mark.h"
#include "core/Target.h"
#include "document/GRDView.h"

#include <QPainter>
#include <cmath>

namespace {
// Floor for the panel buffer, in samples. pressScanSamples() never allocates less, whatever the
// trace length.
constexpr int PanelScanBuffer = 8192;
// Bounds the depth grid loop in paintLayerCurves(), which would otherwise run for very long when
// the ruler step is tiny against the depth.
constexpr int MaxGridLines = 10000;

QPen plainPen(const QColor &color, qreal width = 1)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

// Cached by view, channel, window, trace length and data generation, so a repaint with nothing
// changed reads nothing. The result refers to the member buffer: a later call with another key
// overwrites what the caller still holds.
const QByteArray &OutputView::viewData()
{
    const DataKey key{m_grdView, m_chanNum, m_grdView ? m_grdView->firstScan() : 0,
                      m_grdView ? m_grdView->lastScan() : 0, m_grdView ? m_grdView->scanLen(m_chanNum) : 0,
                      m_dataGeneration};
    if (key == m_viewDataKey)
        return m_viewData;
    // Stored whatever the read yields, so an empty result is cached too and not read again until
    // some part of the key changes.
    m_viewDataKey = key;
    // Read into the memory of the window before: a pan reads every paint.
    if (m_grdView)
        m_grdView->readViewData(m_viewData, m_chanNum, true);
    else
        m_viewData.clear();
    return m_viewData;
}

// Same caching scheme as viewData(), keyed by the pressed trace instead of the window; the unused
// slot of the key is 0.
const QVector<qint16> &OutputView::pressScanSamples()
{
    const int docLen = m_grdView ? m_grdView->scanLen(m_chanNum) : 0;
    const DataKey key{m_grdView, m_chanNum, m_grdView ? m_grdView->pressScanIndex(m_chanNum) : -1, 0, docLen,
                      m_dataGeneration};
    // The key alone is not enough: before the first fill it could equal the default key while the
    // buffer is still empty. Once filled, the buffer holds at least PanelScanBuffer samples.
    if (key == m_pressScanKey && !m_pressScan.isEmpty())
        return m_pressScan;
    // Zeroed on each refill, so samples the read does not write lie on the centre line instead of
    // showing the previous trace. A 512-sample trace still gets 8192 samples.
    m_pressScan.fill(0, qMax(PanelScanBuffer, qMax(docLen, m_scanLen)));
    if (m_grdView)
        m_grdView->readPressScan(reinterpret_cast<char *>(m_pressScan.data()), m_chanNum, true);
    m_pressScanKey = key;
    return m_pressScan;
}

// Worked out against the current background at each call, so a change of palette takes effect at
// the next paint without any stored colour to update.
QColor OutputView::inkOf(const QColor &color) const
{
    return theme::readable(color, palette().color(backgroundRole()));
}

QColor OutputView::overlayInkOf(const QColor &color) const
{
    return theme::overlayInk(color, palette().color(backgroundRole()));
}

// --- amplitude curve ---------------------------------------------------------------

void OutputView::paintAmplitudeCurve(QPainter *painter)
{
    if (m_begScan >= m_endScan || m_firstWindow)
        return;
    const double L = m_contentDrawn.x(), W = m_contentDrawn.width();
    const double T = m_plotArea.y(), H = m_plotArea.height();
    const double mid = T + H / 2;
    painter->setPen(plainPen(overlayInkOf(Qt::red)));
    painter->drawLine(int(L), int(mid), int(L + W), int(mid));
    if (!m_grdView)
        return;

    const QByteArray &data = viewData();
    const int len = m_grdView->scanLen(m_chanNum);
    if (data.isEmpty() || len <= 0)
        return;
    // Two bytes per sample, so size / 2 / len is the number of whole traces read. With len 512 and
    // 10240 bytes that is 10, and a window of 50 traces is cut to those 10 to stay inside the
    // buffer.
    const int n = qMin(m_endScan - m_begScan + 1, int(data.size() / 2 / len));
    if (n < 2)
        return; // a curve needs two traces
    const qint16 *s = reinterpret_cast<const qint16 *>(data.constData());
    // The pressed depth may lie outside this channel's trace; clamping keeps the index below
    // within the trace.
    const int row = qBound(0, m_grdView->pressZPos(m_chanNum), len - 1);
    const bool reverse = m_grdView->isColorReverse(), absolute = m_grdView->isColorAbs();
    const double gain = m_grdView->showPlus();

    QPolygonF curve;
    curve.reserve(n + 1);
    // An extra point on the zero line, hence the n + 1 above: the curve starts with a vertical
    // stroke from the middle to the first sample.
    curve.append(QPointF(L, mid));
    for (int k = 0; k < n; ++k) {
        // Samples lie trace after trace, so one depth row is read with a stride of len. The
        // product is taken in 64 bits because traces times samples can exceed an int.
        double v = s[qint64(k) * len + row];
        // Reverse wins over absolute: with both set, -300 becomes 300 but 300 becomes -300.
        if (reverse)
            v = -v;
        else if (absolute)
            v = std::abs(v);
        // The fraction is dropped toward zero. An infinite or NaN product counts as 0, not as full
        // scale, and the rest is limited to 32767 either way. Sample 1000 at gain 2.5 gives 2500;
        // 32767 / 65534 is one half, so full scale just reaches the edge of the plot.
        double a = std::trunc(v * gain);
        a = qBound(-32767.0, std::isfinite(a) ? a : 0.0, 32767.0);
        curve.append(QPointF(L + k * W / (n - 1), mid - a * H / 65534));
    }
    painter->setPen(plainPen(inkOf(Qt::black)));
    painter->drawPolyline(curve);
}

// --- layer thickness curves -----------------------------------------------------------

void OutputView::paintLayerCurves(QPainter *painter)
{
    // Every y below divides by the depth. The negated test also turns away NaN, which a plain
    // depth <= 0 would let through.
    const double depth = maxDepth();
    if (!m_grdView || !(depth > 0) || !std::isfinite(depth) || m_endScan < m_begScan)
        return;
    const double L = m_contentDrawn.x(), W = m_contentDrawn.width();
    const double T = m_plotArea.y(), H = m_plotArea.height();
    const int span = m_endScan - m_begScan;
    const double xStep = span > 0 ? W / span : 0; // one visible trace sits at the left edge
    // Linear from the top of the plot: with a depth of 2 m and H of 400, a value of 0.5 m lies 100
    // pixels below T.
    auto yOf = [&](double metres) { return T + metres * H / depth; };

    const double step = m_leftRuler.longScaleInter();
    if (step > 0 && std::isfinite(step)) {
        painter->setPen(QPen(QBrush(inkOf(Qt::black)), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        for (int k = 0; k < MaxGridLines; ++k) {
            // Multiplied rather than summed up, so rounding errors do not build up toward the
            // lower lines.
            const double y = yOf(k * step);
            if (y > T + H)
                break;
            painter->drawLine(int(L), int(y), int(L + W), int(y));
        }
    }

    painter->setPen(plainPen(overlayInkOf(Qt::red)));
    for (const Mark *m : m_grdView->marksSoFar(m_chanNum)) {
        if (m->scan() < m_begScan || m->scan() > m_endScan)
            continue;
        const int x = int(L + (m->scan() - m_begScan) * xStep);
        painter->drawLine(x, int(T), x, int(T + H));
    }

    // Counts down so that layer 0 is painted last and lies on top. With filled bands the order
    // matters, as each band starts at the top of the plot and covers the ones painted before it.
    for (int index = m_grdView->layerCount(m_chanNum) - 1; index >= 0; --index) {
        const Layer *layer = m_grdView->layer(index, m_chanNum);
        if (!layer || !layer->hasThick())
            continue;
        const LayerPointList &thick = layer->thickList();
        const QPen pen = plainPen(QColor(layer->color()), 1.5);
        // Filled bands get an outline in the ink of the background (black on
        // a light one) so that the curve stays readable.
        const QPen outline = m_layerFill ? plainPen(inkOf(Qt::black)) : pen;
        QPolygonF run;
        // Draws the points gathered so far as one curve and starts afresh. A run of a single point
        // leaves no line.
        auto flush = [&] {
            if (run.size() > 1) {
                painter->setPen(outline);
                painter->drawPolyline(run);
            }
            run.clear();
        };
        for (int k = 0; k <= span; ++k) {
            const int i = m_begScan + k;
            const LayerPoint *p = thick.at(i);
            if (!p || p->value() < 0) // no value, or not picked at this trace
                continue;
            const double x = L + k * xStep, y = yOf(p->value());
            const LayerPoint *prev = i > 0 ? thick.at(i - 1) : nullptr;
            // Only a negative value just before this trace breaks the curve; a trace without a
            // value is bridged. So 0.4, -1, 0.5 gives two separate runs, while 0.4, none, 0.5 is
            // joined by a straight line.
            if (k == 0 || (prev && prev->value() < 0))
                flush();
            run.append(QPointF(x, y));
            if (m_layerFill) {
                // One vertical stroke per trace makes up the band. The pen is set each time
                // because flush() changes it, and since a run is flushed after its strokes, its
                // outline lies over its own fill.
                painter->setPen(pen);
                painter->drawLine(int(x), int(T), int(x), int(y));
            }
        }
        // Nothing follows the last run to end it, so it is drawn here.
        flush();
    }

    if (m_showDesignThick) {
        QPolygonF line;
        // The design thickness is held in thousandths of the metres yOf() takes: 180 is drawn at
        // 0.18 m.
        const double y = yOf(m_designThick / 1000.0);
        for (int k = 0; k <= span; ++k)
            line.append(QPointF(L + k * xStep, y));
        // A window of one trace yields one point, which draws no line; the second point stretches
        // it to the right edge.
        if (line.size() == 1)
            line.append(QPointF(L + W, y));
        painter->setPen(plainPen(m_designThickColor, 2));
        painter->drawPolyline(line);
    }
}

// --- anomaly and target distribution ----------------------------------------------------

void OutputView::paintDistribution(QPainter *painter)
{
    // Anomalies go first, so targets are painted over them.
    if (m_showExcDist)
        paintExcDist(painter);
    if (m_showTargetDist)
        paintTargetDist(painter);
}

// Gives the pixels per trace and per sample. On false the outputs are left unset, so callers must
// return without using them. A width of 600 over traces 100 to 400 gives an xStep of 2; a single
// trace gives 0.
bool OutputView::distributionSteps(double *xStep, double *yStep) const
{
    if (!m_grdView || m_endScan < m_begScan)
        return false;
    const int len = m_grdView->scanLen(m_chanNum);
    if (len <= 0)
        return false;
    const int span = m_endScan - m_begScan;
    *xStep = span > 0 ? m_contentDrawn.width() / span : 0;
    *yStep = m_plotArea.height() / len;
    return true;
}

void OutputView::paintExcDist(QPainter *painter)
{
    double xStep, yStep;
    if (!distributionSteps(&xStep, &yStep))
        return;
    const double L = m_contentDrawn.x(), W = m_contentDrawn.width(), T = m_plotArea.y();
    for (int i = 0; i < m_grdView->excCount(m_chanNum); ++i) {
        const Exception *e = m_grdView->exc(i, m_chanNum);
        if (!e)
            continue;
        QRectF r = e->rect();
        if (r.x() + r.width() < m_begScan || r.x() > m_endScan)
            continue;
        r = r.normalized();
        // The box is held to the content at the left; one that runs past the content at the right
        // ends at the edge of the plot area instead.
        const double left = qMax(L, L + (r.x() - m_begScan) * xStep);
        double right = L + (r.x() + r.width() - m_begScan) * xStep;
        if (right > L + W)
            right = m_plotArea.right();
        const QRectF box(QPointF(left, T + r.y() * yStep), QPointF(right, T + (r.y() + r.height()) * yStep));
        // The outline is the shape's edge against the pane (white on a dark
        // one under a dark style); the title stays black on the shape's fill.
        painter->setPen(plainPen(overlayInkOf(Qt::black)));
        // Unconfirmed anomalies are opaque blue whatever pen colour they carry.
        painter->setBrush(QColor(e->isUnconfirmed() ? QRgb(0xff0000ff) : e->penColor()));
        if (e->isRectangle())
            painter->drawRect(box);
        else
            painter->drawEllipse(box);
        painter->setPen(plainPen(Qt::black));
        painter->setFont(e->font());
        painter->drawText(box, Qt::AlignCenter, e->text());
    }
    // The painter belongs to the caller, so the fill must not leak into the shapes drawn next.
    painter->setBrush(Qt::NoBrush);
}

void OutputView::paintTargetDist(QPainter *painter)
{
    double xStep, yStep;
    if (!distributionSteps(&xStep, &yStep))
        return;
    const double L = m_contentDrawn.x(), W = m_contentDrawn.width(), T = m_plotArea.y();
    painter->setPen(plainPen(overlayInkOf(Qt::black)));
    for (int i = 0; i < m_grdView->targetCount(m_chanNum); ++i) {
        const Target *t = m_grdView->target(i, m_chanNum);
        // Tested by its centre, unlike an anomaly, which is drawn as soon as its box overlaps the
        // window.
        if (!t || t->pos().x() < m_begScan || t->pos().x() > m_endScan)
            continue;
        // Used directly as pixels, so a target keeps its size when the window shows more or fewer
        // traces.
        const double R = t->radius();
        const double cx = L + (t->pos().x() - m_begScan) * xStep, cy = T + t->pos().y() * yStep;
        double right = cx + R;
        if (right > L + W)
            right = m_plotArea.right();
        painter->setBrush(QColor(t->color()));
        painter->drawEllipse(QRectF(QPointF(qMax(L, cx - R), cy - R), QPointF(right, cy + R)));
    }
    painter->setBrush(Qt::NoBrush);
}

// --- scan-wave panel -----------------------------------------------------------------

QRectF OutputView::panelBox() const
{
    // The width is cut to a multiple of 8 so that the eight grid columns are whole pixels, and the
    // remainder is split between the sides. A panel 203 wide gives a box 200 wide, shifted by 1,
    // with columns of 25. Colour bar, frame and wave all use this box and so stay aligned.
    const int w = int(m_panelRect.width());
    return QRectF(m_panelRect.x() + (w % 8) / 2, m_plotArea.y(), w - w % 8, m_plotArea.height());
}

void OutputView::paintColorBar(QPainter *painter)
{
    const QRectF box = panelBox();
    // 16 pixels high and 18 above the box, which leaves a gap of 2. Without that room above the
    // plot the bar is left out.
    const QRectF strip(box.x(), box.y() - 18, box.width(), 16);
    if (strip.y() < 0 || !(strip.width() > 0))
        return;
    painter->fillRect(strip.adjusted(-1, -1, 1, 1), inkOf(QColor::fromRgb(m_foregroundColor)));
    const float step = float(strip.width()) / 256;
    for (int k = 0; k < 256; ++k) {
        // Both edges come from the same formula, so neighbouring cells meet without gaps. In a
        // strip 200 wide starting at 0, cells 0 and 1 cover columns 0 and 1, and cell 2 rounds to
        // 2..2 and is skipped.
        const int x0 = int(strip.x() + k * step + 0.5), x1 = int(strip.x() + (k + 1) * step + 0.5);
        if (x1 > x0) // narrower cells share a column with the next
            painter->fillRect(QRectF(x0, strip.y(), x1 - x0, strip.height()), QColor::fromRgb(m_palette->color(k)));
    }
}

void OutputView::paintScanWaveFrame(QPainter *painter)
{
    const QRectF b = panelBox();
    const int left = int(b.x()), right = int(b.x() + b.width());
    const int top = int(b.y()), bottom = int(b.y() + b.height());
    painter->setBrush(Qt::NoBrush);
    // Copies, so the member pens keep their own colours and the ink is derived afresh at each
    // paint.
    QPen framePen = m_framePen, grid = m_gridPen;
    framePen.setColor(inkOf(framePen.color()));
    grid.setColor(inkOf(grid.color()));
    painter->setPen(framePen);
    const QPoint frame[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    painter->drawPolyline(frame, 5);
    painter->setPen(grid);
    for (int i = 0; i < 8; ++i) {
        const int x = int(b.x() + i * b.width() / 8);
        painter->drawLine(x, top, x, bottom);
        const int y = int(b.y() + i * b.height() / 8);
        painter->drawLine(left, y, right, y);
    }
    QPen centre = grid;
    centre.setStyle(Qt::SolidLine);
    centre.setWidth(2);
    painter->setPen(centre);
    // The zero line of the wave: paintScanWave() places a sample of 0 at this x.
    const int cx = int(b.x() + b.width() / 2);
    painter->drawLine(cx, top, cx, bottom);
}

void OutputView::paintScanWave(QPainter *painter)
{
    // Two samples are the least that can be spread over the height; with one, the division by
    // m_scanLen - 1 below would be by zero.
    if (!m_grdView || m_scanLen < 2)
        return;
    const QRectF b = panelBox();
    const QVector<qint16> &s = pressScanSamples();
    // m_scanLen is not part of the cache key, so a cached buffer may be shorter than it.
    const int n = qMin(m_scanLen, s.size());
    QPolygonF wave;
    wave.reserve(n);
    for (int j = 0; j < n; ++j) {
        // Raises -32768 to -32767, so that both extremes land exactly on the sides of the box.
        const double v = qBound(-32767, int(s[j]), 32767);
        wave.append(QPointF(b.x() + b.width() / 2 + v * b.width() / 65534, b.y() + j * b.height() / (m_scanLen - 1)));
    }
    QPen wavePen = m_wavePen;
    wavePen.setColor(inkOf(wavePen.color()));
    painter->setPen(wavePen);
    painter->drawPolyline(wave);
}
