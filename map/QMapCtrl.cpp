/*
 * Keeps the centre, zoom and layer of a tiled map, works out which tiles cover the view and joins
 * the cached ones into one mosaic image. A worker thread fetches missing tiles into the disk cache
 * and emits refreshMap() after each completed pass. The view members reach the worker only as a
 * copy: setters change them and call publish(), and run() reads them through snapshot(). refresh()
 * needs both a centre and a view rectangle, so nothing is joined until both are set. Mosaic files
 * are written by a separate one-thread pool.
 */
#include "QMapCtrl.h"

#include "FileDownloader.h"
#include "MapGeodesy.h"
#include "core/ReadFile.h"
#include "writeio/WriteIO.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QPainter>
#include <QRunnable>
#include <QStandardPaths>
#include <cmath>

using namespace mapgeo;

namespace {
// Indexed by layer number. These are folder names inside the tile cache, so renaming one leaves
// its cached tiles unused.
const char *const LayerFolders[QMapCtrl::LayerCount] = {"", "MapA", "MapQQ", "SatMapA", "SatMapQQ"};

// The caller owns the returned object.
writeio::SettingsFile *openAppSettings()
{
    return new writeio::SettingsFile(writeio::SettingsFile::programFile());
}

const QImage &placeholderTile()
{
    static const QImage img(QStringLiteral(":/res/map_tile.png"));
    return img;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }
} // namespace

QMapCtrl::QMapCtrl(QObject *parent) : QThread(parent), m_tilePath(defaultTilePath())
{
    // One writer thread keeps the saves in order, so two joins never write the same file at once.
    m_mosaicWriter.setMaxThreadCount(1);
    m_worldExtent = {-WorldEdge, WorldEdge, -WorldEdge, WorldEdge};
    QScopedPointer<writeio::SettingsFile> s(openAppSettings());
    for (int l = 1; l < LayerCount; ++l)
        m_hosts[l] = s->value(QStringLiteral("mapTileHost%1").arg(l)).toString().trimmed();
    publish();
}

QMapCtrl::~QMapCtrl()
{
    // The worker must end before the members it uses are destroyed. Queued mosaic writes also use
    // this object, hence the second wait.
    stop();
    m_mosaicWriter.waitForDone();
}

QString QMapCtrl::defaultTilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/MapTile");
}

// --- state shared with the worker ------------------------------------------------

QMapCtrl::Shared QMapCtrl::snapshot() const
{
    // Copies the whole state under the lock, so zoom, layer and range come from the same publish()
    // and the worker can use them without holding the mutex.
    QMutexLocker lock(&m_stateMutex);
    return m_shared;
}

// Has to follow a change to any of these members; until then the worker goes on with the old
// values.
void QMapCtrl::publish()
{
    QMutexLocker lock(&m_stateMutex);
    m_shared.zoom = m_zoom;
    m_shared.layer = m_layer;
    m_shared.range = m_range;
    m_shared.centerSet = m_centerSet;
    m_shared.rectSet = m_rectSet;
    for (int l = 0; l < LayerCount; ++l)
        m_shared.hosts[l] = m_hosts[l];
}

void QMapCtrl::setTileHost(int layer, const QString &host)
{
    if (layer <= 0 || layer >= LayerCount)
        return;
    m_hosts[layer] = host.trimmed();
    publish();
}

QString QMapCtrl::tileHost(int layer) const
{
    return layer > 0 && layer < LayerCount ? m_hosts[layer] : QString();
}

// Call this before startWorker(): run() reads these values directly, not through the snapshot.
void QMapCtrl::setWaits(int passWait, int idleSleep, int downloadTimeout)
{
    m_passWait = passWait;
    m_idleSleep = idleSleep;
    m_downloadTimeout = downloadTimeout;
}

// --- settings --------------------------------------------------------------------

