#include "MainWindow.h"
#include "MdiArea.h"

#include "platform/ribbon/RibbonBar.h"

#include <QMdiSubWindow>

void MainWindow::switchFrameTheme()
{
    Qtitan::RibbonBar *bar = ribbonBar();
    bar->setFrameThemeEnabled(!systemFrameWanted());
    // The bar is the receiver: the document area, destroyed after it with the
    // window, still reports the last document going.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, bar, [bar](QMdiSubWindow *sub) {
        bar->setFrameCaption(sub && !sub->windowTitle().isEmpty()
                                 ? QStringLiteral("%1 - %2").arg(sub->windowTitle(), bar->window()->windowTitle())
                                 : QString());
    });
}
