// Range and layer tools: the tracking rows, the layer-edit stroke, the scan
// ranges of the layer and segment tools, manual marks and the cut range.
#include "QWaveView.h"
#include "ViewHost.h"
#include "ViewMath.h"
#include "core/Layer.h"
#include "core/LayerPoint.h"
#include "core/Mark.h"
#include "document/GRDView.h"

#include <QCursor>
#include <QMouseEvent>
#include <cmath>

namespace {
constexpr double Eps = 1e-6;
constexpr double EdgeScrollPixels = 30;

// The reach is nine rows, both ends included: row 100 is hit from sample 96 to 104. It is measured
// in samples, not pixels, so it looks wider on screen as the vertical zoom grows.
bool nearRow(double sample, int row) { return sample >= row - 4 && sample <= row + 4; }
} // namespace

// Hands out the document's own pair for the current tool, not a copy, so what the press and move
// handlers write into r[0] and r[1] is seen by the document's delete and segment calls. An end of
// -1 is not set yet. Tools without a scan range get null, which the callers test first.
int *QWaveView::scanRangeOfTool() const
{
    switch (m_toolMode) {
    case ToolDeleteLayerPart:
        return m_grdView->delLayerRange(m_chanNum);
    case ToolMarkSegment:
        return m_grdView->markSegRange(m_chanNum);
    case ToolDeleteSegment:
        return m_grdView->delSegRange(m_chanNum);
    default:
        return nullptr;
    }
}

void QWaveView::toolPress(const QPointF &pos, const QPointF &p, bool inPlot)
{
    switch (m_toolMode) {
    case ToolGroundRange:
    case ToolLayerRange:
        if (!inPlot && !m_panelRect.contains(pos))
            break;
        // Row A is tested first and wins when both rows are within reach. A press near neither
        // leaves m_layerRangeEdge as it was, which after a release is -1, so the following drag
        // moves nothing.
        if (nearRow(p.y(), m_layerRangeA))
            m_layerRangeEdge = 0;
        else if (nearRow(p.y(), m_layerRangeB))
            m_layerRangeEdge = 1;
        break;
    case ToolEditLayer:
        if (inPlot) {
            m_grdView->beginLayerEdit(p.x(), p.y(), m_chanNum);
            m_pressPos = pos;
        }
        break;
    case ToolDeleteLayerPart:
    case ToolMarkSegment:
    case ToolDeleteSegment: {
        int *r = scanRangeOfTool();
        if (!inPlot || !r)
            break;
        // The range is kept ordered whichever end is clicked first.
        const int s = roundHalfUp(p.x());
        // The range takes two clicks. Clicks at 120 and then 80 run through the second branch:
        // r[1] takes 120 and r[0] takes 80. Whatever toolMove wrote to r[1] in between is
        // overwritten here, so the order holds even if the pointer went left of the first click.
        if (r[0] == -1) {
            r[0] = s;
        } else if (s < r[0]) {
            r[1] = r[0];
            r[0] = s;
        } else {
            r[1] = s;
        }
        // After the first click r[1] is still -1, so the action waits for the second. The
        // document's calls are given just the channel, so the pair must be reset after them, not
        // before.
        if (r[0] != -1 && r[1] != -1) {
            if (m_toolMode == ToolDeleteLayerPart)
                m_grdView->deleteLayerPart(m_chanNum);
            else if (m_toolMode == ToolMarkSegment)
                m_grdView->addVelocitySeg(m_chanNum);
            else
                m_grdView->removeVelocitySegs(m_chanNum);
            r[0] = r[1] = -1;
        }
        update();
        break;
    }
    case ToolManualMark:
        if (inPlot) {
            m_grdView->addMark(new Mark(roundHalfUp(p.x()), 0));
            m_grdView->refreshView();
            if (ViewHost *host = ViewHost::instance())
                host->marksChanged(m_grdView);
        }
        break;
    case ToolCutRange: {
        if (!inPlot)
            break;
        // The grip tolerance is in scans and shrinks as the zoom grows: 2 scans at zoom 1, 0.2 at
        // zoom 10.
        const double t = 2 / m_zoomX;
        const double lo = qMin(m_cutBegin, m_cutEnd), hi = qMax(m_cutBegin, m_cutEnd);
        if (std::abs(p.x() - m_cutBegin) <= t) {
            m_cutGrip = 0;
        } else if (std::abs(p.x() - m_cutEnd) <= t) {
            m_cutGrip = 1;
        } else if (m_cutGrip == -1 && p.x() - lo > Eps && hi - p.x() > Eps) {
            // Grip 3 moves both ends together. It needs a point strictly inside the range, away
            // from both ends, whose own grips 0 and 1 are tested first.
            m_cutGrip = 3;
            setCursor(Qt::SizeAllCursor);
            m_pressPos = pos;
        }
        break;
    }
    default:
        break;
    }
}

