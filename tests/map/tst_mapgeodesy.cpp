/*
 * Checks the chain from a WGS-84 position through the GCJ-02 shift and Mercator metres to a tile
 * number, and from there to the tile's request path and cache file. tileOfPosition runs the first
 * part end to end and then goes back from the tile to its corners. The other tests take single
 * steps with fixed numbers. No server or event loop is involved, and just the cache path needs a
 * QMapCtrl object.
 */
#include "support/TestRegistry.h"

#include "map/MapGeodesy.h"
#include "map/QMapCtrl.h"

#include <QTest>
#include <cmath>

namespace {
// Unshifted WGS-84 degrees; tests that need map coordinates pass them through wgs84ToGcj02 first.
constexpr double ChengduLon = 104.07274, ChengduLat = 30.57899;
}

class TestMapGeodesy : public QObject {
    Q_OBJECT
private slots:
    // An expected longitude of 0 in a shifted row means that no exact result is given; gcj02 then
    // checks only that the position moved a little.
    void gcj02_data()
    {
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("outLon");
        QTest::addColumn<double>("outLat");
        QTest::addColumn<bool>("shifted");
        QTest::newRow("Chengdu") << ChengduLon << ChengduLat << 104.075255714 << 30.576545922 << true;
        // Just inside the western limit, so the shift applies.
        QTest::newRow("west bound") << 72.004 << 30.0 << 0.0 << 0.0 << true;
        QTest::newRow("origin") << 0.0 << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("north of box") << 104.0 << 60.0 << 104.0 << 60.0 << false;
        QTest::newRow("east of box") << 150.0 << 30.0 << 150.0 << 30.0 << false;
    }
    void gcj02()
    {
        QFETCH(double, lon);
        QFETCH(double, lat);
        QFETCH(double, outLon);
        QFETCH(double, outLat);
        QFETCH(bool, shifted);
        double gl, gt;
        wgs84ToGcj02(lon, lat, &gl, &gt);
        QCOMPARE(isOutOfChina(lon, lat), !shifted);
        if (!shifted) {
            QCOMPARE(gl, lon);
            QCOMPARE(gt, lat);
        } else if (outLon != 0.0) {
            // 1e-9 degrees is about a tenth of a millimetre on the ground. The message prints ten
            // decimals so that a miss of that size can be seen.
            QVERIFY2(std::fabs(gl - outLon) < 1e-9 && std::fabs(gt - outLat) < 1e-9,
                     qPrintable(QString::asprintf("%.10f %.10f", gl, gt)));
        } else {
            // Both coordinates have to move, yet by less than 0.01 degrees, roughly a kilometre.
            QVERIFY(gl != lon && gt != lat);
            QVERIFY(std::fabs(gl - lon) < 0.01 && std::fabs(gt - lat) < 0.01);
        }
    }

    void mercator()
    {
        double x, y, lon, lat;
        lonLatToMercator(180, 0, &x, &y);
        QCOMPARE(x, 20037508.34);
        // QCOMPARE measures doubles relative to their size, which is no use near zero, so values
        // that should vanish get an absolute limit.
        QVERIFY(std::fabs(y) < 1e-6);
        mercatorToLonLat(0, 0, &lon, &lat);
        QCOMPARE(lon, 0.0);
        QVERIFY(std::fabs(lat) < 1e-12);
        // Covers both signs of each coordinate and a latitude close to the limit of the square
        // Mercator map, about 85.05 degrees.
        for (const QPointF ll : {QPointF(ChengduLon, ChengduLat), QPointF(-120.5, -45.25), QPointF(179.9, 84.9)}) {
            lonLatToMercator(ll.x(), ll.y(), &x, &y);
            mercatorToLonLat(x, y, &lon, &lat);
            QVERIFY(std::fabs(lon - ll.x()) < 1e-9 && std::fabs(lat - ll.y()) < 1e-9);
        }
        QCOMPARE(vectorLength(3, 4), 5.0);
    }

