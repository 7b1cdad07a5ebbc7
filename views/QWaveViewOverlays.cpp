// Overlays of a radargram: the document's interpretation objects of the
// channel and the figures of the active tool, through one DrawParam.
#include "QWaveView.h"
#include "ViewHost.h"
#include "core/DrawParam.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/Target.h"
#include "document/GRDView.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {
// Tolerance for the range checks in pixelToProfile, in samples for rows and in scans for columns.
constexpr double Eps = 1e-6;
// Divided by the square root of the dielectric constant this gives the wave velocity in the
// ground: a constant of 9 gives about 10 cm/ns.
constexpr float LightSpeed = 30.000002f; // cm/ns, single precision
} // namespace

// --- state the overlays draw ---------------------------------------------------

void QWaveView::setRefLines(const QList<int> &lines)
{
    // Entries after the third are dropped. An empty list sets the count to 0, and drawRefLines
    // then draws nothing.
    m_refLineCount = qMin(3, lines.size());
    for (int i = 0; i < m_refLineCount; ++i)
        m_refLines[i] = qMin(lines.at(i), m_scanLen - 1);
    update();
}

// Appends to the list without clearing it, and appends every stored slot. The return value tells
// how many slots, counted from the front, setRefLines has filled.
int QWaveView::refLines(QList<int> &out) const
{
    for (int v : m_refLines)
        out.append(v);
    return m_refLineCount;
}

void QWaveView::setShowRefLines(bool on)
{
    m_showRefLines = on;
    update();
}

// The row of the green line in drawVelocityCalLines. A negative sample hides that line.
void QWaveView::setGrdPos(int sample)
{
    m_grdPos = sample;
    update();
}

// The row of the red line in drawVelocityCalLines, hidden by a negative sample like the green one.
void QWaveView::setLayerPos(int sample)
{
    m_layerPos = sample;
    update();
}

// The two ends may come in either order, because drawCutRange sorts them before use.
void QWaveView::setCutScanRange(int begScan, int endScan)
{
    m_cutBegin = begScan;
    m_cutEnd = endScan;
    update();
}

// Converts the outline's bounding box from pixels to scans (x) and samples (y). Both corners pass
// through the limits of pixelToProfile, so an outline pulled beyond the image still gives a region
// inside the profile. The size is the difference of the corner positions, not a count: scans 10 to
// 20 give a width of 10.
QRectF QWaveView::selectedRegion() const
{
    const QRectF box = m_regionPolygon.boundingRect();
    const QPointF a = pixelToProfile(box.left(), box.top());
    const QPointF b = pixelToProfile(box.right(), box.bottom());
    return QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
}

// Turns a widget position into a fractional scan (x) and sample (y). The point is first pulled
// into the image area, so positions outside it give the value at the nearest edge.
QPointF QWaveView::pixelToProfile(double x, double y) const
{
    const QRectF A = m_imageArea;
    // The visible height can come out negative when the drawn image lies outside the plot, and
    // qMax keeps the bounds of qBound in order then.
    x = qBound(A.x(), x, A.x() + qMax(0.0, A.width()));
    y = qBound(A.y(), y, A.y() + qMax(0.0, A.height()));

    float sample = 0;
    // The row is measured against the whole drawn height, not the visible part, so it stays right
    // when the image starts above the plot.
    if (m_plotDrawn.height() > 0)
        sample = float((y - m_plotDrawn.y()) / m_plotDrawn.height() * m_scanLen);
    // The lower edge maps to m_scanLen itself, which is one past the last sample. With 512 samples
    // that edge gives 512 and is set back to 511, while 511.4 stays as it is.
    if (sample < -Eps)
        sample = 0;
    else if (sample - m_scanLen > -Eps)
        sample = float(qMax(0, m_scanLen - 1));

    const float sw = scanWidth();
    // The left edge of the image area stands for m_begScan. Without a usable scan width every x
    // gives that scan.
    float scan = sw > 0 ? float(m_begScan + (x - A.x()) / sw) : float(m_begScan);
    if (scan < -Eps)
        scan = 0;
    else if (scan - m_scanCount > -Eps)
        scan = float(qMax(0, m_scanCount - 1));
    return QPointF(scan, sample);
}

