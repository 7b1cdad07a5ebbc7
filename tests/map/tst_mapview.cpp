// The map pane's frame and the document's map hooks.
#include "MapTestSupport.h"
#include "document/DocTestSupport.h"
#include "support/TestRegistry.h"

#include "map/MapGeodesy.h"
#include "map/MapView.h"
#include "map/QMapWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

using namespace doctest;
// Lets a QVariant hold the pointer, so that QSignalSpy can record the signal's argument and the
// test can read it back.
Q_DECLARE_METATYPE(QContextMenuEvent *)

namespace {
constexpr double Lon0 = 104.07274, Lat0 = 30.57899;
}

class TestMapView : public QObject {
    Q_OBJECT
    std::unique_ptr<MapSandbox> m_box;

    // A two-channel profile "b", "a" whose ".idx" files hold different tracks.
    std::unique_ptr<GRDView> openTracked(QVector<IdxPoint> trackA)
    {
        // A fresh settings file, so that zoom or layer saved by an earlier test does not carry
        // over.
        m_box->reset();
        const QString dir = m_box->dir.path();
        const QList<QFileInfo> files = writeProfile(dir, {"b", "a"}, ProfileWriter(64, 40));
        // Track "b" lies half a degree east of "a", so a position tells which of the two files was
        // read. Both have 40 points, one for each trace.
        writeIdxFile(dir + "/b.idx", straightTrack(40, Lon0 + 0.5, Lat0, 1e-5));
        writeIdxFile(dir + "/a.idx", trackA);
        return openDoc(files, "ba");
    }

private slots:
    // Built here and not as a plain member because it changes the working directory, which should
    // last only while these tests run; cleanupTestCase ends it.
    void initTestCase() { m_box.reset(new MapSandbox); }
    void cleanupTestCase() { m_box.reset(); }

    void form()
    {
        MapView v;
        QVERIFY(v.mapWidget());
        QCOMPARE(v.mapWidget()->objectName(), QString("widget_mapview"));
        QCOMPARE(v.windowTitle(), QString("Dialog"));
        QVERIFY(v.windowFlags() & Qt::WindowCloseButtonHint);
    }

    // A right-click on the map reaches the pane's signal once, unchanged.
    void rightClick()
    {
        MapView v;
        v.resize(400, 300);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        qRegisterMetaType<QContextMenuEvent *>();
        QSignalSpy spy(&v, &MapView::showContextMenu);
        QList<QPoint> positions;
        // The spy keeps just the pointer, which need not be valid once the event is handled, so
        // positions are copied while the signal runs.
        connect(&v, &MapView::showContextMenu, this, [&](QContextMenuEvent *e) { positions << e->pos(); });
        QContextMenuEvent own(QContextMenuEvent::Mouse, QPoint(30, 40), v.mapToGlobal(QPoint(30, 40)));
        QApplication::sendEvent(&v, &own);
        QCOMPARE(spy.count(), 1);
        // Sent to the pane itself, the very same event object has to arrive.
        QCOMPARE(spy.at(0).at(0).value<QContextMenuEvent *>(), &own);

        QContextMenuEvent onMap(QContextMenuEvent::Mouse, QPoint(120, 80), v.mapToGlobal(QPoint(120, 80)));
        QApplication::sendEvent(v.mapWidget(), &onMap);
        // One more, not two: the event must not reach the signal both through the map widget and
        // through the pane.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(positions, (QList<QPoint>{QPoint(30, 40), QPoint(120, 80)}));
        const int zoom = v.mapWidget()->mapCtrl()->zoomLevel();
        // A right press must neither zoom nor switch to the move cursor.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(v.mapWidget(), &press);
        QCOMPARE(v.mapWidget()->mapCtrl()->zoomLevel(), zoom);
        QVERIFY(v.mapWidget()->cursor().shape() != Qt::SizeAllCursor);
    }

