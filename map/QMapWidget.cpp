/*
 * Turns mouse, wheel, toolbar and track input into changes of centre, zoom and layer on m_mapCtrl,
 * and paints the joined tiles with the overlays on top. After a change of centre, zoom or size,
 * updateExtent() copies the view's Web Mercator rectangle into the members that toPixel() and the
 * visibility tests read; a stale copy would shift the overlays against the tiles. Positions come
 * in as WGS-84 degrees and are shifted to GCJ-02 before projection, so the view centre is in
 * GCJ-02 too. The refreshMap signal leads to a new mosaic and a repaint. m_autoFit keeps a loaded
 * track fitted until something else moves the view.
 */
#include "QMapWidget.h"

#include "MapGeodesy.h"
#include "core/ReadFile.h"
#include "core/TraceIndexRecord.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <limits>

using namespace mapgeo;

// Indexed directly by zoom level, so it needs one entry for each level up to MaxZoom; level 16,
// for instance, gives a 100 m bar.
const int QMapWidget::ScaleSteps[QMapCtrl::MaxZoom + 1] = {
    1000000, 1000000, 1000000, 1000000, 500000, 200000, 100000, 50000, 30000, 10000, 5000, 2000,
    2000,    1000,    500,     200,     100,    50,     25,     10,    10,    5,     2,    2};

namespace {
const QColor TrackColor(74, 112, 225);
// Records read from the track file per block.
constexpr int RecordsPerRead = 4096;

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// Loaded on the first call and kept for later paints. The image is null if the resource can't be
// read, which paintMarker() checks.
const QImage &markerImage()
{
    static const QImage img(QStringLiteral(":/res/location.png"));
    return img;
}
} // namespace

// The order matters: the signal is connected and the view rectangle set before the worker starts,
// and buildToolBar() comes after startWorker() because it ticks the menu item of the layer in
// force once the settings are read.
QMapWidget::QMapWidget(QWidget *parent) : QWidget(parent)
{
    connect(&m_mapCtrl, &QMapCtrl::refreshMap, this, &QMapWidget::onRefreshMap);
    m_mapCtrl.setMapWidget(this);
    m_mapCtrl.setViewRect(0, 0, rect().right(), rect().bottom());
    m_mapCtrl.startWorker();
    updateExtent();
    buildToolBar();
    setAutoFillBackground(true);
}

// Ends the download thread while the widget's members still exist, since m_mapCtrl signals this
// widget.
QMapWidget::~QMapWidget() { m_mapCtrl.stop(); }

void QMapWidget::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setOrientation(Qt::Vertical);
    m_toolBar->setIconSize(QSize(32, 32));
    // One group holds the buttons and the layer items, so a single triggered signal serves them
    // all. Only the layer items are checkable, so a zoom click leaves the ticked layer alone.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    auto *zoomIn = new QAction(QIcon(QStringLiteral(":/res/zoom_in.png")), tr("放大"), this);
    auto *zoomOut = new QAction(QIcon(QStringLiteral(":/res/zoom_out.png")), tr("缩小"), this);
    auto *layer = new QAction(QIcon(QStringLiteral(":/res/map_menu.png")), tr("图层"), this);
    for (QAction *a : {zoomIn, zoomOut, layer}) {
        group->addAction(a);
        m_toolBar->addAction(a);
    }
    auto *menu = new QMenu(this);
    const QString names[3] = {tr("无地图"), tr("标准地图"), tr("卫星地图")};
    QAction *items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = menu->addAction(names[i]);
        items[i]->setCheckable(true);
        group->addAction(items[i]);
    }
    const int type = m_mapCtrl.layerType();
    // Layers other than 0 and 1 tick the third item. setChecked() does not emit triggered, so the
    // layer itself is not set again here.
    items[type == 0 ? 0 : type == 1 ? 1 : 2]->setChecked(true);
    layer->setMenu(menu);
    if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(layer))) {
        button->setPopupMode(QToolButton::InstantPopup);
        button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator {image: none;}"));
    }
    connect(group, &QActionGroup::triggered, this, &QMapWidget::onToolBarActionGroup);
    QTimer::singleShot(20, this, &QMapWidget::setToolbarPos);
}

void QMapWidget::setToolbarPos()
{
    if (m_toolBar)
        m_toolBar->move(5, 5);
}

void QMapWidget::setToolbarVisible(bool visible)
{
    if (m_toolBar)
        m_toolBar->setVisible(visible);
}