void QMapCtrl::readSettings()
{
    if (!QFileInfo(m_settingsFile).isFile())
        return;
    const writeio::SettingsFile s(m_settingsFile);
    const QString path = s.value(QStringLiteral("MapParam/tilePath")).toString();
    if (!path.isEmpty())
        m_tilePath = path;
    bool ok = false;
    const int zoom = s.value(QStringLiteral("MapParam/zoomLevel"), DefaultZoom).toInt(&ok);
    // A value that is not a number or lies out of range falls back to the default instead of being
    // clamped.
    m_zoom = ok && zoom >= 0 && zoom <= MaxZoom ? zoom : DefaultZoom;
    const int layer = s.value(QStringLiteral("MapParam/layerType"), DefaultLayer).toInt(&ok);
    m_layer = quint8(ok && layer >= 0 && layer < LayerCount ? layer : DefaultLayer);
    // One stored coordinate is enough, the other then takes its default. Without either key the
    // present centre stays. Latitudes near the poles are refused because Mercator y runs off to
    // infinity there.
    if (s.contains(QStringLiteral("MapParam/centerLon")) || s.contains(QStringLiteral("MapParam/centerLat"))) {
        bool okLon = false, okLat = false;
        const double lon = s.value(QStringLiteral("MapParam/centerLon"), 104.07274).toDouble(&okLon);
        const double lat = s.value(QStringLiteral("MapParam/centerLat"), 30.57899).toDouble(&okLat);
        if (okLon && okLat && std::isfinite(lon) && std::isfinite(lat) && std::fabs(lat) < 85.06)
            setCenter(lon, lat);
    }
    writeio::makeFolder(m_tilePath);
}

void QMapCtrl::saveSettings() const
{
    if (!QFileInfo(m_settingsFile).isFile())
        return;
    writeio::SettingsFile s(m_settingsFile);
    s.beginGroup(QStringLiteral("MapParam"));
    s.setValue(QStringLiteral("zoomLevel"), m_zoom);
    s.setValue(QStringLiteral("layerType"), int(m_layer));
    s.endGroup();
    s.sync(); // whole or not at all; the view's state is not worth a message
}

// Settings are read and published before the thread starts, so its first snapshot already holds
// them. m_stopping must be cleared first too, or run() would return at once after an earlier
// stop().
void QMapCtrl::startWorker()
{
    readSettings();
    publish();
    m_stopping = false;
    start(QThread::InheritPriority);
}

void QMapCtrl::stop()
{
    if (!isRunning())
        return;
    // The flag aborts a download in flight and ends the tile loops, while the permit wakes the
    // thread from its timed waits. Both are needed for a prompt stop.
    m_stopping = true;
    m_stopSem.release();
    wait();
    // A permit the thread did not take must not end the next run at once.
    while (m_stopSem.tryAcquire()) {
    }
}

// --- view state ------------------------------------------------------------------

void QMapCtrl::updateMinZoom()
{
    double cx, cy;
    lonLatToMercator(m_centerLon, m_centerLat, &cx, &cy);
    const double w = viewWidth(), h = viewHeight();
    m_minZoom = 1;
    // Goes from the finest level to coarser ones until the view would reach past the world square;
    // the level before that is the minimum. If level 3 is the first to overshoot, the minimum is
    // 4. The current zoom is raised to it if needed, and publishing is left to the caller.
    for (int n = MaxZoom; n >= 0; --n) {
        const double r = BaseResolution / std::pow(2.0, n);
        if (cx - r * w / 2 < -WorldEdge || cx + r * w / 2 > WorldEdge || cy - r * h / 2 < -WorldEdge
            || cy + r * h / 2 > WorldEdge) {
            m_minZoom = qMin(n + 1, MaxZoom);
            break;
        }
    }
    if (m_zoom < m_minZoom)
        m_zoom = m_minZoom;
}

void QMapCtrl::setViewRect(int left, int top, int right, int bottom)
{
    if (right < left || bottom < top)
        return;
    m_left = left, m_top = top, m_right = right, m_bottom = bottom;
    updateMinZoom();
    m_rectSet = true;
    publish();
}

// Leaves the minimum zoom as it was; center() and the other setters recompute it for the new
// position.
void QMapCtrl::setCenter(double lon, double lat)
{
    m_centerLon = lon;
    m_centerLat = lat;
    m_centerSet = true;
    publish();
}

void QMapCtrl::setCenterLon(double lon)
{
    m_centerLon = lon;
    updateMinZoom();
    publish();
}

void QMapCtrl::setCenterLat(double lat)
{
    m_centerLat = lat;
    updateMinZoom();
    publish();
}

// Not a plain getter: it brings the minimum zoom up to date and may raise the current zoom, which
// is then published.
void QMapCtrl::center(double *lon, double *lat)
{
    *lon = m_centerLon;
    *lat = m_centerLat;
    const int before = m_zoom;
    updateMinZoom();
    if (m_zoom != before)
        publish();
}

double QMapCtrl::resolution() const { return BaseResolution / std::pow(2.0, m_zoom); }

