// Reading traces from the channel files: the displayed window for the
// views, blocks for the processing previews and single clicked scans. Every
// reader opens the file, reads and closes it again.
#include "GRDView.h"

#include "core/LayerPoint.h"
#include "core/QProcessParam.h"
#include "core/ReadFile.h"
#include "platform/Prompt.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"

#include <QFile>
#include <cstdlib>
#include <limits>
#include <new>
#include <memory>
#include <vector>

namespace {
qint64 scanOffset(qint64 scanLen, qint64 scan) { return RadarHeader::traceOffset(scanLen, scan); }
}

void GRDView::deliverScans(int chan, const short *samples, uint bytes, int scanLen, int column)
{
    waveView(chan)->loadScans(samples, bytes, scanLen, column);
}

void GRDView::loadChanView(int c) { loadChanWindow(c, false); }

void GRDView::scrollChanView(int c) { loadChanWindow(c, true); }

// Reads the window into the channel's view: in full, or when scrolling, only
// the traces the view does not hold yet. Either way the view ends up with the
// same picture.
void GRDView::loadChanWindow(int c, bool scroll)
{
    QWaveView *v = waveView(c);
    bool loaded = false;
    const int count = int(qMax<qint64>(0, qint64(m_lastScan) - m_firstScan + 1));
    const DataFileState state = dataFileState(c);
    const bool readable = m_chanOpen[c] && m_scanCount[c] > m_firstScan;
    if (readable && state == DataFileState::Present)
        m_fileChangeReported[c] = DataFileState::Present; // whole again: a later change is told
    if (readable && state != DataFileState::Present) {
        // The file changed under the document: told once, and the picture
        // of this window stays as it is. Another window of a file cut short
        // shows the traces it still has.
        dataFileReady(c, ReadReport::Once);
        const QWaveView::TraceWindow &held = v->loadedWindow();
        if (held.count > 0 && held.first == m_firstScan && held.count == count)
            loaded = true;
    }
    if (loaded) {
        // kept
    } else if (readable && state == DataFileState::Gone) {
        v->clearImage();
    } else if (readable) {
        readfile::File f;
        if (!openDataFile(f, c)) {
            v->clearImage();
            prompt::information(nullptr, tr("提示"), tr("打开数据文件") + filePath(c) + tr("失败！- 005"));
        } else {
            RadarHeader h;
            const bool ok = h.read(&f) && h.isValid(f.size());
            const int n = h.scanLen();
            QWaveView::TraceWindow window;
            window.source = f.fileName();
            window.size = f.size();
            window.modified = f.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
            window.edits = m_fileEdits;
            window.scanLen = n;
            window.first = m_firstScan;
            window.count = count;
            QVector<QWaveView::ColumnRange> ranges;
            if (!(ok && scroll && v->scrollLoadedWindow(window, ranges))) {
                v->clearImage();
                ranges = {QWaveView::ColumnRange{0, window.count - 1}};
            }
            if (ok) {
                std::vector<short> buffer;
                for (const QWaveView::ColumnRange &r : qAsConst(ranges)) {
                    if (r.last < r.first || !f.seek(scanOffset(n, qint64(m_firstScan) + r.first)))
                        continue;
                    if (buffer.empty())
                        buffer.resize(size_t(ChunkScans) * size_t(n));
                    qint64 remaining = qint64(r.last) - r.first + 1;
                    int column = r.first;
                    while (remaining > 0) {
                        const qint64 k = qMin<qint64>(remaining, ChunkScans);
                        const qint64 got = f.read(reinterpret_cast<char *>(buffer.data()), k * n * 2);
                        if (got <= 0)
                            break;
                        deliverScans(c, buffer.data(), uint(got), n, column);
                        remaining -= k;
                        column += int(k);
                    }
                }
                v->setLoadedWindow(window);
                loaded = true;
            }
        }
    } else {
        v->clearImage();
    }
    if (!loaded)
        v->forgetLoadedWindow();
    v->setScanWindow(m_scanCount[c], m_firstScan);
    v->setTitle(tr("通道%1").arg(c + 1));
    v->setCursorScan(m_cursorScan);
    v->update();
    OutputView *o = outputView(c);
    o->setScanWindow(m_scanCount[c], m_firstScan);
    o->update();
}

int GRDView::readViewData(char **data, int c, bool quiet)
{
    if (!data)
        return 0;
    *data = nullptr;
    readfile::File f;
    const qint64 bytes = openViewData(f, c, quiet);
    if (bytes <= 0)
        return 0;
    char *buf = new (std::nothrow) char[size_t(bytes)];
    if (!buf)
        return 0;
    const qint64 got = f.read(buf, bytes);
    if (got <= 0) {
        delete[] buf;
        return 0;
    }
    *data = buf;
    return int(got);
}

void GRDView::restoreAllView()
{
    // The picture a preview changed is never kept: a channel whose file
    // changed meanwhile (cut short) shows what the file still holds, as
    // another window of it would, and the change is told once.
    for (int c = 0; c < m_chanCount; ++c)
        if (m_chanOpen[c]) {
            waveView(c)->forgetLoadedWindow();
            loadChanView(c);
        }
}

int GRDView::readScans(short *buffer, int begScan, int endScan, int c)
{
    if (!buffer || endScan < begScan || begScan < 0 || !isChanOpen(c))
        return 0;
    if (!dataFileReady(c, ReadReport::Always))
        return 0;
    readfile::File f;
    if (!openDataFile(f, c)) {
        prompt::information(nullptr, tr("提示"), tr("打开数据文件") + filePath(c) + tr("失败！- 007"));
        return 0;
    }
    const int n = scanLen(c);
    if (!f.seek(scanOffset(n, begScan)))
        return 0;
    const qint64 got = f.read(reinterpret_cast<char *>(buffer), (qint64(endScan) - begScan + 1) * n * 2);
    return got > 0 ? int(got) : 0;
}

