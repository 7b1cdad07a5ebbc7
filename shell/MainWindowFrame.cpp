#include "MainWindow.h"
#include "MdiArea.h"

#include "platform/ribbon/RibbonBar.h"

#include <QMdiSubWindow>

void MainWindow::switchFrameTheme()
{
    ribbonBar()->setFrameThemeEnabled(!systemFrameWanted());
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        ribbonBar()->setFrameCaption(sub && !sub->windowTitle().isEmpty()
                                         ? QStringLiteral("%1 - %2").arg(sub->windowTitle(), windowTitle())
                                         : QString());
    });
}