void QWaveView::toolRightPress()
{
    switch (m_toolMode) {
    case ToolEditLayer:
        m_contextMenuAllowed = false;
        m_grdView->endEditLayer();
        break;
    case ToolDeleteLayerPart:
    case ToolMarkSegment:
    case ToolDeleteSegment: {
        m_contextMenuAllowed = false;
        int *r = scanRangeOfTool();
        // Leaving one of these tools can take two right presses: the first drops a started range,
        // and the next finds r[0] at -1 and ends the tool.
        if (r && r[0] != -1) { // drop the started range, keep the tool
            r[0] = r[1] = -1;
        } else if (m_toolMode == ToolDeleteLayerPart) {
            m_grdView->endDelLayerPart();
        } else if (m_toolMode == ToolMarkSegment) {
            m_grdView->endMarkSeg();
        } else {
            m_grdView->endDelSeg();
        }
        update();
        break;
    }
    case ToolManualMark:
        m_contextMenuAllowed = false;
        m_grdView->endManualMark();
        update();
        break;
    default: // the tracking rows and the cut range: the menu opens
        break;
    }
}

void QWaveView::toolMove(QMouseEvent *event, const QPointF &pos, const QPointF &p, bool inPlot)
{
    const bool left = event->buttons() & Qt::LeftButton;
    switch (m_toolMode) {
    case ToolGroundRange:
    case ToolLayerRange: {
        if (!inPlot && !m_panelRect.contains(pos))
            break;
        setCursor(nearRow(p.y(), m_layerRangeA) || nearRow(p.y(), m_layerRangeB) ? Qt::SizeVerCursor
                                                                                 : Qt::ArrowCursor);
        // The edge taken at the press stays held for the whole drag, even when a fast move leaves
        // it out of nearRow's reach.
        if (left && m_layerRangeEdge >= 0) {
            (m_layerRangeEdge == 0 ? m_layerRangeA : m_layerRangeB) = roundHalfUp(p.y());
            update();
        }
        break;
    }
    case ToolEditLayer:
        if (left && inPlot && qobject_cast<Layer *>(m_grdView->selectedObj(m_chanNum))) {
            // strokeTo starts at m_pressPos, so that is advanced after the call; each move then
            // continues the line where the last one stopped.
            strokeTo(p);
            m_pressPos = pos;
        }
        break;
    case ToolDeleteLayerPart:
    case ToolMarkSegment:
    case ToolDeleteSegment: {
        int *r = scanRangeOfTool();
        if (!r || r[0] == -1)
            break;
        if (inPlot) {
            // This end follows the pointer for display and may lie left of r[0]. toolPress puts
            // the pair in order at the second click.
            r[1] = roundHalfUp(p.x());
            update();
        } else {
            edgeScroll(pos);
        }
        break;
    }
    case ToolCutRange: {
        if (!inPlot)
            break;
        const double t = 2 / m_zoomX;
        setCursor(std::abs(p.x() - m_cutBegin) <= t || std::abs(p.x() - m_cutEnd) <= t ? Qt::SplitHCursor
                                                                                       : Qt::ArrowCursor);
        if (!left || m_cutGrip == -1)
            break;
        // With no scans this gives 0, which keeps the bounds passed to qBound in order.
        const int last = qMax(0, m_scanCount - 1);
        if (m_cutGrip == 0) {
            m_cutBegin = roundHalfUp(p.x());
        } else if (m_cutGrip == 1) {
            m_cutEnd = roundHalfUp(p.x());
        } else if (m_cutGrip == 3) { // the whole range, by whole scans
            // Pixels are summed over moves, because one move is often shorter than a scan. With a
            // step of 4 pixels and 10 collected, n is 2.5, the range moves by 2 scans and 2 pixels
            // stay for the next move.
            m_panAccumX += pos.x() - m_pressPos.x();
            const double step = dragScanStep();
            const double n = step > 0 ? m_panAccumX / step : 0;
            if (std::abs(n) - 1 > -Eps) {
                const int k = int(std::trunc(n));
                m_cutBegin = qBound(0, m_cutBegin + k, last);
                m_cutEnd = qBound(0, m_cutEnd + k, last);
                m_panAccumX -= k * step;
            }
            m_pressPos = pos;
        }
        // Every channel view of the profile shows the same range.
        if (m_grdView)
            m_grdView->setCutRange(m_cutBegin, m_cutEnd);
        // The ends can cross while one is dragged past the other, so the host is given them in
        // order.
        if (ViewHost *host = ViewHost::instance())
            host->setCutScanRange(m_grdView, qMin(m_cutBegin, m_cutEnd), qMax(m_cutBegin, m_cutEnd));
        update();
        break;
    }
    default:
        break;
    }
}

