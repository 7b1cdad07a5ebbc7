// Anomaly depths count from the tracked ground: when the ground changes, each
// anomaly of the channel is measured again and the dock shows the new depths.
#include "GRDView.h"

#include "core/Exception.h"

void GRDView::groundChanged(int c)
{
    if (c < 0 || c >= MaxChannels)
        return;
    for (Exception *e : qAsConst(m_excs[c]))
        calcExcPos(e, c);
    updateExcDock();
}
