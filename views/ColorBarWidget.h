#pragma once
// The colour bar of the palette editor: a 256-entry palette shown as a bar,
// with colour stops (triangles under the bar) between which the palette is a
// linear ramp. Double click on the bar adds a stop, dragging a triangle
// moves it.
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRgb>
#include <QWidget>

struct ColorStop {
    QPolygonF marker; // triangle under the bar, apex at the stop's x
    QRgb color = 0xff000000;
    int index = 0; // palette entry, 0..255
};

class ColorBarWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int TableBytes = 768;

    explicit ColorBarWidget(QWidget *parent = nullptr);
    ~ColorBarWidget() override;

    QSize sizeHint() const override;

    // Drops every stop and shows table (768 bytes of red, green, blue).
    void setColorTable(const uchar *table);
    // Writes the palette the bar shows into out (768 bytes, zero-filled by
    // the caller).
    void buildColorTable(uchar *out) const;
    void clearStops();
    // Position in the stop list of the first stop whose triangle holds point.
    bool stopAt(const QPointF &point, int *index) const;
    // Colour of the painted bar at widget column x.
    QRgb colorAt(int x) const;

    QRect barRect() const { return m_barRect; }
    QList<ColorStop *> stops() const { return m_stops; }
    // Index of a widget x on the bar, 0..255.
    int indexAt(double x) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPolygonF markerAt(double x) const;
    void layoutBar();
    // Left edge of palette cell i on the bar.
    int cellLeft(int i) const;

    uchar m_baseTable[TableBytes];
    QPoint m_cursorPoint;
    QRect m_barRect;
    QRgb m_hoverColor = 0;
    QList<ColorStop *> m_stops;
    int m_selectedStop = -1;
    QPointF m_dragPoint;
};
