// Mouse handlers: the shared cursor, the arrow tool (select, move and resize
// objects, drag reference lines, pan), the placing tools for anomalies,
// targets and annotations, the delete-target tool and the context menu.
#include "QWaveView.h"
#include "ViewMath.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Target.h"
#include "document/GRDView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <cmath>

namespace {
constexpr double Eps = 1e-6;

// For these tools a left press does not clear the selection.
bool isRangeTool(int mode)
{
    return mode == ToolDeleteLayerPart || mode == ToolMarkSegment || mode == ToolDeleteSegment;
}
} // namespace

// floor rounds towards minus infinity, so a position of -0.3 gives -1, where a cast would give 0.
void QWaveView::setCursorFromProfile(const QPointF &p)
{
    s_cursorScan = int(std::floor(p.x()));
    s_zPos = int(std::floor(p.y()));
}

// Sets the shared cursor from the pointer's present position. Returns false, with the cursor
// unchanged, if the view is hidden, the pointer is outside it, or another widget lies on top at
// that point.
bool QWaveView::takePointerTrace()
{
    // Where the pointer is now, not where enter and leave events last left it.
    const QPoint at = QCursor::pos();
    if (!isVisible() || !rect().contains(mapFromGlobal(at)) || QApplication::widgetAt(at) != this)
        return false;
    updateImageAreaVertical(); // pixelToProfile clamps to the visible image
    const QPointF pos = mapFromGlobal(at);
    setCursorFromProfile(pixelToProfile(pos.x(), pos.y()));
    return true;
}

void QWaveView::clearRegion()
{
    m_regionPolygon.clear();
    update();
}

// Either pointer may be null when the caller needs just one end.
void QWaveView::cutScanRange(int *begScan, int *endScan) const
{
    if (begScan)
        *begScan = m_cutBegin;
    if (endScan)
        *endScan = m_cutEnd;
}

// Index of the first shown reference line within 4 samples, -1 when none.
int QWaveView::refLineNear(double sample) const
{
    if (!m_showRefLines)
        return -1;
    // Both limits are included and the lowest index wins where lines are close: with lines at 100
    // and 106, sample 103 gives index 0.
    for (int i = 0; i < m_refLineCount && i < 3; ++i)
        if (sample >= m_refLines[i] - 4 && sample <= m_refLines[i] + 4)
            return i;
    return -1;
}

// Pixels the pointer must travel for one pan step. Wiggle mode draws one scan in m_wiggleInter, so
// with a width of 16 and an interval of 3 the step is 48.
double QWaveView::dragScanStep() const
{
    double step = scanWidth();
    if (m_viewMode == ViewWiggle)
        step *= qMax(1, m_wiggleInter);
    return step;
}

