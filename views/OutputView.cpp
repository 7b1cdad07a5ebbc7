// The output pane: layout, rulers, scan window, pan and zoom.
#include "OutputView.h"
#include "QColorPalette.h"
#include "Theme.h"
#include "ViewMath.h"
#include "ViewHost.h"
#include "document/GRDView.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
// Tolerance in pixels per trace for the zoom limits, and in traces for the drag threshold.
constexpr double Eps = 1e-6;
} // namespace

OutputView::OutputView(QWidget *parent) : QWidget(parent)
{
    // Moves arrive without a pressed button too; mouseMoveEvent drops those itself.
    setAttribute(Qt::WA_MouseTracking, true);
    setAutoFillBackground(true);
    m_palette = new QColorPalette(this);
    m_palette->load(0);

    const QColor fg = QColor::fromRgb(m_foregroundColor);
    m_framePen = QPen(QBrush(fg), 1, Qt::SolidLine, Qt::FlatCap);
    m_gridPen = QPen(QBrush(fg), 1, Qt::DashLine, Qt::FlatCap);
    m_wavePen = QPen(QBrush(fg), 1, Qt::SolidLine, Qt::FlatCap);
    m_titleFont = QFont(QStringLiteral("Times New Roman"), 11, 63);

    m_leftRuler.setOrientation(RulerLeft);
    m_leftRuler.setDecimals(0);
    m_rightRuler.setOrientation(RulerRight);
    m_rightRuler.setDecimals(2);
    m_topRuler.setOrientation(RulerTop);
    m_topRuler.setTitle(tr("道数"));
    // The axis and scale colours set here last until the first paint, which replaces them to suit
    // the widget's background.
    for (QRuler *r : {&m_leftRuler, &m_rightRuler, &m_topRuler}) {
        r->setForegroundColor(fg);
        r->setAxisPen(r->axisPen().width(), fg);
        r->setScalePen(r->scalePen().width(), fg);
        r->setBackgroundColor(QColor::fromRgb(m_backgroundColor));
    }
    setOutputMode(OutputAmplitude);
}

OutputView::~OutputView() = default;

// --- settings --------------------------------------------------------------------

void OutputView::setOutputMode(int mode)
{
    // An unknown mode is stored as well: the ruler units then stay as they were and paintEvent
    // draws no curve.
    m_outputMode = mode;
    switch (mode) {
    case OutputAmplitude:
        m_leftRuler.setUnit(UnitAmplitude);
        m_rightRuler.setUnit(UnitAmplitude);
        break;
    case OutputLayerThick:
        m_leftRuler.setUnit(UnitThickness);
        m_rightRuler.setUnit(UnitThickness);
        break;
    case OutputDistribution:
        m_leftRuler.setUnit(UnitTime);
        m_rightRuler.setUnit(UnitDepth);
        break;
    default:
        break;
    }
    // Both flags are cleared for good: going back to the distribution mode does not turn them on
    // again.
    if (mode == OutputAmplitude || mode == OutputLayerThick) {
        m_showExcDist = false;
        m_showTargetDist = false;
    }
    update();
}

void OutputView::setDielConst(float v)
{
    m_dielConst = v;
    update();
}

void OutputView::setPegType(const QString &type)
{
    m_topRuler.setPegType(type);
    update();
}

void OutputView::setPalette(int index)
{
    // Loads into the existing object, so a pointer obtained from colorPalette() stays valid.
    m_palette->load(index);
    update();
}

void OutputView::setShowLeftRuler(bool on)
{
    m_showLeftRuler = on;
    update();
}

void OutputView::setShowRightRuler(bool on)
{
    m_showRightRuler = on;
    update();
}

void OutputView::setShowTitle(bool on)
{
    m_showTitle = on;
    update();
}

void OutputView::setShowExcDist(bool on)
{
    m_showExcDist = on;
    update();
}

void OutputView::setShowTargetDist(bool on)
{
    m_showTargetDist = on;
    update();
}

