/*
 * Paints a trace multiplied by a gain and lets the mouse edit that gain or the zero line. The gain
 * is a product of three curves: a drag changes the dB points, updatePointCurve expands them into
 * one of the curves, and painting and plusCurve read the product through gainAt. Drawing and hit
 * tests share plotRect, pointCentre and zeroLineY, so a handle is grabbed where it is drawn.
 * setScanLen has to come before the trace and curve setters, because they copy scanLen values.
 */
#include "QSingleWaveView.h"

#include "core/dsp/Gain.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

QSingleWaveView::QSingleWaveView(QWidget *parent)
    : QWidget(parent),
      framePen(QColor::fromRgba(frameColor), 1, Qt::SolidLine, Qt::FlatCap),
      gridPen(QColor::fromRgba(frameColor), 1, Qt::DashLine, Qt::FlatCap),
      wavePen(QColor::fromRgba(0xff000000), 1, Qt::SolidLine, Qt::FlatCap),
      pointPen(QColor::fromRgba(0xff36d466), 2, Qt::SolidLine, Qt::FlatCap),
      selectedPen(QColor::fromRgba(0xffff0000), 2, Qt::SolidLine, Qt::FlatCap),
      font(QStringLiteral("Times New Roman"), 11)
{
    // 1.0 is neutral in the product formed by gainAt, so a curve that has not been set leaves the
    // trace as it is.
    std::fill(baseCurve, baseCurve + MaxScanLen, 1.0);
    std::fill(pointCurve, pointCurve + MaxScanLen, 1.0);
    std::fill(typeCurve, typeCurve + MaxScanLen, 1.0);
    // Without tracking, moves arrive only while a button is held, and the hover cursor and
    // mouseMoved would stop working.
    setMouseTracking(true);
}

void QSingleWaveView::setScanLen(int n)
{
    // The clamp keeps the copies and loops that run to scanLen inside the fixed arrays.
    scanLen = qBound(0, n, int(MaxScanLen));
}

void QSingleWaveView::setScanData(const short *data)
{
    // The buffer must hold at least scanLen samples; null keeps the old trace.
    if (data)
        std::copy(data, data + scanLen, trace);
    update();
}

void QSingleWaveView::setZeroPoint(int pt)
{
    zeroPoint = pt;
    update();
}

void QSingleWaveView::setPointCount(int count)
{
    // The lower bound also keeps pointCount - 1, a divisor in the drawing code, above zero.
    pointCount = qBound(3, count, int(MaxPoints));
    resetPlus();
}

void QSingleWaveView::resetPlus()
{
    std::fill(plusPoints, plusPoints + MaxPoints, qint16(0));
    std::fill(baseCurve, baseCurve + MaxScanLen, 1.0);
    std::fill(pointCurve, pointCurve + MaxScanLen, 1.0);
    update();
}

void QSingleWaveView::setBaseCurve(const double *curve)
{
    if (curve)
        std::copy(curve, curve + scanLen, baseCurve);
}

void QSingleWaveView::setTypeCurve(const double *curve)
{
    if (curve)
        std::copy(curve, curve + scanLen, typeCurve);
    update();
}

double QSingleWaveView::gainAt(int s) const
{
    if (s < 0 || s >= MaxScanLen)
        return 1.0;
    return baseCurve[s] * pointCurve[s] * typeCurve[s];
}

void QSingleWaveView::plusCurve(double *out) const
{
    for (int s = 0; s < scanLen; ++s)
        out[s] = gainAt(s);
}

void QSingleWaveView::updatePointCurve()
{
    // Needed after a drag changes plusPoints: gainAt reads the expanded curve, not the points.
    dsp::expandGainCurve(plusPoints, pointCurve, scanLen, pointCount);
}

QRect QSingleWaveView::plotRect() const
{
    const int w = width() - 12;
    // The width is cut to a multiple of 8 so that the eight grid columns are whole pixels, and the
    // rest is split between the sides. A widget 215 wide gives w = 203, a plot of 200 and a left
    // edge at 7.
    const int plotWidth = w / 8 * 8;
    const int left = 6 + (w % 8) / 2;
    return QRect(left, 6, plotWidth, height() - 12);
}

QPointF QSingleWaveView::pointCentre(int i) const
{
    const QRect r = plotRect();
    // The width spans 160 dB from -20, so 0 dB lies at 20/160, one eighth of the way across.
    // Points are spread evenly from the top edge to the bottom.
    return QPointF((plusPoints[i] + 20) * double(r.width()) / 160 + r.left(),
                   i * double(r.height()) / (pointCount - 1) + r.top());
}

double QSingleWaveView::zeroLineY() const
{
    const QRect r = plotRect();
    return scanLen > 0 ? int(zeroPoint * r.height() / scanLen + r.top()) : r.top();
}

int QSingleWaveView::hitPoint(const QPointF &pos) const
{
    // Each handle is a 12 pixel square around its point; where two overlap, the lower index wins.
    for (int i = 0; i < pointCount; ++i) {
        const QPointF c = pointCentre(i);
        if (QRectF(c.x() - 6, c.y() - 6, 12, 12).contains(pos))
            return i;
    }
    return -1;
}

