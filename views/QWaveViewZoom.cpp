// Zoom by the wheel, panning, and the follower side of a pan.
#include "QWaveView.h"
#include "ViewHost.h"
#include "ViewMath.h"

#include <QWheelEvent>
#include <cmath>

namespace {
constexpr double Eps = 1e-6;

// x lies within the horizontal (or y within the vertical) extent of a band
// that is shown at all.
bool within(double v, double start, double length) { return length > 0 && v >= start && v <= start + length; }
} // namespace

// Returns the sample under *y, or the first or last one when *y lies outside the drawn band, and
// then moves *y inside so that it can serve as the fixed point of the zoom. With the band at 100,
// 200 pixels high and 400 samples, y = 310 gives v = 420; *y drops by 21 half pixels to 299.5 and
// the result is 399. An empty band or trace gives 0 and leaves *y alone.
double QWaveView::anchorSample(double *y, const QRectF &drawn) const
{
    if (!(drawn.height() > 0) || m_scanLen <= 0)
        return 0;
    const double v = (*y - drawn.y()) * m_scanLen / drawn.height();
    if (v < 0) {
        *y += (1 - v) * drawn.height() / m_scanLen;
        return 0;
    }
    if (v >= m_scanLen) {
        *y -= (v - m_scanLen + 1) * drawn.height() / m_scanLen;
        return m_scanLen - 1;
    }
    return v;
}

// Gives the three drawn areas the height of the current m_zoomY, so it must run after the zoom
// steps, and keeps y at the same fraction of each. An area from 100 with height 200 and y = 150
// that grows to 400 gets its top at 150 - 400 * 50 / 200 = 50, and y is still a quarter of the way
// down.
void QWaveView::rescaleVertically(double y)
{
    const auto rescale = [&](QRectF &R, const QRectF &layout) {
        const double h = m_zoomY * layout.height();
        // Without a height there is no fraction to keep, and the division below would fail, so the
        // area starts at its layout top.
        if (!(R.height() > 0)) {
            R.setY(layout.y());
            R.setHeight(h);
            return;
        }
        const double top = y - h * (y - R.y()) / R.height();
        R = QRectF(R.x(), top, R.width(), h);
    };
    rescale(m_leftRulerDrawn, m_leftBand);
    rescale(m_rightRulerDrawn, m_rightBand);
    rescale(m_plotDrawn, m_plotArea);
}

// Finds the first scan t that leaves m_anchorScan under m_zoomAnchorX at the new scan width. With
// w = 4, the plot at 50 and the anchor at 250, scan 100 gives t = 50 and the image starts at 50.
// Scan 10 would need t = -40; t stays 0 and the image starts at 210, with a gap to its left.
void QWaveView::refitHorizontally()
{
    const double w = scanWidth();
    if (!(w > 0))
        return;
    const int m = m_anchorScan;
    const int t = qMax(0, roundHalfUp(m - (m_zoomAnchorX - m_plotArea.x()) / w));
    const double u = m_zoomAnchorX - w * (m - t);
    // setLeft keeps the right edge and so changes the width; setScanWindowRange sets the width to
    // match a scan window.
    m_topRulerDrawn.setLeft(qMax(u, m_topBand.x()));
    m_imageArea.setLeft(qMax(u, m_plotArea.x()));
    emit fillZoomScanView(t, m);
}

