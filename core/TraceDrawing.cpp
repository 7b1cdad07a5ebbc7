/*
 * Turns samples into palette indexes and paints wiggle traces. buildIndexTable works out the index
 * of every 16-bit value in advance. paintWiggleTrace walks down one trace, gathers lobe polygons
 * between baseline crossings and paints a lobe when it closes; in FillColor mode lobeMax or
 * lobeMin finds that lobe's peak and lobeColorIndex picks its brush. Nothing is kept between
 * calls, as the polygon lists belong to the caller.
 */
#include "TraceDrawing.h"

#include <QPainter>
#include <cmath>

namespace tracedraw {

namespace {
constexpr double Eps = 1e-6;
}

void buildIndexTable(QVector<uchar> &table, float gain, bool inverted, bool absolute)
{
    table.resize(65536);
    const double f = float(65534) / 256; // 255.9921875
    for (int s = -32768; s <= 32767; ++s) {
        float x = float(s);
        if (inverted)
            x = -x;
        else if (absolute && x < 0)
            x = -x;
        double v = double(x) * double(gain);
        if (!std::isfinite(v))
            v = 0;
        v = qBound(-32767.0, v, 32767.0);
        // Index k holds the samples with u in (k f, (k + 1) f]: a quotient that
        // falls exactly on a boundary goes to the lower index, so that a zero
        // sample is 127 and +1 is 128 (the two middle colours).
        const double idx = std::ceil((v + 32767) / f) - 1;
        // At v = -32767 the quotient is 0 and idx is -1, hence the lower bound; at 32767 the
        // quotient is 256 and idx is 255.
        table[s + 32768] = uchar(qBound(0.0, idx, 255.0));
    }
}

int lobeMax(const short *s, int i)
{
    int r = s[i];
    if (i <= 0)
        return r;
    for (int p = i; p > 0; --p) {
        // paintWiggleTrace passes an i that may already lie past the crossing, so the first step
        // moves back onto the lobe: -3, 4, 9, -2 with i = 3 gives 9.
        if (s[p] >= 0 && s[p - 1] <= 0)
            break;
        r = qMax(r, int(s[p - 1]));
    }
    return r;
}

int lobeMin(const short *s, int i)
{
    int r = s[i];
    if (i <= 0)
        return r;
    for (int p = i; p > 0; --p) {
        if (s[p] <= 0 && s[p - 1] >= 0)
            break;
        r = qMin(r, int(s[p - 1]));
    }
    return r;
}

int lobeColorIndex(int peak)
{
    // One index spans about 257 units, so peaks 0 to 128 share index 127; 32767 gives 255.
    const double u = peak < -32767 ? 0.0 : double(qMin(peak, 32767)) + 32767;
    return qBound(0, int(u * 255 / 65534), 255);
}

void paintWiggleTrace(QPainter *painter, const short *s, int n, int start, int last, double xc,
                      const WiggleStyle &st, QPolygonF &trace, QPolygonF &pos, QPolygonF &neg)
{
    const int mode = st.fillMode;
    const bool fillPos = mode == FillPositive || mode == FillBoth || mode == FillColor;
    const bool fillNeg = mode == FillNegative || mode == FillBoth || mode == FillColor;
    const float k = st.amplitudeScale;
    const double dy = st.sampleHeight;
    const double left = st.left, right = st.right, top = st.top, bottom = st.bottom;
    const QBrush plain(st.fill);
    auto lobeBrush = [&](int i, bool positive) -> const QBrush & {
        if (mode != FillColor || !st.colors || st.colors->size() < 256)
            return plain;
        int e = 0;
        // The peak is taken from ungained samples and the walk may pass above start, so neither
        // the gain nor a cut at the top alters the colour.
        if (i > 0 && i < n)
            e = positive ? lobeMax(s, i) : lobeMin(s, i);
        return st.colors->at(lobeColorIndex(e));
    };
    auto fill = [&](QPolygonF &lobe, const QBrush &brush) {
        if (lobe.size() > 2) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush);
            painter->drawPolygon(lobe);
        }
        lobe.clear();
    };

    trace.clear();
    pos.clear();
    neg.clear();
    trace.append(QPointF(xc, top));
    for (int i = start; i <= last; ++i) {
        const int r = i - start;
        const double a = qBound(-32767.0, double(s[i]) * st.gain, 32767.0);
        const double x = qBound(left, xc + k * a, right);
        const double y = r * dy + top;
        trace.append(QPointF(x, y));
        // The first pass reads s[start - 1], which is why start must be at least 1.
        const double ap = st.gain * s[i - 1];
        const double xp = xc + k * ap;
        const double yp = (r - 1) * dy + top;
        // C is where the segment meets the baseline: with xc = 100, a step from (110, 18) to (90,
        // 20) crosses at y = 19.
        const QPointF C = x != xp ? QPointF(xc, yp + (y - yp) * (xc - xp) / (x - xp)) : QPointF(xc, y);
        const QPointF close = i == last ? QPointF(xc, bottom) : C;
        if (fillPos) {
            if (a > -Eps && ap < -Eps)
                pos = QPolygonF() << C;
            if (a > Eps)
                pos.append(QPointF(x, y));
            if ((ap > -Eps && a < -Eps) || i == last) {
                if (!pos.isEmpty()) {
                    pos.append(close);
                    fill(pos, lobeBrush(i, true));
                }
                pos.clear();
            }
        }
        if (fillNeg) {
            // Zero samples count as negative here, so a run of zeros after a positive lobe forms a
            // polygon without area on the baseline.
            if (a < Eps) {
                if (ap > Eps)
                    neg = QPolygonF() << C;
                neg.append(QPointF(x, y));
            }
            if ((ap < Eps && a > Eps) || i == last) {
                if (!neg.isEmpty()) {
                    neg.append(close);
                    fill(neg, lobeBrush(i, false));
                }
                neg.clear();
            }
        }
    }
    painter->setPen(st.pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(trace);
}

} // namespace tracedraw