// Mercator stretches lengths by 1 / cos(latitude), so at 60° a pixel covers half the metres that
// resolution() gives.
double QMapCtrl::groundResolution() const { return std::cos(m_centerLat * Pi / 180.0) * resolution(); }

// Converts the extent stored by the last refresh(), so later changes of centre or zoom do not show
// here yet.
QMapCtrl::Extent QMapCtrl::viewExtentLonLat() const
{
    Extent e;
    mercatorToLonLat(m_viewExtent.minX, m_viewExtent.minY, &e.minX, &e.minY);
    mercatorToLonLat(m_viewExtent.maxX, m_viewExtent.maxY, &e.maxX, &e.maxY);
    return e;
}

int QMapCtrl::tileColumn(double x, int z)
{
    const double r = z >= MaxTileLevel ? Level18Resolution : BaseResolution / std::pow(2.0, z);
    return int(std::floor((x + WorldEdge) / r / TileSize));
}

// Rows count from the north edge downwards, so y = WorldEdge is row 0. The result is not clamped
// to the level's tiles.
int QMapCtrl::tileRow(double y, int z)
{
    const double r = z >= MaxTileLevel ? Level18Resolution : BaseResolution / std::pow(2.0, z);
    return int(std::floor((WorldEdge - y) / r / TileSize));
}

void QMapCtrl::refresh()
{
    if (!m_centerSet || !m_rectSet)
        return;
    double r = resolution();
    double cx, cy;
    lonLatToMercator(m_centerLon, m_centerLat, &cx, &cy);
    Extent e;
    e.minX = qMax(cx - r * viewWidth() / 2, m_worldExtent.minX);
    e.maxX = qMin(cx + r * viewWidth() / 2, m_worldExtent.maxX);
    e.minY = qMax(cy - r * viewHeight() / 2, m_worldExtent.minY);
    e.maxY = qMin(cy + r * viewHeight() / 2, m_worldExtent.maxY);
    // Stored even if the tile range below proves unchanged: a small pan keeps the mosaic and only
    // moves the rectangle from mosaicSourceRect().
    m_viewExtent = e;

    int z = m_zoom;
    // Tiles stop at MaxTileLevel; closer zooms reuse that level's tiles and resolution.
    if (m_zoom > MaxTileLevel) {
        z = MaxTileLevel;
        r = Level18Resolution;
    }
    TileRange t;
    // floor and ceil with an inclusive end take a spare tile to the right and below. Edges at 2.3
    // and 3.4 tiles give columns 2 to 4, though column 3 already holds the right edge.
    t.x0 = int(std::floor((e.minX + WorldEdge) / r / TileSize));
    t.y0 = int(std::floor((WorldEdge - e.maxY) / r / TileSize));
    t.x1 = int(std::ceil((e.maxX + WorldEdge) / r / TileSize));
    t.y1 = int(std::ceil((WorldEdge - e.minY) / r / TileSize));
    // A level has 2^z tiles a side. At level 2 an end index of 4, reached at the world's edge, is
    // cut to 3.
    const int n = 1 << z;
    for (int *v : {&t.x0, &t.y0, &t.x1, &t.y1})
        *v = qBound(0, *v, n - 1);
    // A new level with the same numbers is a different mosaic.
    if (t == m_range && z == m_rangeLevel)
        return;
    m_range = t;
    m_rangeLevel = z;
    publish();
    buildMosaic();
}

void QMapCtrl::afterZoomChange(bool refreshNow)
{
    publish();
    if (refreshNow && m_centerSet && m_rectSet)
        refresh();
    saveSettings();
}

// At the limit the zoom is put back and no refresh follows, but the state is still published and
// saved.
void QMapCtrl::zoomIn()
{
    bool changed = true;
    if (++m_zoom > MaxZoom) {
        m_zoom = MaxZoom;
        changed = false;
    }
    afterZoomChange(changed);
}

void QMapCtrl::zoomOut()
{
    bool changed = true;
    if (--m_zoom < m_minZoom) {
        m_zoom = m_minZoom;
        changed = false;
    }
    afterZoomChange(changed);
}