void QWaveView::wheelEvent(QWheelEvent *event)
{
    const QPoint pos = event->position().toPoint();
    updateImageAreaVertical();
    // Angle deltas come in eighths of a degree, 120 to a notch, and fine wheels send less per
    // event. Three events of 50 make one step and leave 30. The division truncates towards zero,
    // so turning back works the same way.
    m_wheelAccum += event->angleDelta().y();
    const int steps = m_wheelAccum / 120;
    if (steps == 0) {
        event->accept();
        return;
    }
    m_wheelAccum -= steps * 120;
    const bool forward = steps > 0;
    const int notches = std::abs(steps);
    // Other flags, such as the keypad's, are masked out, because the tests below compare the
    // modifiers for equality.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    ViewHost *host = ViewHost::instance();

    if (mods == Qt::NoModifier) {
        if (m_toolMode == ToolArrow) {
            const float half = m_widthRange / 2;
            m_chanWidth = qBound(-half, m_chanWidth - steps * m_widthRange / m_widthSteps, half);
            emit wheelScanViewDib(m_chanWidth, s_cursorScan, s_zPos);
        } else if (m_toolMode == ToolVelocityHyperbola) {
            // Without a host the default tool has visible false, so nothing changes. The velocity
            // moves by one increment per event however many notches it carries, and the limits cut
            // the last one short: 0.298 goes to 0.3.
            const HyperbolaTool tool = host ? host->velocityEstimation() : HyperbolaTool();
            if (host && m_grdView && tool.visible && tool.grdView == m_grdView) {
                const double v = tool.waveVelocity;
                host->setVelocityEstimationVelocity(float(forward ? qMin(v + 0.005, 0.3) : qMax(v - 0.005, 0.0333)));
                update();
            }
        } else if (m_toolMode == ToolMigrationHyperbola) {
            const HyperbolaTool tool = host ? host->kirchhoffMigration() : HyperbolaTool();
            if (host && m_grdView && tool.visible && tool.grdView == m_grdView) {
                const double v = tool.waveVelocity;
                host->setMigrationVelocity(float(forward ? qMin(v + 0.002, 0.3) : qMax(v - 0.002, 0.0333)));
            }
            update();
        }
        event->accept();
        return;
    }

    if (mods == Qt::ShiftModifier) {
        const HyperbolaTool tool = host ? host->kirchhoffMigration() : HyperbolaTool();
        if (host && m_grdView && tool.visible && tool.grdView == m_grdView) {
            const int w = tool.hyperbolaWidth;
            // The inner qMax keeps the upper limit from falling below the least width of 2 on a
            // very short profile.
            host->setMigrationWidth(forward ? qMin(w + 5, qMax(2, m_scanCount)) : qMax(w - 5, 2));
            update();
        }
        event->accept();
        return;
    }

    if (mods != Qt::ControlModifier || !m_wheelZoomEnabled) {
        event->accept();
        return;
    }

    // Ctrl: zoom about the pointer, by the region under it.
    enum Region { None, LeftBand, RightBand, TopBand, Plot, LeftCorner, RightCorner };
    Region region = None;
    if (m_leftBand.contains(pos))
        region = LeftBand;
    else if (m_rightBand.contains(pos))
        region = RightBand;
    else if (m_topBand.contains(pos))
        region = TopBand;
    else if (m_plotArea.contains(pos))
        region = Plot;
    else if (within(pos.x(), m_leftBand.x(), m_leftBand.width()) && within(pos.y(), m_topBand.y(), m_topBand.height()))
        region = LeftCorner;
    else if (within(pos.x(), m_rightBand.x(), m_rightBand.width())
             && within(pos.y(), m_topBand.y(), m_topBand.height()))
        region = RightCorner;
    if (region == None) {
        event->ignore(); // the parent widget gets it
        return;
    }
    event->accept();

    // Read before the zoom steps: the drawn areas and m_begScan still belong to the old scale, and
    // the scan under the pointer must be worked out in it.
    const float sw = scanWidth();
    double anchorY = pos.y();
    // 1 zooms horizontally, 2 vertically and 3 both ways; the vertical anchor is taken for 2 and
    // 3.
    int dir = 1;
    switch (region) {
    case LeftBand:
        dir = 2;
        m_verZoomAnchor = anchorSample(&anchorY, m_leftRulerDrawn);
        break;
    case RightBand:
        dir = 2;
        m_verZoomAnchor = anchorSample(&anchorY, m_rightRulerDrawn);
        break;
    case TopBand:
        dir = 1;
        // A pointer in the gap beside the image is moved to the image's nearest edge, so the
        // anchor is a place where scans are drawn.
        m_zoomAnchorX = qBound(m_topRulerDrawn.x(), double(pos.x()), m_topRulerDrawn.x() + m_topRulerDrawn.width());
        m_anchorScan = roundHalfUp(m_begScan + (m_zoomAnchorX - m_topRulerDrawn.x()) / sw);
        break;
    case Plot:
        dir = 3;
        m_zoomAnchorX = qBound(m_imageArea.x(), double(pos.x()), m_imageArea.x() + m_imageArea.width());
        m_anchorScan = roundHalfUp(m_begScan + (m_zoomAnchorX - m_imageArea.x()) / sw);
        m_verZoomAnchor = anchorSample(&anchorY, m_plotDrawn);
        break;
    case LeftCorner:
        dir = 1;
        m_anchorScan = m_begScan;
        break;
    case RightCorner:
        dir = 2;
        // The corner lies above the ruler, so the top of the image stands in for the pointer's
        // height.
        anchorY = m_imageArea.y();
        m_verZoomAnchor = anchorSample(&anchorY, m_rightRulerDrawn);
        break;
    case None:
        break;
    }

    const int type = forward ? 1 : 2;
    if (region == Plot || region == LeftCorner) {
        // Already at the limit: nothing at all, not even vertically.
        if (!forward && m_zoomX - 0.1 < Eps)
            return;
        if (forward && m_zoomX - 10 > -Eps)
            return;
    }
    for (int i = 0; i < notches; ++i) {
        zoomStep(dir, type);
        emit zoomScanView(dir, type, QPointF(pos), 0, m_verZoomAnchor);
    }
    // Done once after all notches: both calls work from the final zoom and the anchors taken
    // before it, so no rounding adds up from step to step.
    if (region == LeftBand || region == RightBand || region == Plot || region == RightCorner)
        rescaleVertically(anchorY);
    if (region == TopBand || region == Plot || region == LeftCorner)
        refitHorizontally();
    update();
}

