/*
 * Holds a text note, stores it as a binary record and paints it at a place clear of labels already
 * drawn. paint() picks the ink and paintText() does the work: labelBox() gives the wanted box,
 * placeApart() shifts it when a list of taken boxes is passed, and the result joins that list.
 * Labels painted earlier therefore get their place first. The record layout lives in writeRecord()
 * and readRecord(), which have to stay in step.
 */
#include "Explain.h"
#include "BinaryIO.h"
#include "DrawParam.h"
#include "RecordText.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {
// Font sizes a stored note may carry; others keep the current size.
constexpr int MaxPointSize = 1000;
}

Explain::Explain(QObject *parent)
    : QObject(parent), m_font(QStringLiteral("Times New Roman"), 13, 50, false), m_text(tr("说明"))
{
}

Explain::~Explain() = default;

// Leaves 10 units above and below the text and 4 at each side. For text 40 wide and 16 high at
// (100, 200) the box runs from 76 to 124 across and from 174 to 210 down.
QRectF Explain::textRect() const
{
    const QFontMetrics fm(m_font);
    const int w = fm.horizontalAdvance(m_text);
    const int h = fm.height();
    return QRectF(m_pos.x() - w / 2 - 4, m_pos.y() - h - 10, w + 8, h + 20);
}

void Explain::writeRecord(BinWriter &w) const
{
    rst::writeText(w, m_text);
    w.f32(float(m_pos.x()));
    w.f32(float(m_pos.y()));
    // A font sized in pixels reports -1 here, which readRecord() ignores, keeping the size it has.
    w.i32(m_font.pointSize());
    rst::writeText(w, m_font.family());
    // Only bold or not is kept: a weight of 63 is stored as 1 and comes back as 75.
    w.i32(m_font.weight() > 57 ? 1 : 0);
    w.i32(m_font.style() != QFont::StyleNormal ? 1 : 0);
    w.i32(m_reserved);
    w.u32(m_color);
}

// Reads the whole record before touching a member, so a failure leaves the note as it was.
bool Explain::readRecord(BinReader &r)
{
    const QString text = rst::readText(r);
    const float x = r.f32();
    const float y = r.f32();
    const qint32 pointSize = r.i32();
    const QString family = rst::readText(r);
    const qint32 bold = r.i32();
    const qint32 italic = r.i32();
    const qint32 reserved = r.i32();
    const quint32 color = r.u32();
    if (!r.ok() || !std::isfinite(x) || !std::isfinite(y)) {
        // Marks the reader as failed too when the fields were read but the position is not finite.
        r.fail();
        return false;
    }
    m_text = text;
    m_pos = QPointF(x, y);
    if (pointSize > 0 && pointSize <= MaxPointSize)
        m_font.setPointSize(pointSize);
    m_font.setFamily(family);
    m_font.setWeight(bold != 0 ? 75 : 50);
    m_font.setStyle(italic != 0 ? QFont::StyleItalic : QFont::StyleNormal);
    m_reserved = reserved;
    m_color = color;
    return true;
}

bool Explain::write(QIODevice *dev) const
{
    BinWriter w(dev);
    writeRecord(w);
    return w.ok();
}

bool Explain::read(QIODevice *dev)
{
    BinReader r(dev);
    return readRecord(r);
}

QRectF Explain::labelBox(const QFontMetrics &fm, const DrawParam &param) const
{
    const int w = fm.horizontalAdvance(m_text);
    const int h = fm.height();
    const double cx = param.originX() + (m_pos.x() - param.beginScan()) * param.traceWidth();
    const double cy = param.originY() + m_pos.y() * param.sampleHeight();
    // Centred above the point, moved inside the plot at its edges.
    double x = cx - w / 2;
    // The left edge is checked last and so wins for text wider than the plot: with a plot from 0
    // to 100 and width 120, x becomes -20 and then 0, showing the start of the text. The top wins
    // likewise below.
    if (x + w > param.xRight())
        x = param.xRight() - w;
    if (x < param.xLeft())
        x = param.xLeft();
    double y = cy - h;
    if (y + h > param.yBottom())
        y = param.yBottom() - h;
    if (y < param.yTop())
        y = param.yTop();
    return QRectF(x, y, w, h);
}

QRectF Explain::placeApart(QRectF box, const QVector<QRectF> &taken, double top, double bottom)
{
    // Step past the labels in the way, downwards first, then upwards.
    for (int dir : {1, -1}) {
        // The upward pass starts again from the wanted box, not from where the downward pass gave
        // up.
        QRectF b = box;
        // Each move goes strictly one way and clears the label hit, so no label is met twice in a
        // pass. The extra round checks the box after the last possible move.
        for (int n = 0; n <= taken.size(); ++n) {
            const QRectF *hit = nullptr;
            for (const QRectF &t : taken)
                if (t.intersects(b)) {
                    hit = &t;
                    break;
                }
            if (!hit)
                return b;
            if (dir > 0)
                b.moveTop(hit->bottom() + 1);
            else
                b.moveBottom(hit->top() - 1);
            if (b.top() < top || b.bottom() > bottom)
                break;
        }
    }
    return box; // no free place: keep the first choice
}

void Explain::paint(QPainter *painter, const DrawParam &param, bool highlight, QVector<QRectF> *taken) const
{
    paintText(painter, param, highlight ? param.ink(QColor(QRgb(0xff0000ff))) : QColor(m_color), taken);
}

void Explain::paintText(QPainter *painter, const DrawParam &param, const QColor &ink, QVector<QRectF> *taken) const
{
    // Leaves before the list is touched, so an empty note takes up no room.
    if (m_text.isEmpty())
        return;
    // The font must be set before the painter's metrics are asked for, or the box would be
    // measured with the previous font.
    painter->setFont(m_font);
    painter->setPen(ink);
    QRectF box = labelBox(painter->fontMetrics(), param);
    if (taken) {
        box = placeApart(box, *taken, param.yTop(), param.yBottom());
        taken->append(box);
    }
    const int align = Qt::AlignHCenter | Qt::AlignBottom;
    painter->drawText(box, align, m_text);

    if (m_selected && m_frameVisible && param.selectionShown()) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QBrush(Qt::white), 1, Qt::DashLine, Qt::RoundCap, Qt::BevelJoin));
        painter->drawRect(QRectF(box.x() - 1, box.y() - 3, box.width() + 1, box.height() + 3));
    }
}
