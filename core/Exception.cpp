/*
 * Keeps an anomaly's outline in trace/sample units, edits it by its handles, stores it as a binary
 * record and draws it in the plot. The title is the inherited note: write() puts its record after
 * the outline's fields, and read() takes both back in the same order. paint() maps the outline to
 * painter coordinates, clips it to the plot, then derives the title's position from it and hands
 * over to paintText(). Painting therefore changes the stored title position, which a later write()
 * saves.
 */
#include "Exception.h"
#include "BinaryIO.h"
#include "DrawParam.h"
#include "RecordText.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

Exception::Exception(QObject *parent)
    : Exception(QRectF(), parent)
{
}

Exception::Exception(const QRectF &rect, QObject *parent)
    : Explain(parent), m_rect(rect), m_pen(QBrush(Qt::red), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
{
    // paintText() would otherwise draw a dashed frame around the title of a selected anomaly, in
    // addition to the handle marks that paint() draws.
    setFrameVisible(false);
}

void Exception::setTypeName(const QString &name)
{
    // Two separate copies: read() restores the title from its own record, so the two may differ
    // afterwards.
    m_typeName = name;
    setText(name);
}

void Exception::depthRange(float *begin, float *end) const
{
    if (begin) *begin = m_depthBegin;
    if (end) *end = m_depthEnd;
}

void Exception::beginPeg(int *km, float *m) const
{
    if (km) *km = m_beginPegKm;
    if (m) *m = m_beginPegM;
}

void Exception::endPeg(int *km, float *m) const
{
    if (km) *km = m_endPegKm;
    if (m) *m = m_endPegM;
}

// Each case sets only the edges the handle touches, and QRectF keeps the other edges, so the size
// follows. An edge dragged past its opposite gives a negative size: with x from 10 to 50, moving
// handle 8 to x = 60 leaves width -10 until normalize() swaps the edges.
void Exception::moveHandle(int handle, double x, double y)
{
    switch (handle) {
    case 1: m_rect.setLeft(x); m_rect.setTop(y); break;
    case 2: m_rect.setTop(y); break;
    case 3: m_rect.setRight(x); m_rect.setTop(y); break;
    case 4: m_rect.setRight(x); break;
    case 5: m_rect.setRight(x); m_rect.setBottom(y); break;
    case 6: m_rect.setBottom(y); break;
    case 7: m_rect.setLeft(x); m_rect.setBottom(y); break;
    case 8: m_rect.setLeft(x); break;
    default: break;
    }
}

// Coordinates are cut towards zero to whole traces and samples: with x = 10 and width 5, handle 2
// lies at 12.5 and is returned as 12. A number outside 1-8 gives the origin, which looks like a
// real point, so the caller has to keep to the range.
QPointF Exception::handlePoint(int handle) const
{
    const double x = m_rect.x(), y = m_rect.y(), w = m_rect.width(), h = m_rect.height();
    QPointF p;
    switch (handle) {
    case 1: p = QPointF(x, y); break;
    case 2: p = QPointF(x + w / 2, y); break;
    case 3: p = QPointF(x + w, y); break;
    case 4: p = QPointF(x + w, y + h / 2); break;
    case 5: p = QPointF(x + w, y + h); break;
    case 6: p = QPointF(x + w / 2, y + h); break;
    case 7: p = QPointF(x, y + h); break;
    case 8: p = QPointF(x, y + h / 2); break;
    default: return QPointF(0, 0);
    }
    return QPointF(std::trunc(p.x()), std::trunc(p.y()));
}

QRectF Exception::handleRect(int handle) const
{
    const QPointF c = handlePoint(handle);
    // The 20 by 20 square is in traces and samples, not pixels, so its size on screen changes with
    // the zoom.
    return QRectF(c.x() - 10, c.y() - 10, 20, 20);
}

Qt::CursorShape Exception::handleCursor(int handle)
{
    switch (handle) {
    case 1: case 5: return Qt::SizeFDiagCursor;
    case 2: case 6: return Qt::SizeVerCursor;
    case 3: case 7: return Qt::SizeBDiagCursor;
    case 4: case 8: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

bool Exception::contains(const QPointF &scanSample) const
{
    // Tests the bounding rectangle for both shapes, so the corners outside an ellipse also count
    // as a hit.
    return m_rect.adjusted(-10, -10, 10, 10).contains(scanSample);
}

// The order and width of these fields are the file format, and read() must mirror any change.
// Edges are stored rather than sizes: x = 100 and width 40 are written as 100 and 140. The centre
// trace is not stored, because read() works it out again.
bool Exception::write(QIODevice *dev) const
{
    BinWriter w(dev);
    w.i32(m_shape);
    w.f32(float(m_rect.x()));
    w.f32(float(m_rect.x() + m_rect.width()));
    w.f32(float(m_rect.y()));
    w.f32(float(m_rect.y() + m_rect.height()));
    w.i32(m_pen.width());
    w.u32(m_pen.color().rgb());
    rst::writeText(w, m_typeName);
    w.f64(m_lon);
    w.f64(m_lat);
    w.i32(m_beginPegKm);
    w.f32(m_beginPegM);
    w.i32(m_endPegKm);
    w.f32(m_endPegM);
    w.f32(m_depthBegin);
    w.f32(m_depthEnd);
    w.i32(m_confLevel);
    w.i32(m_severity);
    writeRecord(w);
    return w.ok();
}

// Fields go into locals first and reach the members only after the title has been read too, so
// each failing return comes before the first change.
bool Exception::read(QIODevice *dev)
{
    BinReader r(dev);
    const qint32 shape = r.i32();
    const float left = r.f32();
    const float right = r.f32();
    const float top = r.f32();
    const float bottom = r.f32();
    const qint32 penWidth = r.i32();
    const quint32 penColor = r.u32();
    const QString typeName = rst::readText(r);
    const double lon = r.f64();
    const double lat = r.f64();
    const qint32 beginKm = r.i32();
    const float beginM = r.f32();
    const qint32 endKm = r.i32();
    const float endM = r.f32();
    const float depthBegin = r.f32();
    const float depthEnd = r.f32();
    const qint32 confLevel = r.i32();
    const qint32 severity = r.i32();
    if (!r.ok())
        return false;
    // The centre trace and the painted position are computed from these edges, so one NaN or
    // infinite value would spread into both.
    for (float v : {left, right, top, bottom})
        if (!std::isfinite(v))
            return false;
    // The title goes last: read it into a scratch note so that a damaged
    // title leaves this anomaly untouched.
    Explain title;
    // The title makes its own reader on the same device, so it depends on the fields above having
    // been consumed exactly.
    if (!title.read(dev))
        return false;
    m_shape = shape;
    m_rect = QRectF(QPointF(left, top), QPointF(right, bottom));
    // A negative stored width becomes 0, which Qt draws as a line one pixel wide at any scale.
    m_pen.setWidth(qMax(0, penWidth));
    m_pen.setColor(QColor(penColor));
    m_typeName = typeName;
    m_lon = lon;
    m_lat = lat;
    m_beginPegKm = beginKm;
    m_beginPegM = beginM;
    m_endPegKm = endKm;
    m_endPegM = endM;
    m_depthBegin = depthBegin;
    m_depthEnd = depthEnd;
    m_confLevel = confLevel;
    m_severity = severity;
    // The middle of the stored edges, 120 for 100 and 140. Widening to double before adding avoids
    // rounding the sum to float precision.
    m_centerScan = rst::roundHalfUp((double(left) + double(right)) / 2);
    // Title: text, position, font, colour as stored.
    setText(title.text());
    setPos(title.pos().x(), title.pos().y());
    setFont(title.font());
    setColor(title.color());
    return true;
}

void Exception::paint(QPainter *painter, const DrawParam &param, QVector<QRectF> *labels)
{
    const double tw = param.traceWidth(), sh = param.sampleHeight();
    // Traces count from the first one shown: with origin 50, first trace 100 and 2 pixels per
    // trace, trace 120 lands at 50 + 20 * 2 = 90.
    double left = param.originX() + (m_rect.x() - param.beginScan()) * tw;
    double top = param.originY() + m_rect.y() * sh;
    double width = m_rect.width() * tw;
    double height = m_rect.height() * sh;
    // Cutting the top must shorten the height by the same amount, or the bottom edge would move.
    // With yTop 0, top -20 and height 50 become 0 and 30, and the bottom stays at 30. The left
    // edge is treated the same way.
    if (top < param.yTop()) {
        height -= param.yTop() - top;
        top = param.yTop();
    }
    if (top + height > param.yBottom())
        height = param.yBottom() - top;
    if (left < param.xLeft()) {
        width -= param.xLeft() - left;
        left = param.xLeft();
    }
    if (left + width > param.xRight())
        width = param.xRight() - left;
    const QRectF box(left, top, width, height);

    // Unconfirmed: blue; confirmed: the chosen colour. Over the view's own
    // background either takes the view's ink (one that reads there).
    QPen pen = m_pen;
    pen.setColor(param.ink(isUnconfirmed() ? QColor(Qt::blue) : m_pen.color()));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (isRectangle())
        painter->drawRect(box);
    else
        painter->drawEllipse(box);

    // The marks sit on the clipped box, whereas handlePoint() works from the full outline.
    if (isSelected() && param.selectionShown()) {
        painter->setPen(QPen(QBrush(Qt::white), 1, Qt::SolidLine));
        painter->setBrush(Qt::NoBrush);
        const double cx = box.center().x(), cy = box.center().y();
        const QPointF pts[8] = {box.topLeft(), {cx, box.top()}, box.topRight(), {box.right(), cy},
                                box.bottomRight(), {cx, box.bottom()}, box.bottomLeft(), {box.left(), cy}};
        for (const QPointF &p : pts)
            painter->drawRect(QRectF(p.x() - 3, p.y() - 3, 6, 6));
    }

    // Measured for the painter's own device, as the text height in pixels depends on its
    // resolution.
    const int t = QFontMetrics(font(), painter->device()).height();
    const int p = m_pen.width();
    // Dividing by the sample height turns the pixel offset into samples. labelBox() puts text
    // above its point, so the offset includes the text height t: with p = 2, t = 16 and 2 pixels
    // per sample, the point lies 20 pixels or 10 samples below the outline, leaving a gap of 4
    // pixels. At a sample height near zero the division is skipped and the old position stays.
    if (sh > 1e-9)
        setPos(m_rect.x() + m_rect.width() / 2, m_rect.y() + m_rect.height() + (p + t + 2) / sh);
    paintText(painter, param, param.ink(isUnconfirmed() ? QColor(Qt::blue) : QColor(color())), labels);
}
