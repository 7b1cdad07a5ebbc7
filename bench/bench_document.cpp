// Opening a profile of six channels of 200,000 traces each: the time until
// every channel view holds its first window, beside a plain read of the same
// files (what opening read before the marks moved to a background pass).
// Counters give the bytes the open read, the files' size and the resident
// memory the open added at its peak.
#include "BenchData.h"
#include "document/GRDView.h"
#include "support/ProfileWriter.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int Channels = 6;
constexpr int ChannelTraces = 200000;
constexpr int ScanLen = 256;

const QList<QFileInfo> &channelFiles()
{
    static const QList<QFileInfo> files = [] {
        QList<QFileInfo> out;
        const QString first = benchdata::outPath(QStringLiteral("D1.grd"));
        ProfileWriter w(ScanLen, ChannelTraces);
        w.noise(2000);
        QList<int> marks;
        for (int k = 0; k < ChannelTraces; k += 500)
            marks << k;
        w.marks(marks);
        w.write(first);
        out << QFileInfo(first);
        for (int c = 2; c <= Channels; ++c) {
            const QString path = benchdata::outPath(QStringLiteral("D%1.grd").arg(c));
            QFile::remove(path);
            QFile::copy(first, path);
            out << QFileInfo(path);
        }
        return out;
    }();
    return files;
}

qint64 filesBytes()
{
    qint64 n = 0;
    for (const QFileInfo &fi : channelFiles())
        n += QFileInfo(fi.absoluteFilePath()).size();
    return n;
}

// A field of /proc/self/status or /proc/self/io, in its own unit (kB or bytes).
qint64 procField(const char *file, const QByteArray &key)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Lets VmHWM start again from the current resident size.
void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
} // namespace

static void BM_Document_OpenSixChannels(benchmark::State &state)
{
    const QList<QFileInfo> &files = channelFiles();
    qint64 readBytes = 0, peakKb = 0;
    for (auto _ : state) {
        const qint64 rss0 = procField("/proc/self/status", "VmRSS:");
        resetPeakRss();
        const qint64 r0 = procField("/proc/self/io", "rchar:");
        auto doc = std::make_unique<GRDView>();
        doc->resize(1920, 1000);
        doc->openFiles(files, QStringLiteral("D1-D2-D3-D4-D5-D6"));
        doc->fillAllView(); // the first window of every channel
        readBytes = procField("/proc/self/io", "rchar:") - r0;
        peakKb = qMax(peakKb, procField("/proc/self/status", "VmHWM:") - rss0);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    const qint64 total = filesBytes();
    state.SetBytesProcessed(int64_t(state.iterations()) * total);
    state.counters["files_MB"] = double(total) / (1 << 20);
    state.counters["read_MB"] = double(readBytes) / (1 << 20);
    state.counters["peak_added_MB"] = double(peakKb) / 1024;
}
BENCHMARK(BM_Document_OpenSixChannels)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The floor: every byte of the six files read once, block by block.
static void BM_Document_ReadFloor(benchmark::State &state)
{
    const QList<QFileInfo> &files = channelFiles();
    QByteArray block(1 << 20, '\0');
    qint64 total = 0;
    for (auto _ : state) {
        total = 0;
        for (const QFileInfo &fi : files) {
            QFile f(fi.absoluteFilePath());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            qint64 n;
            while ((n = f.read(block.data(), block.size())) > 0)
                total += n;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * total);
    state.counters["files_MB"] = double(total) / (1 << 20);
}
BENCHMARK(BM_Document_ReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Time to the first picture of one channel of 49,920 traces x 512 samples
// (51 MB) and of ten times that (510 MB), warm cache: the marks are read
// afterwards in the background, so both should take about the same time.
// The pass's own time to the last mark is reported beside it.
namespace {
QFileInfo longChannel(int tiles)
{
    const QString path = benchdata::outPath(QStringLiteral("L%1.grd").arg(tiles));
    if (QFileInfo(path).size() != 1024 + qint64(tiles) * 49920 * 512 * 2) {
        ProfileWriter w(512, 49920);
        w.noise(2000);
        w.marks({0, 49919});
        const QString tile = benchdata::outPath(QStringLiteral("L1-tile.grd"));
        w.write(tile);
        QFile in(tile);
        QFile out(path);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QByteArray head = in.read(1024);
            const QByteArray body = in.readAll();
            out.write(head);
            for (int t = 0; t < tiles; ++t)
                out.write(body);
        }
    }
    return QFileInfo(path);
}
} // namespace

static void BM_Document_FirstPicture(benchmark::State &state)
{
    const QFileInfo file = longChannel(int(state.range(0)));
    { // warm the cache
        QFile f(file.absoluteFilePath());
        QByteArray block(1 << 22, '\0');
        if (f.open(QIODevice::ReadOnly))
            while (f.read(block.data(), block.size()) > 0) {
            }
    }
    double lastMarkMs = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<GRDView>();
        doc->resize(1920, 1000);
        doc->openFiles({file}, QStringLiteral("L"));
        doc->fillAllView();
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        const int marks = doc->markCount(0);
        lastMarkMs = double(t.nsecsElapsed()) / 1e6;
        if (marks != 2 * int(state.range(0)))
            state.SkipWithError("marks missing");
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(file.size()) / (1 << 20);
    state.counters["marks_after_ms"] = lastMarkMs;
}
BENCHMARK(BM_Document_FirstPicture)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The same from a cold cache: before each open the file's pages are dropped
// from the page cache (written back first, then POSIX_FADV_DONTNEED), so the
// header and the first window come from the disk. 100 tiles: 5.1 GB.
static void BM_Document_FirstPictureCold(benchmark::State &state)
{
    const QFileInfo file = longChannel(int(state.range(0)));
    const QByteArray path = QFile::encodeName(file.absoluteFilePath());
    const auto dropCache = [&path] {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        return ok;
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (!dropCache()) {
            state.SkipWithError("cannot drop the file from the cache");
            break;
        }
        state.ResumeTiming();
        auto doc = std::make_unique<GRDView>();
        doc->resize(1920, 1000);
        doc->openFiles({file}, QStringLiteral("L"));
        doc->fillAllView();
        state.PauseTiming();
        doc.reset(); // stops the mark pass
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(file.size()) / (1 << 20);
}
BENCHMARK(BM_Document_FirstPictureCold)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
