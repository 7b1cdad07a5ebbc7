#pragma once
// The thin bar under a profile that shows which part of the profile the
// channel views display (a thumb inside a frame); dragging the thumb asks
// the document to scroll.
#include <QPointF>
#include <QRectF>
#include <QWidget>

class QColorBar : public QWidget {
    Q_OBJECT
public:
    explicit QColorBar(QWidget *parent = nullptr);

    void setScanRange(int begScan, int endScan, int scanCount);
    int begScan() const { return m_begScan; }
    int endScan() const { return m_endScan; }
    int scanCount() const { return m_scanCount; }
    // Frame and thumb of the last paint.
    QRectF frameRect() const { return m_frame; }
    QRectF thumbRect() const { return m_thumb; }

signals:
    // Scans the thumb was dragged by since the last signal, positive toward later scans.
    void panColorBar(int scans);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateRects();

    QRectF m_frame;
    QRectF m_thumb;
    int m_begScan = 100;
    int m_endScan = 200;
    int m_scanCount = 300;
    bool m_dragging = false;
    QPointF m_lastPos;
};
