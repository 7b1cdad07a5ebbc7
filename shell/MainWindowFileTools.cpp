// Launchers of the data-file tools: split, merge, field files and the
// file-parameter editor.
#include "MainWindow.h"

#include "batch/FileHeadDialog.h"
#include "batch/MergeFileDialog.h"
#include "batch/ProcessedFileDialog.h"
#include "batch/SplitFileDialog.h"
#include "document/GRDView.h"

#include <QAction>

void MainWindow::setupFileTools()
{
    connect(m_menuSplitFile, &QAction::triggered, this, &MainWindow::splitFile);
    connect(m_menuMergeFiles, &QAction::triggered, this, &MainWindow::mergeFiles);
    connect(m_menuProcessedFiles, &QAction::triggered, this, &MainWindow::createProcessedFiles);
    connect(m_actFileHead, &QAction::triggered, this, [this] {
        if (GRDView *view = activeGrdView())
            execFileHeadDialog(view);
    });
}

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
    dialog.exec();
}