void OutputView::setShowDesignThick(bool on)
{
    m_showDesignThick = on;
    update();
}

void OutputView::setDesignThick(int mm)
{
    m_designThick = mm;
    update();
}

void OutputView::setDesignThickColor(const QColor &color)
{
    m_designThickColor = color;
    update();
}

float OutputView::scanWidth() const { return m_viewMode == 2 ? m_hRatio * 16 : m_hRatio; }

float OutputView::maxDepth() const
{
    // Wave speed in vacuum, in cm per ns. Dividing by 200 halves the two-way path and turns cm
    // into metres: with constant 9 and 30 ns, 30 / 3 * 30 / 200 = 1.5 m. The constant must be
    // above 0.
    const float c = 30.000002f;
    return c / std::sqrt(m_dielConst) * m_timeWnd / 200;
}

// --- layout ----------------------------------------------------------------------

void OutputView::updateLayout()
{
    // Bands are placed from the edges inwards and the plot takes what is left. With a width of
    // 800, a tool margin of 32, no rulers and no panel, the plot runs from x 34 to 798.
    const double W = width(), H = height();
    if (m_showHorRuler) {
        m_topBand = QRectF(0, 2, 0, m_topRuler.thickness());
    } else {
        // Without the ruler, the band's height of 0 still sits below the title, so the plot starts
        // under the text.
        const double titleH = QFontMetrics(m_titleFont).boundingRect(tr("雷达图像")).height();
        m_topBand = QRectF(0, m_showTitle ? titleH + 2 : 2, 0, 0);
    }
    const double bandBottom = m_topBand.bottom();
    const double top = bandBottom + 2, bottom = H - 2;

    if (m_showLeftRuler)
        m_leftBand = QRectF(2, top, m_leftRuler.thickness(), bottom - top);
    else
        m_leftBand = QRectF(0, top, 0, bottom - top);
    // The margin applies even when the left ruler is hidden, since the plot's left edge is derived
    // from this band.
    if (m_toolMargin)
        m_leftBand.translate(m_toolWidth, 0);

    if (m_showScanWave)
        m_panelRect = QRectF(W - 123, top, PanelWidth, bottom - top);
    else
        m_panelRect = QRectF(W, top, 0, bottom - top);

    if (m_showRightRuler) {
        const int t = m_rightRuler.thickness();
        // The band ends 2 pixels before the panel, or before the widget's edge when the panel is
        // hidden, as its x is then W.
        m_rightBand = QRectF(m_panelRect.x() - t - 3, top, t + 1, bottom - top);
    } else {
        m_rightBand = QRectF(m_panelRect.x(), top, 0, bottom - top);
    }

    const double plotX = m_leftBand.x() + m_leftBand.width() + 2;
    // The width can become negative in a very narrow widget; fitDrawnWidth limits the drawn width
    // to 0 then.
    m_plotArea = QRectF(plotX, top, m_rightBand.x() - 2 - plotX, bottom - top);

    // QRectF::setX keeps the right edge and so changes the width, which is why the width has to be
    // set afterwards. The same holds for setY and setHeight below.
    m_topBand.setX(m_plotArea.x());
    m_topBand.setWidth(m_plotArea.width());
    m_leftBand.setY(m_plotArea.y());
    m_leftBand.setHeight(m_plotArea.height());
    m_rightBand.setY(m_plotArea.y());
    m_rightBand.setHeight(m_plotArea.height());

    // The drawn rectangles take only position and size across their ruler from the layout. The
    // extent along it belongs to panning, zooming and resizing, and must survive the layout done
    // at each paint.
    m_leftRulerDrawn = QRectF(m_leftBand.x(), m_leftRulerDrawn.y(), m_leftBand.width(), m_leftRulerDrawn.height());
    m_rightRulerDrawn =
        QRectF(m_rightBand.x(), m_rightRulerDrawn.y(), m_rightBand.width(), m_rightRulerDrawn.height());
    m_topRulerDrawn = QRectF(m_topRulerDrawn.x(), m_topBand.y(), m_topRulerDrawn.width(), m_topBand.height());
}