// Sets up the mapping from scans and samples to pixels that the overlays share. The origin is the
// pixel of scan m_begScan and sample 0. Its y comes from the whole drawn image and may lie above
// the visible area, so the x and y ranges carry the visible box separately.
void QWaveView::fillDrawParam(DrawParam &param) const
{
    param.setOrigin(int(m_imageArea.x()), int(m_plotDrawn.y()));
    param.setTraceWidth(scanWidth());
    param.setSampleHeight(m_scanLen > 0 ? float(m_plotDrawn.height() / m_scanLen) : 0.f);
    param.setBeginScan(m_begScan);
    // Keeps the end on an existing scan, as m_endScan may lie beyond the last one.
    param.setEndScan(qMin(m_endScan, m_scanCount - 1));
    param.setXRange(int(m_imageArea.x()), int(m_imageArea.x() + m_imageArea.width()));
    param.setYRange(int(m_imageArea.y()), int(m_imageArea.y() + m_imageArea.height()));
}

// --- interpretation objects ----------------------------------------------------

void QWaveView::drawLayers(QPainter *painter, DrawParam param)
{
    if (!m_grdView)
        return;
    // The ground layer goes first, so the other layers are painted over it where they cross.
    if (Layer *ground = m_grdView->groundLayer(m_chanNum))
        ground->draw(painter, param);
    for (int i = 0; i < m_grdView->layerCount(m_chanNum); ++i)
        if (Layer *l = m_grdView->layer(i, m_chanNum))
            l->draw(painter, param);
}

void QWaveView::drawEditLine(QPainter *painter, DrawParam param)
{
    if (!m_grdView || m_toolMode != ToolEditLayer)
        return;
    LayerCurve *line = m_grdView->editLine(m_chanNum);
    if (!line)
        return;
    // Nodes are shown unless the selected layer is in line mode. If the selected object is not a
    // layer the cast gives null and the line keeps its present setting.
    if (const Layer *layer = qobject_cast<const Layer *>(m_grdView->selectedObj(m_chanNum)))
        line->setShowNodes(!layer->isLineMode());
    line->draw(painter, param);
}

// The picked scan range over the rows of the selected layer.
void QWaveView::drawRangeShade(QPainter *painter, const DrawParam &param, const int *range, const QColor &color)
{
    // Uses m_grdView without a check, so callers must test it first, as the three range painters
    // below do.
    const Layer *layer = qobject_cast<const Layer *>(m_grdView->selectedObj(m_chanNum));
    // A negative end means there is no complete range, and nothing is shaded.
    if (!layer || !range || range[0] < 0 || range[1] < 0)
        return;
    const QRect rows = layer->curveRect();
    const double tw = param.traceWidth(), sh = param.sampleHeight();
    const double x0 = param.originX() + (range[0] - param.beginScan()) * tw;
    const double x1 = param.originX() + (range[1] - param.beginScan()) * tw;
    const double y0 = param.originY() + rows.top() * sh;
    const double y1 = param.originY() + rows.bottom() * sh;
    // normalized() comes before the intersection because the range may have been picked from right
    // to left, which gives a negative width. A range with equal ends has no width and is left out
    // below.
    const QRectF r = QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized() & m_imageArea;
    if (r.isEmpty())
        return;
    painter->fillRect(r, color);
}

void QWaveView::drawLayerPartRange(QPainter *painter, DrawParam param)
{
    if (m_grdView && m_toolMode == ToolDeleteLayerPart)
        drawRangeShade(painter, param, m_grdView->delLayerRange(m_chanNum), QColor(255, 255, 0, 80));
}

void QWaveView::drawMarkSegRange(QPainter *painter, DrawParam param)
{
    if (m_grdView && m_toolMode == ToolMarkSegment)
        drawRangeShade(painter, param, m_grdView->markSegRange(m_chanNum), QColor(0, 255, 255, 80));
}

void QWaveView::drawDelSegRange(QPainter *painter, DrawParam param)
{
    if (m_grdView && m_toolMode == ToolDeleteSegment)
        drawRangeShade(painter, param, m_grdView->delSegRange(m_chanNum), QColor(255, 0, 255, 80));
}

