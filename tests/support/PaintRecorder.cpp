/*
 * Stands in for a real paint device and keeps a list of drawing operations instead of pixels.
 * QPainter reports state changes to the engine through updateState and then calls a draw function,
 * which stores its figure together with a copy of the current state. The recorder owns the engine
 * and gives access to its list. Operations from successive painters pile up until clear() is
 * called.
 */
#include "PaintRecorder.h"

#include <QPaintEngine>
#include <QTextItem>

class PaintRecorderEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating transforms itself, so coordinates
    // arrive untransformed and the stored transform is needed to place them on the device.
    PaintRecorderEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the parts flagged as changed are copied; the others keep their values from earlier
    // calls.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen) m_pen = state.pen();
        if (state.state() & DirtyBrush) m_brush = state.brush();
        if (state.state() & DirtyFont) m_font = state.font();
        if (state.state() & DirtyTransform) m_transform = state.transform();
    }
    void drawPolygon(const QPointF *points, int n, PolygonDrawMode mode) override
    {
        // An open polyline is told apart from the rest; the filled modes all become Polygon and
        // their fill rule is not kept.
        PaintOp op = make(mode == PolylineMode ? PaintOp::Polyline : PaintOp::Polygon);
        for (int i = 0; i < n; ++i)
            op.points << points[i];
        ops.append(op);
    }
    void drawLines(const QLineF *lines, int n) override
    {
        // One call with three lines gives three operations, so tests can count figures rather than
        // calls. Rectangles are split the same way.
        for (int i = 0; i < n; ++i) {
            PaintOp op = make(PaintOp::Line);
            op.points << lines[i].p1() << lines[i].p2();
            ops.append(op);
        }
    }
    void drawRects(const QRectF *rects, int n) override
    {
        for (int i = 0; i < n; ++i) {
            PaintOp op = make(PaintOp::Rect);
            op.rect = rects[i];
            ops.append(op);
        }
    }
    void drawEllipse(const QRectF &r) override
    {
        PaintOp op = make(PaintOp::Ellipse);
        op.rect = r;
        ops.append(op);
    }
    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        PaintOp op = make(PaintOp::Text);
        op.text = ti.text();
        op.textPos = p;
        // The item's own font replaces the painter's font that make() filled in.
        op.font = ti.font();
        ops.append(op);
    }
    // Records that a pixmap was drawn, and when in the sequence, but not its rectangles.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ops.append(make(PaintOp::Other)); }

    QList<PaintOp> ops;

private:
    PaintOp make(PaintOp::Kind kind) const
    {
        PaintOp op;
        op.kind = kind;
        op.pen = m_pen;
        op.brush = m_brush;
        op.font = m_font;
        op.transform = m_transform;
        return op;
    }
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
};

PaintRecorder::PaintRecorder(int width, int height)
    : m_width(width), m_height(height), m_engine(new PaintRecorderEngine)
{
}

// Defined here because the engine is only declared in the header, and unique_ptr needs the
// complete type to delete it.
PaintRecorder::~PaintRecorder() = default;

QPaintEngine *PaintRecorder::paintEngine() const
{
    return m_engine.get();
}

// The reference is to the live list: later drawing adds to it and clear() empties it. The overload
// with a kind returns a separate copy.
const QList<PaintOp> &PaintRecorder::ops() const
{
    return m_engine->ops;
}

QList<PaintOp> PaintRecorder::ops(PaintOp::Kind kind) const
{
    QList<PaintOp> out;
    for (const PaintOp &op : m_engine->ops)
        if (op.kind == kind)
            out.append(op);
    return out;
}

void PaintRecorder::clear()
{
    m_engine->ops.clear();
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_width;
    case PdmHeight: return m_height;
    // Millimetres at 96 dots per inch in whole numbers, 25.4 / 96 being 254 / 960: a width of 1000
    // gives 264, rounded down.
    case PdmWidthMM: return m_width * 254 / 960;
    case PdmHeightMM: return m_height * 254 / 960;
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}
