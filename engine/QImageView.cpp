/*
 * Renders a channel section with QPainter, either as an indexed image with one pixel column per
 * trace or as wiggle traces on a 16-pixel pitch. A caller sets snapshot, channel and trace range,
 * then calls calcImageSize, whose rectangles place everything that follows. For the profile
 * section, initImage picks the sample store and setTraceData fills it block by block before
 * drawProfileView paints. The output section rereads the data file for its amplitude curve and
 * takes its other curves from the snapshot. The rulers are shared state: painting them sets the
 * steps that the grid and the dotted depth lines read afterwards.
 */
#include "QImageView.h"
#include "core/TraceIO.h"
#include "core/DrawParam.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/RadarHeader.h"
#include "core/Target.h"
#include "core/TraceDrawing.h"
#include "core/ViewMath.h"
#include "core/ReadFile.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <new>

ChannelSnapshot::ChannelSnapshot() = default;
ChannelSnapshot::~ChannelSnapshot() = default;
ChannelSnapshot::ChannelSnapshot(ChannelSnapshot &&) noexcept = default;
ChannelSnapshot &ChannelSnapshot::operator=(ChannelSnapshot &&) noexcept = default;

namespace {
// Upper bound on lines per loop, so a tiny ruler step against a large range cannot keep a paint
// call looping.
constexpr int MaxGridLines = 10000;
}

QImageView::QImageView(QObject *parent) : QObject(parent)
{
    const QColor fore = QColor::fromRgb(m_foreColor), back = QColor::fromRgb(m_backColor);
    m_leftRuler.setOrientation(RulerLeft);
    m_leftRuler.setUnit(UnitTime);
    m_leftRuler.setDecimals(0);
    m_rightRuler.setOrientation(RulerRight);
    m_rightRuler.setUnit(UnitDepth);
    m_rightRuler.setDecimals(2);
    m_horRuler.setOrientation(RulerTop);
    m_horRuler.setUnit(UnitTraces);
    for (QRuler *r : {&m_leftRuler, &m_rightRuler, &m_horRuler}) {
        r->setForegroundColor(fore);
        r->setAxisPen(2, fore);
        r->setScalePen(1, fore);
        r->setBackgroundColor(back);
    }
}

QImageView::~QImageView() = default;

// Null without a snapshot or with a channel number the snapshot rejects. The pointer reaches into
// the snapshot, so it must not be kept past setSnapshot.
const ChannelSnapshot *QImageView::chan() const
{
    return m_snap && m_snap->validChan(m_chan) ? &m_snap->chans[size_t(m_chan)] : nullptr;
}

int QImageView::pixelsPerScan() const { return m_snap && m_snap->viewType == 1 ? 1 : 16; }

bool QImageView::leftOn() const { return m_snap && m_snap->rulerShown && m_snap->leftRulerShown; }
bool QImageView::rightOn() const { return m_snap && m_snap->rulerShown && m_snap->rightRulerShown; }
bool QImageView::topOn(bool outputView) const
{
    return m_snap && m_snap->rulerShown && (outputView ? m_snap->outputHorRulerShown : m_snap->horRulerShown);
}

QSize QImageView::calcImageSize(int scanCount, int plotHeight, bool outputView)
{
    const int topThick = m_horRuler.thickness();
    const int T = topOn(outputView) ? topThick : 0;
    const int L = leftOn() ? m_leftRuler.thickness() : 0;
    const int R = rightOn() ? m_rightRuler.thickness() : 0;
    const double Wp = double(qMax(0, scanCount)) * pixelsPerScan();
    double Hp = plotHeight;
    // The plot takes up the height of a top ruler shown in just one of the sections, which keeps
    // the totals equal. With a ruler 40 thick and plotHeight 512 the profile is 40 + 4 + 512 + 2 =
    // 558 high; an output section without that ruler is 0 + 4 + 552 + 2 = 558.
    if (outputView) {
        if (topOn(false) && !topOn(true))
            Hp += topThick;
        else if (!topOn(false) && topOn(true))
            Hp -= topThick;
    }
    m_horRect = QRectF(0, 2, 0, T);
    m_leftRect = QRectF(leftOn() ? 2 : 0, T + 4, L, Hp);
    m_plotRect = QRectF(m_leftRect.x() + L + 2, T + 4, Wp, Hp);
    const double plotRight = m_plotRect.x() + Wp;
    m_rightRect = QRectF(rightOn() ? plotRight + 2 : plotRight, T + 4, R, Hp);
    // QRectF::setX moves the left edge and leaves the right one in place, which changes the width,
    // so the width has to be set after it.
    m_horRect.setX(m_plotRect.x());
    m_horRect.setWidth(Wp);
    m_totalWidth = int(m_rightRect.x() + R + 2);
    m_totalHeight = int(T + 4 + Hp + 2);
    return QSize(m_totalWidth, m_totalHeight);
}

