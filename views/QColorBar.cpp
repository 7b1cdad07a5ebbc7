/*
 * Draws the visible scan range as a thumb in a frame and turns drags into scroll requests.
 * Painting computes both rectangles, and the mouse handlers test against those of the last paint.
 * A drag only emits panColorBar(); the thumb moves when setScanRange() is called with a new range.
 */
#include "QColorBar.h"

#include <QMouseEvent>
#include <QPainter>

QColorBar::QColorBar(QWidget *parent) : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and the cursor could not
    // change on hover.
    setAttribute(Qt::WA_MouseTracking, true);
}

void QColorBar::setScanRange(int begScan, int endScan, int scanCount)
{
    m_begScan = begScan;
    m_endScan = endScan;
    m_scanCount = scanCount;
    update();
}

void QColorBar::updateRects()
{
    const double W = width(), H = height();
    m_frame = QRectF(3, 3, W - 6, H - 6);
    if (m_scanCount <= 0 || !(m_frame.width() > 0)) {
        m_thumb = QRectF(); // nothing to show
        return;
    }
    // Pixels per scan. A width of 606 and 300 scans give 2, so scans 100 to 200 start at x 203 and
    // are 202 wide, both ends included.
    const double f = (W - 6) / m_scanCount;
    m_thumb = QRectF(3 + f * m_begScan, 3, qMax(2.0, f * (m_endScan - m_begScan + 1)), H - 6);
}

void QColorBar::paintEvent(QPaintEvent *)
{
    updateRects();
    QPainter p(this);
    if (!m_thumb.isNull())
        p.fillRect(m_thumb, QColor(65, 105, 225));
    p.setPen(QPen(QBrush(Qt::darkGray), 1.0, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(m_frame);
}

void QColorBar::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() == Qt::LeftButton && m_thumb.contains(event->localPos())) {
        m_dragging = true;
        m_lastPos = event->localPos();
    }
}

void QColorBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        setCursor(m_thumb.contains(event->localPos()) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || !(m_frame.width() > 0))
        return;
    // The inverse of the scale in updateRects(): with 300 scans over 600 pixels, 10 pixels are 5
    // scans.
    const int scans = qRound(m_scanCount / m_frame.width() * (event->localPos().x() - m_lastPos.x()));
    emit panColorBar(scans);
    m_lastPos = event->localPos();
}

void QColorBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    setCursor(m_thumb.contains(event->localPos()) ? Qt::SizeHorCursor : Qt::ArrowCursor);
}
