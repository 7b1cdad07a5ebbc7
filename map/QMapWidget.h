#pragma once
// The map pane of a profile document: the tile mosaic of its own tile worker,
// the survey track from the profile's ".idx" file, a compass rose, a scale bar
// and a marker at the trace last picked. Drag to pan, wheel or toolbar to
// zoom, toolbar menu for the layer.
#include "QMapCtrl.h"

#include <QPointF>
#include <QVector>
#include <QWidget>

class QAction;
class QToolBar;

class QMapWidget : public QWidget {
    Q_OBJECT
public:
    // One accepted fix: WGS-84 degrees and its Web Mercator position (from
    // the GCJ-02 position), metres.
    struct TrackPoint {
        double lon, lat, x, y;
    };
    // Scale-bar length in metres for each zoom level 0..23.
    static const int ScaleSteps[QMapCtrl::MaxZoom + 1];

    explicit QMapWidget(QWidget *parent = nullptr);
    ~QMapWidget() override;

    // Reads the accepted fixes of an ".idx" file as the track (replacing the
    // one shown) and fits the view to it.
    void loadGpsTrack(const QString &gpsFile, const QString &profileName);
    // WGS-84 position of the trace last picked: moves the marker and
    // re-centres when it leaves the view.
    void setCurrentPos(double lon, double lat);
    // Hidden while the map is grabbed as a picture.
    void setToolbarVisible(bool visible);
    void fitTrack();

    QMapCtrl *mapCtrl() { return &m_mapCtrl; }
    const QVector<TrackPoint> &trackPoints() const { return m_trackPoints; }
    QToolBar *toolBar() const { return m_toolBar; }
    QMapCtrl::Extent extent() const { return {m_minX, m_maxX, m_minY, m_maxY}; }
    bool hasCurrentPos() const { return m_hasCurrentPos; }
    QPointF currentPos() const { return QPointF(m_currentX, m_currentY); }
    int wheelRemainder() const { return m_wheelRemainder; }
    // Length of the scale bar in pixels and its label.
    int scaleBar(QString *label) const;
    // Pixel of a Web Mercator position in the widget.
    QPoint toPixel(double x, double y) const;

public slots:
    void onRefreshMap();
    void onToolBarActionGroup(QAction *pAction);
    void setToolbarPos();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolBar();
    void updateExtent();
    void paintTrack(QPainter &p);
    void paintCompass(QPainter &p, int w);
    void paintScaleBar(QPainter &p, int w, int h);
    void paintMarker(QPainter &p);

    QMapCtrl m_mapCtrl;
    double m_extentWidth = 0, m_extentHeight = 0;
    double m_maxX = 0, m_minX = 0, m_maxY = 0, m_minY = 0;
    QPointF m_lastMousePos;
    bool m_dragging = false;
    QVector<TrackPoint> m_trackPoints;
    bool m_hasCurrentPos = false;
    double m_currentX = 0, m_currentY = 0;
    int m_wheelRemainder = 0;
    QToolBar *m_toolBar = nullptr;
    // The view follows the widget's size to keep a newly loaded track fitted
    // (a pane gets its size after the track is loaded) until the user pans
    // or zooms.
    bool m_autoFit = false;
};