bool GRDView::readPressScan(char *buffer, int c, bool quiet)
{
    return readPressScanFor(buffer, c, quiet ? ReadReport::Quiet : ReadReport::Always);
}

bool GRDView::readPressScanFor(char *buffer, int c, ReadReport report)
{
    if (!buffer || c < 0 || c >= m_files.size() || !m_chanOpen[c])
        return false;
    if (!dataFileReady(c, report))
        return false;
    readfile::File f;
    if (!openDataFile(f, c)) {
        if (report != ReadReport::Quiet)
            prompt::information(nullptr, tr("提示"), tr("打开数据文件") + filePath(c) + tr("失败！- 008"));
        return false;
    }
    const int n = scanLen(c);
    if (f.seek(scanOffset(n, m_pressScanIndex[c])))
        f.read(buffer, qint64(n) * 2);
    return true;
}

// A buffer of the channel's samples per scan, zero-filled, holding the
// given scan when it could be read.
QVector<qint16> GRDView::readScanBuffer(int scan, int c, const char *code)
{
    if (c < 0 || c >= m_files.size() || !m_chanOpen[c])
        return {};
    QVector<qint16> buf(scanLen(c), 0);
    // The status bar and the tools ask at every move of the mouse.
    if (!dataFileReady(c, ReadReport::Once))
        return buf;
    readfile::File f;
    if (!openDataFile(f, c)) {
        prompt::information(nullptr, tr("提示"), tr("打开数据文件") + filePath(c) + tr(code));
        return buf;
    }
    if (scan >= 0 && f.seek(scanOffset(buf.size(), scan)))
        f.read(reinterpret_cast<char *>(buf.data()), qint64(buf.size()) * 2);
    return buf;
}

qint16 GRDView::pressScanValue(int pos, int c)
{
    if (c < 0 || c >= m_files.size())
        return 0;
    const QVector<qint16> s = readScanBuffer(m_pressScanIndex[c], c, QT_TR_NOOP("失败！- 008"));
    return pos >= 0 && pos < s.size() ? s.at(pos) : 0;
}

int GRDView::pressScanValue(int scan, int sample, int c)
{
    if (c < 0 || c >= m_files.size())
        return 0;
    const QVector<qint16> s = readScanBuffer(scan, c, QT_TR_NOOP("失败！- 008"));
    return sample >= 0 && sample < s.size() ? s.at(sample) : 0;
}

int GRDView::zeroPos(int c)
{
    if (c < 0 || c >= m_files.size() || !m_chanOpen[c])
        return 1;
    const int n = scanLen(c);
    std::vector<qint16> s(size_t(n), 0);
    if (!readPressScan(reinterpret_cast<char *>(s.data()), c))
        return 1;
    for (const QProcessParam *p : qAsConst(m_processHistory[c]))
        if (p->type() == StepType::ZeroPoint)
            return 1;
    // The level comes from the data alone: words 0 and 1 are control words
    // (word 0 holds 0x7fff in converted files).
    int m = 0;
    for (int i = 2; i < n; ++i)
        m = qMax(m, std::abs(int(s[size_t(i)])));
    if (n <= 13)
        return 2;
    const double level = 0.3 * m;
    int crest = -1, trough = -1;
    for (int i = 11; i <= n - 3 && (crest < 0 || trough < 0); ++i) {
        if (crest < 0 && s[i] > level && s[i] > s[i - 1] && s[i] >= s[i + 1] && s[i + 1] >= s[i + 2])
            crest = i;
        if (trough < 0 && s[i] < -level && s[i - 2] > s[i - 1] && s[i - 1] > s[i] && s[i] <= s[i + 1])
            trough = i;
    }
    if (crest >= 0 && trough >= 0)
        return std::abs(int(s[trough])) >= std::abs(int(s[crest])) ? trough : crest;
    return crest >= 0 ? crest : 2;
}

void GRDView::loadLayerAmps(Layer *layer, int c)
{
    if (!layer || !isChanOpen(c) || layer->curve().count() != m_scanCount[c])
        return;
    if (!dataFileReady(c, ReadReport::Once))
        return;
    readfile::File f;
    if (!openDataFile(f, c)) {
        prompt::information(nullptr, tr("提示"), tr("打开数据文件") + filePath(c) + tr("失败！- 009"));
        return;
    }
    const int n = scanLen(c);
    if (!f.seek(RadarHeader::Size))
        return;
    constexpr int Chunk = 100;
    std::vector<qint16> buf(size_t(Chunk) * size_t(n));
    const LayerCurve &line = layer->curve();
    int i = 0;
    for (;;) {
        const qint64 got = f.read(reinterpret_cast<char *>(buf.data()), qint64(Chunk) * n * 2);
        if (got <= 0)
            break;
        const int whole = int(got / (qint64(n) * 2));
        for (int k = 0; k < whole; ++k, ++i) {
            const CurvePoint *p = line.at(i);
            if (!p)
                break;
            const int sample = p->sample();
            // An unpicked point (negative sample) or one beyond the scan has no amplitude.
            const float amp = sample >= 0 && sample < n ? float(buf[size_t(k) * n + sample]) : -1.f;
            layer->appendAmp(new LayerPoint(amp, p->scan()));
        }
    }
}
