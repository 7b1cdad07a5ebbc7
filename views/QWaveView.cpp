/*
 * Sets up a radargram view, keeps its display settings and tool mode, and draws the rulers along
 * its left, right and top edges. Most setters store a value and request a repaint, so a change
 * shows when Qt next paints. The ruler painters turn the layout rectangles, the zoom and the scan
 * window into a value range and a step, then hand both to a ruler object. With a document
 * attached, units and steps come from it; without one, the side rulers fall back to defaults and
 * the top ruler is not drawn. Cursor scan, depth position and crosshair state are static, hence
 * common to all views.
 */
#include "QWaveView.h"
#include "QColorPalette.h"
#include "ViewMath.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "document/GRDView.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>

int QWaveView::s_cursorScan = 0;
int QWaveView::s_zPos = 50;
bool QWaveView::s_crosshairActive = false;

namespace {
QPen ownPen(const QColor &color, Qt::PenStyle style)
{
    return QPen(QBrush(color), 2.0, style, Qt::SquareCap, Qt::BevelJoin);
}

// Scaling ignores the aspect ratio so that a loaded picture is exactly 32 x 32, which puts the hot
// spot (16, 16) at its centre.
QCursor pictureCursor(const QString &resource)
{
    const QPixmap pix = QPixmap(resource).scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return QCursor(pix, 16, 16);
}
} // namespace

QWaveView::QWaveView(QWidget *parent) : QWidget(parent, Qt::WindowFlags())
{
    const QColor fg = QColor::fromRgb(m_foregroundColor);
    // The view owns these pens; the pen pointers start out on the m_own... members and leave them
    // only when a setter lends another pen.
    m_panelGridPen = QPen(QBrush(fg), 1, Qt::DashLine, Qt::FlatCap);
    m_panelFramePen = QPen(QBrush(fg), 1, Qt::SolidLine, Qt::FlatCap);
    m_scanWavePen = QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::FlatCap);
    m_wigglePen = QPen(QBrush(fg), 1, Qt::SolidLine, Qt::FlatCap);
    m_ownCrosshairPen = ownPen(QColor(0, 0, 255), Qt::SolidLine);
    m_ownGridPen = ownPen(QColor(0, 0, 255), Qt::DashLine);
    m_ownRefLinePen = ownPen(QColor(0, 0, 255), Qt::DashLine);
    m_ownLayerRangePen = ownPen(QColor(255, 255, 0), Qt::SolidLine);

    // The view is the palette's QObject parent and so deletes it.
    m_palette = new QColorPalette(this);
    m_palette->load(0);

    // Every view shows the same crosshair: a new view starts it afresh.
    s_crosshairActive = false;
    s_zPos = 50;
    s_cursorScan = 0;

    m_leftRuler.setOrientation(RulerLeft);
    m_leftRuler.setUnit(UnitTime);
    m_leftRuler.setDecimals(0);
    m_rightRuler.setOrientation(RulerRight);
    m_rightRuler.setUnit(UnitDepth);
    m_rightRuler.setDecimals(2);
    m_horRuler.setOrientation(RulerTop);
    m_horRuler.setUnit(UnitTraces);
    for (QRuler *r : {&m_leftRuler, &m_rightRuler, &m_horRuler}) {
        r->setForegroundColor(fg);
        // Width is read back and passed in again, so only the colour of the axis and scale pens
        // changes.
        r->setAxisPen(r->axisPen().width(), fg);
        r->setScalePen(r->scalePen().width(), fg);
        r->setBackgroundColor(QColor::fromRgb(m_backgroundColor));
    }

    m_titleFont = QFont(QStringLiteral("Times New Roman"), 11, 63);
    m_title = tr("雷达图像");

    setAutoFillBackground(true);
    // Without tracking, Qt would send move events only while a button is held.
    setAttribute(Qt::WA_MouseTracking, true);
}

QWaveView::~QWaveView() = default;

// --- plain accessors ------------------------------------------------------------

