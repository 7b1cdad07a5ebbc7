// Automatic detection: the main window's one detection options dialog.
#include "MainWindow.h"

#include "detection/AutoDetectDialog.h"

void MainWindow::setupDetection()
{
    m_autoDetectDialog = new AutoDetectDialog(this);
}