// Starts an action that mouseMoveEvent continues and mouseReleaseEvent ends. The state passed
// between them is m_pressPos, m_anomalyHandle, m_refLineDragging, m_moveRefused and the two
// polygons.
void QWaveView::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->localPos();
    const bool inPlot = m_plotArea.contains(pos);
    updateImageAreaVertical(); // pixelToProfile clamps to the visible image
    if (inPlot)
        setCursorFromProfile(pixelToProfile(pos.x(), pos.y()));
    // Comes before the document test below, so calibration also works in a view without a GRDView.
    if (m_toolMode == ToolVelocityCalibration && inPlot)
        emit pressScanViewDib(m_chanWidth, s_cursorScan, s_zPos);
    m_wheelAccum = 0;
    if (!m_grdView)
        return;

    // The tracking rows can also be grabbed in the scan-wave panel, where
    // only the sample counts.
    const bool rowTool = m_toolMode == ToolGroundRange || m_toolMode == ToolLayerRange;
    // Outside the plot p is just (0, 0), not a real position, so the tools must check inPlot
    // before using it.
    const QPointF p = inPlot || (rowTool && m_panelRect.contains(pos)) ? pixelToProfile(pos.x(), pos.y())
                                                                       : QPointF(0, 0);

    if (event->button() == Qt::LeftButton) {
        m_panAccumX = 0;
        // -1 means not asked yet, 0 allowed and 1 refused; arrowDrag asks once and keeps the
        // answer for the whole drag.
        m_moveRefused = -1;
        if (!isRangeTool(m_toolMode))
            m_grdView->unselect(m_chanNum);
        setFocus();
        switch (m_toolMode) {
        case ToolArrow:
            if (!inPlot) {
                if (m_viewMode == ViewWiggle) {
                    m_selectedScan = -1;
                    update();
                }
                break;
            }
            s_crosshairActive = true;
            m_pressPos = pos;
            emit pressScanViewDib(m_chanWidth, s_cursorScan, s_zPos);
            m_grdView->repaintViews();
            // In wiggle mode a click selects a trace and goes no further: reference lines and
            // objects are not picked.
            if (m_viewMode == ViewWiggle) {
                m_selectedScan = s_cursorScan;
                update();
                break;
            }
            // Reference lines are tested before objects, so a line crossing an object is the one
            // grabbed.
            if (const int i = refLineNear(p.y()); i >= 0) {
                m_refLineDragging = true;
                m_dragRefLine = i;
                s_crosshairActive = false;
                m_refLineLabel[i] = true;
                update();
                break;
            }
            if (m_refLineDragging) {
                update();
                break;
            }
            if (auto *exc = qobject_cast<Exception *>(m_grdView->selectObjAt(p.x(), p.y(), m_chanNum))) {
                // The first of the eight handles containing the point wins. m_anomalyHandle stays
                // 0 when the click hits the body, and the drag then moves the whole object.
                for (int h = 1; h <= 8; ++h) {
                    if (exc->handleRect(h).contains(p)) {
                        m_anomalyHandle = h;
                        break;
                    }
                }
                // Kept so that the release can tell a real resize from a mere click on a handle.
                m_handleRect = exc->rect();
                // A handle grabbed starts a resize: refused at once where it
                // could not be saved.
                if (m_anomalyHandle > 0 && !m_grdView->resultsEditable(m_chanNum)) {
                    m_anomalyHandle = 0;
                    m_moveRefused = 1;
                    m_grdView->unselect(m_chanNum);
                    m_grdView->repaintViews();
                }
            }
            update();
            break;
        case ToolAnomaly:
            if (!inPlot)
                break;
            if (!m_regionPolygon.isEmpty()) { // a press only clears the shown region
                m_regionPolygon.clear();
                update();
                break;
            }
            // Refused before anything is drawn that could not be saved.
            if (m_grdView->resultsEditable(m_chanNum))
                m_regionPolygon.append(pos);
            break;
        case ToolTarget:
            if (inPlot) {
                auto *target = new Target;
                target->setPos(p);
                target->setType(m_grdView->curTargetType());
                m_grdView->addTarget(target, m_chanNum);
                update();
            }
            break;
        case ToolExplain:
            if (inPlot) {
                auto *explain = new Explain;
                explain->setPos(p.x(), p.y());
                m_grdView->addExplain(explain, m_chanNum);
                update();
                m_grdView->editExplainProp();
            }
            break;
        case ToolDeleteTarget:
            if (inPlot && m_grdView->resultsEditable(m_chanNum))
                m_dragPolygon.append(pos);
            break;
        default:
            toolPress(pos, p, inPlot);
            break;
        }
        return;
    }

    if (event->button() == Qt::RightButton) {
        // A right press on an object selects it for the menu; on empty ground it clears the
        // selection.
        if (!m_grdView->selectObjAt(p.x(), p.y(), m_chanNum))
            m_grdView->unselect(m_chanNum);
        switch (m_toolMode) {
        case ToolAnomaly:
            // A region with fewer than two points was never dragged open and is dropped; a
            // complete one stays on show.
            if (m_regionPolygon.size() < 2)
                m_regionPolygon.clear();
            // This press ends the tool, so the context menu event that belongs to it is
            // suppressed. contextMenuEvent sets the flag back to true.
            m_contextMenuAllowed = false;
            m_grdView->endMarkExc();
            break;
        case ToolTarget:
            m_contextMenuAllowed = false;
            m_grdView->endMarkTarget();
            break;
        case ToolExplain:
            m_contextMenuAllowed = false;
            m_grdView->endAddExplain();
            break;
        case ToolDeleteTarget: // the menu still opens
            if (m_dragPolygon.size() < 2)
                m_dragPolygon.clear();
            m_grdView->endDelTarget();
            break;
        default:
            toolRightPress();
            break;
        }
    }
}