int OutputView::drawnScanCount() const
{
    // Counts from the drawn left edge, not the plot's: with the plot ending at 798 and one pixel
    // per trace, a left edge at 34 gives 764, and at 134 only 664. A division by zero gives 0
    // traces.
    const double n = (m_plotArea.x() + m_plotArea.width() - m_contentDrawn.x()) / scanWidth();
    return std::isfinite(n) ? qRound(n) : 0;
}

// Content and top ruler share their left edge; moving it keeps the right edges.
void OutputView::setDrawnLeft(double x)
{
    m_contentDrawn.setLeft(x);
    m_topRulerDrawn.setLeft(x);
}

void OutputView::fitDrawnWidth(bool limitToPlot)
{
    // Both ends of the window count, so traces 0 to 763 are 764 wide. An end one below the
    // beginning stands for an empty window and gives 0.
    double w = double(scanWidth()) * (m_endScan - m_begScan + 1);
    if (limitToPlot)
        w = qMin(m_plotArea.width(), w);
    w = qMax(0.0, w);
    m_contentDrawn.setWidth(w);
    m_topRulerDrawn.setWidth(w);
}

// The window after the plot changed size: as many traces as now fit.
void OutputView::relayoutWindow()
{
    updateLayout();
    m_endScan = m_begScan + drawnScanCount() - 1;
    // While no trace count is known the end is left unlimited.
    if (m_scanCount > 0 && m_endScan > m_scanCount - 1)
        m_endScan = m_scanCount - 1;
    fitDrawnWidth(true);
}

void OutputView::setScanWindow(int scanCount, int begScan)
{
    // Set when panning only shifted the content. The call that follows is then swallowed whole,
    // with trace count, window and data generation unchanged; the flag serves for one call.
    if (m_skipNextWindow) {
        m_skipNextWindow = false;
        return;
    }
    m_scanCount = scanCount;
    m_begScan = begScan;
    // The generation is part of DataKey, so keys made before this call no longer compare equal.
    ++m_dataGeneration;
    updateLayout();
    double n;
    // Only the first window, for which no left edge has been chosen, is aligned with the plot.
    // Later calls keep the drawn left edge, so a shift made by panning survives.
    if (m_firstWindow) {
        m_firstWindow = false;
        setDrawnLeft(m_plotArea.x());
        m_zoomAnchor = m_plotArea.x();
        n = m_plotArea.width() / scanWidth();
    } else {
        n = drawnScanCount();
    }
    // From trace 100 with room for 764, the end is 863. When the scan width is unusable the window
    // is made empty.
    m_endScan = std::isfinite(n) ? int(begScan + n - 1) : begScan - 1;
    if (m_endScan > scanCount - 1)
        m_endScan = scanCount - 1;
    fitDrawnWidth(true);
}

void OutputView::setScanWindowRange(int begScan, int endScan)
{
    // The range is taken as given: it is not checked against the trace count, and the content may
    // become wider than the plot.
    m_begScan = begScan;
    m_endScan = endScan;
    fitDrawnWidth(false);
}

void OutputView::resizeEvent(QResizeEvent *)
{
    // Must come first, as the vertical edges below are copied from the new plot area. The drawn
    // left edge is kept.
    relayoutWindow();
    m_leftRulerDrawn.setTop(m_plotArea.top());
    m_leftRulerDrawn.setBottom(m_plotArea.bottom());
    m_rightRulerDrawn.setTop(m_plotArea.top());
    m_rightRulerDrawn.setBottom(m_plotArea.bottom());
    m_contentDrawn.setTop(m_plotArea.top());
    m_contentDrawn.setBottom(m_plotArea.bottom());
}