void QMapCtrl::fitExtent(double x1, double y1, double x2, double y2)
{
    // Metres per pixel needed to fit the larger side of the box. The search picks the finest level
    // that is still at least this coarse: for 5 needed, with levels at 4 and 8, it takes 8. Only
    // the zoom is published here; the tile range follows with the next refresh().
    const double needed = qMax(std::fabs(x2 - x1) / viewWidth(), std::fabs(y2 - y1) / viewHeight());
    for (int h = MaxZoom; h > m_minZoom; --h) {
        const double r = BaseResolution / std::pow(2.0, h);
        if (r == needed) {
            m_zoom = h;
            break;
        }
        if (r < needed && BaseResolution / std::pow(2.0, h - 1) >= needed) {
            m_zoom = h - 1;
            break;
        }
    }
    publish();
}

void QMapCtrl::setLayerType(int type)
{
    m_layer = quint8(type);
    publish();
    // Joined directly because refresh() would return early: a change of layer leaves range and
    // level the same.
    buildMosaic();
    saveSettings();
}

// --- tiles and mosaic ------------------------------------------------------------

QString QMapCtrl::layerFolder(int layer)
{
    return layer > 0 && layer < LayerCount ? QString::fromLatin1(LayerFolders[layer]) : QString();
}

QString QMapCtrl::tileRequest(int layer, int x, int y, int z)
{
    // Layers 2 and 4 count rows from the south. At level 3 there are 8 rows, so row 2 becomes 8 -
    // 1 - 2 = 5.
    const int flipped = (1 << z) - 1 - y;
    switch (layer) {
    case 1:
        return QString::asprintf("/appmaptile?x=%d&y=%d&z=%d&lang=zh_cn&size=1&scale=1&style=8", x, y, z);
    case 2:
        return QString::asprintf("/realtimerender?z=%d&x=%d&y=%d&type=vector&style=1&v=1.1.2", z, x, flipped);
    case 3:
        return QString::asprintf("/appmaptile?lang=zh_cn&size=0&style=%d&x=%d&y=%d&z=%d", 6, x, y, z);
    case 4:
        // Tiles are grouped in folders of 16 by 16 by integer division, so column 35 lies in
        // folder 2.
        return QString::asprintf("/sateTiles/%d/%d/%d/%d_%d.jpg", z, x / 16, flipped / 16, x, flipped);
    default:
        return QString();
    }
}

QString QMapCtrl::levelFolder(int layer, int z) const
{
    return QStringLiteral("%1/%2/%3").arg(m_tilePath, layerFolder(layer)).arg(z);
}

// The .png ending does not tell the format, since layer 4 requests .jpg. buildMosaic() decodes
// from a buffer, where the reader goes by the content.
QString QMapCtrl::tileFile(int layer, int z, int x, int y) const
{
    return QStringLiteral("%1/%2/%3/%4-%5-%6.png").arg(m_tilePath, layerFolder(layer)).arg(z).arg(x).arg(y).arg(z);
}

bool QMapCtrl::isTileCached(int layer, int z, int x, int y) const
{
    const QFileInfo fi(tileFile(layer, z, x, y));
    // An empty file counts as missing, so the worker asks for that tile again.
    return fi.isFile() && fi.size() > 0;
}

QString QMapCtrl::tileUrl(const QString &host, int layer, int x, int y, int z)
{
    const QString request = tileRequest(layer, x, y, z);
    if (host.isEmpty() || request.isEmpty())
        return QString();
    QString base = host;
    // Every request starts with a slash, so those at the end of the host are removed.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + request;
}

void QMapCtrl::buildMosaic()
{
    if (!m_centerSet || !m_rectSet || m_layer == 0 || m_layer >= LayerCount || m_profileName.isEmpty())
        return;
    QMutexLocker lock(&m_mosaicMutex);
    const TileRange t = m_range;
    const int z = tileLevel();
    // Both ends of the range are included: columns 2 to 4 make an image three tiles wide.
    QImage img((t.x1 - t.x0 + 1) * TileSize, (t.y1 - t.y0 + 1) * TileSize, QImage::Format_RGB32);
    if (img.isNull())
        return;
    // A tile that does not decode leaves its square blank.
    img.fill(Qt::white);
    QPainter p(&img);
    // Every tile decodes into the memory of the one before (tiles share
    // their size and mostly their format).
    QImage tile;
    for (int x = t.x0; x <= t.x1; ++x) {
        for (int y = t.y0; y <= t.y1; ++y) {
            const QPoint at((x - t.x0) * TileSize, (y - t.y0) * TileSize);
            if (isTileCached(m_layer, z, x, y)) {
                readfile::File f(tileFile(m_layer, z, x, y));
                // setData() works only on a closed buffer, so the buffer is opened after it is
                // filled. If the file cannot be opened, the buffer stays empty and decoding fails.
                QBuffer bytes;
                if (readfile::open(f))
                    bytes.setData(f.readAll());
                QImageReader reader(&bytes);
                if (bytes.open(QIODevice::ReadOnly) && reader.read(&tile))
                    p.drawImage(at, tile);
            } else if (!placeholderTile().isNull()) {
                p.drawImage(at, placeholderTile());
            }
        }
    }
    // The painter must end before the image is copied; a QImage still being painted on is
    // duplicated in full instead of shared.
    p.end();
    m_mosaic = img;
    const QString folder = m_tilePath + QLatin1Char('/') + layerFolder(m_layer);
    writeio::makeFolder(folder);
    const QString path = folder + QLatin1Char('/') + m_profileName + QStringLiteral(".png");
    m_mosaicPath = path;
    // The file is written off the GUI thread, one join after the other; a
    // join overtaken by a newer one is not written. Readers never see a
    // half-written file.
    const int generation = ++m_mosaicGeneration;
    m_mosaicWriter.start(QRunnable::create([this, img, path, generation] {
        if (generation != m_mosaicGeneration.load())
            return;
        writeio::saveImage(img, path, "PNG", 80);
    }));
}

