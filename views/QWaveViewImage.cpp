// The indexed-colour image and the wiggle traces of a radargram.
#include "QWaveView.h"
#include "Theme.h"
#include "QColorPalette.h"
#include "core/Mark.h"
#include "core/TraceDrawing.h"
#include "document/GRDView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
constexpr quint16 MarkBit = tracedraw::MarkBit;
} // namespace

// Replaces the indexed image with a blank one of the given size. A width above MaxImageWidth is
// refused before anything changes, so the former image and its size stay in use. A size of zero or
// less, or a failed allocation, leaves a null image with width and height 0, which loadScans,
// scrollLoadedWindow and drawImage test for.
void QWaveView::createImage(int width, int height)
{
    if (width > MaxImageWidth)
        return;
    ++m_contentGeneration;
    m_image = QImage();
    if (width > 0 && height > 0)
        m_image = QImage(width, height, QImage::Format_Indexed8);
    if (!m_image.isNull()) {
        m_image.setColorTable(QColorPalette::greyRamp());
        m_imageWidth = width;
        m_imageHeight = height;
        m_image.fill(255);
        // Loads the current palette again and puts its colours in place of the grey ramp set
        // above.
        setPalette(m_palette->index());
    } else {
        m_imageWidth = m_imageHeight = 0;
    }
    // A wiggle buffer in use is made again here because its capacity follows the plot width and
    // zoom, which may have changed with the image.
    if (!m_wiggleBuffer.empty())
        allocWiggleBuffer();
}

// In image mode the width is rounded up to a multiple of 4 columns: 1001 gives (8008 + 31) / 32 =
// 251, times 4 = 1004. The drawn rectangles are copied from the bands only after updateLayout has
// computed them, so any pan or vertical offset held in them is dropped.
void QWaveView::initImage(int width, int height)
{
    const int w = m_viewMode == ViewWiggle ? width : ((8 * width + 31) / 32) * 4;
    createImage(w, height);
    updateLayout();
    m_leftRulerDrawn = m_leftBand;
    m_rightRulerDrawn = m_rightBand;
    m_plotDrawn = m_imageArea = m_plotArea;
    m_topRulerDrawn = m_topBand;
    update();
}

void QWaveView::clearImage()
{
    // The counters move even without an image, so that scrollLoadedWindow no longer matches its
    // stored key and cannot reuse what was loaded before the clear.
    ++m_dataGeneration;
    ++m_contentGeneration;
    if (m_image.isNull())
        return;
    m_image.fill(255);
    update();
}

// Changes the colours behind the stored indices, not the indices themselves. The content counter
// therefore stays, and drawImage notices the new colour table through the image's cache key.
void QWaveView::setPalette(int index)
{
    m_palette->load(index);
    if (!m_image.isNull())
        m_image.setColorTable(m_palette->colorTable());
    update();
}

// Room for N whole scans, N the scans the plot holds at the current zoom. A
// buffer beyond the bound, or one that memory cannot hold, is not made: the
// view then shows no wiggles.
void QWaveView::allocWiggleBuffer()
{
    ++m_contentGeneration;
    // The old buffer is given up before the new one is requested, so both need not fit in memory
    // together. If the allocation fails, the buffer stays empty and m_wiggleScans stays 0.
    m_wiggleBuffer.clear();
    m_wiggleBuffer.shrink_to_fit();
    m_wiggleScans = 0;
    const int n = wiggleBufferScans();
    // The product is taken in 64 bits, so a large scan count times a long scan cannot wrap around
    // and slip under the bound.
    if (n <= 0 || m_scanLen <= 0 || qint64(n) * m_scanLen > MaxWiggleSamples)
        return;
    try {
        m_wiggleBuffer.assign(size_t(n) * size_t(m_scanLen), 0);
        m_wiggleScans = n;
    } catch (const std::bad_alloc &) {
        m_wiggleBuffer.clear();
        m_wiggleScans = 0;
    }
}

// Keeps a table with one entry for each 16-bit sample value and rebuilds it only when the gain or
// a palette flag differs from the last build. Bit 0 of the flags is inverted, bit 1 is absolute. A
// new input to buildIndexTable must also join this test and conversionKey, or stale indices would
// be reused.
void QWaveView::updateIndexTable()
{
    const int flags = (m_palette->isInverted() ? 1 : 0) | (m_palette->isAbsolute() ? 2 : 0);
    if (m_indexTable.size() == 65536 && flags == m_indexTableFlags && m_showPlus == m_indexTableGain)
        return;
    tracedraw::buildIndexTable(m_indexTable, m_showPlus, flags & 1, flags & 2);
    m_indexTableFlags = flags;
    m_indexTableGain = m_showPlus;
}