void OutputView::zoomStep(int dir, int type)
{
    // Only directions 1 and 3 change the horizontal zoom. Type 1 enlarges and type 2 shrinks; the
    // scan window is not refitted here.
    if (dir == 1 || dir == 3) {
        if (type == 1)
            m_hRatio *= 1.05f;
        else if (type == 2)
            m_hRatio /= 1.05f;
    }
    // Keeps the zoom within 0.1 to 10: a step from 9.8 would give 10.29 and ends at 10.
    if (m_hRatio - 0.1 < -Eps)
        m_hRatio = 0.1f;
    else if (m_hRatio - 10 > -Eps)
        m_hRatio = 10;
    update();
}

void OutputView::setZoomAnchor(double x)
{
    // qBound needs its lower limit not above the upper one, hence the guard against a negative
    // content width.
    m_zoomAnchor = qBound(m_contentDrawn.x(), x, m_contentDrawn.x() + qMax(0.0, m_contentDrawn.width()));
}

void OutputView::fillZoom(long begScanIndex, long mouseScanIndex)
{
    // Places the left edge so that the trace under the mouse stays at the anchor: anchor 300, 2
    // pixels per trace and a mouse trace 100 after the first give 300 - 200 = 100. The edge never
    // goes left of the plot.
    const double x = m_zoomAnchor - double(scanWidth()) * (mouseScanIndex - begScanIndex);
    setDrawnLeft(qMax(x, m_plotArea.x()));
    update();
}

void OutputView::resetView()
{
    m_hRatio = 1;
    // The bands must be up to date before they are copied. The scan window itself is not touched.
    updateLayout();
    m_leftRulerDrawn = m_leftBand;
    m_rightRulerDrawn = m_rightBand;
    m_contentDrawn = m_plotArea;
    m_topRulerDrawn = m_topBand;
    m_zoomAnchor = m_plotArea.x();
}

void OutputView::restoreZoom()
{
    resetView();
    update();
}

void OutputView::setToolMargin(bool on, int width)
{
    // Shift by the change of the margin in force, so that repeating a call
    // does not move the content again.
    const double d = (on ? width : 0) - (m_toolMargin ? m_toolWidth : 0);
    // Stored only after d has been computed from the old values. With the initial margin of 32,
    // switching it off shifts the content by -32, and a second such call by 0.
    m_toolWidth = width;
    m_toolMargin = on;
    setDrawnLeft(m_contentDrawn.left() + d);
    // Before the first window there is nothing to refit; setScanWindow will align the content
    // itself.
    if (m_firstWindow)
        return;
    relayoutWindow();
    update();
}

void OutputView::setShowHorRuler(bool on)
{
    m_showHorRuler = on;
    updateLayout();
    // Only the upper edges move, and setTop keeps the lower ones. The width available for traces
    // does not depend on this ruler.
    m_leftRulerDrawn.setTop(m_plotArea.top());
    m_rightRulerDrawn.setTop(m_plotArea.top());
    m_contentDrawn.setTop(m_plotArea.top());
    update();
}

void OutputView::toggleScanWave()
{
    // A size change makes Qt send a resize event, which recomputes the layout.
    resize(width(), height() - 1);
    resize(width(), height() + 1);
}

void OutputView::setShowScanWave(bool on)
{
    m_showScanWave = on;
    // The flag must be set before this call, since the resize event lays out the panel from it.
    toggleScanWave();
    update();
}

// --- mouse ----------------------------------------------------------------------