// Blocks until every queued mosaic write has run or been skipped.
void QMapCtrl::waitForMosaicFile() { m_mosaicWriter.waitForDone(); }

// Gives the view as a pixel rectangle inside the mosaic, measured from the north-west corner of
// its first tile. Beyond MaxTileLevel the pixels are those of the last tile level. Extent and
// range both come from refresh(), which must have run before.
void QMapCtrl::mosaicSourceRect(int *x, int *y, int *width, int *height) const
{
    const double r = m_zoom > MaxTileLevel ? Level18Resolution : resolution();
    const double ox = -WorldEdge + m_range.x0 * TileSize * r;
    const double oy = WorldEdge - m_range.y0 * TileSize * r;
    const Extent &e = m_viewExtent;
    *x = roundHalfUp((e.minX - ox) / r);
    *y = roundHalfUp((oy - e.maxY) / r);
    *width = roundHalfUp((e.maxX - e.minX) / r);
    *height = roundHalfUp((e.maxY - e.minY) / r);
}

// --- the download loop (worker thread) ---------------------------------------------

void QMapCtrl::run()
{
    for (;;) {
        // The wait between passes is a timed acquire, so stop() ends it at once instead of after
        // the full interval.
        if (m_stopSem.tryAcquire(1, m_passWait) || m_stopping)
            return;
        Shared s = snapshot();
        if (!s.centerSet || !s.rectSet || s.layer == 0 || s.layer >= LayerCount) {
            if (m_stopSem.tryAcquire(1, m_idleSleep) || m_stopping)
                return;
            continue;
        }
        const int z = qMin(s.zoom, MaxTileLevel);
        const TileRange t = s.range;
        // A range inside the last one was already walked at this level and layer. The smaller
        // range is remembered, so widening the view again starts a new pass, which skips the
        // cached tiles.
        if (z == m_lastLevel && s.layer == m_lastLayer && m_lastRange.contains(t)) {
            m_lastRange = t;
            continue;
        }
        m_lastLevel = z;
        m_lastLayer = s.layer;
        m_lastRange = t;
        writeio::makeFolder(levelFolder(s.layer, z));
        const QString host = s.hosts[s.layer];
        bool changed = false;
        for (int x = t.x0; x <= t.x1 && !changed; ++x) {
            for (int y = t.y0; y <= t.y1; ++y) {
                if (m_stopping)
                    return;
                // The state is read again before each tile, so a change of level or layer drops
                // the rest of the pass. A change of range alone does not; the next pass picks it
                // up.
                const Shared now = snapshot();
                if (qMin(now.zoom, MaxTileLevel) != z || now.layer != s.layer) {
                    changed = true;
                    break;
                }
                // Without a host nothing is fetched, yet the pass still ends in refreshMap().
                if (host.isEmpty() || isTileCached(s.layer, z, x, y))
                    continue;
                // Created on the worker thread, where its event loop runs. A failed download is
                // not reported; the tile stays uncached and the loop goes on.
                FileDownloader loader;
                loader.setTimeout(m_downloadTimeout);
                loader.setCancelFlag(&m_stopping);
                loader.download(tileUrl(host, s.layer, x, y, z), tileFile(s.layer, z, x, y));
            }
        }
        if (m_stopping)
            return;
        emit refreshMap();
    }
}