void QWaveView::setFillMode(int mode)
{
    m_fillMode = mode;
    update();
}

void QWaveView::setFillRange(int range)
{
    m_fillRange = range;
    update();
}

void QWaveView::setWiggleInter(int inter)
{
    m_wiggleInter = inter;
    update();
}

void QWaveView::setShowLeftRuler(bool on)
{
    m_showLeftRuler = on;
    update();
}

void QWaveView::setShowRightRuler(bool on)
{
    m_showRightRuler = on;
    update();
}

// Unlike the double click, this requests just a repaint: it neither resizes the view nor emits
// showScanWave.
void QWaveView::setShowScanWave(bool on)
{
    m_showScanWave = on;
    update();
}

void QWaveView::setShowTitle(bool on)
{
    m_showTitle = on;
    update();
}

void QWaveView::setShowCrosshair(bool on)
{
    m_showCrosshair = on;
    update();
}

void QWaveView::setShowGrid(bool on)
{
    m_showGrid = on;
    update();
}

void QWaveView::setGridRuler(int ruler)
{
    m_gridRuler = ruler;
    update();
}

void QWaveView::setScanLen(int len)
{
    m_scanLen = len;
    // Puts the three reference lines at the quarter points, as zero-based rows: a length of 512
    // gives q = 128 and rows 127, 255 and 383. Rows set earlier are overwritten, while the number
    // of lines in use stays as it was.
    const int q = len / 4;
    m_refLines[0] = q - 1;
    m_refLines[1] = 2 * q - 1;
    m_refLines[2] = 3 * q - 1;
}

void QWaveView::setDielConst(float v)
{
    m_dielConst = v;
    update();
}

void QWaveView::setPegType(const QString &type)
{
    m_horRuler.setPegType(type);
    update();
}

// Only the palette's flag changes here; no repaint is requested, and the same holds for
// setColorAbsolute.
void QWaveView::setColorInverted(bool on) { m_palette->setInverted(on); }
bool QWaveView::colorInverted() const { return m_palette->isInverted(); }
void QWaveView::setColorAbsolute(bool on) { m_palette->setAbsolute(on); }
bool QWaveView::colorAbsolute() const { return m_palette->isAbsolute(); }
int QWaveView::paletteIndex() const { return m_palette->index(); }

void QWaveView::setCursorScan(int scan)
{
    // The scan is shared by every view, but update() repaints this one alone; other views show the
    // change at their own next paint.
    s_cursorScan = scan;
    update();
}

// The pen is borrowed, not copied, so it must outlive the view or be replaced first; null returns
// to the view's own pen. No repaint is requested. The next three setters work the same way.
void QWaveView::setCrosshairPen(QPen *pen) { m_crosshairPen = pen ? pen : &m_ownCrosshairPen; }
void QWaveView::setDibGridPen(QPen *pen) { m_gridPen = pen ? pen : &m_ownGridPen; }
void QWaveView::setRefLinePen(QPen *pen) { m_refLinePen = pen ? pen : &m_ownRefLinePen; }
void QWaveView::setLayerRangePen(QPen *pen) { m_layerRangePen = pen ? pen : &m_ownLayerRangePen; }

float QWaveView::scanWidth() const
{
    // Wiggle traces take m_wigglePitch pixels each before zoom: at a pitch of 16 and a zoom of 0.5
    // a scan is 8 pixels wide, against 0.5 in image mode.
    return m_viewMode == ViewWiggle ? float(m_wigglePitch) * m_zoomX : m_zoomX;
}

float QWaveView::maxDepth() const
{
    // Speed of light in cm/ns. Dividing by the root of the dielectric constant gives the wave
    // speed in the ground, and 200 halves the two-way time and turns centimetres into metres: 30
    // ns at a constant of 9 gives 30 * 10 / 200 = 1.5 m. The constant must be above zero.
    const float c = 30.000002f;
    return m_timeWnd * (c / std::sqrt(m_dielConst)) / 200;
}

