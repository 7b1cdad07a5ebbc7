/*
 * Stores, loads and draws one point target. The target holds its own copy of a type row's fields,
 * so changing the row later leaves it as it is until setType is called again. Records carry no
 * field tags, which means write and read must list the fields in exactly the same order. Position
 * stays in trace and sample units, and paint converts it through DrawParam.
 */
#include "Target.h"
#include "BinaryIO.h"
#include "CurvePoint.h"
#include "DrawParam.h"
#include "RecordText.h"

#include <QPainter>
#include <cmath>

Target::Target(QObject *parent)
    : QObject(parent)
{
}

Target::~Target() = default;

void Target::setType(const TargetType &type)
{
    m_typeName = type.name;
    m_color = type.color;
    m_radius = type.radius;
    m_styleWord1 = type.word1;
    m_styleWord2 = type.word2;
    m_styleWord3 = type.word3;
}

TargetType Target::type() const
{
    TargetType t;
    t.name = m_typeName;
    t.color = m_color;
    t.radius = m_radius;
    t.word1 = m_styleWord1;
    t.word2 = m_styleWord2;
    t.word3 = m_styleWord3;
    return t;
}

QRectF Target::rect() const
{
    const double r = m_radius;
    // Radius 5 at (100, 50) gives a box from (91, 41) that is 18 wide and 18 high.
    return QRectF(m_pos.x() - r - 4, m_pos.y() - r - 4, 2 * r + 8, 2 * r + 8);
}

bool Target::write(QIODevice *dev) const
{
    BinWriter w(dev);
    rst::writeText(w, m_typeName);
    w.f32(float(m_pos.x()));
    w.f32(float(m_pos.y()));
    // The reserved fields go back out as they were read, so loading and saving a record keeps
    // their values. The selected flag is not part of the record.
    w.i16(m_reservedE);
    w.f32(m_depth);
    w.f32(m_distance);
    w.f32(m_reservedD);
    w.f32(m_peg);
    w.f32(m_time);
    w.i32(m_reservedC);
    w.u32(m_color);
    w.i32(m_reservedB);
    w.i16(m_reservedA);
    w.i16(m_styleWord1);
    // Word 3 comes before word 2 in the record. read uses the same order, and changing only one
    // side would swap the two values.
    w.i16(m_styleWord3);
    w.i16(m_styleWord2);
    w.i16(m_radius);
    return w.ok();
}

bool Target::read(QIODevice *dev)
{
    BinReader r(dev);
    const QString typeName = rst::readText(r);
    const float x = r.f32();
    const float y = r.f32();
    const qint16 reservedE = r.i16();
    const float depth = r.f32();
    const float distance = r.f32();
    const float reservedD = r.f32();
    const float peg = r.f32();
    const float time = r.f32();
    const qint32 reservedC = r.i32();
    const quint32 color = r.u32();
    const qint32 reservedB = r.i32();
    const qint16 reservedA = r.i16();
    const qint16 word1 = r.i16();
    const qint16 word3 = r.i16();
    const qint16 word2 = r.i16();
    const qint16 radius = r.i16();
    // Everything so far went into locals, so returning here leaves the target untouched.
    if (!r.ok() || !std::isfinite(x) || !std::isfinite(y) || !CurvePoint::usable(x, y))
        return false;
    m_typeName = typeName;
    m_pos = QPointF(x, y);
    m_reservedE = reservedE;
    m_depth = depth;
    m_distance = distance;
    m_reservedD = reservedD;
    m_peg = peg;
    m_time = time;
    m_reservedC = reservedC;
    m_color = color;
    m_reservedB = reservedB;
    m_reservedA = reservedA;
    m_styleWord1 = word1;
    m_styleWord3 = word3;
    m_styleWord2 = word2;
    m_radius = radius;
    return true;
}

void Target::paint(QPainter *painter, const DrawParam &param) const
{
    // The fill keeps the type's colour; the outline, black on a light
    // background, is what lets the symbol stand out on a dark one.
    painter->setPen(QPen(QBrush(param.ink(Qt::black)), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // QColor built from a QRgb ignores the alpha byte, so the fill is opaque whatever alpha was
    // stored.
    painter->setBrush(m_selected && param.selectionShown() ? QBrush(Qt::white) : QBrush(QColor(m_color)));
    // With beginScan 100 and a trace width of 2, trace 110 lands 20 from originX.
    const double cx = (m_pos.x() - param.beginScan()) * param.traceWidth();
    const double cy = m_pos.y() * param.sampleHeight();
    // The radius is applied after scaling, so the circle keeps its size when trace width or sample
    // height changes.
    const double r = m_radius;
    const QRect box(QPoint(param.originX() + toPixel(cx - r), param.originY() + toPixel(cy - r)),
                    QPoint(param.originX() + toPixel(cx + r), param.originY() + toPixel(cy + r)));
    // A circle partly inside the vertical range is still drawn; the small tolerance keeps one that
    // just touches an edge from being lost to rounding.
    if (box.bottom() >= param.yTop() - 1e-6 && box.top() <= param.yBottom() + 1e-6)
        painter->drawEllipse(box);
}
