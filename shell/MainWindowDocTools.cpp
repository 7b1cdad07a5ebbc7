// Dialogs of the main window that the profile documents run for themselves.
#include "MainWindow.h"
#include "document/DocumentBinding.h"

#include "interpretation/RefLineDialog.h"

int MainWindow::execRefLineDialog(GRDView *view)
{
    if (!m_refLineDialog)
        m_refLineDialog = new RefLineDialog(this);
    m_refLineDialog->setGrdView(view);
    return docbinding::execWhileOpen(m_refLineDialog, view);
}
