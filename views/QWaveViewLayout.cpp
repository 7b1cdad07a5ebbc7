// Layout of rulers, plot and scan-wave panel; scan window and zoom ratios.
#include "QWaveView.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
// Width of all screens side by side, rounded up to whole 4-byte rows.
int screensWidth()
{
    int sum = 0;
    for (QScreen *s : QGuiApplication::screens())
        sum += s->size().width();
    // Without any screen to measure, a usable width is still returned.
    if (sum <= 0)
        return 1920;
    // Two screens of 1920 and 1366 give 3286, rounded up to 3288.
    return ((8 * sum + 31) / 32) * 4;
}
} // namespace

// Computes the bands from the outside in: top band, left band, panel, right band, then the plot in
// what remains. Each step reads the edges set before it, so the order matters. Hidden parts get
// width 0 but keep a valid x for their neighbours. The drawn side rulers take only x and width
// from their bands, and the drawn top ruler only y and height, so scrolling and zoom survive a new
// layout; m_plotDrawn and m_imageArea are left alone.
void QWaveView::updateLayout()
{
    const double W = width(), H = height();
    const double titleH = QFontMetrics(m_titleFont).boundingRect(tr("雷达图像")).height();

    if (m_showHorRuler)
        m_topBand = QRectF(0, 2, W, m_horRuler.thickness());
    else if (m_showTitle)
        m_topBand = QRectF(0, titleH + 2, 0, 0);
    else
        m_topBand = QRectF(0, 2, 0, 0);
    const double T = m_topBand.bottom();

    if (m_showLeftRuler) {
        m_leftBand = QRectF(2, T + 2, m_leftRuler.thickness(), 0);
        m_leftBand.setBottom(H - 2);
    } else {
        m_leftBand.setLeft(0);
        m_leftBand.setWidth(0);
    }
    // The band's x was set afresh in both branches above, so repeated layouts do not add the
    // margin twice.
    if (m_toolMarginOn)
        m_leftBand.translate(m_toolMarginWidth, 0);

    if (m_showScanWave) {
        m_panelRect = QRectF((W - 2) - PanelWidth, T + 2, PanelWidth, 0);
        m_panelRect.setBottom(H - 2);
    } else {
        // A hidden panel sits at the right edge of the widget, so the right ruler or the plot
        // extends up to there.
        m_panelRect.setLeft(W);
        m_panelRect.setWidth(0);
    }

    if (m_showRightRuler) {
        const double right = m_panelRect.x() - 2;
        const double left = right - m_rightRuler.thickness() - 1;
        m_rightBand = QRectF(left, T + 2, right - left, 0);
        m_rightBand.setBottom(H - 2);
    } else {
        m_rightBand.setLeft(m_panelRect.x());
        m_rightBand.setWidth(0);
    }

    // In a narrow widget the right edge can fall left of the left edge, giving a negative width.
    // The scan counts and fitScanWindowWidth turn that into 0.
    m_plotArea = QRectF(m_leftBand.x() + m_leftBand.width() + 2, T + 2, 0, 0);
    m_plotArea.setRight(m_rightBand.x() - 2);
    m_plotArea.setBottom(H - 2);

    // The bands are trimmed to the plot last, because its edges are known only now.
    m_topBand.setLeft(m_plotArea.left());
    m_topBand.setRight(m_plotArea.right());
    m_leftBand.setTop(m_plotArea.top());
    m_leftBand.setBottom(m_plotArea.bottom());
    m_rightBand.setTop(m_plotArea.top());
    m_rightBand.setBottom(m_plotArea.bottom());
    m_leftRulerDrawn = QRectF(m_leftBand.x(), m_leftRulerDrawn.y(), m_leftBand.width(), m_leftRulerDrawn.height());
    m_rightRulerDrawn =
        QRectF(m_rightBand.x(), m_rightRulerDrawn.y(), m_rightBand.width(), m_rightRulerDrawn.height());
    m_topRulerDrawn = QRectF(m_topRulerDrawn.x(), m_topBand.y(), m_topRulerDrawn.width(), m_topBand.height());
}

