// The map widget: reading and fitting the track, the marker, wheel and drag,
// the scale bar and what a paint shows.
#include "MapTestSupport.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "map/MapGeodesy.h"
#include "map/QMapWidget.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <memory>

namespace {
// WGS-84 degrees, as the track files and setCurrentPos() take them. Expected map positions go
// through gcjMercator() first, because the widget keeps points shifted and projected.
constexpr double Lon0 = 104.07274, Lat0 = 30.57899;

// Gives the Mercator metres the widget should hold for a raw fix. The shift to GCJ-02 comes first
// because it works on degrees; projecting lon and lat directly would miss the offset and the
// comparisons would fail.
void gcjMercator(double lon, double lat, double *x, double *y)
{
    double glon, glat;
    wgs84ToGcj02(lon, lat, &glon, &glat);
    lonLatToMercator(glon, glat, x, y);
}

IdxPoint fix(quint8 status, double lon = Lon0, double lat = Lat0)
{
    IdxPoint p;
    p.status = status;
    p.lon = lon;
    p.lat = lat;
    return p;
}

// sendEvent() handles the event before it returns, so callers can read zoom and remainder at once.
// The pixel delta is left null, which makes the vertical angle delta the only scroll amount.
void wheel(QWidget *w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent ev(QPointF(50, 50), w->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent ev(type, pos, w->mapToGlobal(pos.toPoint()), button,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Pixels of the area within tol of the colour in every channel.
int colorCount(const QImage &img, const QColor &c, const QRect &area, int tol = 0)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            n += std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol
                    && std::abs(p.blue() - c.blue()) <= tol
                ? 1
                : 0;
        }
    return n;
}
} // namespace

// Tests build a widget, write a track file into the sandbox and compare the widget's state with
// values computed here. The sandbox outlives the single tests, so m_box->reset() is called before
// a widget is built. Mind the operator: m_box->reset() calls the sandbox's method, while
// m_box.reset() would delete it and leave null for the next use.
class TestMapWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<MapSandbox> m_box;

    // The caller owns the widget. It is resized and shown before a track is loaded, so the load
    // can be fitted to a known size. The result of the wait is dropped, so a window that is not
    // exposed in time does not fail the test here.
    std::unique_ptr<QMapWidget> widget(int w = 800, int h = 600)
    {
        m_box->reset();
        std::unique_ptr<QMapWidget> m(new QMapWidget);
        m->resize(w, h);
        m->show();
        (void)QTest::qWaitForWindowExposed(m.get());
        return m;
    }
    QString track(const QString &name, const QVector<IdxPoint> &points)
    {
        const QString path = m_box->dir.path() + "/" + name + ".idx";
        writeIdxFile(path, points);
        return path;
    }

private slots:
    void initTestCase() { m_box.reset(new MapSandbox); }
    void cleanupTestCase() { m_box.reset(); }

