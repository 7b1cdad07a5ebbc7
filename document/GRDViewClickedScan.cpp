// The clicked scan handed to the dialogs that preview on it.
#include "GRDView.h"

#include "views/ViewHost.h"

#include <QVector>

void GRDView::handOverPressScan()
{
    const int c = m_curChan;
    ViewHost *host = ViewHost::instance();
    if (!host || !validChan(c))
        return;
    // Sized from the channel's own samples per scan.
    QVector<qint16> scan(qMax(1, scanLen(c)), 0);
    // A click: a file that changed under the document is told of once.
    if (!readPressScanFor(reinterpret_cast<char *>(scan.data()), c, ReadReport::Once))
        return;
    host->scanPressed(this, scan, c, m_pressScanIndex[c]);
}
