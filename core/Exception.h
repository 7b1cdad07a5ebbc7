#pragma once
// An anomaly marked on a radargram: an outline (rectangle or ellipse) in
// trace/sample units with its type name drawn as a title under it, severity,
// confidence and the positions the document works out for it.
#include "Explain.h"

#include <QPen>

class Exception : public Explain {
    Q_OBJECT
public:
    // Bit 31 of the shape word: found by the detector, not yet confirmed.
    static constexpr quint32 UnconfirmedBit = 0x80000000u;

    explicit Exception(QObject *parent = nullptr);
    Exception(const QRectF &rect, QObject *parent = nullptr);

    void deselect() override { Explain::deselect(); }
    void select() override { Explain::select(); }

    // Bits 0-30: 1 rectangle, any other value ellipse.
    void setShape(int shape) { m_shape = shape; }
    int shape() const { return m_shape; }
    bool isUnconfirmed() const { return (quint32(m_shape) & UnconfirmedBit) != 0; }
    bool isRectangle() const { return (quint32(m_shape) & ~UnconfirmedBit) == 1; }

    // Also the title text.
    void setTypeName(const QString &name);
    QString typeName() const { return m_typeName; }

    QRectF rect() const { return m_rect; }
    void setRect(const QRectF &rect) { m_rect = rect; }
    void setCenterScan(int scan) { m_centerScan = scan; }
    int centerScan() const { return m_centerScan; }
    void setLat(double lat) { m_lat = lat; }
    double lat() const { return m_lat; }
    void setLon(double lon) { m_lon = lon; }
    double lon() const { return m_lon; }
    void setPenWidth(int width) { m_pen.setWidth(width); }
    int penWidth() const { return m_pen.width(); }
    void setPenColor(QRgb color) { m_pen.setColor(QColor(color)); }
    QRgb penColor() const { return m_pen.color().rgb(); }
    QPen pen() const { return m_pen; }
    void setConfLevel(int level) { m_confLevel = level; }
    int confLevel() const { return m_confLevel; }
    void setSeverity(int severity) { m_severity = severity; }
    int severity() const { return m_severity; }
    void setDepthRange(float begin, float end) { m_depthBegin = begin; m_depthEnd = end; }
    void depthRange(float *begin, float *end) const;
    void setBeginPeg(int km, float m) { m_beginPegKm = km; m_beginPegM = m; }
    void beginPeg(int *km, float *m) const;
    void setEndPeg(int km, float m) { m_endPegKm = km; m_endPegM = m; }
    void endPeg(int *km, float *m) const;

    // Editing in trace/sample units.
    void moveBy(double dx, double dy) { m_rect.translate(dx, dy); }
    void normalize() { m_rect = m_rect.normalized(); }
    // Handles 1-8: top-left, top, top-right, right, bottom-right, bottom,
    // bottom-left, left. Moving an edge keeps the opposite one in place.
    void moveHandle(int handle, double x, double y);
    QPointF handlePoint(int handle) const;
    QRectF handleRect(int handle) const;
    static Qt::CursorShape handleCursor(int handle);
    // The outline grown by 10 on every side.
    bool contains(const QPointF &scanSample) const;

    bool write(QIODevice *dev) const;
    // Sets the centre trace from the outline. A damaged record changes
    // nothing and fails.
    bool read(QIODevice *dev);

    // Also places the title under the outline (the stored title position);
    // with labels, the title keeps clear of the titles painted before it.
    void paint(QPainter *painter, const DrawParam &param, QVector<QRectF> *labels = nullptr);

private:
    qint32 m_shape = 1;
    QRectF m_rect;
    QPen m_pen;
    QString m_typeName;
    qint32 m_severity = 0;
    qint32 m_confLevel = 0;
    qint32 m_centerScan = 0;
    qint32 m_beginPegKm = 0, m_endPegKm = 0;
    float m_beginPegM = 0.f, m_endPegM = 0.f;
    float m_depthBegin = 0.f, m_depthEnd = 0.f;
    double m_lat = 0.0, m_lon = 0.0;
};