float QWaveView::leftRulerAutoInter()
{
    // This changes the ruler's step, not just reads it; the next drawSideRuler sets the step
    // again.
    m_leftRuler.autoLongScaleInter();
    return float(m_leftRuler.longScaleInter());
}

float QWaveView::rightRulerAutoInter()
{
    m_rightRuler.autoLongScaleInter();
    return float(m_rightRuler.longScaleInter());
}

void QWaveView::zoomRatio(float *x, float *y) const
{
    // Either pointer may be null when the caller wants one ratio only.
    if (x)
        *x = m_zoomX;
    if (y)
        *y = m_zoomY;
}

// --- tool modes -----------------------------------------------------------------

void QWaveView::setToolMode(int mode)
{
    // Only the low byte is kept, and the switch masks the same way, so the stored mode and the
    // chosen case agree.
    m_toolMode = quint8(mode);
    switch (mode & 0xff) {
    case ToolArrow:
        setCursor(Qt::ArrowCursor);
        break;
    case ToolAnomaly:
        // Picking the anomaly tool again drops the outline drawn so far.
        m_regionPolygon.clear();
        setCursor(pictureCursor(QStringLiteral(":/res/cursor_exc.png")));
        break;
    case ToolTarget:
        setCursor(pictureCursor(QStringLiteral(":/res/cursor_target.png")));
        break;
    case ToolExplain:
        setCursor(pictureCursor(QStringLiteral(":/res/cursor_explain.png")));
        break;
    case ToolDeleteTarget:
        setCursor(pictureCursor(QStringLiteral(":/res/cursor_deltarget.png")));
        break;
    case ToolEditLayer:
        setCursor(pictureCursor(QStringLiteral(":/res/cursor_editlayer.png")));
        break;
    case ToolManualMark:
        setCursor(pictureCursor(QStringLiteral(":/res/cursor_mark.png")));
        break;
    case ToolGroundRange:
        // Starts the range afresh on each call: a scan of 512 samples gives rows 64 and 102. The
        // cursor of the previous tool stays, as it does for the modes without a case.
        m_layerRangeA = m_scanLen / 8;
        m_layerRangeB = m_scanLen / 5;
        break;
    case ToolLayerRange: {
        // Each call steps the range one eighth of the scan deeper.
        const int e = m_scanLen / 8;
        // Equal edges would stay a range of no height if both moved by the same step, so they are
        // spread again: from 0 and 0 with 512 samples they become 64 and 102, and the next call
        // gives 128 and 166.
        if (m_layerRangeA == m_layerRangeB) {
            const int a = m_layerRangeA, b = m_layerRangeB;
            m_layerRangeA = b + e;
            m_layerRangeB = a + m_scanLen / 5;
        } else {
            m_layerRangeA += e;
            m_layerRangeB += e;
        }
        // Both edges stop at the last sample. Once they meet there, the spreading above is clamped
        // back, so more calls leave the range in place.
        if (m_layerRangeA >= m_scanLen)
            m_layerRangeA = m_scanLen - 1;
        if (m_layerRangeB >= m_scanLen)
            m_layerRangeB = m_scanLen - 1;
        break;
    }
    default:
        break;
    }
    update();
}

void QWaveView::layerRange(int out[2]) const
{
    // The edges are stored in no fixed order, so they are sorted here; callers must not read A as
    // the upper one.
    out[0] = qMax(4, qMin(m_layerRangeA, m_layerRangeB));
    out[1] = qMax(m_layerRangeA, m_layerRangeB);
}