// Copies or converts whole scans into the buffer of the current view mode, beginning at
// startColumn. The length is in bytes, and an incomplete last scan is dropped: 4100 bytes are 2050
// samples, or 4 scans of 512. Scans beyond the right end are cut off. The counters advance before
// the arguments are checked, so even a rejected call invalidates the key of the loaded window.
void QWaveView::loadScans(const short *samples, uint bytes, int scanLen, int startColumn)
{
    ++m_dataGeneration;
    ++m_contentGeneration;
    if (!samples || scanLen < 1 || startColumn < 0)
        return;
    const qint64 n0 = qint64(bytes / 2) / scanLen;

    if (m_viewMode == ViewWiggle) {
        if (m_wiggleBuffer.empty())
            allocWiggleBuffer();
        // Capacity is counted from the real buffer size and the caller's scan length, since the
        // buffer was sized with m_scanLen, which may differ. A start column beyond the capacity
        // makes n negative, and the test below ends the call.
        const qint64 capacity = qint64(m_wiggleBuffer.size()) / scanLen; // whole scans of this length
        qint64 n = n0;
        if (startColumn + n > capacity)
            n = capacity - startColumn;
        if (n < 1)
            return;
        std::memcpy(m_wiggleBuffer.data() + qint64(startColumn) * scanLen, samples,
                    size_t(n) * size_t(scanLen) * sizeof(short));
        return;
    }

    if (m_image.isNull())
        return;
    const int W = m_imageWidth;
    // Long scans are thinned by taking one sample in every step: a scan of 2048 samples gives step
    // 4 and 512 rows, one of 300 gives step 1 and 300 rows. Image rows below that count keep their
    // earlier contents.
    const int step = qMax(1, scanLen / 512);
    const int rows = qMin(scanLen / step, m_imageHeight);
    qint64 n = n0;
    if (startColumn + n > W)
        n = W - startColumn;
    if (n < 1)
        return;
    updateIndexTable();
    // The pointer stands at the middle of the table so that a signed sample can index it directly:
    // -32768 reaches entry 0 and 32767 reaches entry 65535.
    const uchar *table = m_indexTable.constData() + 32768;
    const qsizetype bpl = m_image.bytesPerLine();
    // Asking for writable bits also gives the image a new cache key, which makes drawImage rebuild
    // its RGB copy.
    uchar *bits = m_image.bits();
    for (qint64 s = 0; s < n; ++s) {
        const short *scan = samples + s * scanLen;
        uchar *px = bits + startColumn + s;
        // The mark is a bit in the second sample of the scan, so a scan of one sample cannot carry
        // it.
        if (scanLen > 1 && (quint16(scan[1]) & MarkBit)) {
            for (int r = 0; r < rows; ++r)
                px[r * bpl] = 255; // a marked scan is one column of the last colour
            continue;
        }
        for (int r = 0; r < rows; ++r)
            px[r * bpl] = table[scan[r * step]];
    }
}

// Collects what the stored pixels or samples depend on. Two equal keys mean that the buffer still
// holds what was loaded, converted with the same gain and palette flags; the content counter
// covers changes the other fields would not show.
QWaveView::ConversionKey QWaveView::conversionKey(int scanLen) const
{
    ConversionKey k;
    k.content = m_contentGeneration;
    k.viewMode = m_viewMode;
    k.flags = (m_palette->isInverted() ? 1 : 0) | (m_palette->isAbsolute() ? 2 : 0);
    k.scanLen = scanLen;
    k.gain = m_showPlus;
    return k;
}

// Call this after the scans have been loaded or the gaps left by a scroll have been filled.
// loadScans and scrollLoadedWindow both advance the content counter, so a key taken earlier would
// never match again.
void QWaveView::setLoadedWindow(const TraceWindow &window)
{
    m_loaded = window;
    m_loadedKey = conversionKey(window.scanLen);
}

