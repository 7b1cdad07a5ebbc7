// The tile downloader and the download loop of the tile worker, against a
// tile server on 127.0.0.1.
#include "TileServer.h"
#include "support/TestRegistry.h"

#include "map/FileDownloader.h"
#include "map/MapGeodesy.h"
#include "map/QMapCtrl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// An unreadable or undecodable file gives a null image, whose pixel colour is invalid and so fails
// the comparison in wholeTile().
QImage fileImage(const QString &path)
{
    QFile f(path);
    QImage img;
    if (f.open(QIODevice::ReadOnly))
        img.loadFromData(f.readAll());
    return img;
}

// A worker over a 512 x 512 view at Chengdu, its tiles from the server.
struct Worker {
    QMapCtrl ctrl;
    Worker(const QString &dir, const QString &host, int timeout = 1000)
    {
        ctrl.setSettingsFile(dir + "/absent.ini");
        ctrl.setTilePath(dir + "/tiles");
        ctrl.setTileHost(1, host);
        ctrl.setWaits(20, 10, timeout);
        ctrl.setViewRect(0, 0, 511, 511);
        double lon, lat;
        wgs84ToGcj02(104.07274, 30.57899, &lon, &lat);
        ctrl.setCenter(lon, lat);
        ctrl.refresh();
    }
    // Both ends of a range are inclusive, hence + 1: columns 5 to 7 are three.
    int tileCount() const
    {
        const QMapCtrl::TileRange t = ctrl.tileRange();
        return (t.x1 - t.x0 + 1) * (t.y1 - t.y0 + 1);
    }
    // Moves the centre by whole pixels.
    void pan(double dx, double dy)
    {
        // A pixel offset has a fixed size in Mercator metres, not in degrees, so the centre is
        // projected, moved by pixels times resolution and turned back. Positive dx goes east; dy
        // is subtracted because pixel rows grow southward while Mercator y grows northward.
        double lon, lat, x, y;
        ctrl.center(&lon, &lat);
        lonLatToMercator(lon, lat, &x, &y);
        mercatorToLonLat(x + dx * ctrl.resolution(), y - dy * ctrl.resolution(), &lon, &lat);
        ctrl.setCenter(lon, lat);
        ctrl.refresh();
    }
};
} // namespace