// Commands are told apart by their translated text, so the strings here must match those in
// buildToolBar(); a label changed in one place only would fall through to the final return.
// Zooming ends the automatic fit, while a change of layer keeps it.
void QMapWidget::onToolBarActionGroup(QAction *pAction)
{
    const QString text = pAction->text();
    if (text == tr("放大") || text == tr("缩小"))
        m_autoFit = false;
    if (text == tr("放大")) {
        m_mapCtrl.zoomIn();
        updateExtent();
    } else if (text == tr("缩小")) {
        m_mapCtrl.zoomOut();
        updateExtent();
    } else if (text == tr("无地图")) {
        m_mapCtrl.setLayerType(0);
    } else if (text == tr("标准地图")) {
        m_mapCtrl.setLayerType(1);
    } else if (text == tr("卫星地图")) {
        m_mapCtrl.setLayerType(3);
    } else {
        return;
    }
    update();
}

void QMapWidget::onRefreshMap()
{
    m_mapCtrl.buildMosaic();
    update();
}

// Call after each change of centre, zoom or widget size. refresh() goes first so that the extent
// read back belongs to the new view; the degrees are then projected again to metres. It does not
// request a repaint.
void QMapWidget::updateExtent()
{
    m_mapCtrl.refresh();
    const QMapCtrl::Extent ll = m_mapCtrl.viewExtentLonLat();
    lonLatToMercator(ll.minX, ll.minY, &m_minX, &m_minY);
    lonLatToMercator(ll.maxX, ll.maxY, &m_maxX, &m_maxY);
    m_extentWidth = m_maxX - m_minX;
    m_extentHeight = m_maxY - m_minY;
}

// --- input ---------------------------------------------------------------------------

void QMapWidget::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units; finer devices send less, so the rest is carried over. Deltas
    // of 50, 50, 50 give one step at the third event and leave 30. Division truncates towards
    // zero, so the rest keeps its sign: -200 gives one step out and leaves -80.
    const int sum = m_wheelRemainder + event->angleDelta().y();
    const int steps = sum / 120;
    if (steps == 0) {
        m_wheelRemainder = sum;
        event->ignore();
        return;
    }
    m_wheelRemainder = sum - steps * 120;
    // With a modifier key held, whole steps are used up without zooming.
    if (event->modifiers() == Qt::NoModifier) {
        m_autoFit = false;
        for (int i = 0; i < std::abs(steps); ++i)
            steps > 0 ? m_mapCtrl.zoomIn() : m_mapCtrl.zoomOut();
        updateExtent();
        update();
    }
    event->accept();
}

void QMapWidget::mousePressEvent(QMouseEvent *event)
{
    m_wheelRemainder = 0;
    if (event->button() == Qt::LeftButton) {
        m_lastMousePos = event->localPos();
        m_dragging = true;
        setCursor(Qt::SizeAllCursor);
        setFocus();
    }
    event->accept();
}

void QMapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        setCursor(Qt::ArrowCursor);
    }
    event->accept();
}

// The default handler would call mousePressEvent(), so this override keeps the second press of a
// double click from starting a drag.
void QMapWidget::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }

void QMapWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging)
        return;
    const QPointF pos = event->localPos();
    const double dx = pos.x() - m_lastMousePos.x(), dy = pos.y() - m_lastMousePos.y();
    // Moved on with each event, so dx and dy cover only the distance since the last one.
    m_lastMousePos = pos;
    m_autoFit = false;
    double lon, lat, cx, cy;
    m_mapCtrl.center(&lon, &lat);
    lonLatToMercator(lon, lat, &cx, &cy);
    const double r = m_mapCtrl.resolution();
    // The map follows the cursor, so the centre moves the opposite way; Mercator y grows upwards
    // while pixel y grows downwards, hence the plus. At 2 m per pixel, a drag of 10 right and 5
    // down moves the centre 20 m west and 10 m north.
    cx -= r * dx;
    cy += r * dy;
    // Half the view in metres, used to keep the view's edges, not just its centre, within the
    // world square.
    double half = r * width() * 0.5;
    if (cx - half < -WorldEdge)
        cx = half - WorldEdge;
    if (cx + half > WorldEdge)
        cx = WorldEdge - half;
    half = r * height() * 0.5;
    if (cy - half < -WorldEdge)
        cy = half - WorldEdge;
    if (cy + half > WorldEdge)
        cy = WorldEdge - half;
    mercatorToLonLat(cx, cy, &lon, &lat);
    m_mapCtrl.setCenter(lon, lat);
    updateExtent();
    update();
}

void QMapWidget::resizeEvent(QResizeEvent *event)
{
    // The new rectangle must be set before the fit and the extent are worked out. Without
    // m_autoFit, centre and zoom stay as they are.
    m_mapCtrl.setViewRect(0, 0, rect().right(), rect().bottom());
    if (m_autoFit)
        fitTrack();
    updateExtent();
    setToolbarPos();
}

// --- track and position --------------------------------------------------------------

