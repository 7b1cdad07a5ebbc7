// The paint sequence of a radargram and its painters other than the
// interpretation overlays: title, crosshair, grid, hyperbolas and the
// scan-wave panel with its colour legend.
#include "QColorPalette.h"
#include "QWaveView.h"
#include "Theme.h"
#include "ViewHost.h"
#include "ViewMath.h"
#include "core/DrawParam.h"
#include "document/GRDView.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace {
// The least length of the buffer that pressScanSamples fills.
constexpr int PanelScanBuffer = 8192; // samples; longer scans get a longer buffer
// Ends the loop in drawGrid when a tiny ruler step would give an enormous number of lines.
constexpr int MaxGridLines = 10000;
} // namespace

// True when the first visible scan exists and the visible range is not reversed. The end may lie
// beyond the last scan; fillDrawParam limits it for the overlays.
bool QWaveView::hasTraces() const
{
    return m_scanCount > 0 && m_begScan >= 0 && m_begScan < m_scanCount && m_endScan >= m_begScan;
}

// Sets the vertical extent of the image area to the overlap of the plot and the drawn image, and
// keeps its x and width. A plot from 40 to 440 and an image from -60 to 940 give 40 to 440.
// Without an overlap the height turns negative, which pixelToProfile allows for.
void QWaveView::updateImageAreaVertical()
{
    const QRectF P = m_plotArea, D = m_plotDrawn;
    const double y = D.y() < P.y() ? P.y() : D.y();
    const double bottom = P.bottom() < D.bottom() ? P.bottom() : D.bottom();
    m_imageArea = QRectF(m_imageArea.x(), y, m_imageArea.width(), bottom - y);
}

void QWaveView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // A view of a document that is not the active one shows its background only.
    if (m_toolMode != ToolVelocityCalibration) {
        if (const ViewHost *host = ViewHost::instance()) {
            const GRDView *active = host->activeGrdView();
            if (active && active != m_grdView) {
                event->accept();
                return;
            }
        }
    }

    // The order matters: the layout comes first, then the image area is cut to the visible rows,
    // and only then does fillDrawParam read the result.
    updateLayout();
    updateImageAreaVertical();
    DrawParam param;
    fillDrawParam(param);
    param.setSelectionShown(!m_pictureMode);
    // Over wiggle traces the overlays stand on the view's own background.
    if (m_viewMode == ViewWiggle)
        param.setInk(palette().color(backgroundRole()), theme::overlayInk);

    // Rulers and title stand on the view's own background.
    const QColor themeColor = theme::rulerColor(palette().color(backgroundRole()));
    // Only the colour changes and each pen keeps its width. This has to come before the rulers are
    // drawn.
    for (QRuler *r : {&m_horRuler, &m_leftRuler, &m_rightRuler}) {
        r->setAxisPen(r->axisPen().width(), themeColor);
        r->setScalePen(r->scalePen().width(), themeColor);
    }
    drawLeftRuler(&painter);
    drawTopRuler(&painter);
    drawRightRuler(&painter);
    const bool traces = hasTraces();
    if (traces)
        drawImage(&painter);
    drawTitle(&painter);
    if (m_showScanWave) {
        drawLegend(&painter);
        drawPanelGrid(&painter);
        drawScanWave(&painter);
    }
    // Without traces the rulers, the title and the scan-wave panel are still drawn, but no overlay
    // is.
    if (!traces)
        return;

    // Overlays in their fixed order, kept inside the plot. Pictures leave
    // out what belongs to the editing: the tool figures and the cross.
    const bool tools = !m_pictureMode;
    // Pairs with the restore at the end, which drops the clipping and the pens and brushes the
    // overlays leave behind. Between the two, each painter must set the pen and brush it needs.
    painter.save();
    painter.setClipRect(m_plotArea);
    // The overlays that take a DrawParam by value work on their own copy, so a change made by one
    // cannot reach the next.
    drawLayers(&painter, param);
    if (tools) {
        drawEditLine(&painter, param);
        drawLayerPartRange(&painter, param);
        drawMarkSegRange(&painter, param);
        drawDelSegRange(&painter, param);
    }
    drawExceptions(&painter, param);
    drawTargets(&painter, param);
    drawExplains(&painter, param);
    if (tools) {
        drawCrosshair(&painter);
        drawDragRect(&painter);
        drawVelocityHyperbola(&painter);
        drawMigrationHyperbola(&painter);
        drawVelocityCalLines(&painter);
    }
    drawGrid(&painter);
    drawRefLines(&painter);
    if (tools) {
        // The tracking range also marks its rows on the scan-wave panel.
        painter.setClipRegion(QRegion(m_plotArea.toAlignedRect()) + QRegion(panelInnerRect().toAlignedRect()));
        drawLayerRange(&painter, param);
        // Narrows the clip again, so that the cut range does not reach the panel.
        painter.setClipRect(m_plotArea);
        drawCutRange(&painter, param);
    }
    painter.restore();
}