// Moves the traces shared by the old and the new window to their new columns and reports the
// columns still to be loaded, as inclusive ranges. With 50 traces held from 100 and a window of 50
// from 110, columns 10 to 49 move to 0 to 39 and the range 40 to 49 is returned. False means
// nothing was moved and ranges is empty. After true, the caller must fill the ranges and call
// setLoadedWindow, since m_loaded still describes the old window.
bool QWaveView::scrollLoadedWindow(const TraceWindow &w, QVector<ColumnRange> &ranges)
{
    ranges.clear();
    if (m_loaded.count <= 0 || w.count <= 0 || w.scanLen < 1 || !m_loaded.sameSource(w)
        || !(conversionKey(w.scanLen) == m_loadedKey))
        return false;
    const bool wiggle = m_viewMode == ViewWiggle;
    if (wiggle ? m_wiggleBuffer.empty() : m_image.isNull())
        return false;
    // Both windows are cut to the capacity, because traces past it were never stored and cannot be
    // moved.
    const qint64 capacity = wiggle ? qint64(m_wiggleBuffer.size()) / w.scanLen : qint64(m_imageWidth);
    const qint64 oldCount = qMin<qint64>(m_loaded.count, capacity);
    const qint64 newCount = qMin<qint64>(w.count, capacity);
    // Traces lo .. hi - 1 are held and stay in the window.
    const qint64 lo = qMax<qint64>(m_loaded.first, w.first);
    const qint64 hi = qMin<qint64>(m_loaded.first + oldCount, w.first + newCount);
    if (hi <= lo)
        return false;
    // Since lo is the larger of the two starts, at least one of src and dst is 0. They are equal
    // only when both windows begin at the same trace.
    const qint64 src = lo - m_loaded.first, dst = lo - w.first, len = hi - lo;

    if (wiggle) {
        const qint64 n = w.scanLen;
        qint16 *buf = m_wiggleBuffer.data();
        const qint64 total = qint64(m_wiggleBuffer.size());
        // Source and destination usually overlap, which memmove allows and memcpy does not.
        if (src != dst)
            std::memmove(buf + dst * n, buf + src * n, size_t(len * n) * sizeof(qint16));
        std::fill(buf, buf + dst * n, qint16(0));
        std::fill(buf + (dst + len) * n, buf + total, qint16(0));
    } else {
        // A cleared column is the background index, as after clearImage.
        const qsizetype bpl = m_image.bytesPerLine();
        uchar *bits = m_image.bits();
        for (int r = 0; r < m_imageHeight; ++r) {
            uchar *row = bits + r * bpl;
            if (src != dst)
                std::memmove(row + dst, row + src, size_t(len));
            std::memset(row, 255, size_t(dst));
            std::memset(row + dst + len, 255, size_t(m_imageWidth - dst - len));
        }
    }
    // The kept traces are one block, so there can be only a gap before it, when the view moved to
    // earlier traces, and a gap after it.
    if (dst > 0)
        ranges.append({0, int(dst - 1)});
    if (dst + len < newCount)
        ranges.append({int(dst + len), int(newCount - 1)});
    ++m_dataGeneration;
    ++m_contentGeneration;
    return true;
}

