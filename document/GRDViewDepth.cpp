// Depth below the surface: counted from the tracked ground line where the
// channel has one at the trace, else from the first sample.
#include "GRDView.h"

#include "core/CurvePoint.h"
#include "core/Exception.h"
#include "core/Target.h"
#include "views/QWaveView.h"

#include <cmath>

namespace {
// Note on the reference of depths counted at these scans; empty for none.
QString depthNote(const GRDView &doc, const QVector<int> &scans, int c)
{
    if (scans.isEmpty())
        return QString();
    int fromGround = 0;
    for (int s : scans)
        if (doc.groundSampleAt(s, c) >= 0)
            ++fromGround;
    return fromGround == scans.size() ? GRDView::tr("注：深度自地面层起算")
        : fromGround == 0             ? GRDView::tr("注：深度自首采样点起算")
                                      : GRDView::tr("注：深度自地面层起算，无地面层的道自首采样点起算");
}
} // namespace

int GRDView::groundSampleAt(int scan, int c) const
{
    if (!validChan(c) || !m_groundLayers[c].isVisible())
        return -1;
    const CurvePoint *p = m_groundLayers[c].curve().findByScan(scan);
    return p && p->sample() >= 0 ? p->sample() : -1;
}

double GRDView::depthBelowSurface(int scan, int sample, int c) const
{
    const int ground = groundSampleAt(scan, c);
    if (ground < 0)
        return depthAtSample(sample, c);
    const QWaveView *v = waveView(c);
    if (v->scanLen() < 1)
        return 0;
    return double(v->maxDepth()) / v->scanLen() * (sample - ground);
}

QString GRDView::targetDepthNote(int c) const
{
    QVector<int> scans;
    for (int j = 0; j < targetCount(c); ++j)
        scans << int(std::floor(target(j, c)->pos().x() + 0.5));
    return depthNote(*this, scans, c);
}

QString GRDView::excDepthNote(int c) const
{
    QVector<int> scans;
    for (int j = 0; j < excCount(c); ++j)
        scans << exc(j, c)->centerScan();
    return depthNote(*this, scans, c);
}