void QWaveView::pan(QPointF offset)
{
    double dx = offset.x();
    const double dy = offset.y();
    m_leftRulerDrawn.translate(0, dy);
    m_rightRulerDrawn.translate(0, dy);
    m_plotDrawn.translate(0, dy);

    // The window never holds more scans than the profile, which keeps its last possible start,
    // m_scanCount - w, from going negative.
    const int w = qMin(drawnScanCount(), m_scanCount);
    const double s = scanWidth();
    if (!(s > 0))
        return;
    if (dx > 0) {
        const double x = m_begScan - dx / s;
        if (x < 0 && m_begScan <= 0) {
            update(); // the vertical part still shows
            return;
        }
        // int() cuts off the fraction, so any start below scan 1 counts as the beginning. From
        // scan 10 with 4 pixels per scan, dx = 38 gives 0.5 and the view stops at 0 with the
        // notice.
        if (int(x) <= 0) {
            m_begScan = 0;
            ViewHost::showTip(tr("已经移动到剖面起始位置！"), 2000);
        } else {
            m_begScan = int(x);
        }
        m_endScan = qMin(m_begScan + w - 1, m_scanCount - 1);
        m_skipNextWindow = false;
    } else if (dx < 0) {
        // Gap left of the image: the start of the profile shows there. A
        // sub-scan gap that a zoom leaves inside the profile is not one.
        const double g = m_begScan <= 0 ? m_imageArea.x() - m_plotArea.x() : 0;
        // A pull longer than the gap just closes it: with a gap of 20, dx = -30 becomes -20 and
        // the image meets the plot's edge. Scans start to move with the next pan.
        if (g > Eps && std::abs(dx) - g > Eps)
            dx = -g;
        if (m_imageArea.x() + dx - m_plotArea.x() > -Eps) {
            m_begScan = 0;
            m_imageArea.setLeft(m_imageArea.left() + dx);
            m_topRulerDrawn.setLeft(m_topRulerDrawn.left() + dx);
            m_endScan = qMin(w - 1, m_scanCount - 1);
            // m_endScan is inclusive, hence the + 1. The width has to be set again because setLeft
            // above kept the right edge and stretched the area.
            m_imageArea.setWidth((m_endScan + 1) * s);
            m_topRulerDrawn.setWidth((m_endScan + 1) * s);
        } else {
            m_imageArea.setLeft(m_plotArea.x());
            m_topRulerDrawn.setLeft(m_plotArea.x());
            const double k = (g - dx) / s;
            m_begScan = roundHalfUp(m_begScan + k);
            // The last window ends on the last scan, so the start is held at m_scanCount - w.
            if (m_scanCount - w < m_begScan) {
                m_begScan = m_scanCount - w;
                ViewHost::showTip(tr("已经移动到剖面结束位置！"), 2000);
            }
            m_endScan = qMin(m_begScan + w - 1, m_scanCount - 1);
        }
        m_skipNextWindow = false;
    }
    // Sends dx as shortened above, not as asked for, so that receivers move by what this view
    // really moved.
    emit panScanView(QPointF(dx, dy), m_begScan, m_endScan, m_skipNextWindow);
    update();
}

