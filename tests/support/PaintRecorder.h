#pragma once
// A paint device that records what a painter draws (figure, vertices, pen,
// brush, text) so that paint tests can check geometry without reading pixels.
#include <QBrush>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>

struct PaintOp {
    enum Kind { Polyline, Polygon, Line, Rect, Ellipse, Text, Other };
    Kind kind = Other;
    QPolygonF points; // polyline/polygon vertices; a line's two ends
    QRectF rect;      // rectangle or ellipse box
    QString text;     // text item
    QPointF textPos;  // baseline origin of a text item
    QPen pen;
    QBrush brush;
    QFont font;
    QTransform transform; // the painter's transform the op was drawn under
};

class PaintRecorderEngine;

class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(int width = 1000, int height = 1000);
    ~PaintRecorder() override;

    QPaintEngine *paintEngine() const override;
    const QList<PaintOp> &ops() const;
    QList<PaintOp> ops(PaintOp::Kind kind) const;
    void clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width, m_height;
    std::unique_ptr<PaintRecorderEngine> m_engine;
};
