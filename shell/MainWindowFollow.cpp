// Tool dialogs that follow the active document.
#include "shell/MainWindow.h"

#include "document/GRDView.h"
#include "processing/VelocityEstDialog.h"

void MainWindow::followActiveDocument(GRDView *view)
{
    // The velocity estimate is read off the document under the pointer; a
    // shown dialog moves its hyperbola tool along (a new document such as a
    // migration result included).
    if (view && m_velocityEstDialog && m_velocityEstDialog->isVisible() && m_velocityEstDialog->grdView() != view)
        m_velocityEstDialog->setGrdView(view);
}