void QMapWidget::loadGpsTrack(const QString &gpsFile, const QString &profileName)
{
    m_mapCtrl.setProfileName(profileName);
    readfile::File f(gpsFile);
    if (!readfile::open(f))
        return;
    const qint64 count = TraceIndexRecord::count(f.size());
    QVector<TrackPoint> points;
    if (!f.seek(TraceIndexRecord::HeaderSize))
        return;
    // Reads in blocks to bound memory: 10000 records come as 4096, 4096 and 1808. A short read
    // ends the loop; its whole records are kept and a cut-off last record is dropped.
    for (qint64 i = 0; i < count; i += RecordsPerRead) {
        const qint64 n = qMin<qint64>(RecordsPerRead, count - i);
        const QByteArray block = f.read(n * TraceIndexRecord::Size);
        const int whole = block.size() / TraceIndexRecord::Size;
        for (int k = 0; k < whole; ++k) {
            const TraceIndexRecord rec = TraceIndexRecord::fromBytes(block.constData() + k * TraceIndexRecord::Size);
            const double lon = rec.longitude(), lat = rec.latitude();
            if (!rec.hasPosition() || isOutOfChina(lon, lat))
                continue;
            TrackPoint p{lon, lat, 0, 0};
            double glon, glat;
            wgs84ToGcj02(lon, lat, &glon, &glat);
            lonLatToMercator(glon, glat, &p.x, &p.y);
            points.append(p);
        }
        if (whole < n)
            break;
    }
    // Replaced only after reading, so a file that can't be opened leaves the old track shown. A
    // file without accepted fixes clears the track and leaves the view in place.
    m_trackPoints = points;
    fitTrack();
    m_autoFit = !m_trackPoints.isEmpty();
    update();
}

void QMapWidget::fitTrack()
{
    if (m_trackPoints.isEmpty())
        return; // no box: the view stays as it is
    double minLon = std::numeric_limits<double>::max(), minLat = minLon;
    // Starts at the lowest double, so the first point replaces both bounds.
    double maxLon = -minLon, maxLat = -minLon;
    for (const TrackPoint &p : qAsConst(m_trackPoints)) {
        minLon = qMin(minLon, p.lon);
        maxLon = qMax(maxLon, p.lon);
        minLat = qMin(minLat, p.lat);
        maxLat = qMax(maxLat, p.lat);
    }
    double x1, y1, x2, y2, glon, glat;
    wgs84ToGcj02(minLon, minLat, &glon, &glat);
    lonLatToMercator(glon, glat, &x1, &y1);
    wgs84ToGcj02(maxLon, maxLat, &glon, &glat);
    lonLatToMercator(glon, glat, &x2, &y2);
    m_mapCtrl.fitExtent(x1, y1, x2, y2);
    double lon, lat;
    // The midpoint is taken in Mercator metres, not degrees, so the box is centred on the screen
    // in height as well.
    mercatorToLonLat((x1 + x2) * 0.5, (y1 + y2) * 0.5, &lon, &lat);
    m_mapCtrl.setCenter(lon, lat);
    updateExtent();
}

// Non-finite input leaves the previous marker untouched. Each axis is tested by itself: a position
// that leaves only to the east changes the centre's longitude and keeps its latitude.
void QMapWidget::setCurrentPos(double lon, double lat)
{
    if (!std::isfinite(lon) || !std::isfinite(lat))
        return;
    double glon, glat, x, y;
    wgs84ToGcj02(lon, lat, &glon, &glat);
    lonLatToMercator(glon, glat, &x, &y);
    m_hasCurrentPos = true;
    m_currentX = x;
    m_currentY = y;
    bool moved = false;
    if (x > m_maxX || x < m_minX) {
        m_mapCtrl.setCenterLon(glon);
        moved = true;
    }
    if (y > m_maxY || y < m_minY) {
        m_mapCtrl.setCenterLat(glat);
        moved = true;
    }
    if (moved) {
        m_autoFit = false;
        updateExtent();
    }
    update();
}

// --- painting --------------------------------------------------------------------------

QPoint QMapWidget::toPixel(double x, double y) const
{
    // Callers must make sure the extent is not zero. With 1000 m across 500 pixels, a point 301 m
    // from the left edge falls at 150.5 and becomes pixel 151; y is measured down from the top
    // edge.
    return QPoint(int((x - m_minX) * width() / m_extentWidth + 0.5), int((m_maxY - y) * height() / m_extentHeight + 0.5));
}