QColor QWaveView::inkOf(const QColor &color) const
{
    return theme::readable(color, palette().color(backgroundRole()));
}

// Takes the pen by value, so the stored pen keeps its own colour and the adjusted one always
// follows the current background.
QPen QWaveView::inkPen(QPen pen) const
{
    pen.setColor(inkOf(pen.color()));
    return pen;
}

void QWaveView::drawTitle(QPainter *painter)
{
    if (!m_showTitle)
        return;
    const QFontMetrics fm(m_titleFont);
    // A strip at the top of the widget, as wide as the plot and 4 pixels higher than the font.
    const QRectF r(m_plotArea.x(), 0, m_plotArea.width(), fm.height() + 4);
    painter->setPen(theme::rulerColor(palette().color(backgroundRole())));
    painter->setFont(m_titleFont);
    painter->drawText(r, m_titleAlignment, m_title);
}

void QWaveView::drawCrosshair(QPainter *painter)
{
    if (!m_showCrosshair || !s_crosshairActive || m_scanLen <= 0)
        return;
    painter->setPen(*m_crosshairPen);
    // The line lies on the lower edge of the sample's row, hence the added 1.
    const double y = m_plotDrawn.y() + double(s_zPos + 1) / m_scanLen * m_plotDrawn.height();
    // Wiggle traces are 16 pixels apart at zoom 1, with the trace in the middle of its column. If
    // the view starts at scan 100, a cursor on scan 103 lies 8 + 48 = 56 pixels from the left
    // edge. In the other modes a scan is m_zoomX pixels wide, which gives 3 pixels.
    const double x = m_viewMode == ViewWiggle
        ? m_imageArea.x() + 8 * m_zoomX + (s_cursorScan - m_begScan) * 16.0 * m_zoomX
        : m_imageArea.x() + (s_cursorScan - m_begScan) * double(m_zoomX);
    const QRectF P = m_plotArea;
    if (y >= P.top() && y <= P.bottom())
        painter->drawLine(QPointF(P.left(), y), QPointF(P.right(), y));
    // If this profile has no such scan only the vertical line is left out; the horizontal one does
    // not depend on it.
    if (x >= P.left() && x <= P.right() && s_cursorScan >= 0 && s_cursorScan < m_scanCount)
        painter->drawLine(QPointF(x, P.top()), QPointF(x, P.bottom()));
}

// Horizontal lines follow the long marks of the ruler chosen by m_gridRuler, and vertical lines
// follow the positions of the top ruler.
void QWaveView::drawGrid(QPainter *painter)
{
    if (!m_showGrid)
        return;
    painter->setPen(*m_gridPen);
    const QRectF R = m_plotDrawn;

    const bool left = m_gridRuler == 1;
    const QRuler &ruler = left ? m_leftRuler : m_rightRuler;
    const double step = ruler.longScaleInter();
    int unit = left ? UnitTime : UnitDepth;
    if (m_grdView)
        unit = left ? m_grdView->leftRulerUnit() : m_grdView->rightRulerUnit();
    // The value at the bottom of the whole drawn image, in the ruler's unit: the time window, the
    // greatest depth, or otherwise the number of samples. With 50 ns over 500 pixels, a step of 10
    // ns puts a line every 100 pixels.
    const double full = unit == UnitTime ? double(m_timeWnd) : unit == UnitDepth ? double(maxDepth()) : m_scanLen;
    // A zero or infinite value would make the line positions meaningless.
    if (step > 0 && full > 0 && std::isfinite(step) && std::isfinite(full)) {
        const double top = m_imageArea.y(), bottom = m_imageArea.y() + m_imageArea.height();
        for (int i = 0; i < MaxGridLines; ++i) {
            const double y = (i * step / full) * R.height() + R.y();
            if (y > bottom)
                break;
            // Lines above the visible part are passed over, as is one exactly on its top edge. The
            // loop goes on because later lines may be visible.
            if (y <= top)
                continue;
            painter->drawLine(int(R.x()), int(y), int(R.x() + R.width()), int(y));
        }
    }
    for (double x : m_horRuler.scalePositions())
        painter->drawLine(int(x), int(R.y()), int(x), int(R.y() + R.height()));
}

void QWaveView::drawVelocityHyperbola(QPainter *painter)
{
    if (m_toolMode == ToolVelocityHyperbola)
        drawHyperbola(painter, false);
}