// Updates the shared cursor and the pointer shape for any move, then passes on to the tool. Range
// tools get the move with or without a button; the arrow and the rectangle tools need the left
// button held inside the plot.
void QWaveView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->localPos();
    const bool inPlot = m_plotArea.contains(pos);
    updateImageAreaVertical(); // pixelToProfile clamps to the visible image
    if (m_toolMode == ToolVelocityCalibration && inPlot) {
        setCursorFromProfile(pixelToProfile(pos.x(), pos.y()));
        emit mouseMoveScanViewDib(s_cursorScan, s_zPos);
        update();
    }
    if (!m_grdView)
        return;

    m_apexPos = pos;
    // Unlike in the press handler, this is computed outside the plot too, relying on
    // pixelToProfile to clamp.
    const QPointF p = pixelToProfile(pos.x(), pos.y());
    setCursorFromProfile(p);
    emit mouseMoveScanViewDib(s_cursorScan, s_zPos);

    // Pointer feedback, whatever the buttons.
    if (m_toolMode == ToolArrow && inPlot) {
        Qt::CursorShape shape = Qt::ArrowCursor;
        // The same priority as for a press, so the shape announces what a click would grab: a
        // reference line first, then a handle of the selected object.
        if (refLineNear(p.y()) >= 0) {
            shape = Qt::SizeVerCursor;
        } else if (auto *exc = qobject_cast<Exception *>(m_grdView->selectedObj(m_chanNum))) {
            for (int h = 1; h <= 8; ++h) {
                if (exc->handleRect(h).contains(p)) {
                    shape = Exception::handleCursor(h);
                    break;
                }
            }
        }
        setCursor(shape);
    } else if (m_toolMode == ToolVelocityHyperbola || m_toolMode == ToolMigrationHyperbola) {
        update(); // the hyperbola follows the pointer
    }

    // Depends on the order of the tool values: those from ToolGroundRange to ToolDeleteSegment go
    // to toolMove, so a new tool must be placed inside or outside this span on purpose.
    if (m_toolMode >= ToolGroundRange && m_toolMode <= ToolDeleteSegment) {
        toolMove(event, pos, p, inPlot);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || !inPlot)
        return;
    switch (m_toolMode) {
    case ToolArrow:
        arrowDrag(pos, p);
        break;
    case ToolAnomaly:
    case ToolDeleteTarget: {
        QPolygonF &poly = m_toolMode == ToolAnomaly ? m_regionPolygon : m_dragPolygon;
        // The polygon holds two opposite corners: the press gives the first, the first move adds
        // the second, and later moves replace it.
        if (poly.size() == 1)
            poly.append(pos);
        else if (poly.size() == 2)
            poly.last() = pos;
        update();
        break;
    }
    default:
        break;
    }
}