    // The tile that holds a position, and that tile's corners around it.
    void tileOfPosition_data()
    {
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("z16") << 16 << 51714 << 26916;
        // Two levels deeper each number grows fourfold plus the place inside the old tile: 51714 *
        // 4 + 1 = 206857 and 26916 * 4 + 3 = 107667.
        QTest::newRow("z18") << 18 << 206857 << 107667;
    }
    void tileOfPosition()
    {
        QFETCH(int, z);
        QFETCH(int, x);
        QFETCH(int, y);
        double glon, glat, mx, my;
        wgs84ToGcj02(ChengduLon, ChengduLat, &glon, &glat);
        lonLatToMercator(glon, glat, &mx, &my);
        QCOMPARE(QMapCtrl::tileColumn(mx, z), x);
        QCOMPARE(QMapCtrl::tileRow(my, z), y);
        // Metres per pixel at level z; 256 * r is the side of one tile.
        const double r = QMapCtrl::BaseResolution / std::pow(2.0, z);
        double west, north, east, south;
        // Columns count east from the western edge and rows south from the northern one, hence the
        // minus sign for y.
        mercatorToLonLat(-mapgeo::WorldEdge + x * 256 * r, mapgeo::WorldEdge - y * 256 * r, &west, &north);
        mercatorToLonLat(-mapgeo::WorldEdge + (x + 1) * 256 * r, mapgeo::WorldEdge - (y + 1) * 256 * r, &east, &south);
        // The west and north borders belong to the tile, the other two to its neighbours, so a
        // position on a border has exactly one tile.
        QVERIFY(west <= glon && glon < east);
        QVERIFY(south < glat && glat <= north);
    }

    void requests_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("file");
        QTest::newRow("street") << 1 << 16 << 51714 << 26916
                                << "/appmaptile?x=51714&y=26916&z=16&lang=zh_cn&size=1&scale=1&style=8"
                                << "T/MapA/16/51714-26916-16.png";
        // This request counts rows from the south: 2^3 - 1 - 1 = 6. The cache file keeps the
        // unflipped 1.
        QTest::newRow("vector, flipped y") << 2 << 3 << 5 << 1
                                           << "/realtimerender?z=3&x=5&y=6&type=vector&style=1&v=1.1.2"
                                           << "T/MapQQ/3/5-1-3.png";
        QTest::newRow("satellite") << 3 << 12 << 3232 << 1682
                                   << "/appmaptile?lang=zh_cn&size=0&style=6&x=3232&y=1682&z=12"
                                   << "T/SatMapA/12/3232-1682-12.png";
        // The row becomes 2^10 - 1 - 410 = 613. The two folders are the numbers divided by 16: 837
        // / 16 = 52 and 613 / 16 = 38. The cache name ends in .png although a .jpg is requested.
        QTest::newRow("satellite, flipped y") << 4 << 10 << 837 << 410 << "/sateTiles/10/52/38/837_613.jpg"
                                              << "T/SatMapQQ/10/837-410-10.png";
        // Layer 0 has no request and no folder name, which leaves the double slash in the file
        // path.
        QTest::newRow("no map") << 0 << 10 << 1 << 1 << QString() << "T//10/1-1-10.png";
    }
    void requests()
    {
        QFETCH(int, layer);
        QFETCH(int, z);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, request);
        QFETCH(QString, file);
        QCOMPARE(QMapCtrl::tileRequest(layer, x, y, z), request);
        QMapCtrl ctrl;
        ctrl.setTilePath("T");
        QCOMPARE(ctrl.tileFile(layer, z, x, y), file);
        // The host's trailing slash is dropped, so exactly one stands before the path. An empty
        // request gives an empty address, not the bare host.
        QCOMPARE(QMapCtrl::tileUrl("http://h:1/", layer, x, y, z), request.isEmpty() ? QString() : "http://h:1" + request);
        QCOMPARE(QMapCtrl::tileUrl(QString(), layer, x, y, z), QString());
    }
};
MIRDALE_TEST(TestMapGeodesy)
#include "tst_mapgeodesy.moc"