int QMapWidget::scaleBar(QString *label) const
{
    const int zoom = qBound(0, m_mapCtrl.zoomLevel(), QMapCtrl::MaxZoom);
    const int metres = ScaleSteps[zoom];
    if (label)
        *label = metres < 1000 ? QString::number(metres) + tr("米") : QString::number(metres / 1000) + tr("公里");
    // Uses the ground scale because Mercator metres stretch with latitude. A 100 m step at 2 m per
    // pixel gives 50 pixels; a resolution of zero gives no length.
    const double ground = m_mapCtrl.groundResolution();
    return ground > 0 ? roundHalfUp(metres / ground) : 0;
}

void QMapWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // These are the last pixel indexes, one less than width and height.
    const int w = rect().right(), h = rect().bottom();
    if (m_mapCtrl.layerType() != 0) {
        // Held until the drawing is done, so the image can't be replaced between working out the
        // source rectangle and copying from it; released before the overlays are painted.
        QMutexLocker lock(m_mapCtrl.mosaicMutex());
        const QImage &mosaic = m_mapCtrl.mosaicImage();
        if (!m_mapCtrl.mosaicPath().isEmpty() && !mosaic.isNull()) {
            int sx, sy, sw, sh;
            m_mapCtrl.mosaicSourceRect(&sx, &sy, &sw, &sh);
            p.drawImage(QRect(0, 0, width(), height()), mosaic, QRect(sx, sy, sw, sh));
        }
    }
    paintTrack(p);
    paintCompass(p, w);
    paintScaleBar(p, w, h);
    paintMarker(p);
}

void QMapWidget::paintTrack(QPainter &p)
{
    // Written as !(x > 0) so that a NaN extent is rejected as well as zero.
    if (m_trackPoints.size() < 2 || !(m_extentWidth > 0) || !(m_extentHeight > 0))
        return;
    auto inside = [this](const TrackPoint &t) {
        return t.x >= m_minX && t.x <= m_maxX && t.y >= m_minY && t.y <= m_maxY;
    };
    QVector<QLine> lines;
    bool prevIn = inside(m_trackPoints.first());
    for (int i = 1; i < m_trackPoints.size(); ++i) {
        const TrackPoint &a = m_trackPoints.at(i - 1), &b = m_trackPoints.at(i);
        const bool in = inside(b);
        // A segment needs at least one end in view. prevIn carries the last result over, so each
        // point is tested once.
        if (prevIn || in)
            lines.append(QLine(toPixel(a.x, a.y), toPixel(b.x, b.y)));
        prevIn = in;
    }
    p.setPen(QPen(TrackColor, 2));
    p.drawLines(lines);
}

void QMapWidget::paintCompass(QPainter &p, int w)
{
    p.save();
    p.translate(w - 80, 80);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(TrackColor, 4));
    p.drawEllipse(QRect(QPoint(-44, -44), QPoint(43, 43)));
    p.setPen(QPen(TrackColor, 2));
    p.drawEllipse(QRect(QPoint(-24, -24), QPoint(23, 23)));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"), 10);
    font.setWeight(75);
    p.setFont(font);
    const QFontMetrics fm(font);
    // The width of W serves as the box width for all four letters; the white box then breaks the
    // ring behind each one.
    const int bw = fm.horizontalAdvance(QLatin1Char('W')), bh = fm.height();
    const struct {
        const char *letter;
        int x, y;
    } marks[4] = {{"N", 0, -44}, {"S", 0, 44}, {"W", -46, 0}, {"E", 43, 0}};
    for (const auto &m : marks) {
        const QRect box(m.x - bw / 2, m.y - bh / 2, bw, bh);
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, QLatin1String(m.letter));
    }
    p.restore();
}

void QMapWidget::paintScaleBar(QPainter &p, int w, int h)
{
    QString label;
    const int px = scaleBar(&label);
    p.save();
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(w - 20 - px, h - 20, w - 20, h - 20);
    p.drawLine(w - 20 - px, h - 23, w - 20 - px, h - 20);
    p.drawLine(w - 20, h - 23, w - 20, h - 20);
    QFont font(QStringLiteral("Times New Roman"), 10);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    // The label box reaches 100 pixels past both ends of the bar, so a label wider than a short
    // bar still fits and stays centred on it.
    p.drawText(QRect(w - 20 - px - 100, h - 50, px + 200, 25), Qt::AlignHCenter | Qt::AlignBottom, label);
    p.restore();
}

void QMapWidget::paintMarker(QPainter &p)
{
    const QImage &img = markerImage();
    if (!m_hasCurrentPos || img.isNull() || !(m_extentWidth > 0) || !(m_extentHeight > 0))
        return;
    const QPoint at = toPixel(m_currentX, m_currentY);
    // The bottom centre of the image marks the position: a 32 by 48 image for pixel (100, 100) is
    // drawn from (84, 52).
    p.drawImage(at.x() - img.width() / 2, at.y() - img.height(), img);
}
