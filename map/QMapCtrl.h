#pragma once
// The engine behind a map widget: the map state (centre, zoom, layer, pixel
// rectangle), the tile range that covers the view, the disk cache of tiles,
// the mosaic joined from them, and a thread that downloads the missing tiles
// of the view. Every operation but run() is called on the GUI thread.
#include <QImage>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <atomic>

class QMapWidget;

class QMapCtrl : public QThread {
    Q_OBJECT
public:
    static constexpr int MaxZoom = 23;
    static constexpr int MaxTileLevel = 18;
    static constexpr int TileSize = 256;
    static constexpr int LayerCount = 5;
    static constexpr double BaseResolution = 156543.03390625;
    static constexpr double Level18Resolution = 0.5971642833948135;
    static constexpr int DefaultZoom = 16;
    static constexpr int DefaultLayer = 1;

    // A Web Mercator rectangle, metres (or degrees for viewExtentLonLat).
    struct Extent {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    struct TileRange {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const TileRange &o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
        bool contains(const TileRange &o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    };

    explicit QMapCtrl(QObject *parent = nullptr);
    ~QMapCtrl() override;

    void setMapWidget(QMapWidget *widget) { m_mapWidget = widget; }
    // Reads the settings, then starts the download thread.
    void startWorker();
    // Ends the thread: a download in flight is abandoned; returns once the
    // thread has ended.
    void stop();

    void setViewRect(int left, int top, int right, int bottom);
    void setCenter(double lon, double lat);
    void setCenterLon(double lon);
    void setCenterLat(double lat);
    void center(double *lon, double *lat);
    int zoomLevel() const { return m_zoom; }
    int minZoomLevel() const { return m_minZoom; }
    quint8 layerType() const { return m_layer; }
    bool isCenterSet() const { return m_centerSet; }
    bool isRectSet() const { return m_rectSet; }
    // Metres per pixel at the display zoom.
    double resolution() const;
    // Metres on the ground per pixel at the centre's latitude.
    double groundResolution() const;
    Extent viewExtent() const { return m_viewExtent; }
    Extent viewExtentLonLat() const;
    TileRange tileRange() const { return m_range; }
    // Level the tiles are fetched and joined at: min(zoom, 18).
    int tileLevel() const { return qMin(m_zoom, MaxTileLevel); }

    void refresh();
    void zoomIn();
    void zoomOut();
    void fitExtent(double x1, double y1, double x2, double y2);
    void setLayerType(int type);
    void setProfileName(const QString &name) { m_profileName = name; }
    QString profileName() const { return m_profileName; }

    void buildMosaic();
    // The mosaic file of the last join; it is written in the background.
    QString mosaicPath() const { return m_mosaicPath; }
    // Returns once the mosaic files of the joins so far are written.
    void waitForMosaicFile();
    QMutex *mosaicMutex() { return &m_mosaicMutex; }
    // The last joined mosaic; read it while holding mosaicMutex().
    const QImage &mosaicImage() const { return m_mosaic; }
    void mosaicSourceRect(int *x, int *y, int *width, int *height) const;

    // --- tile scheme and cache ---
    static QString layerFolder(int layer);
    // Path and query of a tile request after the host; empty for layer 0.
    static QString tileRequest(int layer, int x, int y, int z);
    // Column and row of the level-z tile that holds a Mercator position.
    static int tileColumn(double x, int z);
    static int tileRow(double y, int z);
    QString tileFile(int layer, int z, int x, int y) const;
    QString levelFolder(int layer, int z) const;
    // Cached: the file exists and is not empty.
    bool isTileCached(int layer, int z, int x, int y) const;
    // Host + request; empty without a host.
    static QString tileUrl(const QString &host, int layer, int x, int y, int z);

    // --- settings ---
    // "Default.ini" (group "MapParam"), read and written only when present.
    void setSettingsFile(const QString &path) { m_settingsFile = path; }
    QString settingsFile() const { return m_settingsFile; }
    void setTilePath(const QString &path) { m_tilePath = path; }
    QString tilePath() const { return m_tilePath; }
    static QString defaultTilePath();
    // Base URL of a layer's tile server (settings "mapTileHost1".."4").
    void setTileHost(int layer, const QString &host);
    QString tileHost(int layer) const;
    // Waits of the download loop, in ms: between passes, when idle, and the
    // downloads' inactivity time-out.
    void setWaits(int passWait, int idleSleep, int downloadTimeout);

signals:
    void refreshMap();

protected:
    void run() override;

private:
    // What the worker reads, taken as one snapshot.
    struct Shared {
        int zoom = DefaultZoom;
        quint8 layer = DefaultLayer;
        TileRange range;
        bool centerSet = false;
        bool rectSet = false;
        QString hosts[LayerCount];
    };
    Shared snapshot() const;
    void publish();
    void readSettings();
    void saveSettings() const;
    void updateMinZoom();
    void afterZoomChange(bool refreshNow);
    int viewWidth() const { return m_right - m_left + 1; }
    int viewHeight() const { return m_bottom - m_top + 1; }

    QMapWidget *m_mapWidget = nullptr;
    int m_zoom = DefaultZoom;
    int m_minZoom = 0;
    double m_centerLon = 0, m_centerLat = 0;
    int m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;
    Extent m_worldExtent;
    Extent m_viewExtent;
    TileRange m_range;
    int m_rangeLevel = -1;
    bool m_centerSet = false;
    bool m_rectSet = false;
    quint8 m_layer = DefaultLayer;
    QString m_hosts[LayerCount];

    // The worker's record of its last pass.
    TileRange m_lastRange;
    int m_lastLevel = 0;
    quint8 m_lastLayer = 0;

    QSemaphore m_stopSem;
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_stateMutex;
    Shared m_shared;
    QMutex m_mosaicMutex;
    QImage m_mosaic;
    QThreadPool m_mosaicWriter;
    std::atomic<int> m_mosaicGeneration{0};

    QString m_tilePath;
    QString m_mosaicPath;
    QString m_profileName;
    QString m_settingsFile = QStringLiteral("Default.ini");
    int m_passWait = 1000;
    int m_idleSleep = 100;
    int m_downloadTimeout = 3000;
};
