#pragma once
// A point target marked on a radargram (rebar, pipe, arch): a filled circle at
// (trace, sample), typed by a row of the target-type table.
#include "TargetType.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QRgb>

class QIODevice;
class QPainter;
class DrawParam;

class Target : public QObject {
    Q_OBJECT
public:
    explicit Target(QObject *parent = nullptr);
    ~Target() override;

    QPointF pos() const { return m_pos; }
    void setPos(double x, double y) { m_pos = QPointF(x, y); }
    void setPos(const QPointF &p) { m_pos = p; }
    void moveBy(double dx, double dy) { m_pos += QPointF(dx, dy); }
    float time() const { return m_time; }
    void setTime(float ns) { m_time = ns; }
    float depth() const { return m_depth; }
    void setDepth(float m) { m_depth = m; }
    float peg() const { return m_peg; }
    void setPeg(float m) { m_peg = m; }
    float distance() const { return m_distance; }
    void setDistance(float m) { m_distance = m; }
    QString typeName() const { return m_typeName; }
    void setTypeName(const QString &name) { m_typeName = name; }
    QRgb color() const { return m_color; }
    void setColor(QRgb color) { m_color = color; }
    int radius() const { return m_radius; }
    void setRadius(int r) { m_radius = qint16(r); }
    qint16 styleWord1() const { return m_styleWord1; }
    qint16 styleWord2() const { return m_styleWord2; }
    qint16 styleWord3() const { return m_styleWord3; }
    void select() { m_selected = true; }
    void deselect() { m_selected = false; }
    bool isSelected() const { return m_selected; }

    // Name, colour, radius and style words from a type row, and back.
    void setType(const TargetType &type);
    TargetType type() const;

    // Hit box: the circle's box grown by 4, in trace/sample units as they stand.
    QRectF rect() const;

    bool write(QIODevice *dev) const;
    // A damaged record changes nothing and fails.
    bool read(QIODevice *dev);

    void paint(QPainter *painter, const DrawParam &param) const;

private:
    qint16 m_reservedA = 0;
    qint32 m_reservedB = 0;
    qint32 m_reservedC = 0;
    float m_reservedD = 0.f;
    qint16 m_reservedE = 0;
    bool m_selected = false;
    QPointF m_pos;
    float m_time = 0.f;
    float m_depth = 0.f;
    float m_peg = 0.f;
    float m_distance = 0.f;
    QString m_typeName;
    QRgb m_color = 0xff00ff00;
    qint16 m_radius = 5;
    qint16 m_styleWord1 = 1;
    qint16 m_styleWord2 = 9;
    qint16 m_styleWord3 = 18;
};