// Handles one move of the arrow tool: a selected object is moved or resized, otherwise a grabbed
// reference line follows the pointer, otherwise the view pans. m_pressPos is renewed on each call,
// so dx and dy are the distance since the last move, not since the press.
void QWaveView::arrowDrag(const QPointF &pos, const QPointF &p)
{
    const double dx = pos.x() - m_pressPos.x(), dy = pos.y() - m_pressPos.y();
    m_pressPos = pos;
    if (m_moveRefused == 1)
        return;
    QObject *obj = m_grdView->selectedObj(m_chanNum);
    if (obj && m_moveRefused < 0
        && (qobject_cast<Explain *>(obj) || qobject_cast<Target *>(obj) || qobject_cast<Exception *>(obj))) {
        // One answer for the whole drag: a move that could not be saved is refused once.
        m_moveRefused = m_grdView->resultsEditable(m_chanNum) ? 0 : 1;
        if (m_moveRefused == 1) {
            // With the handle dropped and the object unselected, the rest of this drag ends at the
            // test for 1 above and cannot turn into a pan.
            m_anomalyHandle = 0;
            m_grdView->unselect(m_chanNum);
            m_grdView->repaintViews();
            return;
        }
    }
    if (obj) {
        const float dScan = float(dx / scanWidth());
        // Pixels become samples by the drawn height, which includes the zoom: 10 pixels of 1000
        // with 512 samples give 5.12.
        const float dSample = m_plotDrawn.height() > 0 ? float(dy / m_plotDrawn.height() * m_scanLen) : 0.f;
        if (auto *exc = qobject_cast<Exception *>(obj)) {
            if (m_anomalyHandle > 0) {
                // A handle goes to the pointer's absolute position, while the moveBy calls below
                // take the distance since the last move.
                exc->moveHandle(m_anomalyHandle, p.x(), p.y());
                m_grdView->setModified(m_chanNum);
                m_grdView->repaintViews();
                return;
            }
            exc->moveBy(dScan, dSample);
        } else if (auto *target = qobject_cast<Target *>(obj)) {
            target->moveBy(dScan, dSample);
        } else if (auto *explain = qobject_cast<Explain *>(obj)) {
            explain->moveBy(dScan, dSample);
        } else { // a layer does not move
            m_grdView->repaintViews();
            return;
        }
        m_grdView->setModified(m_chanNum);
    } else if (m_refLineDragging) {
        s_crosshairActive = false;
        m_refLines[m_dragRefLine] = roundHalfUp(p.y());
        update();
    } else {
        // Pan by whole scans; the rest waits for the next move.
        const double v = m_verZoomed ? dy : 0;
        // Small moves add up until they make a whole step: with a step of 16, two moves of 10 give
        // 20, the view pans by 16 and 4 remain. trunc makes this work the same to the left, where
        // -20 pans by -16 and leaves -4.
        m_panAccumX += dx;
        const double step = dragScanStep();
        const double n = step > 0 ? m_panAccumX / step : 0;
        if (std::abs(n) - 1 > -Eps) {
            const double k = std::trunc(n);
            pan(QPointF(k * step, v));
            m_panAccumX -= k * step;
            // The pointer now lies over another trace: report it.
            setCursorFromProfile(pixelToProfile(pos.x(), pos.y()));
            emit mouseMoveScanViewDib(s_cursorScan, s_zPos);
        } else if (v != 0) {
            // Vertical movement is not held back for a whole step; it is applied at once.
            pan(QPointF(0, v));
        }
    }
    m_grdView->repaintViews();
}

void QWaveView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_grdView || event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->localPos();
    m_refLineDragging = false;
    // The index is limited to 0 to 2 because it is used even when no line was dragged.
    m_refLineLabel[qBound(0, m_dragRefLine, 2)] = false;
    s_crosshairActive = false;
    switch (m_toolMode) {
    case ToolArrow:
        if (m_plotArea.contains(pos))
            m_grdView->showScanOnMap(s_cursorScan);
        setCursor(Qt::ArrowCursor);
        if (m_anomalyHandle > 0) {
            // A click on a handle without a drag changes nothing.
            if (auto *exc = qobject_cast<Exception *>(m_grdView->selectedObj(m_chanNum))) {
                // The rectangle is normalised before it is compared with the one kept at the
                // press, since a handle may have been dragged across the opposite edge.
                exc->normalize();
                if (exc->rect() != m_handleRect)
                    m_grdView->setModified(m_chanNum);
            }
            m_anomalyHandle = 0;
        }
        m_grdView->repaintViews();
        break;
    case ToolAnomaly:
        // A click without a drag leaves one point and no region. A complete region stays visible
        // while the type menu opens, and the next press clears it.
        if (m_regionPolygon.size() < 2)
            m_regionPolygon.clear();
        else if (!m_grdView->resultsEditable(m_chanNum)) // nothing drawn could be saved
            m_regionPolygon.clear();
        else
            m_grdView->popupExcTypeMenu(
                m_grdView->mapFromGlobal(mapToGlobal(QPoint(int(pos.x()), int(pos.y())))));
        break;
    case ToolDeleteTarget:
        if (m_dragPolygon.size() == 2) {
            // The bounding box puts the corners in order, so the drag may run in any direction.
            // Its corners are converted to scans and samples, the units deleteTargetsIn is given
            // here.
            const QRectF box = m_dragPolygon.boundingRect();
            const QPointF a = pixelToProfile(box.left(), box.top());
            const QPointF b = pixelToProfile(box.right(), box.bottom());
            m_grdView->deleteTargetsIn(QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y()));
        }
        // Cleared in any case, so that a click which left one point does not become the start of
        // the next drag.
        m_dragPolygon.clear();
        break;
    default:
        toolRelease();
        break;
    }
    update();
}

void QWaveView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_contextMenuAllowed && m_toolMode != ToolVelocityHyperbola && m_toolMode != ToolMigrationHyperbola)
        emit showContextMenu(event);
    // Suppression holds for one event; the next right click opens the menu again unless its press
    // forbids it.
    m_contextMenuAllowed = true;
}
