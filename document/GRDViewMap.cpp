// The map pane: the track of the profile's ".idx" file and the marker of the
// trace last picked.
#include "GRDView.h"

#include "map/MapGeodesy.h"
#include "map/MapView.h"
#include "map/QMapWidget.h"

#include <QContextMenuEvent>

void GRDView::buildMapPane()
{
    m_mapView = new MapView(this);
    m_mapView->setObjectName(QStringLiteral("mapView"));
    connect(m_mapView, &MapView::dockView, this, &GRDView::onDockView);
    connect(m_mapView, &MapView::showContextMenu, this, &GRDView::onShowContextMenu);
}

void GRDView::showScanOnMap(int scanIndex)
{
    const int c = m_curChan;
    if (scanIndex < 0 || scanIndex >= m_scanCount[c] || m_idxFiles.isEmpty() || !m_mapView->isVisible())
        return;
    const TraceIndexRecord rec = idxRecord(scanIndex, c);
    if (!rec.hasPosition() || isOutOfChina(rec.longitude(), rec.latitude()))
        return;
    m_mapView->mapWidget()->setCurrentPos(rec.longitude(), rec.latitude());
}

void GRDView::updateMapTrack()
{
    // One track per profile: that of the smallest base name.
    if (m_idxFiles.isEmpty())
        return;
    m_mapView->mapWidget()->loadGpsTrack(m_idxFiles.first().absoluteFilePath(), m_profileName);
}
