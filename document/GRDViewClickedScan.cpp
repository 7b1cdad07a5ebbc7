// The clicked scan handed to the main window's dialogs that show it.
#include "GRDView.h"

#include "processing/FilterDialog.h"
#include "processing/PlusDialog.h"
#include "processing/ZeroPointDialog.h"
#include "shell/MainWindow.h"

#include <QVector>

void GRDView::handOverPressScan()
{
    const int c = m_curChan;
    MainWindow *mainWindow = findMainWindow();
    if (!mainWindow || !validChan(c))
        return;
    // Sized from the channel's own samples per scan.
    QVector<qint16> scan(qMax(1, scanLen(c)), 0);
    if (!readPressScan(reinterpret_cast<char *>(scan.data()), c))
        return;
    if (ZeroPointDialog *d = mainWindow->zeroPointDialog())
        d->setScanData(scan.constData(), c);
    if (PlusDialog *d = mainWindow->plusDialog())
        d->setScanData(scan.constData(), m_pressScanIndex[c], c);
    if (FilterDialog *d = mainWindow->filterDialog())
        d->setScanData(scan.constData(), c);
}