// Paints the part of the drawn plot that lies inside the visible plot area and sets m_imageArea to
// the vertical extent covered. Wiggle mode hands the sample range to drawWiggle; image mode scales
// a cached RGB copy of the visible rows.
void QWaveView::drawImage(QPainter *painter)
{
    if (m_viewMode == ViewWiggle) {
        const QRectF P = m_plotArea, D = m_plotDrawn;
        const int m = m_scanLen - 1;
        if (!(D.height() > 0) || m < 1)
            return;
        int first, last;
        double ay, ah;
        if (P.y() <= D.y()) {
            first = 0;
            ay = D.y();
        } else {
            // The hidden share of the height becomes a sample index: with the plot drawn from 0 to
            // 1000, a visible area from 250 to 750 and m = 511, first is 127 and last is 383.
            first = int(m * (P.y() - D.y()) / D.height());
            ay = P.y();
        }
        if (P.bottom() < D.bottom()) {
            last = int(m * (1 - (D.bottom() - P.bottom()) / D.height()));
            ah = P.bottom() - ay;
        } else {
            last = m;
            ah = D.bottom() - ay;
        }
        m_imageArea = QRectF(m_imageArea.x(), ay, m_imageArea.width(), ah);
        drawWiggle(painter, first, last);
        return;
    }

    if (m_image.isNull())
        return;
    const QRectF P = m_plotArea, D = m_plotDrawn;
    if (!(D.height() > 0))
        return;
    // Only rows that a scan of this length can fill are shown; the rest of a taller image is
    // background. For 512 rows and the same proportions as in wiggle mode, srcTop is 128 and
    // srcBottom 384.
    const int h = qMin(qMin(m_scanLen, 512), m_imageHeight);
    int srcTop, srcBottom;
    double ay, ah;
    if (D.y() < P.y()) {
        ay = P.y();
        srcTop = int((P.y() - D.y()) / D.height() * h);
    } else {
        ay = D.y();
        srcTop = 0;
    }
    if (P.bottom() < D.bottom()) {
        ah = P.bottom() - ay;
        srcBottom = int((1 - (D.bottom() - P.bottom()) / D.height()) * h);
    } else {
        ah = D.bottom() - ay;
        srcBottom = h;
    }
    m_imageArea = QRectF(m_imageArea.x(), ay, m_imageArea.width(), ah);

    // The shown part of the image as RGB colours, made again only when the
    // image (its pixels or colours) or the shown part changed: the painter
    // scales an RGB image several times faster than an indexed one.
    const bool unzoomed = std::abs(m_zoomX - 1) < 1e-9;
    const int rows = srcBottom - srcTop;
    int scaledWidth, shownWidth;
    if (unzoomed) {
        scaledWidth = m_imageWidth;
        shownWidth = qMin(m_endScan - m_begScan + 1, m_imageWidth);
    } else {
        // The image scaled to trunc(width x zoom) columns, nearest neighbour.
        scaledWidth = int(m_imageWidth * m_zoomX);
        shownWidth = qMin(int(std::ceil(m_imageArea.width())), scaledWidth);
    }
    if (scaledWidth < 1 || shownWidth < 1 || rows < 1 || srcTop < 0 || srcBottom > m_imageHeight)
        return;
    // A scaled width of 0 stands for the unzoomed case, which cannot collide with a real one
    // because widths below 1 have returned already.
    const ZoomedKey key{m_image.cacheKey(), unzoomed ? 0 : scaledWidth, shownWidth, srcTop, rows};
    if (!(key == m_zoomedKey) || m_zoomed.isNull()) {
        if (m_zoomed.width() != shownWidth || m_zoomed.height() != rows)
            m_zoomed = QImage(shownWidth, rows, QImage::Format_RGB32);
        if (m_zoomed.isNull())
            return;
        QVector<QRgb> colors = m_image.colorTable();
        // With 256 entries any pixel byte is a valid index, even if the colour table is shorter.
        colors.resize(256);
        QVector<int> column(shownWidth);
        // The column map is worked out once and used for all rows. It samples at pixel centres:
        // 1000 columns scaled to 500 map x = 0 to 1 and x = 499 to 999. The minimum keeps a
        // rounded result inside the image.
        for (int x = 0; x < shownWidth; ++x)
            column[x] = unzoomed ? x : qMin(m_imageWidth - 1, int((x + 0.5) * m_imageWidth / scaledWidth));
        for (int r = 0; r < rows; ++r) {
            const uchar *src = m_image.constScanLine(srcTop + r);
            auto *dst = reinterpret_cast<QRgb *>(m_zoomed.scanLine(r));
            for (int x = 0; x < shownWidth; ++x)
                dst[x] = colors[src[column[x]]] | 0xff000000u;
        }
        m_zoomedKey = key; // the image changes its key whenever its pixels or colours change
    }
    // Unzoomed, the source is measured in scans and the painter stretches it to the area. Zoomed,
    // the copy already has screen columns, so the source width equals the target width and only
    // the height is scaled.
    if (unzoomed)
        painter->drawImage(m_imageArea, m_zoomed, QRectF(0, 0, m_endScan - m_begScan + 1, rows));
    else
        painter->drawImage(m_imageArea, m_zoomed, QRectF(0, 0, m_imageArea.width(), rows));

    // Zoomed out, a marked scan may fall between pixel columns: draw the marks as lines.
    if (m_zoomX - 1 < -1e-6 && m_grdView) {
        const int count = m_endScan - m_begScan + 1;
        if (count < 1)
            return;
        painter->setPen(QPen(QBrush(Qt::white), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (const Mark *mark : m_grdView->marksSoFar(m_chanNum)) {
            if (mark->scan() < m_begScan || mark->scan() > m_endScan)
                continue;
            // Scan position in proportion to the window: with 400 scans from 100 on an area 200
            // wide at x = 50, scan 300 is drawn at x = 150.
            const int x = int((mark->scan() - m_begScan) * m_imageArea.width() / count + m_imageArea.x());
            painter->drawLine(x, int(m_imageArea.y()), x, int(m_imageArea.y() + m_imageArea.height()));
        }
    }
}

int QWaveView::positiveLobePeak(const short *s, int i) { return tracedraw::lobeMax(s, i); }

int QWaveView::negativeLobePeak(const short *s, int i) { return tracedraw::lobeMin(s, i); }

// Draws the buffered scans between two sample indices. Buffer position 0 corresponds to m_begScan.
// Sample 0 is not drawn, and the number of scans is limited by both the window and the buffer, so
// a window that has grown past the buffer does not read beyond its end.
void QWaveView::drawWiggle(QPainter *painter, int firstSample, int lastSample)
{
    const int n = m_scanLen;
    if (m_wiggleBuffer.empty() || n < 2 || n > MaxWiggleScanLen)
        return;
    const int start = firstSample <= 0 ? 1 : firstSample;
    const int last = qMin(lastSample, n - 1);
    if (last < start)
        return;
    const int scans = qMin(m_endScan - m_begScan + 1, int(m_wiggleBuffer.size() / size_t(n)));
    const int inter = qMax(1, m_wiggleInter);
    const double sw = scanWidth();

    QVector<QBrush> brushes;
    // The style only points to this list, so the list has to outlive the drawing loop.
    if (m_fillMode == FillColor) {
        brushes.reserve(QColorPalette::ColorCount);
        for (int c = 0; c < QColorPalette::ColorCount; ++c)
            brushes.append(QBrush(QColor::fromRgb(m_palette->color(c))));
    }
    tracedraw::WiggleStyle style;
    style.left = m_imageArea.x();
    style.right = m_imageArea.x() + m_imageArea.width();
    style.top = m_imageArea.y();
    style.bottom = m_imageArea.y() + m_imageArea.height();
    style.sampleHeight = m_plotDrawn.height() / n;
    style.gain = m_showPlus;
    style.amplitudeScale = float(m_fillRange) / 65534.f;
    style.fillMode = m_fillMode;
    style.colors = &brushes;
    // Traces stand on the view's background: a dark one gets light ink.
    const QColor background = palette().color(backgroundRole());
    style.pen = m_wigglePen;
    style.pen.setColor(theme::readable(m_wigglePen.color(), background));
    style.fill = theme::readable(style.fill, background);

    QPolygonF trace, pos, neg, selected;
    try {
        trace.reserve(n + 10);
        pos.reserve(n + 10);
        neg.reserve(n + 10);
    } catch (const std::bad_alloc &) {
        return;
    }
    const int selectedIndex = m_selectedScan - m_begScan;
    // The selected trace is highlighted only if the loop reaches it: with an interval of 3, index
    // 6 is drawn and index 7 is skipped.
    const bool showSelected = !m_pictureMode && m_selectedScan >= 0 && m_begScan <= m_selectedScan
        && m_selectedScan <= m_endScan && selectedIndex % inter == 0;

    for (int j = 0; j < scans; j += inter) {
        const short *s = m_wiggleBuffer.data() + size_t(j) * size_t(n);
        // Traces stand in the middle of their scan's width: with a width of 16, index 2 is centred
        // 40 pixels from the left edge.
        const double xc = style.left + j * sw + sw / 2;
        tracedraw::paintWiggleTrace(painter, s, n, start, last, xc, style, trace, pos, neg);
        // The polyline is copied because the same polygon is passed in again for the next trace.
        // It is painted after the loop so that later traces do not cover it.
        if (showSelected && j == selectedIndex)
            selected = trace;
    }
    if (!selected.isEmpty()) {
        // The clicked trace: red, or the overlays' ink where red would not read.
        painter->setPen(QPen(QBrush(theme::overlayInk(Qt::red, background)), 3.0, Qt::SolidLine, Qt::SquareCap,
                             Qt::BevelJoin));
        painter->drawPolyline(selected);
    }
}
