// Chainage, depth and geographic positions derived from scan and sample.
#include "GRDView.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "views/QWaveView.h"

#include <cmath>

namespace {
// Derives the chainage, depth, time and coordinates of anomalies and targets from their scan and
// sample positions. Fractional positions are first rounded to whole indices, then turned into
// physical values through the channel's header, surface and index record, and written back into
// the object. The text and spacing functions only read those stored values, so calcTargetPos has
// to run again after a target moves.
int roundHalfUp(double x) { return int(std::floor(x + 0.5)); }

// A chainage in kilometres and metres, the metres rounded to the centimetre
// with a carry into the next kilometre ("1+1000.00" never shows).
void splitPegCm(double peg, int &km, float &metres)
{
    // A peg of 1999.996 gives 1 km and 999.996 m, which rounds to 1000.00 and is carried below to
    // 2 km and 0 m.
    km = int(peg / 1000);
    metres = float(std::round((peg - double(km) * 1000) * 100) / 100);
    if (metres >= 1000) {
        ++km;
        metres -= 1000;
    }
}
} // namespace

// Indexes the header directly, so the channel must be valid; calcTargetPos tests that before
// calling.
double GRDView::pegAtScan(int scan, int c) const
{
    return m_headers[c].pegRange().at(scan, m_scanCount[c]);
}

double GRDView::depthAtSample(int sample, int c) const
{
    const QWaveView *v = waveView(c);
    if (v->scanLen() < 1)
        return 0;
    // Counts sample + 1 steps, so the last sample lies exactly at maxDepth. With 512 samples over
    // 5.12, sample 0 is at 0.01 and sample 511 at 5.12.
    return double(v->maxDepth()) / v->scanLen() * (sample + 1);
}

void GRDView::calcExcPos(Exception *exc, int c)
{
    const QRectF r = exc->rect();
    // The far edge is rounded from the sum, not from a rounded width: x 10.4 and width 5.4 give 10
    // and 16, where rounding each part would give 15.
    const int b = roundHalfUp(r.x()), e = roundHalfUp(r.x() + r.width());
    const int t = roundHalfUp(r.y()), u = roundHalfUp(r.y() + r.height());
    exc->setCenterScan((b + e) / 2);
    const int s = exc->centerScan();
    float oldTop = 0, oldBottom = 0;
    // The old range must be read before the setter overwrites it, since the comparison decides
    // whether the channel counts as modified.
    exc->depthRange(&oldTop, &oldBottom);
    const float top = float(depthBelowSurface(s, t, c)), bottom = float(depthBelowSurface(s, u, c));
    exc->setDepthRange(top, bottom);
    const bool depthMoved = top != oldTop || bottom != oldBottom;

    // Compared as stored (kilometre and float metres): the same chainage
    // again is no change.
    int oldKm[2] = {}, km[2] = {};
    float oldM[2] = {}, m[2] = {};
    exc->beginPeg(&oldKm[0], &oldM[0]);
    exc->endPeg(&oldKm[1], &oldM[1]);
    splitPegCm(pegAtScan(b, c), km[0], m[0]);
    splitPegCm(pegAtScan(e, c), km[1], m[1]);
    exc->setBeginPeg(km[0], m[0]);
    exc->setEndPeg(km[1], m[1]);
    const bool pegMoved = km[0] != oldKm[0] || m[0] != oldM[0] || km[1] != oldKm[1] || m[1] != oldM[1];
    const TraceIndexRecord rec = idxRecord(exc->centerScan(), c);
    // A record without a fix has no position: 0 stands for none.
    exc->setLon(rec.hasPosition() ? rec.longitude() : 0);
    exc->setLat(rec.hasPosition() ? rec.latitude() : 0);
    // Longitude and latitude take no part in this: a change in the index position alone does not
    // mark the channel.
    if (depthMoved || pegMoved)
        m_modified[c] = true;
}

void GRDView::updateExcPos(Exception *exc, int c)
{
    if (exc)
        calcExcPos(exc, c);
}

void GRDView::calcTargetPos(Target *target, int c)
{
    if (!target || !validChan(c))
        return;
    const int s = roundHalfUp(target->pos().x()), p = roundHalfUp(target->pos().y());
    const int len = scanLen(c);
    // A window of 100 over 512 samples gives 50 at sample 255. Without samples the time is 0,
    // which avoids a division by zero.
    target->setTime(len > 0 ? timeWnd(c) / float(len) * float(p + 1) : 0.f);
    target->setDepth(float(depthBelowSurface(s, p, c)));
    target->setPeg(float(pegAtScan(s, c)));
    // An interval of 5 at scan 200 gives a distance of 10.
    target->setDistance(scanInter(c) * float(s) / 100.f);
}

// An unknown index yields an empty string. By chainage, a peg of 2350.5 reads 2+350.50 after the
// peg type.
QString GRDView::targetPosText(int index, bool byPeg, int c) const
{
    const Target *t = target(index, c);
    if (!t)
        return QString();
    if (!byPeg)
        return QString::asprintf("%.3f", double(t->distance()));
    int km = 0;
    float metres = 0;
    splitPegCm(t->peg(), km, metres);
    return pegType() + QString::asprintf("%d+%.2f", km, double(metres));
}

// The first target has no predecessor and gets 0. Chainage may run downwards, so its difference is
// made absolute; the distance keeps its sign and is negative when the targets are out of order.
double GRDView::targetSpacing(int index, bool byPeg, int c) const
{
    if (index <= 0 || index >= targetCount(c))
        return 0;
    const Target *a = target(index - 1, c), *b = target(index, c);
    if (byPeg)
        return std::abs(double(b->peg()) - double(a->peg()));
    return double(b->distance()) - double(a->distance());
}

// 0 also stands for a target that does not exist.
double GRDView::targetDepth(int index, int c) const
{
    const Target *t = target(index, c);
    return t ? double(t->depth()) : 0.0;
}