void OutputView::pan(double dx)
{
    const float sw = scanWidth();
    if (!(sw > 0))
        return;
    // Number of traces in a full window, at most the whole profile. It is taken before the left
    // edge moves.
    const int c = qMin(drawnScanCount(), m_scanCount);
    bool panOnly = false;
    // Moving right uncovers earlier traces.
    if (dx > 0) {
        if (m_begScan - dx / sw < 0 && m_begScan <= 0)
            return; // already at the start
        m_begScan = int(m_begScan - dx / sw);
        // From trace 5, a drag over 7 traces would begin at -2; the window stops at 0 and the tip
        // is shown.
        if (m_begScan < 0) {
            m_begScan = 0;
            ViewHost::showTip(tr("已经移动到剖面起始位置！"), 2000);
        }
        m_endScan = qMin(m_begScan + c - 1, m_scanCount - 1);
        m_skipNextWindow = false;
    } else if (dx < 0) {
        if (m_contentDrawn.x() + dx >= m_plotArea.x()) {
            // The content had been moved right at the start of the profile.
            m_begScan = 0;
            setDrawnLeft(m_contentDrawn.x() + dx);
            m_endScan = qMin(c - 1, m_scanCount - 1);
            // Moving the left edge kept the right one, so the width is set anew from the trace
            // count. The window begins at 0 here.
            m_contentDrawn.setWidth((m_endScan + 1) * double(sw));
            m_topRulerDrawn.setWidth(m_contentDrawn.width());
            // Makes the next setScanWindow call leave this shift alone, while panOnly tells
            // receivers of the signal that the content was only shifted.
            m_skipNextWindow = true;
            panOnly = true;
        } else {
            const double oldLeft = m_contentDrawn.x();
            setDrawnLeft(m_plotArea.x());
            const double t = (-dx - (m_plotArea.x() - oldLeft)) / sw;
            m_begScan = int(m_begScan + t);
            // The last possible start still shows c traces: of 1000 with 764 shown it is 236, and
            // the end is 999. As c is at most the trace count, the start cannot turn negative
            // here.
            if (m_begScan > m_scanCount - c) {
                m_begScan = m_scanCount - c;
                ViewHost::showTip(tr("已经移动到剖面结束位置！"), 2000);
            }
            m_endScan = qMin(m_begScan + c - 1, m_scanCount - 1);
            m_skipNextWindow = false;
        }
    } else {
        // Nothing moves, but the signal still goes out with the current window and the kind of the
        // last pan. mouseMoveEvent relies on this for moves shorter than a trace.
        panOnly = m_skipNextWindow;
    }
    emit panView(QPointF(dx, 0), m_begScan, m_endScan, panOnly);
}

void OutputView::panBy(double dx)
{
    // Unlike pan, this changes neither the window nor emits a signal. It adjusts the drawn left
    // edge and decides whether the next setScanWindow call is applied or swallowed.
    const float sw = scanWidth();
    if (dx > 0) {
        if (m_begScan - dx / sw >= 0 || m_begScan > 0) {
            m_skipNextWindow = false;
        } else {
            m_skipNextWindow = true;
            // At the start of the profile the content itself moves, at most to the plot's right
            // edge.
            setDrawnLeft(qMin(m_plotArea.right(), m_contentDrawn.x() + dx - double(sw) * m_begScan));
        }
    } else if (dx < 0) {
        if (m_contentDrawn.x() + dx >= m_plotArea.x()) {
            setDrawnLeft(m_contentDrawn.x() + dx);
            m_skipNextWindow = true;
        } else {
            setDrawnLeft(m_plotArea.x());
            m_skipNextWindow = false;
        }
    }
    update();
}

void OutputView::mousePressEvent(QMouseEvent *event)
{
    m_dragAccum = 0;
    setFocus();
    if (event->button() == Qt::LeftButton && m_plotArea.contains(event->localPos())) {
        m_pressPoint = event->localPos();
        update();
        emit pressScanViewDib(0, 0, 0);
        setCursor(Qt::SizeAllCursor);
    }
}

void OutputView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->localPos();
    // Moves outside the plot leave the press point as it was, so on re-entry the whole distance
    // since the last accepted move is added at once.
    if (!(event->buttons() & Qt::LeftButton) || !m_plotArea.contains(p))
        return;
    const float sw = scanWidth();
    m_dragAccum += p.x() - m_pressPoint.x();
    if (sw > 0 && std::abs(m_dragAccum / sw) >= 1 - Eps) {
        // Pans by whole traces and keeps the rest: at 4 pixels per trace, 10 accumulated pixels
        // pan by 8 and leave 2. The cast cuts towards zero, so dragging left behaves alike.
        const int n = int(m_dragAccum / sw);
        pan(n * double(sw));
        m_dragAccum -= n * double(sw);
    } else {
        pan(0);
    }
    m_pressPoint = p;
    update();
}

