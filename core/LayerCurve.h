#pragma once
// The picked line of a layer: one CurvePoint per trace, ascending scans, as
// kept by insert. Also the user's edit stroke while a layer is edited.
#include "CurvePoint.h"

#include <QList>
#include <QRect>
#include <QRgb>

class QIODevice;
class QPainter;
class BinReader;
class BinWriter;
class DrawParam;

class LayerCurve {
public:
    // Half the width of a node's X mark, in pixels.
    static constexpr int NodeMarkSize = 3;

    LayerCurve() = default;
    ~LayerCurve();
    LayerCurve(const LayerCurve &) = delete;
    LayerCurve &operator=(const LayerCurve &) = delete;

    void setShowNodes(bool show) { m_showNodes = show; }
    bool showNodes() const { return m_showNodes; }
    void setPen(QRgb color, int width) { m_color = color; m_width = width; }
    QRgb color() const { return m_color; }
    int width() const { return m_width; }
    void select() { m_selected = true; }
    void deselect() { m_selected = false; }
    bool isSelected() const { return m_selected; }

    int count() const { return m_points.size(); }
    bool isEmpty() const { return m_points.isEmpty(); }
    CurvePoint *at(int index) const { return index >= 0 && index < m_points.size() ? m_points.at(index) : nullptr; }
    CurvePoint *findByScan(int scan) const;
    bool hasScan(int scan) const { return findByScan(scan) != nullptr; }
    bool isValid() const { return m_points.size() >= 2; }

    void append(int scan, int sample) { m_points.append(new CurvePoint(scan, sample)); }
    void prepend(int scan, int sample) { m_points.prepend(new CurvePoint(scan, sample)); }
    // Sorted insert; an existing scan takes the new sample.
    void insert(int scan, int sample);
    void merge(const LayerCurve &other);
    void clear();
    // Points, colour and width (not the node and selection flags).
    void copyFrom(const LayerCurve &other);

    // Bounds in traces and samples of the picked points, corners inclusive;
    // (0, 0)-(-1, -1) with fewer than two points.
    QRect boundingRect() const;
    bool contains(const QPoint &scanSample) const;

    // Makes the line dense over traces 0 .. scanCount - 1: a missing trace
    // takes the sample of the trace before it (trace 0: sample 50). Points
    // outside that range are dropped.
    void fillScans(int scanCount);

    void draw(QPainter *painter, const DrawParam &param) const;

    // Record: int32 colour, int32 width, int32 count, count x {int32 scan, int32 sample}.
    bool write(QIODevice *dev) const;
    // Takes colour and width and appends the points read; a damaged record
    // changes nothing and fails.
    bool read(QIODevice *dev);
    void write(BinWriter &w) const;
    void read(BinReader &r);

private:
    QList<CurvePoint *> m_points;
    QRgb m_color = 0xff000000;
    qint32 m_width = 1;
    bool m_showNodes = false;
    bool m_selected = false;
};