// Extends the stroke from the last drag point to p, one point per scan.
void QWaveView::strokeTo(const QPointF &p)
{
    // Joins the two positions by a straight line, so a fast drag leaves no scans out. From scan
    // 10, sample 100 to scan 13, sample 104 the slope is 4/3, and scans 10 to 13 get samples 100,
    // 101, 103 and 104.
    auto *layer = qobject_cast<Layer *>(m_grdView->selectedObj(m_chanNum));
    LayerCurve *stroke = m_grdView->editLine(m_chanNum);
    LayerPointList *amps = m_grdView->editAmps(m_chanNum);
    if (!layer || !stroke || !amps)
        return;
    const QPointF from = pixelToProfile(m_pressPos.x(), m_pressPos.y());
    const int s0 = roundHalfUp(from.x()), z0 = roundHalfUp(from.y());
    const int s1 = roundHalfUp(p.x()), z1 = roundHalfUp(p.y());
    const int m = std::abs(s1 - s0);
    const double slope = m > 0 ? double(z1 - z0) / m : 0;
    const int dir = s1 < s0 ? -1 : 1;
    // The last step takes the pointer's own scan and sample instead of the interpolated ones. For
    // a vertical drag m is 0, so the loop runs once and sets the new sample at that scan.
    for (int i = 0; i <= m; ++i) {
        const int scan = i == m ? s1 : s0 + dir * i;
        const int sample = i == m ? z1 : z0 + roundHalfUp(i * slope);
        stroke->insert(scan, sample);
        layer->setRefCurve(stroke);
        // The amplitude is read at the point just drawn and filed under the same scan, so the
        // curve and the amplitude list grow together.
        const LayerPoint amp(float(m_grdView->pressScanValue(scan, sample, m_chanNum)), scan);
        amps->insert(&amp);
    }
    update();
}

// Past the plot's left or right edge the view scrolls by 30 pixels per move
// and the pointer is held at the edge.
void QWaveView::edgeScroll(const QPointF &pos)
{
    // A pointer exactly on an edge counts as past it. One that left through the top or bottom,
    // between the two edges, returns without scrolling.
    const double right = m_plotArea.x() + m_plotArea.width();
    double edge;
    if (pos.x() >= right) {
        pan(QPointF(-EdgeScrollPixels, 0)); // later scans
        edge = right;
    } else if (pos.x() <= m_plotArea.x()) {
        pan(QPointF(EdgeScrollPixels, 0)); // earlier scans
        edge = m_plotArea.x();
    } else {
        return;
    }
    QCursor::setPos(mapToGlobal(QPoint(int(edge), int(pos.y()))));
}

// Lets go of what toolPress took hold of; -1 is the value toolMove reads as nothing held. The scan
// range tools have no case here, since their range must outlast the release between the two
// clicks.
void QWaveView::toolRelease()
{
    switch (m_toolMode) {
    case ToolGroundRange:
    case ToolLayerRange:
        m_layerRangeEdge = -1;
        break;
    case ToolEditLayer:
        m_grdView->endLayerEdit(m_chanNum);
        break;
    case ToolCutRange:
        m_cutGrip = -1;
        break;
    default:
        break;
    }
}
