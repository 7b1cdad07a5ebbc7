#pragma once
// A frameless full-screen window over a frozen grab of the desktop in which
// the user drags a rectangle, adjusts it by its inside, edges and corners,
// and saves it (Ctrl+S, through completeCature) or copies it (Ctrl+C).
// Window pixels and grab pixels are the same points; the grab may hold more
// device pixels per point, which every read of it takes into account.
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>

class ScreenCapture : public QDialog {
    Q_OBJECT
public:
    enum CaptureRegion {
        RegionNone = 0,
        RegionTop,
        RegionBottom,
        RegionLeft,
        RegionRight,
        RegionInside,
        RegionTopRight,
        RegionBottomLeft,
        RegionTopLeft,
        RegionBottomRight
    };
    static constexpr int Tolerance = 10;
    static constexpr int PanelWidth = 170;
    static constexpr int PanelHeight = 230;

    // Grabs the primary screen's desktop and covers that screen.
    ScreenCapture();
    // Works on the given grab instead, covering the same rectangle.
    explicit ScreenCapture(const QPixmap &grab);
    ~ScreenCapture() override;

    // Rectangle of two corners with inclusive right and bottom.
    static QRect normalizedRect(const QPoint &a, const QPoint &b);
    static CaptureRegion hitRegion(const QPoint &p, const QRect &rect);
    static Qt::CursorShape regionCursor(CaptureRegion region);
    // Top-left corner of the panel beside the cursor in a window whose right
    // and bottom coordinates are right and bottom.
    static QPoint panelOrigin(const QPoint &mouse, int right, int bottom);

    bool isSelecting() const { return m_isSelecting; }
    bool hasSelection() const { return m_hasSelection; }
    bool isAdjusting() const { return m_isAdjusting; }
    // The selection as shown: the adjusted corners while a selection exists.
    QRect selectionRect() const;
    QString sizeText() const;
    QString rgbText() const { return m_rgbText; }
    // The colour text for a cursor position (also what the panel shows).
    QString colorTextAt(const QPoint &p) const;
    // The selected part of the grab; null when nothing is selected.
    QPixmap selectedPixmap() const;

signals:
    void completeCature(QPixmap catureImage);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void init();
    void adjust();
    void updateCursor();
    QRect grabRect(const QRect &rect) const;
    QRgb grabPixel(const QPoint &p) const;
    void drawSelection(QPainter &painter, const QPoint &p1, const QPoint &p2);
    void drawPanel(QPainter &painter);

    QPixmap screenPixmap;
    QImage m_grabImage;
    QPixmap capturePixmap;
    QPoint beginPoint;
    QPoint endPoint;
    QPoint mousePoint;
    bool m_isSelecting = false;
    bool m_hasSelection = false;
    QPoint moveBegin;
    QPoint moveEnd;
    bool m_isAdjusting = false;
    QPoint adjustBegin;
    QPoint adjustEnd;
    QString m_rgbText = QStringLiteral("(0, 0, 0)");
};
