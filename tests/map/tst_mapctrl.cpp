// The tile worker's view state, tile range, settings file and mosaic.
#include "TileServer.h"
#include "support/TestRegistry.h"

#include "map/MapGeodesy.h"
#include "map/QMapCtrl.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A view of width x height pixels centred on Chengdu.
void viewChengdu(QMapCtrl &c, int width, int height)
{
    // The far corner is inclusive: 800 pixels are 0..799.
    c.setViewRect(0, 0, width - 1, height - 1);
    double lon, lat;
    // The centre is set in GCJ-02, so the WGS-84 position is shifted first.
    wgs84ToGcj02(104.07274, 30.57899, &lon, &lat);
    c.setCenter(lon, lat);
}

// Writes plain UTF-8 without the escapes QSettings would use, so a path with Chinese characters
// reaches the reader as it stands. A failed QVERIFY returns from this helper only.
void writeIni(const QString &path, const QMap<QString, QString> &values)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[MapParam]\n");
    for (auto it = values.begin(); it != values.end(); ++it)
        f.write((it.key() + "=" + it.value() + "\n").toUtf8());
}

// Creates the folders above the tile as needed. Empty bytes still leave a file, of size zero,
// which the mosaic test relies on.
void writeTile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestMapCtrl : public QObject {
    Q_OBJECT
private slots:
    // Above level 18 the level-18 mosaic is magnified: at zoom 20 a view of
    // 800 pixels takes about 200 pixels of it.
    void zoomAbove18()
    {
        QMapCtrl c;
        viewChengdu(c, 800, 600);
        // A new control starts at zoom 16, so four steps lead to 20.
        for (int i = 0; i < 4; ++i)
            c.zoomIn();
        QCOMPARE(c.zoomLevel(), 20);
        QCOMPARE(c.tileLevel(), 18);
        const QMapCtrl::Extent e = c.viewExtent();
        const QMapCtrl::TileRange t = c.tileRange();
        QCOMPARE(t.x0, QMapCtrl::tileColumn(e.minX, 18));
        // Rows count from the north, so the first row comes from the largest y.
        QCOMPARE(t.y0, QMapCtrl::tileRow(e.maxY, 18));
        QVERIFY(t.x1 - t.x0 <= 2);
        int x, y, w, h;
        c.mosaicSourceRect(&x, &y, &w, &h);
        // Two levels above the tiles, one mosaic pixel covers 2 * 2 = 4 screen pixels each way:
        // 800 / 4 and 600 / 4.
        QCOMPARE(w, 200);
        QCOMPARE(h, 150);
        // The source rectangle must stay inside the joined tiles, each 256 pixels wide and high.
        QVERIFY(x >= 0 && y >= 0 && x + w <= (t.x1 - t.x0 + 1) * 256 && y + h <= (t.y1 - t.y0 + 1) * 256);
    }

    void eastEdge()
    {
        QMapCtrl c;
        c.setViewRect(0, 0, 99, 99);
        // Almost at 180 degrees, so about half of the 100 pixels would lie beyond the world and
        // the extent has to stop at its edge.
        c.setCenter(180.0 - 1e-7, 0);
        c.refresh();
        const int n = 1 << c.tileLevel();
        QCOMPARE(c.viewExtent().maxX, mapgeo::WorldEdge);
        // Columns run from 0 to n - 1. The edge itself divides out to n, a tile that does not
        // exist, so the range has to be limited.
        QCOMPARE(c.tileRange().x1, n - 1);
    }

    void zoomLimits()
    {
        QMapCtrl c;
        viewChengdu(c, 800, 600);
        double lon, lat;
        c.center(&lon, &lat);
        QCOMPARE(c.minZoomLevel(), 3);
        // Thirty steps are more than enough each way: 13 lead from 16 down to 3, and 20 from there
        // up to 23. The surplus steps must do nothing.
        for (int i = 0; i < 30; ++i)
            c.zoomOut();
        QCOMPARE(c.zoomLevel(), 3);
        for (int i = 0; i < 30; ++i)
            c.zoomIn();
        QCOMPARE(c.zoomLevel(), 23);
        QCOMPARE(c.resolution(), QMapCtrl::BaseResolution / (1 << 23));
    }

    void fitExtent()
    {
        QMapCtrl c;
        viewChengdu(c, 800, 600);
        // 800 m across 800 pixels needs 1 m per pixel: zoom 17 (1.19 m).
        c.fitExtent(0, 0, 800, 100);
        // The width decides: at 1.19 m per pixel 800 m take about 670 pixels, while level 18 would
        // need about 1340 and only 800 are there.
        QCOMPARE(c.zoomLevel(), 17);
        // A box that fits at level 23 leaves the zoom as it is.
        c.fitExtent(0, 0, 1, 1);
        QCOMPARE(c.zoomLevel(), 17);
    }

    void settings_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<int>("readZoom");
        QTest::addColumn<int>("readLayer");
        // Zoom 16 and layer 1 are the defaults that the bad rows fall back to as well.
        QTest::newRow("no file") << false << "" << "" << 16 << 1;
        QTest::newRow("present") << true << "12" << "3" << 12 << 3;
        QTest::newRow("bad values") << true << "abc" << "9" << 16 << 1;
        // 40 lies above the highest zoom, 23, and -1 below layer 0, which stands for no map.
        QTest::newRow("zoom out of range") << true << "40" << "-1" << 16 << 1;
    }
    void settings()
    {
        QFETCH(bool, present);
        QFETCH(QString, zoom);
        QFETCH(QString, layer);
        QFETCH(int, readZoom);
        QFETCH(int, readLayer);
        QTemporaryDir dir;
        const QString ini = dir.path() + "/Default.ini";
        // The Chinese folder name shows whether the path survives reading and writing as UTF-8.
        const QString tiles = dir.path() + "/其他/tiles";
        if (present)
            writeIni(ini, {{"zoomLevel", zoom}, {"layerType", layer}, {"tilePath", tiles}});
        QMapCtrl c;
        c.setSettingsFile(ini);
        // After one start and stop of the worker the file's values must be in force.
        c.startWorker();
        c.stop();
        QCOMPARE(c.zoomLevel(), readZoom);
        QCOMPARE(int(c.layerType()), readLayer);
        // The temporary folder is new, so the tile folder exists only if the control created it
        // from the path in the file.
        QCOMPARE(QFileInfo(tiles).isDir(), present);
        QCOMPARE(c.tilePath(), present ? tiles : QMapCtrl::defaultTilePath());
        c.setViewRect(0, 0, 99, 99);
        c.zoomIn();
        c.setLayerType(2);
        // Changing zoom and layer must not create a settings file where there was none.
        QCOMPARE(QFileInfo::exists(ini), present);
        if (present) {
            QSettings s(ini, QSettings::IniFormat);
            s.setIniCodec("UTF-8"); // the file's codec
            // The zoomIn above must already be in the file: 12 becomes 13, and the fallback 16
            // becomes 17. The tile path stays as it was.
            QCOMPARE(s.value("MapParam/zoomLevel").toInt(), readZoom + 1);
            QCOMPARE(s.value("MapParam/layerType").toInt(), 2);
            QCOMPARE(s.value("MapParam/tilePath").toString(), tiles);
        }
    }

    // Cached tiles are placed by their numbers, missing ones show the
    // placeholder and a tile that does not decode (not an image, or cut
    // off) stays blank.
    void mosaic()
    {
        QTemporaryDir dir;
        QMapCtrl c;
        c.setTilePath(dir.path());
        viewChengdu(c, 300, 300);
        c.refresh();
        QVERIFY(c.mosaicPath().isEmpty()); // no profile name yet
        const QMapCtrl::TileRange t = c.tileRange();
        // A view of 300 pixels is wider than one 256-pixel tile, so it always touches at least two
        // columns and two rows. That gives four different corner tiles for the four cases.
        QVERIFY(t.x1 > t.x0 && t.y1 > t.y0);
        writeTile(c.tileFile(1, 16, t.x0, t.y0), TileServer::png(Qt::red));
        writeTile(c.tileFile(1, 16, t.x1, t.y0), "not an image");
        writeTile(c.tileFile(1, 16, t.x0, t.y1), QByteArray()); // an empty file counts as missing
        // A cut-off tile after a good one: blank, not the good one again.
        const QByteArray red = TileServer::png(Qt::red);
        writeTile(c.tileFile(1, 16, t.x1, t.y1), red.left(red.size() / 2));
        c.setProfileName("线路1");
        c.buildMosaic();
        QCOMPARE(c.mosaicPath(), dir.path() + "/MapA/线路1.png");
        // The PNG may still be on its way to disk when buildMosaic returns, so wait before loading
        // it.
        c.waitForMosaicFile();
        const QImage placeholder(":/res/map_tile.png");
        // If the resource were not linked in, the image would be null and the placeholder
        // comparison below would mean nothing.
        QVERIFY(!placeholder.isNull());
        QImage img;
        QVERIFY(img.load(c.mosaicPath()));
        QCOMPARE(img.size(), QSize((t.x1 - t.x0 + 1) * 256, (t.y1 - t.y0 + 1) * 256));
        QCOMPARE(c.mosaicImage().size(), img.size());
        // Pixel offsets of the last column and row; each probe then lies 100 pixels inside its
        // corner tile.
        const int right = (t.x1 - t.x0) * 256, bottom = (t.y1 - t.y0) * 256;
        QCOMPARE(img.pixelColor(100, 100), QColor(Qt::red));
        QCOMPARE(img.pixelColor(right + 100, 100), QColor(Qt::white));
        QCOMPARE(img.pixelColor(100, bottom + 100), placeholder.pixelColor(100, 100));
        QCOMPARE(img.pixelColor(right + 100, bottom + 100), QColor(Qt::white));

        // No map: nothing is joined.
        QFile::remove(c.mosaicPath());
        c.setLayerType(0);
        // Waiting first makes sure that a late write cannot slip in after the check that no file
        // exists.
        c.waitForMosaicFile();
        QVERIFY(!QFileInfo::exists(dir.path() + "/MapA/线路1.png"));
    }
};
MIRDALE_TEST(TestMapCtrl)
#include "tst_mapctrl.moc"
