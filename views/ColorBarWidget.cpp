/*
 * Draws a 256-cell colour bar with draggable triangular stops below it and turns the stops into an
 * RGB table. Without stops the table is the base table given to setColorTable; with stops it is a
 * chain of linear ramps, to which the base table lends at most its two end colours. A double click
 * on the bar adds a stop and dragging a marker moves it, while painting and the hover tip rebuild
 * the table from the current stops. The stop list is owned here and kept sorted by position, which
 * the ramps and the drag limits depend on.
 */
#include "ColorBarWidget.h"
#include "platform/Prompt.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Point 0 of a marker is its apex, the exact position of the stop on the bar.
bool compareStops(const ColorStop *a, const ColorStop *b) { return a->marker.at(0).x() < b->marker.at(0).x(); }

QRgb tableColor(const uchar *t, int i) { return qRgb(t[3 * i], t[3 * i + 1], t[3 * i + 2]); }
} // namespace

ColorBarWidget::ColorBarWidget(QWidget *parent) : QWidget(parent)
{
    // The base table starts all black, so a lone first stop fades to black on both sides until a
    // palette is loaded.
    std::memset(m_baseTable, 0, sizeof m_baseTable);
    // Without tracking, move events would come only while a button is held, and the hover tip
    // would not follow the pointer.
    setMouseTracking(true);
}

ColorBarWidget::~ColorBarWidget() { qDeleteAll(m_stops); }

QSize ColorBarWidget::sizeHint() const { return QSize(600, 480); }

void ColorBarWidget::setColorTable(const uchar *table)
{
    // Stops take precedence over the base table in buildColorTable, so old ones left here would
    // hide the new palette.
    clearStops();
    std::memcpy(m_baseTable, table, TableBytes);
    update();
}

void ColorBarWidget::clearStops()
{
    qDeleteAll(m_stops);
    m_stops.clear();
    // The selection is an index into the list just emptied.
    m_selectedStop = -1;
}

void ColorBarWidget::buildColorTable(uchar *out) const
{
    if (m_stops.isEmpty()) {
        std::memcpy(out, m_baseTable, TableBytes);
        return;
    }
    // The base table's ends stand in for missing stops at 0 and 255.
    struct Node {
        int index;
        QRgb color;
    };
    QVector<Node> nodes;
    // A single stop at 100 gives nodes at 0, 100 and 255, hence two ramps; the base entries from 1
    // to 254 play no part once a stop exists.
    if (m_stops.first()->index != 0)
        nodes.append({0, tableColor(m_baseTable, 0)});
    for (const ColorStop *s : m_stops)
        nodes.append({s->index, s->color});
    if (m_stops.last()->index != 255)
        nodes.append({255, tableColor(m_baseTable, 255)});

    for (int n = 0; n + 1 < nodes.size(); ++n) {
        const Node &a = nodes.at(n), &b = nodes.at(n + 1);
        const int o = a.index, t = b.index;
        // A skipped pair leaves its entries as the caller passed them, and the callers here pass a
        // zeroed table.
        if (t < o || o < 0 || t > 255)
            continue;
        if (t == o) { // two stops on one entry: the later one shows
            out[3 * o] = uchar(qRed(b.color));
            out[3 * o + 1] = uchar(qGreen(b.color));
            out[3 * o + 2] = uchar(qBlue(b.color));
            continue;
        }
        const int ca[3] = {qRed(a.color), qGreen(a.color), qBlue(a.color)};
        const int cb[3] = {qRed(b.color), qGreen(b.color), qBlue(b.color)};
        // Both ends are included, so neighbouring ramps share a node. Fractions are cut off: from
        // 0 at entry 0 to 255 at entry 10, entry 1 gets 25.5 and stores 25.
        for (int i = 0; i <= t - o; ++i)
            for (int c = 0; c < 3; ++c)
                out[3 * (o + i) + c] = uchar(int(ca[c] + double(cb[c] - ca[c]) / (t - o) * i));
    }
}