void OutputView::mouseReleaseEvent(QMouseEvent *)
{
    setCursor(Qt::ArrowCursor);
}

void OutputView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The panel itself is the target while shown, and the right ruler's band while hidden, so a
    // double click there brings it back.
    const QRectF hit = m_showScanWave ? m_panelRect : m_rightBand;
    if (!(event->buttons() & Qt::LeftButton) || !hit.contains(event->localPos())) {
        event->ignore();
        return;
    }
    // Flipped before the resize, because the layout done in the resize event reads this flag.
    m_showScanWave = !m_showScanWave;
    toggleScanWave();
    event->accept();
    emit showScanWave(m_showScanWave);
}

void OutputView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_plotArea.contains(event->pos()))
        emit showContextMenu(event);
    else
        event->ignore();
}

// --- rulers and paint -------------------------------------------------------------

void OutputView::paintValueRuler(QPainter *painter, QRuler &ruler, bool left, const QRectF &drawn)
{
    ruler.setBackgroundColor(QColor::fromRgb(m_backgroundColor));
    if (ruler.unit() == UnitAmplitude) {
        // Positive amplitudes at the top, as the curve draws them.
        ruler.setReversed(true);
        ruler.setRange(-32767, 32767);
        // A quarter of 32767, so that zero and both ends fall on long ticks: eight intervals over
        // the full range of 65534.
        ruler.setLongScaleInter(8191.75);
        ruler.setShortsInLong(2);
        ruler.setDecimals(0);
    } else {
        ruler.setReversed(false);
        // The right ruler shows depth, the left one only for thickness. With the initial settings
        // the right one ends at 1.5 m and a left time ruler at 30 ns.
        const bool depth = !left || ruler.unit() == UnitThickness;
        ruler.setRange(0, depth ? double(maxDepth()) : double(m_timeWnd));
        ruler.autoLongScaleInter();
        ruler.setShortsInLong(5);
    }
    ruler.paint(painter, QRectF(drawn.x(), m_plotArea.y(), drawn.width(), m_plotArea.height()));
}

void OutputView::paintLeftRuler(QPainter *painter)
{
    if (m_showLeftRuler)
        paintValueRuler(painter, m_leftRuler, true, m_leftRulerDrawn);
}

void OutputView::paintRightRuler(QPainter *painter)
{
    if (m_showRightRuler)
        paintValueRuler(painter, m_rightRuler, false, m_rightRulerDrawn);
}