// Cuts the width to a multiple of 8 and centres the result: a panel 205 wide loses 5 pixels,
// giving an x offset of 2 and a width of 200.
QRectF QWaveView::panelInnerRect() const
{
    const int w = int(m_panelRect.width());
    return QRectF(m_panelRect.x() + (w % 8) / 2, m_panelRect.y(), w - (w % 8), m_panelRect.height());
}

// A strip 16 high that ends 2 pixels above the panel.
QRectF QWaveView::legendRect() const
{
    const QRectF inner = panelInnerRect();
    return QRectF(inner.x(), inner.y() - 18, inner.width(), 16);
}

// In wiggle mode this is the count the geometry asks for, which may differ from the buffer held if
// its allocation was refused.
int QWaveView::bufferScanCount() const
{
    if (m_viewMode == ViewWiggle)
        return wiggleBufferScans();
    return m_imageWidth;
}

int QWaveView::wiggleBufferScans() const
{
    // A scan takes 16 pixels at zoom 1, so a plot 800 wide at zoom 2 has room for 25. The limit is
    // applied before the cast, since converting a double too large for int is undefined.
    const double n = m_plotArea.width() / (16.0 * m_zoomX);
    return n > 0 && std::isfinite(n) ? int(qMin(n, double(MaxImageWidth))) : 0;
}

int QWaveView::visibleScanCount() const
{
    const double n = m_plotArea.width() / scanWidth();
    return n > 0 && std::isfinite(n) ? int(n) : 0;
}

// Counts from the left edge of the image, whereas visibleScanCount counts over the whole plot. The
// two differ when fillZoom has placed the image to the right of the plot's edge. The result can be
// negative.
int QWaveView::drawnScanCount() const
{
    const double n = (m_plotArea.x() + m_plotArea.width() - m_imageArea.x()) / scanWidth();
    return std::isfinite(n) ? int(n) : 0;
}

void QWaveView::setShowHorRuler(bool on)
{
    // The vertical scroll offset is measured against the old layout and added to the new one: a
    // ruler drawn at -100 with its band at 34 has offset -134, and goes to -130 if the band moves
    // to 4. setTop moves the top edge and leaves the bottom edge in place.
    const double d = m_leftRulerDrawn.y() - m_leftBand.y();
    m_showHorRuler = on;
    updateLayout();
    m_leftRulerDrawn.setTop(m_leftBand.y() + d);
    m_rightRulerDrawn.setTop(m_rightBand.y() + d);
    m_plotDrawn.setTop(m_plotArea.y() + d);
    update();
}

// Widths of the image and the top ruler for the scans from begScan to endScan.
void QWaveView::fitScanWindowWidth()
{
    // An empty window, with m_endScan one below m_begScan, gives width 0.
    const double w = qMax(0.0, qMin(double((m_endScan - m_begScan + 1) * scanWidth()), m_plotArea.width()));
    m_imageArea.setWidth(w);
    m_topRulerDrawn.setWidth(w);
}

// Takes the number of scans and the first one shown, and derives the last. m_skipNextWindow drops
// exactly one call. m_fitOnNextWindow also works once: it puts the image and the top ruler back at
// the plot's left edge and counts scans over the full plot width; otherwise the image's present
// left edge decides.
void QWaveView::setScanWindow(int count, int first)
{
    if (m_skipNextWindow) {
        m_skipNextWindow = false;
        return;
    }
    m_scanCount = count;
    m_begScan = first;
    ++m_dataGeneration;
    updateLayout();
    const float sw = scanWidth();
    const float pw = float(m_plotArea.width());
    float visible;
    if (m_fitOnNextWindow) {
        m_anchorScan = first;
        m_fitOnNextWindow = false;
        visible = pw / sw;
        m_layerRangeA = m_scanLen / 8;
        m_layerRangeB = m_scanLen / 5;
        m_topRulerDrawn.setLeft(m_topBand.x());
        m_imageArea.setLeft(m_plotArea.x());
        m_zoomAnchorX = m_imageArea.x();
    } else {
        visible = drawnScanCount();
    }
    // The fraction is cut after the sum: from scan 10 with 50.5 visible, 59.5 becomes 59, which
    // shows 50 scans. With a count of 0 the end becomes -1.
    m_endScan = int(first + visible - 1);
    if (m_endScan > count - 1)
        m_endScan = count - 1;
    fitScanWindowWidth();
}