void QWaveView::drawMigrationHyperbola(QPainter *painter)
{
    if (m_toolMode == ToolMigrationHyperbola)
        drawHyperbola(painter, true);
}

// The diffraction hyperbola of a point at the last mouse position for the
// velocity of the dialog that fits it.
void QWaveView::drawHyperbola(QPainter *painter, bool migration)
{
    const ViewHost *host = ViewHost::instance();
    if (!host)
        return;
    const HyperbolaTool tool = migration ? host->kirchhoffMigration() : host->velocityEstimation();
    if (!tool.visible || tool.grdView != m_grdView) {
        // The mode changes during painting, so the tool overlays that follow in the same paint
        // already see the arrow tool.
        m_toolMode = ToolArrow; // the dialog has gone: the tool ends
        return;
    }
    if (!m_plotArea.contains(m_apexPos))
        return;
    const int n = m_scanLen;
    const double T = m_timeWnd, v = tool.waveVelocity, dx = tool.scanInter;
    const double sw = scanWidth();
    if (n <= 0 || !(T > 0) || !(v > 0) || !(sw > 0) || !(m_plotDrawn.height() > 0))
        return;
    const int p0 = tool.directWavePos;
    // The scan under the mouse. The curve below is centred on it.
    const int a = int((m_apexPos.x() - m_imageArea.x()) / sw + m_begScan);
    const int s = qMax(0, int(n * (m_apexPos.y() - m_plotDrawn.y()) / m_plotDrawn.height() - 1));
    // Depth of the point from the two-way time after the direct wave. With 512 samples, 50 ns, a
    // velocity of 0.1 and no direct-wave offset, row 255 gives 256 / 512 * 50 * 10 * 0.5 = 125 cm.
    // A position above the direct wave gives depth 0.
    const double z0 = qMax(0.0, double(s + 1 - p0) / n) * T * (100 * v) * 0.5; // cm

    QPolygonF curve;
    int k0 = -1000, k1 = 1000;
    if (migration) {
        // Half the width goes to each side, rounded down, so widths 100 and 101 both give -50 to
        // 50.
        const int w = qMax(0, tool.hyperbolaWidth);
        k0 = -(w / 2);
        k1 = w / 2;
    }
    for (int k = k0; k <= k1; ++k) {
        // Two-way travel time to the point from k scans away, converted to samples. For the 125 cm
        // example, k = 0 gives 25 ns or 256 samples. At a 300 cm offset the path is 325 cm, which
        // gives 65 ns or about 666 samples.
        const double t = 2 * std::sqrt((dx * k) * (dx * k) + z0 * z0) / (100 * v) * (n / T);
        // Beyond the last sample the fitting curve ends. The time grows evenly to both sides of
        // the apex, so the points that remain form one unbroken run.
        if (!migration && t > n)
            continue;
        // Adds back the direct-wave position that was taken off for the depth, which brings the
        // apex back to the mouse row.
        curve.append(QPointF(m_imageArea.x() + (a + k - m_begScan) * sw,
                             ((t + p0) / n) * m_plotDrawn.height() + m_plotDrawn.y()));
    }
    const QColor color = migration ? QColor(255, 255, 0) : QColor(0, 255, 255);
    painter->setPen(QPen(QBrush(color), 3, Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(curve);
}

void QWaveView::drawLegend(QPainter *painter)
{
    const QRectF L = legendRect();
    if (L.y() < 0 || !(L.width() > 0))
        return;
    // One pixel larger on each side than the legend, so a frame remains once the colour cells
    // cover the middle.
    painter->fillRect(L.adjusted(-1, -1, 1, 1), inkOf(QColor::fromRgb(m_foregroundColor)));
    const bool fill = m_viewMode == ViewWiggle && m_fillMode == FillColor;
    const int count = fill ? m_palette->fillColorCount() : m_palette->colorCount();
    const float cw = float(L.width()) / count;
    for (int i = 0; i < count; ++i) {
        // Each cell ends where the next begins, as both edges are rounded by the same formula, so
        // no gaps appear. With 256 colours on 100 pixels starting at x = 10, cell 0 runs from 10
        // to 10 and is skipped, and cell 1 fills column 10.
        const int x0 = int(L.x() + i * cw + 0.5), x1 = int(L.x() + (i + 1) * cw + 0.5);
        if (x1 <= x0)
            continue; // narrower cells share a column with the next
        const QRgb c = fill ? m_palette->fillColor(i) : m_palette->color(i);
        painter->fillRect(QRectF(x0, L.y(), x1 - x0, L.height()), QColor::fromRgb(c));
    }
}

void QWaveView::drawPanelGrid(QPainter *painter)
{
    const QRectF A = panelInnerRect();
    // The frame covers only the rows where the band and the drawn ruler overlap, which are the
    // rows drawScanWave uses.
    const int top = int(qMax(m_leftBand.y(), m_leftRulerDrawn.y()));
    const int bottom = int(qMin(m_leftRulerDrawn.bottom(), m_leftBand.bottom()));
    const int left = int(A.x()), right = int(A.x() + A.width());
    painter->setBrush(Qt::NoBrush);
    painter->setPen(inkPen(m_panelFramePen));
    const QPoint frame[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    painter->drawPolyline(frame, 5);
    const QPen grid = inkPen(m_panelGridPen);
    painter->setPen(grid);
    const float dx = float(A.width() * 0.125), dy = float((bottom - top) * 0.125);
    for (int i = 0; i < 8; ++i) {
        const int x = int(i * dx + A.x());
        painter->drawLine(x, top, x, bottom);
        const int y = int(i * dy + top);
        painter->drawLine(left, y, right, y);
    }
    // The zero line of the wave, drawn last and solid so that it stands out from the grid lines.
    QPen centre = grid;
    centre.setStyle(Qt::SolidLine);
    centre.setWidth(2);
    painter->setPen(centre);
    const int cx = int(A.width() * 0.5 + A.x());
    painter->drawLine(cx, top, cx, bottom);
}

// Returns the samples of the document's current press scan, read again only when the key changes.
// The key holds the document, channel, scan index, length and data generation, so data that
// changes in place must also change the generation. The reference is to a member that the next
// call may refill.
const QVector<qint16> &QWaveView::pressScanSamples()
{
    const int docLen = m_grdView ? m_grdView->scanLen(m_chanNum) : 0;
    const PressScanKey key{m_grdView, m_chanNum, m_grdView ? m_grdView->pressScanIndex(m_chanNum) : -1, docLen,
                           m_dataGeneration};
    if (key == m_pressScanKey && !m_pressScan.isEmpty())
        return m_pressScan;
    // Sized for the longer of the document's and the view's scan, so drawScanWave can index up to
    // m_scanLen - 1. The zeros give a flat line where no data is read.
    m_pressScan.fill(0, qMax(PanelScanBuffer, qMax(docLen, m_scanLen)));
    if (m_grdView)
        m_grdView->readPressScan(reinterpret_cast<char *>(m_pressScan.data()), m_chanNum, true);
    m_pressScanKey = key;
    return m_pressScan;
}

void QWaveView::drawScanWave(QPainter *painter)
{
    if (!m_grdView || m_scanLen < 2)
        return;
    const QRectF A = panelInnerRect();
    const QRectF F = m_leftRulerDrawn, B = m_leftBand;
    if (!(F.height() > 0))
        return;
    // Finds the samples at the top and bottom of the visible band. For 501 samples on a ruler from
    // -200 to 800 and a band from 0 to 500, first is 0.2 * 500 = 100, last is 0.7 * 500 = 350 and
    // h is 500.
    const double m = m_scanLen - 1;
    double first = 0, last = m, top = F.y(), h;
    if (B.y() > F.y()) {
        first = (B.y() - F.y()) / F.height() * m;
        top = B.y();
    }
    if (B.bottom() < F.bottom()) {
        last = (1 - (F.bottom() - B.bottom()) / F.height()) * m;
        h = B.bottom() - top;
    } else {
        h = F.bottom() - top;
    }
    const int i0 = qBound(0, roundHalfUp(first), m_scanLen - 1);
    const int i1 = qBound(0, roundHalfUp(last), m_scanLen - 1);
    // At least two samples are needed, which also keeps the division by i1 - i0 below from being
    // by zero.
    if (i1 <= i0)
        return;

    const QVector<qint16> &s = pressScanSamples();
    // 65534 is twice 32767, so an amplitude at the limit reaches exactly the edge of the panel.
    const float halfW = float(A.width()) * 0.5f, scale = float(A.width()) / 65534.f;
    const float cx = halfW + float(A.x());
    QPolygonF wave;
    wave.reserve(i1 - i0 + 1);
    for (int i = i0; i <= i1; ++i) {
        // The limit applies after the gain, so strong samples flatten at the panel edge instead of
        // leaving it.
        const float a = qBound(-32767.f, m_showPlus * float(s[i]), 32767.f);
        wave.append(QPointF(a * scale + cx, double(i - i0) * h / (i1 - i0) + top));
    }
    painter->setPen(inkPen(m_scanWavePen));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(wave);
}