void OutputView::paintHorRuler(QPainter *painter)
{
    // The ruler's unit comes from the document, so nothing can be drawn without one.
    if (!m_showHorRuler || m_topRulerDrawn.width() < 10 || !m_grdView)
        return;
    // A window of one trace or none has no span, and the scales below divide by that span.
    if (m_endScan == 0 || m_endScan == m_begScan || m_endScan == m_begScan - 1)
        return;
    const QFontMetrics fm = painter->fontMetrics();
    const float sw = scanWidth();
    const int unit = m_grdView->horRulerUnit();
    m_topRuler.setUnit(unit);
    double begin, end;
    if (unit == UnitTraces) {
        // Traces count from 0 inside and from 1 on the ruler.
        begin = m_begScan + 1;
        end = m_endScan + 1;
        const double base = m_viewMode == 2 ? 10 : 100;
        m_topRuler.setLongScaleInter(rulerStep(base, sw, 2.0 * fm.horizontalAdvance(QStringLiteral("1000"))));
        m_topRuler.setDecimals(0);
    } else if (unit == UnitDistance) {
        const float si = m_scanInter;
        // Centimetres to metres: at 5 cm per trace, trace 200 stands at 10 m.
        begin = m_begScan <= 0 ? 0.f : m_begScan * si / 100;
        end = m_endScan * si / 100;
        // Pixels per centimetre, as the span in metres is multiplied by 100.
        const double p = m_topRulerDrawn.width() / ((end - begin) * 100);
        int decimals = 1;
        m_topRuler.setLongScaleInter(distanceRulerLongStep(si, p, fm.horizontalAdvance(QStringLiteral("100.0")),
                                                           fm.horizontalAdvance(QStringLiteral("100.00")), &decimals));
        m_topRuler.setDecimals(decimals);
    } else {
        const PegRange peg = m_grdView->pegRange();
        // Kilometres and added metres become one value: 12 and 350 give 12350.
        const float beginM = float(peg.beginPeg) * 1000 + peg.beginPegAdd;
        const float endM = float(peg.endPeg) * 1000 + peg.endPegAdd;
        m_topRuler.setPegRange(beginM, endM, peg.showInter, m_scanCount);
        // The fraction is cut off, so a stretch shorter than 1 m counts as none.
        const double span = std::trunc(std::abs(double(endM) - beginM));
        if (span == 0) {
            // Nothing to stake: the document falls back to distance, which it
            // stores outside this paint; the next paint shows it.
            m_grdView->setHorRulerUnitLater(UnitDistance);
            update();
            return;
        }
        if (m_topRulerDrawn.width() <= 10 || m_scanCount <= 1)
            return;
        // Pixels per metre of the visible part: 1000 m over 1001 traces is 1 m per trace, so
        // traces 0 to 500 on 501 pixels give about 1.
        const double p = m_topRulerDrawn.width() / (span / (m_scanCount - 1) * (m_endScan - m_begScan));
        const int tw = fm.horizontalAdvance(m_grdView->pegType() + QStringLiteral("100+000"));
        const int fine = fm.horizontalAdvance(m_grdView->pegType() + QStringLiteral("100+000.00"));
        int decimals = 0;
        const double shown = span / (m_scanCount - 1) * (m_endScan - m_begScan); // metres
        m_topRuler.setLongScaleInter(chainageRulerStep(peg.showInter, p, shown, tw, fine, &decimals));
        m_topRuler.setDecimals(decimals);
        // Here the range is in trace indices, not metres; the ruler received the stake values and
        // trace count through setPegRange above.
        begin = m_begScan;
        end = m_endScan;
    }
    m_topRuler.setRange(begin, end);
    m_topRuler.setBackgroundColor(QColor::fromRgb(m_backgroundColor));
    m_topRuler.setTitleSpan(m_topBand.x(), m_topBand.width());
    m_topRuler.paint(painter, m_topRulerDrawn);
}

void OutputView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Several setters only call update(), so their effect on the layout is worked out here, before
    // anything is drawn.
    updateLayout();
    const QColor rulerColor = theme::rulerColor(palette().color(backgroundRole()));
    for (QRuler *r : {&m_leftRuler, &m_rightRuler, &m_topRuler}) {
        r->setAxisPen(r->axisPen().width(), rulerColor);
        r->setScalePen(r->scalePen().width(), rulerColor);
    }
    paintLeftRuler(&painter);
    paintHorRuler(&painter);
    paintRightRuler(&painter);

    painter.save();
    // Keeps curves off the rulers when the content is wider than the plot. The clip must be lifted
    // again before the panel, which lies outside the plot.
    painter.setClipRect(m_plotArea);
    switch (m_outputMode) {
    case OutputAmplitude:
        paintAmplitudeCurve(&painter);
        break;
    case OutputLayerThick:
        paintLayerCurves(&painter);
        break;
    case OutputDistribution:
        paintDistribution(&painter);
        break;
    default:
        break;
    }
    painter.restore();

    if (m_showScanWave) {
        paintColorBar(&painter);
        paintScanWaveFrame(&painter);
        paintScanWave(&painter);
    }
}