void QWaveView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_grdView || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // Opening the information of the selected object does not end the handling; the hit test below
    // still runs.
    if (m_toolMode == ToolArrow) {
        QObject *obj = m_grdView->selectedObj(m_chanNum);
        if (qobject_cast<Exception *>(obj))
            m_grdView->showExcInfo();
        else if (qobject_cast<Explain *>(obj))
            m_grdView->editExplainProp();
    }
    // The place to double-click depends on the state: the right ruler band opens the panel, the
    // panel itself closes it.
    const QRectF hitArea = m_showScanWave ? m_panelRect : m_rightBand;
    if (!hitArea.contains(event->localPos())) {
        event->ignore();
        return;
    }
    m_showScanWave = !m_showScanWave;
    // A size change makes Qt send a resize event, which recomputes the layout.
    resize(width(), height() - 1);
    // Qt sends no resize event for an unchanged size, so the height goes down by one and back,
    // ending where it began.
    resize(width(), height() + 1);
    event->accept();
    emit showScanWave(m_showScanWave);
}

// --- rulers ---------------------------------------------------------------------

void QWaveView::drawSideRuler(QPainter *painter, QRuler &ruler, int unit, const QRectF &drawn,
                              const QRectF &band, double longStep, int shortsInLong)
{
    ruler.setUnit(unit);
    double full;
    if (unit == UnitTime) {
        full = m_timeWnd;
    } else if (unit == UnitDepth) {
        full = maxDepth();
        ruler.setDecimals(2);
    } else {
        full = m_scanLen;
        ruler.setDecimals(0);
    }
    const QRectF &R = drawn;
    const QRectF &B = band;
    // Guards the divisions by the height below; written as a negation, it also catches NaN.
    if (!(R.height() > 0))
        return;
    double begin = 0, y = R.y(), h = R.height();
    // The drawn rectangle covers the whole scan and may reach beyond the visible band, so the
    // range is cut in proportion. With 30 ns drawn from y = 100 to 700 and a band from 200 to 500,
    // begin is 100 / 600 * 30 = 5 and end is (1 - 200 / 600) * 30 = 20.
    if (B.y() > R.y()) {
        begin = (B.y() - R.y()) / R.height() * full;
        y = B.y();
        h = R.height() - (B.y() - R.y());
    }
    double end = full;
    if (B.bottom() < R.bottom()) {
        end = (1 - (R.bottom() - B.bottom()) / R.height()) * full;
        // Uses y after the top cut, so this must follow that step; in the example above the height
        // is 500 - 200 = 300.
        h = B.bottom() - y;
    }
    ruler.setRange(begin, end);
    // A step of zero or less asks for automatic spacing, which is what the callers without a
    // document pass.
    if (longStep > 0)
        ruler.setLongScaleInter(longStep);
    else
        ruler.autoLongScaleInter();
    ruler.setShortsInLong(shortsInLong);
    ruler.setBackgroundColor(QColor::fromRgb(m_backgroundColor));
    ruler.paint(painter, QRectF(R.x(), y, R.width(), h));
}

void QWaveView::drawLeftRuler(QPainter *painter)
{
    if (!m_showLeftRuler)
        return;
    // A view of its own (no document) shows time with automatic steps.
    if (!m_grdView) {
        drawSideRuler(painter, m_leftRuler, UnitTime, m_leftRulerDrawn, m_leftBand, 0, 5);
        return;
    }
    drawSideRuler(painter, m_leftRuler, m_grdView->leftRulerUnit(), m_leftRulerDrawn, m_leftBand,
                  m_grdView->leftLongScaleInter(m_chanNum), m_grdView->leftShortsInLong(m_chanNum));
}

void QWaveView::drawRightRuler(QPainter *painter)
{
    if (!m_showRightRuler)
        return;
    if (!m_grdView) {
        drawSideRuler(painter, m_rightRuler, UnitDepth, m_rightRulerDrawn, m_rightBand, 0, 5);
        return;
    }
    drawSideRuler(painter, m_rightRuler, m_grdView->rightRulerUnit(), m_rightRulerDrawn, m_rightBand,
                  m_grdView->rightLongScaleInter(m_chanNum), m_grdView->rightShortsInLong(m_chanNum));
}