class TestTileDownload : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Shared by all tests and started once; init() puts its mode and request list back before each
    // test and data row.
    TileServer m_server;

    QString tilePath(const QString &name = "t.png") const { return m_dir.path() + "/" + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.start());
    }
    void init()
    {
        m_server.mode = TileServer::Tile;
        QTest::qWait(100); // requests still on their way from the last test
        m_server.requests.clear();
        QFile::remove(tilePath());
    }

    void wholeTile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("one piece") << int(TileServer::Tile);
        // Three bursts over 600 ms against a 450 ms time-out: each restarts it.
        QTest::newRow("bursts") << int(TileServer::Bursts);
    }
    void wholeTile()
    {
        QFETCH(int, mode);
        m_server.mode = TileServer::Mode(mode);
        FileDownloader d;
        d.setTimeout(450);
        QVERIFY(d.download(m_server.url() + "/a.png", tilePath()));
        QCOMPARE(fileImage(tilePath()).pixelColor(10, 10), m_server.color);
        QCOMPARE(m_server.requests, QStringList{"/a.png"});
    }

    void silence()
    {
        m_server.mode = TileServer::Silent;
        FileDownloader d;
        d.setTimeout(300);
        QElapsedTimer t;
        t.start();
        QVERIFY(!d.download(m_server.url() + "/a.png", tilePath()));
        // The 300 ms time-out gets 50 ms of slack below; the wide upper limit only tells a
        // time-out from a hang.
        QVERIFY2(t.elapsed() >= 250 && t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!QFileInfo::exists(tilePath()));
    }

    // Nothing but a whole image answered with 200 becomes a tile; an empty
    // tile left by an older failure stays empty and so is fetched again.
    void badAnswers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("404") << int(TileServer::NotFound);
        QTest::newRow("500 with an image") << int(TileServer::ServerError);
        QTest::newRow("cut off") << int(TileServer::CutOff);
        QTest::newRow("HTML page") << int(TileServer::Html);
    }
    void badAnswers()
    {
        QFETCH(int, mode);
        m_server.mode = TileServer::Mode(mode);
        QMapCtrl ctrl;
        ctrl.setTilePath(m_dir.path());
        const QString path = ctrl.tileFile(1, 3, 1, 2);
        QDir().mkpath(QFileInfo(path).path());
        QFile empty(path);
        // The rows share this path and init() removes only t.png. Opening for writing truncates,
        // so each row starts from an empty tile.
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        FileDownloader d;
        d.setTimeout(1000);
        QVERIFY(!d.download(m_server.url() + "/a.png", path));
        QCOMPARE(m_server.requests.size(), 1);
        QCOMPARE(QFileInfo(path).size(), 0);
        QVERIFY(!ctrl.isTileCached(1, 3, 1, 2));
        // The folder holds nothing but the tile, so a failed download leaves no partial or
        // temporary file beside it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }

    void missingFolder()
    {
        FileDownloader d;
        QVERIFY(!d.download(m_server.url() + "/a.png", m_dir.path() + "/no/such/t.png"));
        // Gives a wrongly sent request time to arrive; an immediate check would pass too early.
        QTest::qWait(50);
        QVERIFY(m_server.requests.isEmpty());
    }

    // A pass fetches the missing tiles of the view; a pan inside that area
    // fetches nothing; one tile further fetches only the new column.
    void passes()
    {
        QTemporaryDir dir;
        Worker w(dir.path(), m_server.url());
        // Attached before the worker starts, or the first signal could be missed.
        QSignalSpy spy(&w.ctrl, &QMapCtrl::refreshMap);
        w.ctrl.startWorker();
        QVERIFY(spy.wait(5000));
        const int first = w.tileCount();
        QCOMPARE(m_server.requests.size(), first);
        QVERIFY(m_server.requests.first().startsWith("/appmaptile?x="));
        const QMapCtrl::TileRange before = w.ctrl.tileRange();
        QVERIFY(w.ctrl.isTileCached(1, 16, before.x0, before.y0));

        w.pan(1, 0);
        // The start may lie on the last pixel of a tile, where one step east adds a column. Two
        // pixels back then end one pixel west of the start, within the old range.
        if (!before.contains(w.ctrl.tileRange()))
            w.pan(-2, 0);
        QVERIFY(before.contains(w.ctrl.tileRange()));
        QTest::qWait(200);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_server.requests.size(), first);

        // From 1 pixel east or west of the start this ends 259 or 257 pixels east of it, beyond a
        // tile's width of 256.
        w.pan(256 + 2, 0);
        const QMapCtrl::TileRange after = w.ctrl.tileRange();
        QCOMPARE(after.x1, before.x1 + 1);
        QVERIFY(spy.wait(5000));
        const int column = after.y1 - after.y0 + 1;
        // Only the new column is fetched, one request for each row: with three rows, first + 3.
        QCOMPARE(m_server.requests.size(), first + column);
        for (const QString &r : m_server.requests.mid(first))
            QVERIFY2(r.startsWith(QString("/appmaptile?x=%1&").arg(after.x1)), qPrintable(r));

        // Above level 18 the level-18 tiles are fetched.
        for (int i = 0; i < 3; ++i)
            w.ctrl.zoomIn();
        QCOMPARE(w.ctrl.zoomLevel(), 19);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests.last().endsWith("&z=18&lang=zh_cn&size=1&scale=1&style=8"), 5000);
        QVERIFY(!QFileInfo::exists(dir.path() + "/tiles/MapA/19"));
        w.ctrl.stop();
    }

    void noHostFetchesNothing()
    {
        QTemporaryDir dir;
        Worker w(dir.path(), QString());
        QSignalSpy spy(&w.ctrl, &QMapCtrl::refreshMap);
        w.ctrl.startWorker();
        // A pass ends with the signal even with no host, so the empty request list is read after
        // the pass and not before it.
        QVERIFY(spy.wait(5000));
        QVERIFY(m_server.requests.isEmpty());
    }

    void stopEndsSilentDownload()
    {
        m_server.mode = TileServer::Silent;
        QTemporaryDir dir;
        // The time-out of 3000 ms is three times the limit checked below, so stop() must break off
        // the wait and cannot pass by letting it run out.
        Worker w(dir.path(), m_server.url(), 3000);
        w.ctrl.startWorker();
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests.isEmpty(), 5000);
        QElapsedTimer t;
        t.start();
        w.ctrl.stop();
        QVERIFY(!w.ctrl.isRunning());
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        // Still one request: the worker did not go on to the next tile after the broken-off one.
        QCOMPARE(m_server.requests.size(), 1);
    }
};
MIRDALE_TEST(TestTileDownload)
#include "tst_tiledownload.moc"