void QWaveView::drawExceptions(QPainter *painter, DrawParam param)
{
    if (!m_grdView)
        return;
    // Needs at least two points, so that there is a box to draw. Pictures leave the unfinished
    // outline out.
    if (m_toolMode == ToolAnomaly && m_regionPolygon.size() > 1 && !m_pictureMode) {
        // The outline being drawn, in the style new anomalies get and the ink
        // they are drawn with.
        const ViewHost *host = ViewHost::instance();
        if (!host)
            return;
        const AnomalyOutlineStyle style = host->exceptionStyle();
        const QRectF box = m_regionPolygon.boundingRect();
        painter->setPen(QPen(QBrush(param.ink(QColor::fromRgb(style.frameColor))), style.frameWidth, Qt::SolidLine));
        painter->setBrush(Qt::NoBrush);
        if (style.shape == 1)
            painter->drawRect(box);
        else
            painter->drawEllipse(box);
        painter->setPen(QPen(QBrush(Qt::white), 1));
        const double cx = box.center().x(), cy = box.center().y();
        // Eight handles of 6 by 6 pixels, centred on the corners and edge middles of the box.
        const QPointF handles[8] = {box.topLeft(),     {cx, box.top()},    box.topRight(),   {box.right(), cy},
                                    box.bottomRight(), {cx, box.bottom()}, box.bottomLeft(), {box.left(), cy}};
        for (const QPointF &p : handles)
            painter->drawRect(QRectF(p.x() - 3, p.y() - 3, 6, 6));
    }
    // Starts empty on each paint and is handed to every anomaly in turn.
    QVector<QRectF> labels; // titles keep clear of each other
    for (int i = 0; i < m_grdView->excCount(m_chanNum); ++i) {
        Exception *e = m_grdView->exc(i, m_chanNum);
        if (!e)
            continue;
        const QRectF r = e->rect();
        // Skips anomalies wholly left or right of the visible scans. One that only partly reaches
        // into view is still painted.
        if (r.x() + r.width() < m_begScan || r.x() > m_endScan)
            continue;
        e->paint(painter, param, &labels);
    }
}

void QWaveView::drawTargets(QPainter *painter, DrawParam param)
{
    if (!m_grdView)
        return;
    for (int i = 0; i < m_grdView->targetCount(m_chanNum); ++i) {
        const Target *t = m_grdView->target(i, m_chanNum);
        // Both ends count as visible, so a target exactly on m_begScan or m_endScan is painted.
        if (t && t->pos().x() >= m_begScan && t->pos().x() <= m_endScan)
            t->paint(painter, param);
    }
}

void QWaveView::drawExplains(QPainter *painter, DrawParam param)
{
    if (!m_grdView)
        return;
    for (int i = 0; i < m_grdView->explainCount(m_chanNum); ++i) {
        const Explain *e = m_grdView->explain(i, m_chanNum);
        if (e && e->pos().x() >= m_begScan && e->pos().x() <= m_endScan)
            e->paint(painter, param, false);
    }
}

// --- tool figures --------------------------------------------------------------

void QWaveView::drawDragRect(QPainter *painter)
{
    // A rectangle needs a start and at least one further point.
    if (m_toolMode != ToolDeleteTarget || m_dragPolygon.size() < 2)
        return;
    // Over wiggle traces the rectangle stands on the view's background.
    const QColor edge = m_viewMode == ViewWiggle ? inkOf(Qt::black) : QColor(Qt::black);
    painter->setPen(QPen(QBrush(edge), 1, Qt::DashLine));
    painter->setBrush(QColor(0, 0, 255, 68));
    painter->drawRect(m_dragPolygon.boundingRect());
}

void QWaveView::drawVelocityCalLines(QPainter *painter)
{
    if (m_toolMode != ToolVelocityCalibration || m_scanLen <= 0)
        return;
    const QRectF P = m_plotArea;
    auto line = [&](int sample, const QColor &color) {
        if (sample < 0)
            return;
        // The added 1 puts the line at the lower edge of the sample's row: with 512 samples over
        // 1024 pixels, sample 255 lies 512 pixels below the top.
        const int y = int(P.height() / m_scanLen * (sample + 1) + P.y());
        painter->setPen(QPen(QBrush(color), 2, Qt::SolidLine));
        painter->drawLine(int(P.x()), y, int(P.x() + P.width()), y);
    };
    line(m_grdPos, Qt::green);
    line(m_layerPos, Qt::red);
}