void QWaveView::drawTopRuler(QPainter *painter)
{
    if (!m_showHorRuler || m_topBand.width() < 10 || !m_grdView)
        return;
    // Skips windows with no width in scans, including an end one before the begin; later steps
    // divide by this difference.
    if (m_endScan == m_begScan || m_endScan == 0 || m_endScan - m_begScan == -1)
        return;
    const float sw = scanWidth();
    const float si = m_scanInter;
    const QFontMetrics fm = painter->fontMetrics();
    const int unit = m_grdView->horRulerUnit();
    m_horRuler.setUnit(unit);
    double begin, end;
    if (unit == UnitTraces) {
        // Scans count from 0 but are labelled from 1.
        begin = m_begScan + 1;
        end = m_endScan + 1;
        m_horRuler.setTitle(tr("道数"));
        // Wiggle scans are much wider on screen, so their step starts from a smaller base.
        const double base = m_viewMode == ViewWiggle ? 10 : 100;
        const int tw = fm.horizontalAdvance(QStringLiteral("1000"));
        m_horRuler.setLongScaleInter(rulerStep(base, sw, 2.0 * tw));
        m_horRuler.setDecimals(0);
    } else if (unit == UnitDistance) {
        // The scan interval is in centimetres, the ruler in metres: at 5 cm, scans 0 to 1000 give
        // 0 to 50 m, and 1000 pixels across make 0.2 pixels per centimetre.
        begin = m_begScan <= 0 ? 0.f : float(m_begScan * si * 0.01f);
        end = float(m_endScan * si * 0.01f);
        const double pxPerCm = m_topRulerDrawn.width() / ((end - begin) * 100);
        int decimals = 1;
        m_horRuler.setLongScaleInter(distanceRulerLongStep(si, pxPerCm, fm.horizontalAdvance(QStringLiteral("100.0")),
                                                           fm.horizontalAdvance(QStringLiteral("100.00")), &decimals));
        m_horRuler.setDecimals(decimals);
    } else {
        const PegRange peg = m_grdView->pegRange();
        // Joins kilometres and added metres into plain metres: 12 and 350 become 12350.
        const float bp = float(peg.beginPeg) * 1000 + peg.beginPegAdd;
        const float ep = float(peg.endPeg) * 1000 + peg.endPegAdd;
        m_horRuler.setPegRange(bp, ep, peg.showInter, m_scanCount);
        if (std::abs(ep - bp) < 1e-6) {
            // Nothing to stake: the document falls back to distance, which
            // it stores outside this paint; the next paint shows it.
            m_grdView->setHorRulerUnitLater(UnitDistance);
            update();
            return;
        }
        if (!(m_topRulerDrawn.width() > 10) || m_scanCount <= 0)
            return;
        const int tw = fm.horizontalAdvance(m_grdView->pegType() + QStringLiteral("100+000"));
        const int fine = fm.horizontalAdvance(m_grdView->pegType() + QStringLiteral("100+000.00"));
        // Metres per scan: n scans have n - 1 gaps, so 100 m over 1001 scans is 0.1 m each, and a
        // window from scan 0 to 500 shows 50 m. The absolute value lets chainage run downwards.
        const double m = std::abs(ep - bp) / double(m_scanCount - 1);
        const double px = m_topRulerDrawn.width() / ((m_endScan - m_begScan) * m);
        int decimals = 0;
        const double shown = (m_endScan - m_begScan) * m; // metres
        m_horRuler.setLongScaleInter(chainageRulerStep(peg.showInter, px, shown, tw, fine, &decimals));
        m_horRuler.setDecimals(decimals);
        // Here the range stays in scan indexes, unlike the other units; the ruler got the chainage
        // of both ends through setPegRange.
        begin = m_begScan;
        end = m_endScan;
    }
    m_horRuler.setRange(begin, end);
    m_horRuler.setBackgroundColor(QColor::fromRgb(m_backgroundColor));
    // The title is given the layout band, while the scale is painted over the drawn rectangle,
    // which is kept separately.
    m_horRuler.setTitleSpan(m_topBand.x(), m_topBand.width());
    m_horRuler.paint(painter, m_topRulerDrawn);
}