// Direction 1 is horizontal, 2 vertical and 3 both; type 1 enlarges and type 2 reduces by 5
// percent. Only the ratios change here: the drawn rectangles follow in applyVerticalZoom and the
// scan window in setScanWindow. The limits 0.1 and 10 apply to m_zoomX.
void QWaveView::zoomStep(int dir, int type)
{
    const float f = 1.05f;
    const bool x = dir == 1 || dir == 3, y = dir == 2 || dir == 3;
    if (type == 1) {
        if (x)
            m_zoomX *= f;
        if (y)
            m_zoomY *= f;
    } else if (type == 2) {
        if (x)
            m_zoomX /= f;
        if (y)
            m_zoomY /= f;
    }
    if (m_zoomX - 0.1 < -1e-6)
        m_zoomX = 0.1f;
    else if (m_zoomX - 10 > -1e-6)
        m_zoomX = 10;
    // arrowDrag pans vertically only while this flag is set.
    m_verZoomed = std::abs(m_zoomY - 1) >= 1e-9;
    update();
}

void QWaveView::setZoomAnchor(double x)
{
    m_zoomAnchorX = qBound(m_imageArea.x(), x, m_imageArea.x() + m_imageArea.width());
}

// Scales the drawn rectangles around one sample so that it keeps its place on screen. With 500
// samples, sample 249 in a ruler from 0 to 400 has its pivot at 200; at zoom 2 the ruler becomes
// 800 high with its top at -200, and the sample is still at 200. Heights come from the layout
// times the ratio, not from the previous height, so repeating the call with an unchanged zoom does
// not add up.
void QWaveView::applyVerticalZoom(double sample)
{
    m_verZoomAnchor = sample;
    // Taken before any rectangle changes, because the first zoom call alters the left ruler it is
    // read from.
    const double pivot =
        ((sample + 1) / qMax(1, m_scanLen)) * m_leftRulerDrawn.height() + m_leftRulerDrawn.y();
    auto zoom = [&](QRectF &R, const QRectF &layout) {
        const double h = layout.height() * m_zoomY;
        // The old height is still needed here, so the top is set before the height. setY moves
        // just the top edge, and setHeight then fixes the bottom.
        if (R.height() > 0)
            R.setY(pivot - ((pivot - R.y()) / R.height()) * h);
        else // never laid out: start from the layout
            R.setY(layout.y());
        R.setHeight(h);
    };
    zoom(m_leftRulerDrawn, m_leftBand);
    zoom(m_rightRulerDrawn, m_rightBand);
    zoom(m_plotDrawn, m_plotArea);
    update();
}

void QWaveView::resizeEvent(QResizeEvent *)
{
    updateLayout();
    // The first scan stays and the last one is recomputed, so a resize adds or removes scans at
    // the right.
    m_endScan = m_begScan - 1 + drawnScanCount();
    if (m_scanCount >= 1 && m_endScan >= m_scanCount)
        m_endScan = m_scanCount - 1;
    fitScanWindowWidth();
    // The zoom keeps the anchor's row, which moves the image's top edge when
    // the height changes; an image whose top was at the top of the plot stays
    // there, and the side rulers keep their first and last labels.
    const bool atTop = std::abs(m_leftRulerDrawn.y() - m_plotArea.y()) < 0.5;
    applyVerticalZoom(m_verZoomAnchor);
    if (atTop)
        for (QRectF *r : {&m_leftRulerDrawn, &m_rightRulerDrawn, &m_plotDrawn})
            r->moveTop(m_plotArea.y());
}

void QWaveView::setToolMargin(bool on, int width)
{
    // Shift by the change of the margin in force, so that repeating a call
    // does not move the image again.
    const double d = (on ? width : 0) - (m_toolMarginOn ? m_toolMarginWidth : 0);
    m_toolMarginOn = on;
    m_topRulerDrawn.setLeft(m_topRulerDrawn.left() + d);
    m_imageArea.setLeft(m_imageArea.left() + d);
    m_toolMarginWidth = width;
    if (m_fitOnNextWindow)
        return; // the next window refits everything
    updateLayout();
    m_endScan = m_begScan - 1 + drawnScanCount();
    if (m_endScan > m_scanCount - 1)
        m_endScan = m_scanCount - 1;
    fitScanWindowWidth();
    applyVerticalZoom(m_verZoomAnchor);
    update();
}