void QWaveView::drawRefLines(QPainter *painter)
{
    if (!m_showRefLines || m_refLineCount < 1 || m_scanLen <= 0)
        return;
    const QRectF A = m_imageArea;
    const QFontMetrics fm(m_titleFont);
    // The depth label below halves the path made with this velocity, since the wave travels down
    // and back.
    const float velocity = LightSpeed / std::sqrt(m_dielConst); // cm/ns
    painter->setFont(m_titleFont);
    for (int i = 0; i < m_refLineCount && i < 3; ++i) {
        const int sample = m_refLines[i];
        const int y = int(A.height() / m_scanLen * (sample + 1) + A.y());
        painter->setPen(*m_refLinePen);
        painter->drawLine(int(A.x()), y, int(A.x() + A.width()), y);
        // Only the labels depend on this flag; the line itself is already drawn.
        if (!m_refLineLabel[i])
            continue;
        const QString time = tr("时间:") + QString::asprintf("%.2fns", double(m_timeWnd) * (sample + 1) / m_scanLen);
        // For a 50 ns window, 512 samples and 10 cm/ns, sample 255 gives 256 * (50 * 10 / 2) / 512
        // = 125 cm, next to a time of 25.00 ns.
        const double depth = (sample + 1) * (double(m_timeWnd) * velocity / 2) / m_scanLen;
        const QString deep = tr("深度:") + QString::asprintf("%.1fcm", depth);
        const int h = fm.height();
        const int tw = fm.horizontalAdvance(time), dw = fm.horizontalAdvance(deep);
        painter->drawText(QRectF(A.x() + 2, y - 2 - h, tw, h), Qt::AlignCenter, time);
        painter->drawText(QRectF(A.x() + A.width() - 2 - dw, y - 2 - h, dw, h), Qt::AlignCenter, deep);
    }
}

// Marks both limits of the range twice, across the visible scans and across the scan-wave panel.
// The panel part shows only because paintEvent widens the clip region before this call.
void QWaveView::drawLayerRange(QPainter *painter, DrawParam param)
{
    if (m_toolMode != ToolGroundRange && m_toolMode != ToolLayerRange)
        return;
    painter->setPen(*m_layerRangePen);
    const QRectF A = panelInnerRect();
    const double x0 = param.originX();
    const double x1 = param.originX() + (param.endScan() - param.beginScan()) * double(param.traceWidth());
    for (int row : {m_layerRangeA, m_layerRangeB}) {
        const double y = param.originY() + row * double(param.sampleHeight());
        painter->drawLine(QPointF(x0, y), QPointF(x1, y));
        painter->drawLine(QPointF(A.left(), y), QPointF(A.x() + A.width(), y));
    }
}

void QWaveView::drawCutRange(QPainter *painter, DrawParam param)
{
    if (m_toolMode != ToolCutRange)
        return;
    // Sorted here because the range may be set backwards: 30 to 10 is drawn as 10 to 30.
    const int begin = qMin(m_cutBegin, m_cutEnd), end = qMax(m_cutBegin, m_cutEnd);
    if (end < param.beginScan() || begin > param.endScan())
        return;
    const double tw = param.traceWidth();
    // The rectangle may start left of the origin: with the view at scan 20 and 2 pixels per scan,
    // a cut from scan 10 starts 20 pixels before it. The intersection below trims it to the
    // visible box.
    QRectF r(param.originX() + (begin - param.beginScan()) * tw, param.originY(), (end - begin) * tw,
             double(param.sampleHeight()) * m_scanLen);
    r &= QRectF(QPointF(param.xLeft(), param.yTop()), QPointF(param.xRight(), param.yBottom()));
    if (!r.isEmpty())
        painter->fillRect(r, QColor(0, 255, 0, 80));
}
