// Depth below the surface: counted from the tracked ground line where the
// channel has one at the trace, else from the first sample.
#include "GRDView.h"

#include "core/CurvePoint.h"
#include "views/QWaveView.h"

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
