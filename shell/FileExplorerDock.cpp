/*
 * Shows the local file system as a tree and asks for data files to be opened, by double click or
 * through a context menu. Both routes end in openProjectFile; the menu's route passes through
 * selectedFiles, which onShowContextMenu fills and menuActionClicked reads.
 */
#include "FileExplorerDock.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileSystemModel>
#include <QMenu>
#include <QVBoxLayout>

FileExplorerDock::FileExplorerDock(QWidget *parent) : QFrame(parent)
{
    openAction = new QAction(QIcon(QStringLiteral(":/res/open_file.png")), tr("打开"), this);
    openAction->setToolTip(tr("打开雷达数据文件"));
    connect(openAction, SIGNAL(triggered()), this, SLOT(menuActionClicked()));

    // The whole file system from its root, which is this system's one drive.
    m_model = datatree::newModel(this);
    m_model->setRootPath(QStringLiteral("/"));

    m_view = new FileTreeView(this);
    datatree::setUpView(m_view, m_model);
    m_view->expand(m_model->index(QStringLiteral("/")));
    connect(m_view, SIGNAL(doubleClicked(QModelIndex)), this, SLOT(onTreeViewDoubleClicked(QModelIndex)));
    connect(m_view, SIGNAL(showContextMenu(QContextMenuEvent*)), this, SLOT(onShowContextMenu(QContextMenuEvent*)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
}

void FileExplorerDock::onTreeViewDoubleClicked(QModelIndex index)
{
    // Called without a tree view as sender, it falls back to m_model.
    auto *view = qobject_cast<QTreeView *>(sender());
    auto *model = qobject_cast<QFileSystemModel *>(view ? view->model() : m_model);
    QFileInfo file;
    if (datatree::activate(model, index, &file))
        emit openProjectFile({file});
}

void FileExplorerDock::onShowContextMenu(QContextMenuEvent *event)
{
    // Cleared before the hit test, so a click on empty space leaves no earlier selection behind.
    selectedFiles.clear();
    if (!datatree::indexAt(m_view, event).isValid())
        return;
    selectedFiles = datatree::selectedDataFiles(m_view, m_model);
    // The menu appears from two files upwards. exec() blocks, so menuActionClicked runs while
    // selectedFiles still holds this selection.
    if (selectedFiles.size() > 1) {
        QMenu menu(this);
        menu.addAction(openAction);
        menu.exec(QCursor::pos());
    }
    event->accept();
}

void FileExplorerDock::menuActionClicked()
{
    if (sender() == openAction)
        emit openProjectFile(QList<QFileInfo>(selectedFiles));
}