bool ColorBarWidget::stopAt(const QPointF &point, int *index) const
{
    // Where markers overlap, the leftmost one is found; on a miss the index is left untouched.
    for (int i = 0; i < m_stops.size(); ++i) {
        if (m_stops.at(i)->marker.containsPoint(point, Qt::WindingFill)) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

int ColorBarWidget::indexAt(double x) const
{
    const int bw = m_barRect.right() - m_barRect.left() + 1;
    if (bw <= 0)
        return 0;
    // On a bar 580 pixels wide starting at 10, x 300 gives 290 / 580 * 256 = 128. The bound holds
    // positions outside the bar to the end entries.
    const double v = (x - m_barRect.left()) / bw * 256;
    return qBound(0, int(v), 255);
}

QPolygonF ColorBarWidget::markerAt(double x) const
{
    // The apex touches the row just under the bar, and the height of 10 * sqrt(3), rounded to 17,
    // makes the triangle nearly equilateral with a base of 20.
    const double apexY = m_barRect.bottom() + 1;
    const double baseY = apexY + std::round(10 * std::sqrt(3.0));
    return QPolygonF({QPointF(x, apexY), QPointF(x - 10, baseY), QPointF(x + 10, baseY)});
}

void ColorBarWidget::layoutBar()
{
    const int w = width(), h = height();
    const QRect old = m_barRect;
    // The side margins of 10 match half a marker's width, so a stop at either end is not cut off;
    // the 20 rows below the bar hold the marker's height.
    m_barRect.setCoords(10, h - 40, w - 11, h - 21);
    // Stops keep their place along the bar.
    const double oldW = old.width(), newW = m_barRect.width();
    for (ColorStop *s : m_stops) {
        double x = s->marker.at(0).x();
        // When the bar grows from 580 to 1160 pixels, a stop at 300 moves to 10 + 290 * 2 = 590.
        // Its table index stays as it was. On the first layout the old width is 0 and there is
        // nothing to scale.
        if (oldW > 0)
            x = m_barRect.left() + (x - old.left()) * newW / oldW;
        s->marker = markerAt(x);
    }
}

void ColorBarWidget::resizeEvent(QResizeEvent *) { layoutBar(); }

int ColorBarWidget::cellLeft(int i) const
{
    // Cells share their rounded edges, so they leave no gaps. At 580 pixels the step is about
    // 2.27, and cells 1 and 2 start at 12 and 15; index 256 gives the edge just past the bar.
    const double step = (m_barRect.right() - m_barRect.left() + 1) / 256.0;
    return int(std::lround(m_barRect.left() + i * step));
}

QRgb ColorBarWidget::colorAt(int x) const
{
    if (!m_barRect.isValid() || x < cellLeft(0) || x >= cellLeft(256))
        return qRgb(0, 0, 0);
    uchar table[TableBytes] = {};
    buildColorTable(table);
    // Searches the same edges that paintEvent fills between, so the result is the colour painted
    // at that pixel.
    for (int i = 0; i < 256; ++i)
        if (x >= cellLeft(i) && x < cellLeft(i + 1))
            return tableColor(table, i);
    return qRgb(0, 0, 0);
}

void ColorBarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    uchar table[TableBytes] = {};
    buildColorTable(table);
    for (int i = 0; i < 256; ++i) {
        const int x0 = cellLeft(i), x1 = cellLeft(i + 1);
        // On a bar narrower than 256 pixels some cells round to no width and are skipped.
        if (x1 > x0)
            painter.fillRect(QRect(x0, m_barRect.top(), x1 - x0, m_barRect.height()), QColor(tableColor(table, i)));
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::blue));
    for (const ColorStop *s : m_stops)
        painter.drawPolygon(s->marker);

    if (m_barRect.contains(m_cursorPoint)) {
        const QFontMetrics fm(font());
        // Measured with three-digit values, so the box keeps one width whatever colour it shows.
        const QRect textBox = fm.boundingRect(QStringLiteral("RGB: (255, 255, 255)"));
        const int W = textBox.width(), H = textBox.height();
        const int boxW = W + 20;
        int left = m_cursorPoint.x() - boxW / 2;
        if (left < 0)
            left = 0;
        else if (left + boxW > width() - 1)
            left = width() - 1 - boxW;
        const QRect box(left, m_barRect.top() - 20 - 2 * H, boxW, 2 * H);
        painter.setPen(QPen(QBrush(Qt::black), 0.5));
        painter.setBrush(QColor(255, 255, 127));
        painter.drawRect(box);

        const double step = (m_barRect.right() - m_barRect.left() + 1) / 256.0;
        // The position shown counts from 1 to 256, one more than the table index.
        const int n = qBound(1, int((m_cursorPoint.x() - m_barRect.left()) / step) + 1, 256);
        const QPen red(QBrush(Qt::red), 1);
        painter.setPen(red);
        const QRect line1(box.left() + 5, box.top(), W + 15, H);
        const QRect line2(box.left() + 5, box.top() + H, W + 15, H);
        painter.drawText(line1, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pos: %1").arg(n));
        painter.drawText(line2, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("RGB: (%1, %2, %3)")
                             .arg(qRed(m_hoverColor))
                             .arg(qGreen(m_hoverColor))
                             .arg(qBlue(m_hoverColor)));
        painter.setBrush(QColor(m_hoverColor));
        // The swatch sits in the extra width to the right of the measured text.
        painter.drawRect(QRect(line2.right() + 1 - 15, line2.top() + (H - 10) / 2, 10, 10));
    }
    painter.restore();
}

void ColorBarWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    int i;
    if (stopAt(event->localPos(), &i)) {
        m_selectedStop = i;
        // Moves are measured from here, so the marker does not jump to centre itself under the
        // pointer.
        m_dragPoint = event->localPos();
    }
}