// Moves the image areas while a gap at the start of the profile takes up the shift, and sets
// m_skipNextWindow because the same scans stay in view. Otherwise the flag is cleared and
// m_begScan is left for setScanWindowRange to change.
void QWaveView::panBy(double dx)
{
    const double s = scanWidth();
    if (dx > 0) {
        if ((s > 0 && m_begScan - dx / s >= 0) || m_begScan > 0) {
            m_skipNextWindow = false; // the traces will be reloaded
        } else {
            m_skipNextWindow = true;
            const double right = m_plotArea.x() + m_plotArea.width();
            const double move = dx - s * m_begScan;
            // The image's left edge stops at the plot's right edge, however far the pan goes.
            m_imageArea.setLeft(qMin(m_imageArea.left() + move, right));
            m_topRulerDrawn.setLeft(qMin(m_topRulerDrawn.left() + move, right));
        }
    } else if (dx < 0) {
        if (m_imageArea.x() + dx >= m_plotArea.x()) {
            m_skipNextWindow = true;
            m_imageArea.setLeft(m_imageArea.left() + dx);
            m_topRulerDrawn.setLeft(m_topRulerDrawn.left() + dx);
        } else {
            m_imageArea.setLeft(m_plotArea.x());
            m_topRulerDrawn.setLeft(m_plotArea.x());
            m_skipNextWindow = false;
        }
    }
    update();
}

// Both ends are inclusive: scans 10 to 19 at 4 pixels each make 40 pixels. setWidth keeps the left
// edge, so that must already be in place.
void QWaveView::setScanWindowRange(int begScan, int endScan)
{
    m_begScan = begScan;
    m_endScan = endScan;
    const double w = (endScan - begScan + 1) * double(scanWidth());
    m_imageArea.setWidth(w);
    m_topRulerDrawn.setWidth(w);
}

// Goes through pan so that the rulers move along and the shift is signalled too. If the plot
// starts at 50 and m_plotDrawn at 20, everything moves down by 30. The image area is brought up to
// date first, since the first test reads it.
void QWaveView::resetVerticalPan()
{
    updateImageAreaVertical();
    if (m_imageArea.y() - m_plotArea.y() > Eps)
        pan(QPointF(0, m_plotArea.y() - m_imageArea.y()));
    else if (m_plotArea.y() - m_plotDrawn.y() > Eps)
        pan(QPointF(0, m_plotArea.y() - m_plotDrawn.y()));
    update();
}