// Drops the previous store first, so after a failure both stores are empty and drawTraces paints
// no traces. The snapshot's display settings must be final by now, because the index table is
// built from them here.
bool QImageView::initImage(int scanCount, int plotHeight)
{
    m_image = QImage();
    m_scanBuffer.clear();
    m_scanBuffer.shrink_to_fit();
    m_bufferScans = m_bufferScanLen = 0;
    const ChannelSnapshot *c = chan();
    if (!c || scanCount < 1 || scanCount > MaxScans || plotHeight < 1)
        return false;
    if (m_snap->viewType == 1) {
        const int w = (scanCount + 3) / 4 * 4;
        m_image = QImage(w, plotHeight, QImage::Format_Indexed8);
        if (m_image.isNull())
            return false;
        QVector<QRgb> colors = m_snap->palette;
        if (colors.size() != 256) {
            colors.resize(256);
            for (int i = 0; i < 256; ++i)
                colors[i] = qRgb(i, i, i);
        }
        m_image.setColorTable(colors);
        m_image.fill(255);
        tracedraw::buildIndexTable(m_indexTable, m_snap->showPlus, m_snap->colorReverse, m_snap->colorAbs);
        return true;
    }
    if (c->scanLen < 1)
        return false;
    try {
        m_scanBuffer.assign(size_t(scanCount) * size_t(c->scanLen), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    m_bufferScans = scanCount;
    m_bufferScanLen = c->scanLen;
    return true;
}

void QImageView::setTraceData(const char *samples, qint64 bytes, int samplesPerScan, int firstScan)
{
    if (!samples || samplesPerScan < 1 || firstScan < 0 || bytes <= 0)
        return;
    // Two bytes a sample, rounded down to whole traces: 4100 bytes at 512 samples make 2050 / 512
    // = 4 traces.
    const qint64 block = bytes / 2 / samplesPerScan;
    if (!m_image.isNull()) {
        const qint64 n = qMin(block, qint64(m_image.width()) - firstScan);
        // Long traces are thinned by taking one sample per step: 2048 samples give step 4 and 512
        // rows.
        const int step = qMax(1, samplesPerScan / 512);
        const int rows = qMin(samplesPerScan / step, m_image.height()); // extra rows are dropped
        // Moves the base into the table so that a signed sample can be the index: -32768 reads
        // entry 0 and 0 reads entry 32768.
        const uchar *table = m_indexTable.constData() + 32768;
        const qsizetype bpl = m_image.bytesPerLine();
        uchar *bits = m_image.bits();
        for (qint64 k = 0; k < n; ++k) {
            const qint16 *scan = reinterpret_cast<const qint16 *>(samples) + k * samplesPerScan;
            uchar *px = bits + firstScan + k;
            if (samplesPerScan > 1 && (quint16(scan[1]) & tracedraw::MarkBit)) {
                for (int r = 0; r < rows; ++r)
                    px[r * bpl] = 255; // a marked trace is one column of the last colour
                continue;
            }
            for (int r = 0; r < rows; ++r)
                px[r * bpl] = table[scan[r * step]];
        }
        return;
    }
    // Rows of the buffer are m_bufferScanLen samples long; a block with another trace length would
    // land at wrong offsets and is ignored.
    if (m_scanBuffer.empty() || samplesPerScan != m_bufferScanLen)
        return;
    // Also limited by the current range, so setScanRange has to come before the data.
    const qint64 n = qMin(block, qint64(qMin(m_bufferScans, m_endScan - m_begScan + 1)) - firstScan);
    if (n < 1)
        return;
    std::memcpy(m_scanBuffer.data() + size_t(firstScan) * size_t(samplesPerScan), samples,
                size_t(n) * size_t(samplesPerScan) * sizeof(qint16));
}

// --- profile section -------------------------------------------------------------

void QImageView::paintSideRuler(QPainter *p, QRuler &ruler, int unit, double longStep, int shorts, const QRectF &rect)
{
    const ChannelSnapshot *c = chan();
    ruler.setUnit(unit);
    ruler.setReversed(false);
    double full;
    if (unit == UnitTime) {
        full = c->timeWnd;
    } else if (unit == UnitDepth) {
        full = c->maxDepth;
        ruler.setDecimals(2);
    } else {
        full = c->scanLen;
        ruler.setDecimals(0);
    }
    ruler.setRange(0, full);
    // A step from the snapshot counts only if it is positive and finite; otherwise the ruler
    // chooses its own.
    if (longStep > 0 && std::isfinite(longStep))
        ruler.setLongScaleInter(longStep);
    else
        ruler.autoLongScaleInter();
    ruler.setShortsInLong(qMax(1, shorts));
    ruler.setBackgroundColor(QColor::fromRgb(m_backColor));
    ruler.paint(p, rect);
}

void QImageView::paintHorRuler(QPainter *p, bool outputView)
{
    const ChannelSnapshot *c = chan();
    if (!c || !topOn(outputView) || m_horRect.width() < 10)
        return;
    if (m_endScan == 0 || m_endScan == m_begScan || m_endScan == m_begScan - 1)
        return;
    const int pps = pixelsPerScan();
    const QFontMetrics fm = p->fontMetrics();
    const int unit = m_snap->horRulerUnit;
    m_horRuler.setUnit(unit);
    double begin, end;
    if (unit == UnitDistance) {
        const float si = c->scanInter;
        // The trace spacing is in centimetres and the ruler in metres: trace 200 at 5 cm lies at
        // 200 * 5 * 0.01 = 10. The step is worked out in centimetres and scaled to metres below.
        begin = m_begScan < 1 ? 0.f : float(m_begScan * si * 0.01f);
        end = float(m_endScan * si * 0.01f);
        const double pxPerCm = m_horRect.width() / ((end - begin) * 100);
        const int tw = fm.horizontalAdvance(QStringLiteral("100.0"));
        m_horRuler.setLongScaleInter(rulerStep(distanceRulerBase(si), pxPerCm, 2.0 * tw) * 0.01);
        m_horRuler.setDecimals(1);
    } else if (unit == UnitChainage) {
        const double bp = m_snap->beginPeg, ep = m_snap->endPeg;
        m_horRuler.setPegRange(bp, ep, m_snap->pegShowInter, c->scanCount);
        const double span = std::trunc(std::abs(ep - bp));
        if (span < 1 || c->scanCount < 2)
            return; // the snapshot already fell back to distance for an empty range
        const int tw = fm.horizontalAdvance(m_snap->pegType + QStringLiteral("100+000"));
        // Pixels per chainage unit. With pegs 0 to 100 over 1001 traces, traces 0 to 500 cover 100
        // / 1000 * 500 = 50 units; on 501 pixels that is 10.02 each. A label 80 pixels wide then
        // needs ceil(160 / 10.02) = 16 units per step, unless pegShowInter is larger.
        const double px = m_horRect.width() / (span / double(c->scanCount - 1) * (m_endScan - m_begScan));
        double n = m_snap->pegShowInter;
        if (px > 0 && std::isfinite(px))
            n = qMax(n, std::ceil(2.0 * tw / px));
        m_horRuler.setLongScaleInter(qMax(1.0, n));
        begin = m_begScan;
        end = m_endScan;
    } else {
        begin = m_begScan + 1;
        end = m_endScan + 1;
        const double base = pps == 1 ? 100 : 10;
        const int tw = fm.horizontalAdvance(QStringLiteral("1000"));
        m_horRuler.setLongScaleInter(rulerStep(base, pps, 2.0 * tw));
        m_horRuler.setDecimals(0);
    }
    m_horRuler.setRange(begin, end);
    m_horRuler.setBackgroundColor(QColor::fromRgb(m_backColor));
    m_horRuler.paint(p, m_horRect);
}

void QImageView::fillDrawParam(DrawParam &param) const
{
    const ChannelSnapshot *c = chan();
    const QRectF &P = m_plotRect;
    param.setOrigin(int(P.x()), int(P.y()));
    param.setTraceWidth(pixelsPerScan());
    // Dividing by scanLen - 1 puts sample 0 on the plot's top edge and the last sample on its
    // bottom edge. Without a channel or with fewer than two samples the full height stands in,
    // which avoids a division by zero.
    param.setSampleHeight(c && c->scanLen > 1 ? float(P.height() / (c->scanLen - 1)) : float(P.height()));
    param.setBeginScan(m_begScan);
    param.setEndScan(c ? qMin(m_endScan, c->scanCount - 1) : m_endScan);
    param.setXRange(int(P.x()), int(P.x() + P.width()));
    param.setYRange(int(P.y()), int(P.y() + P.height()));
    param.setSelectionShown(false); // a picture shows every object plain
}

void QImageView::drawTraces(QPainter *p)
{
    const ChannelSnapshot *c = chan();
    if (!m_image.isNull()) {
        // Traces shorter than the image leave its lower rows unused, so only the filled rows are
        // stretched over the plot: 256 samples in a 512-row image double in height.
        p->drawImage(m_plotRect, m_image, QRectF(0, 0, m_image.width(), qMin(c->scanLen, m_image.height())));
        return;
    }
    const int n = m_bufferScanLen;
    if (m_scanBuffer.empty() || n < 2)
        return;
    QVector<QBrush> brushes;
    if (m_snap->fillType == tracedraw::FillColor) {
        const QVector<QRgb> &pal = m_snap->palette;
        for (int i = 0; i < 256; ++i)
            brushes.append(QBrush(QColor::fromRgb(i < pal.size() ? pal.at(i) : qRgb(i, i, i))));
    }
    tracedraw::WiggleStyle style;
    style.left = m_plotRect.x();
    style.right = m_plotRect.x() + m_plotRect.width();
    style.top = m_plotRect.y();
    style.bottom = m_plotRect.y() + m_plotRect.height();
    style.sampleHeight = m_plotRect.height() / n;
    style.gain = m_snap->showPlus;
    style.amplitudeScale = float(m_snap->fillRange) / 65534.f;
    style.fillMode = m_snap->fillType;
    style.colors = &brushes;
    style.pen = m_snap->wigglePen;
    const int scans = qMin(m_endScan - m_begScan + 1, m_bufferScans);
    const int inter = qMax(1, m_snap->showInter);
    QPolygonF trace, pos, neg;
    // Skipped traces leave their slots empty, since x follows i and not the number drawn. The 8
    // centres a trace in its 16-pixel slot: trace 2 stands at 40 from the plot's left edge.
    for (int i = 0; i < scans; i += inter) {
        const qint16 *s = m_scanBuffer.data() + size_t(i) * size_t(n);
        tracedraw::paintWiggleTrace(p, s, n, 1, n - 1, style.left + 16.0 * i + 8, style, trace, pos, neg);
    }
}

void QImageView::drawOverlays(QPainter *p, const DrawParam &param)
{
    // Indexes the channel directly, so drawProfileView must have checked chan() first. The order
    // below decides what covers what, with the ground lowest and the explains on top.
    ChannelSnapshot *c = &m_snap->chans[size_t(m_chan)];
    if (c->ground)
        c->ground->draw(p, param);
    for (const auto &layer : c->layers)
        layer->draw(p, param);
    QVector<QRectF> labels; // titles keep clear of each other
    for (const auto &e : c->excs) {
        const QRectF r = e->rect();
        // Tests for overlap, so a box reaching partly into the section is drawn: for traces 100 to
        // 199, one from 90 to 110 passes. Targets and explains below are tested by their position
        // alone.
        if (r.x() + r.width() >= m_begScan && r.x() <= m_endScan)
            e->paint(p, param, &labels);
    }
    for (const auto &t : c->targets)
        if (t->pos().x() >= m_begScan && t->pos().x() <= m_endScan)
            t->paint(p, param);
    for (const auto &x : c->explains)
        if (x->pos().x() >= m_begScan && x->pos().x() <= m_endScan)
            x->paint(p, param, false);
}

void QImageView::drawGrid(QPainter *p)
{
    if (!m_snap->rulerShown || !m_snap->gridShown)
        return;
    const ChannelSnapshot *c = chan();
    p->setPen(m_snap->gridPen);
    const QRectF R = m_plotRect;
    const bool left = m_snap->gridRuler == 1;
    const QRuler &ruler = left ? m_leftRuler : m_rightRuler;
    const int unit = left ? m_snap->leftRulerUnit : m_snap->rightRulerUnit;
    const double step = ruler.longScaleInter();
    const double full = unit == UnitTime ? double(c->timeWnd) : unit == UnitDepth ? double(c->maxDepth) : c->scanLen;
    if (step > 0 && full > 0 && std::isfinite(step) && std::isfinite(full)) {
        for (int i = 0; i < MaxGridLines; ++i) {
            // With a range of 100, a step of 25 and a height of 512 the lines fall 128, 256 and
            // 384 below the top; those on the plot's own edges are left out.
            const double y = R.y() + i * step / full * R.height();
            if (y >= R.bottom())
                break;
            if (y <= R.y())
                continue;
            p->drawLine(int(R.x()), int(y), int(R.right()), int(y));
        }
    }
    for (double x : m_horRuler.scalePositions())
        p->drawLine(int(x), int(R.y()), int(x), int(R.bottom()));
}

void QImageView::drawProfileView(QPainter *p)
{
    const ChannelSnapshot *c = chan();
    if (!c)
        return;
    p->fillRect(QRectF(0, 0, m_totalWidth, m_totalHeight), QColor::fromRgb(m_backColor));
    DrawParam param;
    fillDrawParam(param);
    if (leftOn())
        paintSideRuler(p, m_leftRuler, m_snap->leftRulerUnit, c->leftLongScaleInter, c->leftShortsInLong, m_leftRect);
    paintHorRuler(p, false);
    if (rightOn())
        paintSideRuler(p, m_rightRuler, m_snap->rightRulerUnit, c->rightLongScaleInter, c->rightShortsInLong,
                       m_rightRect);
    drawTraces(p);
    drawOverlays(p, param);
    drawGrid(p);
}

// --- output section --------------------------------------------------------------

void QImageView::paintOutputRuler(QPainter *p, QRuler &ruler, int unit, bool left, const QRectF &rect)
{
    // As the output pane labels its rulers.
    const ChannelSnapshot *c = chan();
    ruler.setUnit(unit);
    if (unit == UnitAmplitude) {
        ruler.setReversed(true); // positive amplitudes at the top, as the curve draws them
        ruler.setRange(-32767, 32767);
        // A quarter of 32767, so the range splits into 65534 / 8191.75 = 8 equal intervals with
        // zero at the middle one's edge.
        ruler.setLongScaleInter(8191.75);
        ruler.setShortsInLong(2);
        ruler.setDecimals(0);
    } else {
        ruler.setReversed(false);
        // Apart from amplitude, the right ruler shows depth whatever its unit, while the left one
        // does so for thickness and otherwise shows time.
        const bool depth = !left || unit == UnitThickness;
        ruler.setRange(0, depth ? double(c->maxDepth) : double(c->timeWnd));
        ruler.autoLongScaleInter();
        ruler.setShortsInLong(5);
    }
    ruler.setBackgroundColor(QColor::fromRgb(m_backColor));
    ruler.paint(p, rect);
}

// Puts the first trace of the range on the plot's left edge and the last on its right edge, unlike
// the profile's slots. For traces 100 to 200 on 1616 pixels, trace 150 lies at 50 * 1616 / 100 =
// 808. A one-trace range uses a span of 1 to avoid dividing by zero.
double QImageView::scanX(double scan) const
{
    const double span = qMax(1, m_endScan - m_begScan);
    return m_plotRect.x() + (scan - m_begScan) * m_plotRect.width() / span;
}

double QImageView::depthScale() const
{
    const ChannelSnapshot *c = chan();
    return c && c->maxDepth > 0 ? m_plotRect.height() / c->maxDepth : 0;
}

void QImageView::drawAmplitudeCurve(QPainter *p)
{
    const ChannelSnapshot *c = chan();
    if (m_snap->outputCurveType != 1 || m_begScan >= m_endScan || c->scanLen < 1)
        return;
    const QRectF &P = m_plotRect;
    const int yc = int(P.y() + P.height() / 2);
    p->setPen(QPen(QBrush(Qt::red), 1));
    p->drawLine(int(P.x()), yc, int(P.right()), yc);

    const int S = c->scanLen;
    const int z = qBound(0, c->pressZPos, S - 1);
    QVector<int> values;
    readfile::File file(c->path);
    RadarHeader h;
    // The header's trace length must equal the snapshot's, or z and the buffer stride would pick
    // wrong samples. If a check fails, only the centre line is drawn.
    if (readfile::open(file) && h.read(&file) && h.hasUsableHeader(file.size()) && h.scanLen() == S) {
        const qint64 first = qMax(0, m_begScan);
        // Both ends count, and the last index is cut to the file: range 0 to 999 in a file of 800
        // traces gives 799 - 0 + 1 = 800.
        const qint64 count = qMin<qint64>(m_endScan, h.scanCount(file.size()) - 1) - first + 1;
        std::vector<qint16> buf;
        const qint64 block = qMin<qint64>(1000, qMax<qint64>(count, 0));
        if (count > 0 && traceio::seekTrace(file, S, first)) {
            buf.resize(size_t(block) * size_t(S));
            for (qint64 done = 0; done < count;) {
                // A read may return fewer traces than asked for; zero or less ends the loop, and
                // the curve uses what has arrived.
                const qint64 got = traceio::readTraces(file, buf.data(), S, qMin(block, count - done));
                if (got <= 0)
                    break;
                for (qint64 k = 0; k < got; ++k)
                    values.append(buf[size_t(k) * size_t(S) + size_t(z)]);
                done += got;
            }
        }
    }
    const int m = values.size();
    if (m == 0)
        return;
    const double step = m > 1 ? P.width() / (m - 1) : 0;
    // Full swing from -32767 to 32767 fills the plot: at a height of 512, a value of 32767 rises
    // 256 pixels from the centre line to the top edge.
    const double scale = P.height() / 65534;
    QPolygonF line;
    line.append(QPointF(P.x(), yc));
    for (int u = 0; u < m; ++u) {
        double v = values.at(u);
        // Reversal wins when both flags are set; the absolute value is then not taken.
        if (m_snap->colorReverse)
            v = -v;
        else if (m_snap->colorAbs)
            v = std::abs(v);
        // Clamping after the gain keeps the curve inside the plot: 20000 at gain 2 would be 40000
        // and is held at 32767.
        v = qBound(-32767.0, std::trunc(v * m_snap->showPlus), 32767.0);
        line.append(QPointF(P.x() + u * step, yc - v * scale));
    }
    p->setPen(QPen(QBrush(Qt::black), 1));
    p->drawPolyline(line);
}

void QImageView::drawLayerCurves(QPainter *p)
{
    if (m_snap->outputCurveType != 2)
        return;
    const ChannelSnapshot *c = chan();
    const QRectF &P = m_plotRect;
    const double k = depthScale();
    const double step = m_leftRuler.longScaleInter();
    if (k > 0 && step > 0 && std::isfinite(step)) {
        p->setPen(QPen(QBrush(Qt::black), 1, Qt::DotLine));
        for (int i = 0; i < MaxGridLines; ++i) {
            const double y = P.y() + i * step * k;
            if (y > P.bottom())
                break;
            p->drawLine(QPointF(P.x(), y), QPointF(P.right(), y));
        }
    }
    p->setPen(QPen(QBrush(Qt::red), 1));
    for (int scan : c->marks)
        if (scan >= m_begScan && scan <= m_endScan)
            p->drawLine(QPointF(scanX(scan), P.y()), QPointF(scanX(scan), P.bottom()));
    // Drawn from last to first, so the first layer in the list ends up on top and its fill covers
    // those of later ones.
    for (auto it = c->layers.rbegin(); it != c->layers.rend(); ++it) {
        const Layer &layer = **it;
        if (!layer.hasThick())
            continue;
        const QPen pen(QBrush(QColor::fromRgb(layer.color())), 1.5);
        p->setPen(pen);
        QPolygonF line;
        for (int s = m_begScan; s <= m_endScan; ++s) {
            // A trace without a point adds nothing to the polygon, so the curve bridges the gap
            // with a straight line between its neighbours.
            const LayerPoint *pt = layer.thickList().at(s);
            if (!pt)
                continue;
            const QPointF q(scanX(s), P.y() + pt->value() * k);
            line.append(q);
            // The fill is one vertical line per trace, from the plot's top down to the curve.
            if (m_snap->layerFillShown)
                p->drawLine(QPointF(q.x(), P.y()), q);
        }
        p->drawPolyline(line);
    }
    if (m_snap->designThickShown) {
        p->setPen(QPen(QBrush(m_snap->designThickColor), 2));
        // The design thickness is in thousandths of the depth unit: 200 at 128 pixels per unit
        // lies 200 / 1000 * 128 = 25.6 pixels below the top.
        const double y = P.y() + m_snap->designThick / 1000.0 * k;
        p->drawLine(QPointF(scanX(m_begScan), y), QPointF(scanX(m_endScan), y));
    }
}

void QImageView::drawDistributions(QPainter *p)
{
    if (m_snap->outputCurveType != 3)
        return;
    const ChannelSnapshot *c = chan();
    const QRectF &P = m_plotRect;
    const double ys = c->scanLen > 0 ? P.height() / c->scanLen : 0;
    // Keeps shapes from running over the side rulers. A shape crossing an edge is narrowed, not
    // clipped, so an ellipse is squeezed into the remaining width.
    auto clampX = [&](double x) { return qBound(P.x(), x, P.right()); };
    if (m_snap->excDistShown) {
        for (const auto &e : c->excs) {
            const QRectF r = e->rect().normalized();
            if (!(r.x() + r.width() >= m_begScan && r.x() <= m_endScan))
                continue;
            // The top bit of the shape marks it unconfirmed and the other 31 bits give the form:
            // 0x80000001 is drawn as a blue rectangle, while 1 is a rectangle in its own colour.
            const bool unconfirmed = quint32(e->shape()) & 0x80000000u;
            p->setBrush(QBrush(unconfirmed ? QColor(Qt::blue) : QColor::fromRgb(e->penColor())));
            const double x0 = clampX(scanX(r.x())), x1 = clampX(scanX(r.x() + r.width()));
            const QRectF px(x0, P.y() + r.y() * ys, x1 - x0, r.height() * ys);
            if ((quint32(e->shape()) & 0x7fffffffu) == 1)
                p->drawRect(px);
            else
                p->drawEllipse(px);
            p->setPen(QPen(Qt::black));
            p->setFont(e->font());
            p->drawText(px, Qt::AlignCenter, e->text());
        }
    }
    if (m_snap->targetDistShown) {
        for (const auto &t : c->targets) {
            const QPointF pos = t->pos();
            if (pos.x() < m_begScan || pos.x() > m_endScan)
                continue;
            p->setPen(QPen(QBrush(Qt::black), 1));
            p->setBrush(QBrush(QColor::fromRgb(t->color())));
            const double r = t->radius();
            const double x = scanX(pos.x()), y = P.y() + pos.y() * ys;
            const double x0 = clampX(x - r), x1 = clampX(x + r);
            p->drawEllipse(QRectF(x0, y - r, x1 - x0, 2 * r));
        }
    }
    p->setBrush(Qt::NoBrush);
}

void QImageView::drawOutputView(QPainter *p, QPointF offset)
{
    const ChannelSnapshot *c = chan();
    if (!c)
        return;
    // Run before each step so that a transform left by one routine cannot shift the next. It
    // replaces the painter's transform instead of adding to it, so a scale or shift set by the
    // caller is lost; position comes from offset alone, and the painter is left untransformed.
    auto at = [&]() {
        p->resetTransform();
        p->translate(offset);
    };
    at();
    p->fillRect(QRectF(0, 0, m_totalWidth, m_totalHeight), QColor::fromRgb(m_backColor));
    at();
    if (leftOn())
        paintOutputRuler(p, m_leftRuler, m_snap->outputLeftRulerUnit, true, m_leftRect);
    at();
    paintHorRuler(p, true);
    at();
    if (rightOn())
        paintOutputRuler(p, m_rightRuler, m_snap->outputRightRulerUnit, false, m_rightRect);
    at();
    drawAmplitudeCurve(p);
    at();
    drawLayerCurves(p);
    at();
    drawDistributions(p);
    p->resetTransform();
}