// Copies the margin, drawn rectangles, scan range and anchors for setFrame. The zoom ratios are
// not part of it.
QWaveView::Frame QWaveView::frame() const
{
    Frame f;
    f.toolMarginOn = m_toolMarginOn;
    f.toolMarginWidth = m_toolMarginWidth;
    f.leftRulerDrawn = m_leftRulerDrawn;
    f.rightRulerDrawn = m_rightRulerDrawn;
    f.topRulerDrawn = m_topRulerDrawn;
    f.plotDrawn = m_plotDrawn;
    f.imageArea = m_imageArea;
    f.begScan = m_begScan;
    f.endScan = m_endScan;
    f.verZoomAnchor = m_verZoomAnchor;
    f.zoomAnchorX = m_zoomAnchorX;
    return f;
}

void QWaveView::setFrame(const Frame &f)
{
    m_toolMarginOn = f.toolMarginOn;
    m_toolMarginWidth = f.toolMarginWidth;
    // Must come before the rectangles are restored: updateLayout rewrites parts of the drawn
    // rulers and would spoil them afterwards.
    updateLayout(); // the bands of the widget's size and margin
    m_leftRulerDrawn = f.leftRulerDrawn;
    m_rightRulerDrawn = f.rightRulerDrawn;
    m_topRulerDrawn = f.topRulerDrawn;
    m_plotDrawn = f.plotDrawn;
    m_imageArea = f.imageArea;
    m_begScan = f.begScan;
    m_endScan = f.endScan;
    m_verZoomAnchor = f.verZoomAnchor;
    m_zoomAnchorX = f.zoomAnchorX;
    update();
}

// Puts the image's left edge where mouseScanIndex falls on the zoom anchor: anchor 400, scans 30
// and 10 and a scan width of 16 give 400 - 320 = 80. It never goes left of the plot. Only the left
// edges move here; the widths are set by fitScanWindowWidth.
void QWaveView::fillZoom(long begScanIndex, long mouseScanIndex)
{
    m_anchorScan = int(mouseScanIndex);
    const double x = m_zoomAnchorX - (mouseScanIndex - begScanIndex) * double(scanWidth());
    const double left = x >= m_plotArea.x() ? x : m_plotArea.x();
    m_topRulerDrawn.setLeft(left);
    m_imageArea.setLeft(left);
    update();
}

// Returns to the start position but keeps the zoom ratios, unlike restoreZoom. The rectangles are
// first set to the plain layout so that applyVerticalZoom scales from there.
void QWaveView::resetView()
{
    updateLayout();
    m_leftRulerDrawn = m_leftBand;
    m_rightRulerDrawn = m_rightBand;
    m_plotDrawn = m_imageArea = m_plotArea;
    m_topRulerDrawn = m_topBand;
    m_zoomAnchorX = m_topBand.x();
    m_verZoomAnchor = 0;
    applyVerticalZoom(0);
}

void QWaveView::restoreZoom()
{
    m_verPanLocked = false;
    m_verZoomed = false;
    const float oldZoomX = m_zoomX;
    m_zoomX = m_zoomY = 1;
    updateLayout();
    m_leftRulerDrawn = m_leftBand;
    m_rightRulerDrawn = m_rightBand;
    m_plotDrawn = m_imageArea = m_plotArea;
    m_topRulerDrawn = m_topBand;
    m_verZoomAnchor = 0;
    // A new blank image is needed only if the horizontal zoom really changed, and its scans then
    // have to be loaded again. This follows the ratio reset and the layout because createImage may
    // resize the wiggle buffer, which depends on both.
    if (std::abs(oldZoomX - 1) > 1e-6) {
        createImage(screensWidth(), 512);
        m_anchorScan = 0;
    }
    m_zoomAnchorX = m_topBand.x();
    update();
}
