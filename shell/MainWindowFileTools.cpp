// Launchers of the data-file tools: split, merge, field files and the
// file-parameter editor. The command table (MainWindowCommands.cpp) calls them.
#include "MainWindow.h"
#include "document/DocumentBinding.h"

#include "batch/FileHeadDialog.h"
#include "batch/MergeFileDialog.h"
#include "batch/ProcessedFileDialog.h"
#include "batch/SplitFileDialog.h"
#include "document/GRDView.h"

void MainWindow::splitFile()
{
    SplitFileDialog dialog;
    dialog.exec();
}

void MainWindow::mergeFiles()
{
    MergeFileDialog dialog;
    dialog.exec();
}

void MainWindow::createProcessedFiles()
{
    ProcessedFileDialog dialog;
    dialog.exec();
}

void MainWindow::execFileHeadDialog(GRDView *view)
{
    if (!view)
        return;
    FileHeadDialog dialog;
    dialog.setGrdView(view);
    docbinding::execWhileOpen(&dialog, view);
}