void ColorBarWidget::mouseReleaseEvent(QMouseEvent *) { m_selectedStop = -1; }

void ColorBarWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->localPos();
    const QPoint p = pos.toPoint();
    if (m_barRect.contains(p)) {
        m_cursorPoint = p;
        m_hoverColor = colorAt(p.x());
        update();
        return;
    }
    // A null point stands for no tip, as the bar starts 10 pixels in.
    if (!m_cursorPoint.isNull()) {
        m_cursorPoint = QPoint(0, 0);
        update(); // hide the tip
    }
    if (m_selectedStop < 0 || m_selectedStop >= m_stops.size())
        return;
    ColorStop *s = m_stops.at(m_selectedStop);
    // A marker at 100 grabbed at 104 goes to 106 when the pointer reaches 110.
    const double x = s->marker.at(0).x() + (pos.x() - m_dragPoint.x());
    // Stopping at the neighbours keeps the list sorted without another sort, and so keeps the
    // selected index on the same stop during a drag.
    const double lo = m_selectedStop > 0 ? m_stops.at(m_selectedStop - 1)->marker.at(0).x() : m_barRect.left();
    const double hi = m_selectedStop + 1 < m_stops.size() ? m_stops.at(m_selectedStop + 1)->marker.at(0).x()
                                                          : m_barRect.right();
    if (x < lo || x > hi)
        return;
    s->marker = markerAt(x);
    s->index = indexAt(x);
    // Advanced only on accepted moves, so after overshooting a limit the marker waits until the
    // pointer is back at its old grab offset.
    m_dragPoint = pos;
    update();
}

void ColorBarWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_barRect.contains(event->localPos().toPoint()))
        return;
    const double x = event->localPos().x();
    const int k = indexAt(x);
    const QColor c = prompt::getColor(QColor(tableColor(m_baseTable, k)), this, tr("颜色对话框"));
    if (!c.isValid())
        return;
    auto *stop = new ColorStop;
    stop->marker = markerAt(x);
    stop->color = qRgb(c.red(), c.green(), c.blue());
    stop->index = k;
    m_stops.append(stop);
    // The new stop was appended last and the sort is stable, so at an equal position it follows
    // the existing one and its colour shows.
    std::stable_sort(m_stops.begin(), m_stops.end(), compareStops);
    // Hides the tip, whose colour was taken before this stop changed the table.
    m_cursorPoint = QPoint(0, 0);
    update();
}
