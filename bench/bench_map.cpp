// The map pane on a 1920 x 1080 view: joining the tile mosaic from cached
// tiles (decode and draw on the calling thread; the mosaic file is written in
// the background) beside a bare decode-and-draw of the same tiles (the floor), and a repaint with a 50,000-point track beside
// drawing the same image part and lines with a bare QPainter (the floor).
#include "BenchData.h"
#include "map/MapGeodesy.h"
#include "map/QMapWidget.h"
#include "support/ProfileWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int Width = 1920, Height = 1080, TrackPoints = 50000;
constexpr double Lon0 = 104.07274, Lat0 = 30.57899;

// A folder holding "Default.ini" (tile folder beside it) made the working
// directory, so that map widgets keep their files in the run's folder.
QString mapFolder()
{
    static const QString dir = [] {
        const QString d = QFileInfo(benchdata::outPath(QStringLiteral("map/x"))).path();
        QDir().mkpath(d);
        QFile ini(d + QStringLiteral("/Default.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(("[MapParam]\ntilePath=" + d + "/tiles\n").toUtf8());
        QDir::setCurrent(d);
        return d;
    }();
    return dir;
}

// Every tile of the view's range cached as a PNG of its own colour.
void cacheTiles(QMapCtrl &c)
{
    const QMapCtrl::TileRange t = c.tileRange();
    for (int x = t.x0; x <= t.x1; ++x)
        for (int y = t.y0; y <= t.y1; ++y) {
            const QString path = c.tileFile(c.layerType(), c.tileLevel(), x, y);
            if (QFileInfo(path).size() > 0)
                continue;
            QDir().mkpath(QFileInfo(path).path());
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(QColor::fromHsv((x * 37 + y * 91) % 360, 60, 230));
            QPainter p(&tile);
            p.drawText(tile.rect(), Qt::AlignCenter, QStringLiteral("%1/%2").arg(x).arg(y));
            p.end();
            tile.save(path);
        }
}

struct MosaicView {
    QMapCtrl ctrl;
    MosaicView()
    {
        ctrl.setSettingsFile(mapFolder() + QStringLiteral("/Default.ini"));
        ctrl.setTilePath(mapFolder() + QStringLiteral("/tiles"));
        ctrl.setViewRect(0, 0, Width - 1, Height - 1);
        double lon, lat;
        wgs84ToGcj02(Lon0, Lat0, &lon, &lat);
        ctrl.setCenter(lon, lat);
        ctrl.refresh();
        cacheTiles(ctrl);
        ctrl.setProfileName(QStringLiteral("bench"));
    }
};

void BM_MapMosaicJoin(benchmark::State &state)
{
    MosaicView v;
    for (auto _ : state) {
        v.ctrl.buildMosaic();
        benchmark::DoNotOptimize(v.ctrl.mosaicImage().constBits());
    }
    v.ctrl.waitForMosaicFile();
    const QMapCtrl::TileRange t = v.ctrl.tileRange();
    state.counters["tiles"] = (t.x1 - t.x0 + 1) * (t.y1 - t.y0 + 1);
}
BENCHMARK(BM_MapMosaicJoin)->Unit(benchmark::kMillisecond);

// The same with the mosaic file written before the next join.
void BM_MapMosaicJoinWritten(benchmark::State &state)
{
    MosaicView v;
    for (auto _ : state) {
        v.ctrl.buildMosaic();
        v.ctrl.waitForMosaicFile();
    }
}
BENCHMARK(BM_MapMosaicJoinWritten)->Unit(benchmark::kMillisecond);

void BM_MapMosaicJoinFloor(benchmark::State &state)
{
    MosaicView v;
    const QMapCtrl::TileRange t = v.ctrl.tileRange();
    for (auto _ : state) {
        QImage img((t.x1 - t.x0 + 1) * 256, (t.y1 - t.y0 + 1) * 256, QImage::Format_RGB32);
        QPainter p(&img);
        for (int x = t.x0; x <= t.x1; ++x)
            for (int y = t.y0; y <= t.y1; ++y) {
                QFile f(v.ctrl.tileFile(1, v.ctrl.tileLevel(), x, y));
                f.open(QIODevice::ReadOnly);
                p.drawImage((x - t.x0) * 256, (y - t.y0) * 256, QImage::fromData(f.readAll()));
            }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_MapMosaicJoinFloor)->Unit(benchmark::kMillisecond);

// A widget showing a 50,000-point track over its mosaic.
struct TrackView {
    std::unique_ptr<QMapWidget> map;
    TrackView()
    {
        mapFolder();
        const QString idx = benchdata::outPath(QStringLiteral("map/track.idx"));
        if (!QFileInfo::exists(idx))
            writeIdxFile(idx, straightTrack(TrackPoints, Lon0, Lat0, 2e-7));
        map.reset(new QMapWidget);
        map->resize(Width, Height);
        map->show();
        map->loadGpsTrack(idx, QStringLiteral("bench"));
        map->setCurrentPos(Lon0 + 0.005, Lat0 + 0.0025);
    }
};

void BM_MapRepaint(benchmark::State &state)
{
    TrackView v;
    QImage out(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        v.map->render(&out);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["points"] = v.map->trackPoints().size();
}
BENCHMARK(BM_MapRepaint)->Unit(benchmark::kMillisecond);

void BM_MapRepaintFloor(benchmark::State &state)
{
    TrackView v;
    QMapCtrl *c = v.map->mapCtrl();
    QVector<QLine> lines;
    const auto &pts = v.map->trackPoints();
    for (int i = 1; i < pts.size(); ++i)
        lines << QLine(v.map->toPixel(pts[i - 1].x, pts[i - 1].y), v.map->toPixel(pts[i].x, pts[i].y));
    QImage out(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        int x, y, w, h;
        c->mosaicSourceRect(&x, &y, &w, &h);
        p.drawImage(QRect(0, 0, Width, Height), c->mosaicImage(), QRect(x, y, w, h));
        p.setPen(QPen(QColor(74, 112, 225), 2));
        p.drawLines(lines);
        p.end();
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_MapRepaintFloor)->Unit(benchmark::kMillisecond);
} // namespace