void QSingleWaveView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(backColor));
    const QRect r = plotRect();
    const int left = r.left(), top = r.top(), pw = r.width(), ph = r.height();

    p.setPen(framePen);
    p.drawRect(r);
    const int step = pw / 8;
    for (int k = 0; k < 8; ++k) {
        // The red lines mark 0 dB (k = 1) and 120 dB (k = 7), since a column is 20 dB wide.
        p.setPen(m_mode == GainMode && (k == 1 || k == 7) ? selectedPen : gridPen);
        p.drawLine(left + k * step, top, left + k * step, top + ph);
    }
    p.setPen(gridPen);
    for (int i = 1; i < pointCount; ++i) {
        const int y = top + i * ph / (pointCount - 1);
        p.drawLine(left, y, left + pw, y);
    }
    const int centre = left + pw / 2;
    p.setPen(QPen(QColor::fromRgba(frameColor), 1));
    p.drawLine(centre, top, centre, top + ph);

    if (scanLen > 0) {
        QPolygon wave;
        wave.reserve(scanLen);
        for (int i = 0; i < scanLen; ++i) {
            // A gain can push a sample past 16 bits, so the product is clamped. The limits then
            // land on the plot's edges: 32767 / 65534 is half the width from the centre.
            const double v = qBound(-32767.0, trace[i] * gainAt(i), 32767.0);
            wave << QPoint(int(centre + v * pw / 65534), int(double(i) * ph / scanLen + top));
        }
        p.setPen(wavePen);
        p.drawPolyline(wave);
    }

    p.setFont(font);
    p.setPen(Qt::red);
    const QFontMetrics fm(font);
    for (int sign : {-1, 1}) {
        const QString text = QString::asprintf("%d", sign * 32767);
        const QSize size = fm.size(0, text);
        const int x = sign < 0 ? left : left + pw - size.width();
        p.drawText(QRect(QPoint(x, top + 6), size), Qt::AlignCenter, text);
    }

    if (m_mode == GainMode) {
        p.setRenderHint(QPainter::Antialiasing);
        QPolygon line;
        QPen last = pointPen;
        for (int i = 0; i < pointCount; ++i) {
            const QPoint c = pointCentre(i).toPoint();
            last = i == selectedPoint ? selectedPen : pointPen;
            p.setPen(last);
            p.drawEllipse(c, 6, 6);
            line << c;
        }
        p.setPen(last);
        p.drawPolyline(line);
    } else if (m_mode == ZeroPointMode) {
        p.setPen(pointPen);
        const int y = int(zeroLineY());
        p.drawLine(left, y, left + pw, y);
    }
}

void QSingleWaveView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const QPointF pos = event->localPos();
    if (event->button() == Qt::LeftButton) {
        if (m_mode == GainMode) {
            const int hit = hitPoint(pos);
            if (hit < 0)
                return;
            selectedPoint = hit;
            leftDrag = true;
            // Kept as a float beside the integer point, so that fractions of a dB survive between
            // move events.
            pressValue = plusPoints[hit];
            lastPos = pos;
            update();
        } else if (m_mode == ZeroPointMode && std::abs(pos.y() - zeroLineY()) < 1.0) {
            zeroDrag = true;
            lastPos = pos;
        }
    } else if (event->button() == Qt::RightButton && m_mode == GainMode) {
        const int hit = hitPoint(pos);
        rightDrag = hit >= 0;
        if (hit >= 0) {
            selectedPoint = hit;
            update();
        }
    }
}

void QSingleWaveView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->localPos();
    const QRect r = plotRect();
    if (m_mode == ZeroPointMode) {
        setCursor(std::abs(pos.y() - zeroLineY()) <= 1.0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    } else {
        if (r.contains(pos.toPoint()) && r.height() > 0)
            emit mouseMoved(qRound((pos.y() - r.top()) / r.height() * scanLen));
        setCursor(hitPoint(pos) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
    }

    // Move events carry the held buttons in buttons(); button() is empty for them.
    if (event->buttons() & Qt::LeftButton) {
        if (m_mode == GainMode) {
            if (leftDrag && !rightDrag && r.width() > 0) {
                // Each event adds its own distance to pressValue. On a plot 320 wide, 2 pixels
                // make 1 dB: two moves of 1 pixel add 0.5 each and raise the point by 1, where
                // adding to the truncated point would lose both.
                float v = float((pos.x() - lastPos.x()) / (r.width() / 160.0) + pressValue);
                v = qBound(float(MinDb), v, float(MaxDb));
                pressValue = v;
                plusPoints[selectedPoint] = qint16(v);
                updatePointCurve();
            }
            update();
        } else if (m_mode == ZeroPointMode && zeroDrag && scanLen > 0 && r.height() > 0) {
            // Pixels become samples: with 400 samples over 200 pixels, a move of 3 pixels shifts
            // the line by 6. The fraction stays in zeroPoint, and only the signal is rounded.
            double z = (pos.y() - lastPos.y()) / (double(r.height()) / scanLen) + zeroPoint;
            if (z < 0)
                z = 0;
            if (z >= scanLen)
                z = scanLen - 1;
            zeroPoint = z;
            emit zeroPointChanged(qRound(z));
            update();
        }
        // Both drags add differences between events, so the reference has to follow the cursor.
        lastPos = pos;
    }
    if ((event->buttons() & Qt::RightButton) && rightDrag && m_mode == GainMode && r.width() > 0) {
        const double v = (pos.x() - r.left()) * 160.0 / r.width() - 20;
        // Read before the loop, which overwrites the selected point too. The selected point goes
        // to the cursor and the others shift by the same amount: from 10 to 30 dB adds 20 to each.
        // Each point is clamped by itself, so one at 130 stops at 140 and the curve's shape
        // changes there.
        const int selected = plusPoints[selectedPoint];
        for (int i = 0; i < pointCount; ++i)
            plusPoints[i] = qint16(qBound(MinDb, int(v - selected + plusPoints[i]), MaxDb));
        updatePointCurve();
        update();
    }
}

void QSingleWaveView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_mode == GainMode) {
            const bool was = leftDrag;
            leftDrag = false;
            if (was)
                update();
        } else {
            zeroDrag = false;
        }
    } else if (event->button() == Qt::RightButton) {
        const bool was = rightDrag;
        rightDrag = false;
        if (was)
            update();
    }
}