    // Nine records go in and three are expected: those with status 0x84, 0x14 and 0x05. 0x14
    // passes where 0x10 does not, so the upper digit alone does not decide. The records with
    // status 0x01 and 0x02 carry a longitude of 150, a NaN or an infinite latitude.
    void acceptedFixes()
    {
        auto m = widget();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        m->loadGpsTrack(track("fixes", {fix(0x84), fix(0x14, Lon0 + 1e-4), fix(0x03), fix(0x10), fix(0x01, 150.0),
                                        fix(0x01, nan), fix(0x02, Lon0, inf), fix(0x00), fix(0x05, Lon0 + 2e-4)}),
                        "fixes");
        QCOMPARE(m->trackPoints().size(), 3);
        // lon stays the raw WGS-84 value, while x and y hold the shifted and projected position.
        QCOMPARE(m->trackPoints().at(1).lon, Lon0 + 1e-4);
        double x, y;
        gcjMercator(Lon0, Lat0, &x, &y);
        QCOMPARE(m->trackPoints().first().x, x);
        QCOMPARE(m->trackPoints().first().y, y);
        QCOMPARE(m->mapCtrl()->profileName(), QString("fixes"));

        // A second load replaces the track; a file without a whole record
        // gives no point and keeps the view.
        const QMapCtrl::Extent before = m->extent();
        QFile f(m_box->dir.path() + "/short.idx");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024 + 63, '\1'));
        f.close();
        m->loadGpsTrack(f.fileName(), "short");
        QVERIFY(m->trackPoints().isEmpty());
        QCOMPARE(m->extent().minX, before.minX);
        QCOMPARE(m->extent().maxY, before.maxY);
        // A file that cannot be opened leaves track and view as they were.
        m->loadGpsTrack(track("one", {fix(1)}), "one");
        m->loadGpsTrack(m_box->dir.path() + "/missing.idx", "x");
        // One point was loaded just before, so a size of 1 tells an ignored load from one that
        // cleared the track.
        QCOMPARE(m->trackPoints().size(), 1);
    }

    void fit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("zoom");
        // 1499 steps of 1e-5 degrees are 0.01499 degrees, about 1669 m in Mercator. At level 16,
        // with 2.39 m to a pixel, that takes about 699 of the 800 pixels; level 17 would need
        // twice as many.
        QTest::newRow("1500 fixes") << 1500 << 16;
        QTest::newRow("200 fixes") << 200 << 19;
        // With one fix both corners coincide, so there is no span to choose a level from and the
        // centre check asks for the fix itself.
        QTest::newRow("one fix keeps the zoom") << 1 << 16;
    }
    void fit()
    {
        QFETCH(int, count);
        QFETCH(int, zoom);
        auto m = widget();
        m->loadGpsTrack(track("fit", straightTrack(count, Lon0, Lat0, 1e-5)), "fit");
        QCOMPARE(m->trackPoints().size(), count);
        QCOMPARE(m->mapCtrl()->zoomLevel(), zoom);
        double x1, y1, x2, y2;
        gcjMercator(Lon0, Lat0, &x1, &y1);
        gcjMercator(Lon0 + 1e-5 * (count - 1), Lat0 + 0.5e-5 * (count - 1), &x2, &y2);
        const QMapCtrl::Extent e = m->extent();
        QVERIFY(std::fabs((e.minX + e.maxX) / 2 - (x1 + x2) / 2) < 0.01);
        QVERIFY(std::fabs((e.minY + e.maxY) / 2 - (y1 + y2) / 2) < 0.01);
        QVERIFY(e.minX <= x1 && x2 <= e.maxX && e.minY <= y1 && y2 <= e.maxY);
    }

    // A track loaded while the pane has no size of its own yet is fitted
    // once it gets one.
    void fitAtFirstSize()
    {
        // Done by hand instead of through widget(), which would give the pane its size before the
        // load.
        m_box->reset();
        QMapWidget m;
        m.loadGpsTrack(track("early", straightTrack(1500, Lon0, Lat0, 1e-5)), "early");
        m.resize(800, 600);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QCOMPARE(m.mapCtrl()->zoomLevel(), 16);
        double x, y;
        gcjMercator(Lon0, Lat0, &x, &y);
        QVERIFY(m.extent().minX <= x && x <= m.extent().maxX);
    }

    void currentPos()
    {
        auto m = widget();
        m->loadGpsTrack(track("cur", straightTrack(200, Lon0, Lat0, 1e-5)), "cur");
        const QMapCtrl::Extent e = m->extent();
        // Inside the view: the marker moves, the map does not.
        m->setCurrentPos(Lon0 + 1e-4, Lat0 + 0.5e-4);
        QVERIFY(m->hasCurrentPos());
        QCOMPARE(m->extent().minX, e.minX);
        QCOMPARE(m->extent().minY, e.minY);
        // East of the view, within its latitudes: only the longitude moves.
        m->setCurrentPos(Lon0 + 0.02, Lat0 + 0.5e-4);
        double x, y;
        gcjMercator(Lon0 + 0.02, Lat0 + 0.5e-4, &x, &y);
        // 0.02 degrees are about 2226 m, while 800 pixels at level 19 show about 239 m. The point
        // was outside before, so finding it inside shows that the view moved.
        QVERIFY(m->extent().minX < x && x < m->extent().maxX);
        QVERIFY(std::fabs(m->extent().minY - e.minY) < 1e-3);
        // currentPos() is in Mercator metres, not in the degrees that were passed in.
        QCOMPARE(m->currentPos(), QPointF(x, y));
    }

    void wheelSteps_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("remainder");
        QTest::newRow("+60 +60") << QList<int>{60, 60} << false << 1 << 0;
        QTest::newRow("+360") << QList<int>{360} << false << 3 << 0;
        // One step takes 120 units. At -119 the division must go towards zero: rounding down would
        // zoom out one level too early.
        QTest::newRow("-119") << QList<int>{-119} << false << 0 << -119;
        QTest::newRow("-119 -1") << QList<int>{-119, -1} << false << -1 << 0;
        // 250 = 2 * 120 + 10: two levels, and 10 units kept for the next event.
        QTest::newRow("+250") << QList<int>{250} << false << 2 << 10;
        QTest::newRow("ctrl +240") << QList<int>{240} << true << 0 << 0;
    }
    void wheelSteps()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(bool, ctrl);
        QFETCH(int, change);
        QFETCH(int, remainder);
        auto m = widget();
        m->loadGpsTrack(track("w", straightTrack(1500, Lon0, Lat0, 1e-5)), "w");
        const int before = m->mapCtrl()->zoomLevel();
        for (int d : deltas)
            wheel(m.get(), d, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(m->mapCtrl()->zoomLevel(), before + change);
        QCOMPARE(m->wheelRemainder(), remainder);
        // A press drops the units left over from an unfinished step. The rows ending at -119 and
        // 10 are the ones that can catch a remainder that survives.
        mouse(m.get(), QEvent::MouseButtonPress, QPointF(10, 10), Qt::RightButton);
        QCOMPARE(m->wheelRemainder(), 0);
    }

    // Dragging far past an edge of the world stops with the view's edge on it.
    void dragToEdges_data()
    {
        QTest::addColumn<QPointF>("move");
        // Moving the pointer right pulls the map right and uncovers the west, so a positive x ends
        // at the western edge; likewise a positive y ends at the northern one.
        QTest::newRow("west") << QPointF(1e6, 0);
        QTest::newRow("east") << QPointF(-1e6, 0);
        QTest::newRow("north") << QPointF(0, 1e6);
        QTest::newRow("south") << QPointF(0, -1e6);
    }
    void dragToEdges()
    {
        QFETCH(QPointF, move);
        auto m = widget(400, 300);
        double lon, lat;
        wgs84ToGcj02(Lon0, Lat0, &lon, &lat);
        m->mapCtrl()->setCenter(lon, lat);
        // From level 16 twelve steps lead to level 4 at the lowest. The world is 256 * 16 = 4096
        // pixels wide there, so a 400 by 300 view still fits inside it.
        for (int i = 0; i < 12; ++i)
            m->mapCtrl()->zoomOut();
        const int zoom = m->mapCtrl()->zoomLevel();
        const QPointF start(200, 150);
        mouse(m.get(), QEvent::MouseButtonPress, start);
        QCOMPARE(m->cursor().shape(), Qt::SizeAllCursor);
        mouse(m.get(), QEvent::MouseMove, start + move);
        mouse(m.get(), QEvent::MouseButtonRelease, start + move);
        QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(m->mapCtrl()->zoomLevel(), zoom);
        const double r = m->mapCtrl()->resolution();
        const QMapCtrl::Extent e = m->extent();
        const double E = mapgeo::WorldEdge;
        if (move.x() > 0)
            QVERIFY(std::fabs(e.minX + E) < 0.01);
        if (move.x() < 0)
            QVERIFY(std::fabs(e.maxX - E) < 0.01);
        if (move.y() > 0)
            QVERIFY(std::fabs(e.maxY - E) < 0.01);
        if (move.y() < 0)
            QVERIFY(std::fabs(e.minY + E) < 0.01);
        // The whole view stays inside the world, not clipped by it.
        QVERIFY(std::fabs((e.maxX - e.minX) - r * 400) < 0.01);
        QVERIFY(std::fabs((e.maxY - e.minY) - r * 300) < 0.01);
    }

    void scaleBar_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("pixels");
        // Level 18 has 0.597 Mercator metres to a pixel; times cos(30.58 degrees) that is 0.514 m
        // on the ground, and 25 / 0.514 = 48.6 gives 49 pixels.
        QTest::newRow("zoom 18") << 18 << "25米" << 49;
        QTest::newRow("zoom 12") << 12 << "2公里" << 61;
    }
    void scaleBar()
    {
        QFETCH(int, zoom);
        QFETCH(QString, label);
        QFETCH(int, pixels);
        auto m = widget();
        double lon, lat;
        wgs84ToGcj02(Lon0, Lat0, &lon, &lat);
        m->mapCtrl()->setCenter(lon, lat);
        while (m->mapCtrl()->zoomLevel() < zoom)
            m->mapCtrl()->zoomIn();
        while (m->mapCtrl()->zoomLevel() > zoom)
            m->mapCtrl()->zoomOut();
        QString text;
        QCOMPARE(m->scaleBar(&text), pixels);
        QCOMPARE(text, label);
    }

    // "无地图" drops the mosaic; track, compass, scale bar and marker stay.
    void paintWithoutMap()
    {
        auto m = widget(600, 400);
        m->loadGpsTrack(track("paint", straightTrack(200, Lon0, Lat0, 1e-5)), "paint");
        // Puts the marker at fix 100, about halfway along the track. The line is sampled later at
        // fix 50, away from the pin.
        m->setCurrentPos(Lon0 + 1e-3, Lat0 + 0.5e-3);
        QImage withMap(m->size(), QImage::Format_RGB32);
        m->render(&withMap);
        const QImage placeholder(":/res/map_tile.png");
        const QColor tile = placeholder.pixelColor(10, 10);
        // Proves that placeholders were drawn with the map on; otherwise the count of 0 after
        // switching it off would say nothing.
        QVERIFY(colorCount(withMap, tile, QRect(0, 0, 600, 400)) > 10000);

        QAction *none = nullptr;
        for (QAction *a : m->toolBar()->actions())
            if (a->menu())
                for (QAction *item : a->menu()->actions())
                    if (item->text() == "无地图")
                        none = item;
        QVERIFY(none);
        none->trigger();
        QCOMPARE(int(m->mapCtrl()->layerType()), 0);
        QImage img(m->size(), QImage::Format_RGB32);
        m->render(&img);
        img.save(screenshotPath("map-no-layer.png"));
        withMap.save(screenshotPath("map-placeholders.png"));
        QCOMPARE(colorCount(img, tile, QRect(0, 0, 600, 400)), 0);
        const QColor blue(74, 112, 225);
        double x, y;
        gcjMercator(Lon0 + 5e-4, Lat0 + 2.5e-4, &x, &y);
        const QPoint mid = m->toPixel(x, y);
        QVERIFY(colorCount(img, blue, QRect(mid - QPoint(3, 3), QSize(7, 7)), 30) > 0);
        QVERIFY(colorCount(img, blue, QRect(599 - 80 - 33, 80 - 33, 5, 5), 30) > 0); // compass ring
        QVERIFY(colorCount(img, Qt::black, QRect(599 - 40, 399 - 21, 10, 3)) > 0);     // scale bar
        const QPoint marker = m->toPixel(m->currentPos().x(), m->currentPos().y());
        const QImage pin(":/res/location.png");
        QVERIFY(!pin.isNull());
        // Samples the pin 22 rows below its top, given that its lower edge stands on the marker
        // point.
        const QColor pinColor = img.pixelColor(marker.x(), marker.y() - pin.height() + 22);
        QVERIFY(pinColor.red() > 150 && pinColor.green() < 100);
    }

    void toolbar()
    {
        auto m = widget();
        QTest::qWait(50);
        QCOMPARE(m->toolBar()->pos(), QPoint(5, 5));
        QCOMPARE(m->toolBar()->orientation(), Qt::Vertical);
        const QList<QAction *> acts = m->toolBar()->actions();
        QCOMPARE(acts.size(), 3);
        QCOMPARE(acts.at(0)->text(), QString("放大"));
        const int zoom = m->mapCtrl()->zoomLevel();
        acts.at(0)->trigger();
        QCOMPARE(m->mapCtrl()->zoomLevel(), zoom + 1);
        acts.at(1)->trigger();
        QCOMPARE(m->mapCtrl()->zoomLevel(), zoom);
        auto *button = qobject_cast<QToolButton *>(m->toolBar()->widgetForAction(acts.at(2)));
        QVERIFY(button);
        QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
        QMenu *menu = acts.at(2)->menu();
        QCOMPARE(menu->actions().size(), 3);
        // The second entry is the one checked in a new widget. Entry index and layer value differ:
        // index 2 selects layer 3.
        QVERIFY(menu->actions().at(1)->isChecked());
        menu->actions().at(2)->trigger();
        QCOMPARE(int(m->mapCtrl()->layerType()), 3);
        m->setToolbarVisible(false);
        // isHidden() reads the toolbar's own flag, where isVisible() would also depend on the
        // parent being shown.
        QVERIFY(m->toolBar()->isHidden());
        m->setToolbarVisible(true);
        QVERIFY(!m->toolBar()->isHidden());
    }
};
MIRDALE_TEST(TestMapWidget)
#include "tst_mapwidget.moc"
