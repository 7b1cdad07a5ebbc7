#pragma once
// The "此电脑" dock: the local file system filtered to the kinds the program
// reads and writes; radar data files go to the main window for opening.
#include "DataFileTree.h"

#include <QFileInfo>
#include <QFrame>
#include <QList>

class QAction;
class QContextMenuEvent;
class QFileSystemModel;

class FileExplorerDock : public QFrame {
    Q_OBJECT
public:
    explicit FileExplorerDock(QWidget *parent = nullptr);

    FileTreeView *treeView() const { return m_view; }
    QFileSystemModel *model() const { return m_model; }
    QAction *openAction = nullptr;

signals:
    void openProjectFile(QList<QFileInfo> fileList);

public slots:
    void menuActionClicked();
    void onTreeViewDoubleClicked(QModelIndex index);
    void onShowContextMenu(QContextMenuEvent *event);

private:
    QList<QFileInfo> selectedFiles;
    QFileSystemModel *m_model = nullptr;
    FileTreeView *m_view = nullptr;
};