    // The document shows the track of the smallest base name in pane 0.
    void documentTrack()
    {
        auto doc = openTracked(straightTrack(40, Lon0, Lat0, 1e-5));
        QSplitter *split = doc->findChild<QSplitter *>("splitter_main");
        QVERIFY(split);
        QCOMPARE(split->widget(0), static_cast<QWidget *>(doc->mapView()));
        QVERIFY(doc->isMapViewShown());
        QMapWidget *map = doc->mapView()->mapWidget();
        QCOMPARE(map->trackPoints().size(), 40);
        // Channel 0 is "b", but "a" sorts first, so the track begins at Lon0 and not half a degree
        // further east.
        QCOMPARE(map->trackPoints().first().lon, Lon0);
        QCOMPARE(map->mapCtrl()->profileName(), QString("ba"));
    }

    void showScanOnMap()
    {
        QVector<IdxPoint> points = straightTrack(40, Lon0, Lat0, 1e-5);
        // The two bad records go into "a.idx" only. Positions for single scans come from "b.idx",
        // so they must not matter here.
        points[10].status = 0;
        points[11].lon = 150.0;
        auto doc = openTracked(points);
        // The current channel is channel 0, "b": its own ".idx" is read.
        QMapWidget *map = doc->mapView()->mapWidget();
        QVERIFY(!map->hasCurrentPos());
        doc->showScanOnMap(5);
        QVERIFY(map->hasCurrentPos());
        double x, y, glon, glat;
        // Scan 5 of "b": the 0.5 offset plus five steps of 1e-5 in longitude and of half that in
        // latitude.
        wgs84ToGcj02(Lon0 + 0.5 + 5e-5, Lat0 + 2.5e-5, &glon, &glat);
        lonLatToMercator(glon, glat, &x, &y);
        QCOMPARE(map->currentPos(), QPointF(x, y));

        const QPointF at = map->currentPos();
        // Valid scans are 0..39, so 40 is the first one past the end. A scan out of range leaves
        // the last position in place.
        for (int scan : {-1, 40, 1000}) {
            doc->showScanOnMap(scan);
            QCOMPARE(map->currentPos(), at);
        }
        // With the map hidden, even the valid scan 6 changes nothing.
        doc->showMapView(false);
        doc->showScanOnMap(6);
        QCOMPARE(map->currentPos(), at);
    }

    void rejectedRecords()
    {
        Messages msgs;
        m_box->reset();
        const QString dir = m_box->dir.path();
        const QList<QFileInfo> files = writeProfile(dir, {"c"}, ProfileWriter(64, 40));
        QVector<IdxPoint> points = straightTrack(40, Lon0, Lat0, 1e-5);
        // One record is marked by its status; the other lies at 150 degrees, east of the box in
        // which isOutOfChina returns false. Both drop out, which leaves 38 of 40 track points.
        points[10].status = 0;
        points[11].lon = 150.0;
        writeIdxFile(dir + "/c.idx", points);
        auto doc = openDoc(files, "c");
        QMapWidget *map = doc->mapView()->mapWidget();
        QCOMPARE(map->trackPoints().size(), 38);
        for (int scan : {10, 11}) {
            doc->showScanOnMap(scan);
            QVERIFY(!map->hasCurrentPos());
        }
        // The rejected records before it do not stop scan 12 from being shown.
        doc->showScanOnMap(12);
        QVERIFY(map->hasCurrentPos());
        // Bad records are skipped silently, without a message to the user.
        QVERIFY(msgs.texts.isEmpty());
    }

    void noIndexFile()
    {
        m_box->reset();
        const QList<QFileInfo> files = writeProfile(m_box->dir.path(), {"plain"}, ProfileWriter(64, 40));
        auto doc = openDoc(files, "plain");
        // Without an ".idx" file the pane stays hidden and the track empty.
        QVERIFY(!doc->isMapViewShown());
        QVERIFY(doc->mapView()->mapWidget()->trackPoints().isEmpty());
        // Shown by hand, because a hidden map ignores scans anyway; this way the last check
        // depends on the missing records alone.
        doc->showMapView(true);
        doc->showScanOnMap(3);
        QVERIFY(!doc->mapView()->mapWidget()->hasCurrentPos());
    }
};
MIRDALE_TEST(TestMapView)
#include "tst_mapview.moc"
