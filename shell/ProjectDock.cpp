/*
 * Keeps one tool-box page per open project, each a tree view over its own file-system model, and
 * turns clicks and menu choices into signals or a new sort order. projects is keyed by the page
 * and sortOrders by its model; addProject fills both and removeProject clears both. The menu
 * actions are shared by all pages, so onShowContextMenu puts the clicked tree's model into the
 * action's data and menuActionClicked finds the tree from it. The menu and double-click slots
 * depend on sender(), so they must be reached through a signal.
 */
#include "ProjectDock.h"
#include "MyToolBox.h"
#include "core/FolderNames.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {
// The down arrow marks the current page, the right arrow the others.
const char *const kArrowDown = ":/res/arrowdown.png";
const char *const kArrowRight = ":/res/arrowright.png";
// Model columns of the three sort keys: name, size, date modified.
const int kSortColumns[3] = {0, 1, 3};
} // namespace

ProjectDock::ProjectDock(QWidget *parent) : QFrame(parent)
{
    createActions();
    m_toolBox = new MyToolBox(this);
    // These connects match signatures as text at run time, so a renamed slot still compiles but is
    // no longer called.
    connect(m_toolBox, SIGNAL(currentChanged(int)), this, SLOT(onToolBoxCurrentChanged(int)));
    connect(m_toolBox, SIGNAL(showContextMenu(QContextMenuEvent*)), this, SLOT(onShowContextMenu(QContextMenuEvent*)));
    m_toolBox->layout()->setSpacing(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBox);
}

void ProjectDock::createActions()
{
    // Every action goes to the same slot, which tells them apart by sender().
    auto make = [this](const char *icon, const QString &text, const QString &tip) {
        auto *a = new QAction(this);
        if (icon)
            a->setIcon(QIcon(QString::fromLatin1(icon)));
        a->setText(text);
        a->setToolTip(tip);
        connect(a, SIGNAL(triggered()), this, SLOT(menuActionClicked()));
        return a;
    };
    closeAction = make(":/res/close_project.png", tr("关闭项目"), tr("关闭当前项目"));
    importAction = make(":/res/import_file.png", tr("导入"), tr("导入雷达数据文件"));
    openAction = make(":/res/open_file.png", tr("打开"), tr("打开雷达数据文件"));
    sortNameAction = make(nullptr, tr("名称"), tr("按文件名称排序"));
    sortSizeAction = make(nullptr, tr("大小"), tr("按文件大小排序"));
    sortTimeAction = make(nullptr, tr("修改时间"), tr("按文件修改时间排序"));
    for (QAction *a : {sortNameAction, sortSizeAction, sortTimeAction})
        a->setCheckable(true);
    sortNameAction->setChecked(true);
    // In an exclusive group, choosing the checked key again leaves it checked but still emits
    // triggered; that lets a repeated choice flip the direction.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (QAction *a : {sortNameAction, sortSizeAction, sortTimeAction})
        group->addAction(a);
}

void ProjectDock::addProject(const QString &prjPath)
{
    const QString path = datatree::cleanPath(prjPath);
    // The tree is rooted at the folder holding the project file: /data/road/a.prj shows
    // /data/road.
    const QString folder = QFileInfo(path).path();

    QFileSystemModel *model = datatree::newProjectModel(this);
    model->setRootPath(folder);

    auto *tree = new ProjectTreeView(this);
    connect(tree, SIGNAL(doubleClicked(QModelIndex)), this, SLOT(onTreeViewDoubleClicked(QModelIndex)));
    connect(tree, SIGNAL(clicked(QModelIndex)), this, SLOT(onTreeViewClicked(QModelIndex)));
    connect(tree, SIGNAL(showContextMenu(QContextMenuEvent*)), this, SLOT(onShowContextMenu(QContextMenuEvent*)));
    tree->header()->setVisible(true);
    datatree::setUpView(tree, model);
    tree->fitColumns();
    tree->setRootIndex(model->index(folder));
    // The data folder by its name on disk (or the one an earlier version
    // named in English); the tree shows it under the interface's name.
    tree->expand(model->index(foldernames::in(folder, foldernames::RadarData)));

    // Directions in the order name, size, modified. menuActionClicked flips before it sorts, so
    // the first choice of a key sorts descending.
    sortOrders[model] = {Qt::AscendingOrder, Qt::AscendingOrder, Qt::AscendingOrder};
    projects.insert(tree, path);
    m_toolBox->addItem(tree, QIcon(QString::fromLatin1(kArrowDown)), QFileInfo(path).baseName());
    m_toolBox->setCurrentWidget(tree);
    // Called directly so that the arrows are set whether or not setCurrentWidget emitted
    // currentChanged.
    onToolBoxCurrentChanged(m_toolBox->currentIndex());
}

int ProjectDock::pageOf(const QString &prjPath) const
{
    // Cleaned the same way as the path addProject stored, so plain string equality is enough
    // below.
    const QString path = datatree::cleanPath(prjPath);
    for (int i = 0; i < m_toolBox->count(); ++i)
        if (projects.value(m_toolBox->widget(i)) == path)
            return i;
    return -1;
}

// Null for a null page too, as qobject_cast accepts null.
QFileSystemModel *ProjectDock::modelOf(const QWidget *page) const
{
    auto *tree = qobject_cast<const QTreeView *>(page);
    return tree ? qobject_cast<QFileSystemModel *>(tree->model()) : nullptr;
}

// Compares addresses only; it does not read through the argument.
ProjectTreeView *ProjectDock::treeOfModel(const QObject *model) const
{
    for (int i = 0; i < m_toolBox->count(); ++i)
        if (modelOf(m_toolBox->widget(i)) == model)
            return qobject_cast<ProjectTreeView *>(m_toolBox->widget(i));
    return nullptr;
}

void ProjectDock::removeProject(const QString &prjPath)
{
    const int page = pageOf(prjPath);
    if (page < 0)
        return;
    QWidget *tree = m_toolBox->widget(page);
    QFileSystemModel *model = modelOf(tree);
    m_toolBox->removeItem(page);
    // Both maps are keyed by address, so the entries must go with the objects: a later page could
    // be allocated at the same address and meet the old entry.
    projects.remove(tree);
    sortOrders.remove(model);
    // The view goes before its model, so it never refers to a deleted one.
    delete tree;
    delete model;
}

QString ProjectDock::currentProject() const
{
    return projects.value(m_toolBox->currentWidget());
}

int ProjectDock::projectCount() const { return m_toolBox->count(); }

bool ProjectDock::containsProject(const QString &prjPath) const { return pageOf(prjPath) >= 0; }

ProjectTreeView *ProjectDock::treeOf(const QString &prjPath) const
{
    const int page = pageOf(prjPath);
    return page < 0 ? nullptr : qobject_cast<ProjectTreeView *>(m_toolBox->widget(page));
}

// The list is empty when the project is not open, so check it before indexing by key.
QList<Qt::SortOrder> ProjectDock::sortOrdersOf(const QString &prjPath) const
{
    const int page = pageOf(prjPath);
    return page < 0 ? QList<Qt::SortOrder>() : sortOrders.value(modelOf(m_toolBox->widget(page)));
}

void ProjectDock::onToolBoxCurrentChanged(int index)
{
    // Every icon is set again, since the page that was current before is not known here. With
    // index -1 all pages get the right arrow.
    for (int i = 0; i < m_toolBox->count(); ++i)
        m_toolBox->setItemIcon(i, QIcon(QString::fromLatin1(i == index ? kArrowDown : kArrowRight)));
}

void ProjectDock::onTreeViewDoubleClicked(QModelIndex index)
{
    auto *tree = qobject_cast<QTreeView *>(sender());
    QFileInfo file;
    // activate decides whether the row is to be opened and fills file; when it returns false
    // nothing is emitted.
    if (tree && datatree::activate(qobject_cast<QFileSystemModel *>(tree->model()), index, &file))
        emit openProjectFile({file});
}

// A single click does nothing, but addProject connects to this slot by name, so the two must be
// removed together.
void ProjectDock::onTreeViewClicked(QModelIndex) {}

void ProjectDock::onShowContextMenu(QContextMenuEvent *event)
{
    // A request from the tool box itself offers only closing; menuActionClicked gets the page from
    // contextIndex.
    if (sender() == m_toolBox) {
        QMenu menu(this);
        menu.addAction(closeAction);
        menu.exec(QCursor::pos());
        event->accept();
        return;
    }
    auto *tree = qobject_cast<ProjectTreeView *>(sender());
    if (!tree)
        return;
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    // Cleared before the early returns, so no selection of an earlier menu is kept.
    selectedFiles.clear();
    const QModelIndex at = datatree::indexAt(tree, event);
    if (!at.isValid() || !model)
        return;
    const int rows = datatree::selectedRowCount(tree);
    if (rows < 1)
        return;

    QMenu menu(this);
    // Stored as QObject *, the type menuActionClicked reads back; the two must stay the same.
    const QVariant modelData = QVariant::fromValue<QObject *>(model);
    if (rows == 1) {
        // The folder imports go into, and any folder of the data folder's name.
        const QString path = model->filePath(at);
        if (model->isDir(at)
            && (QFileInfo(path).fileName() == foldernames::onDisk(foldernames::RadarData)
                || datatree::cleanPath(path)
                       == datatree::cleanPath(foldernames::in(model->rootPath(), foldernames::RadarData)))) {
            importAction->setData(modelData);
            menu.addAction(importAction);
        }
    } else {
        selectedFiles = datatree::selectedDataFiles(tree, model);
        // Opening needs more than one file left by selectedDataFiles: three selected rows of which
        // it keeps one get the sort menu alone.
        if (selectedFiles.size() > 1) {
            openAction->setData(modelData);
            menu.addAction(openAction);
        }
    }
    QMenu *sortMenu = menu.addMenu(QIcon(QStringLiteral(":/res/sort_file.png")), tr("排序方式"));
    for (QAction *a : {sortNameAction, sortSizeAction, sortTimeAction}) {
        // Set anew for each menu, so the shared actions refer to the tree clicked last.
        a->setData(modelData);
        sortMenu->addAction(a);
    }
    // exec returns only after the menu has closed, so the menu can live on the stack.
    menu.exec(QCursor::pos());
    event->accept();
}

void ProjectDock::menuActionClicked()
{
    QObject *from = sender();
    if (from == closeAction) {
        // The page the menu was opened for, which need not be the current one.
        QWidget *page = m_toolBox->widget(m_toolBox->contextIndex());
        if (page && projects.contains(page))
            emit closeProject(projects.value(page));
        // Leaves before the model lookup, because closeAction carries no model.
        return;
    }
    auto *action = qobject_cast<QAction *>(from);
    // The action's model is looked up among the open pages' models before it
    // is used: its project may have been closed since the menu was shown.
    ProjectTreeView *tree = action ? treeOfModel(action->data().value<QObject *>()) : nullptr;
    QFileSystemModel *model = tree ? modelOf(tree) : nullptr;
    if (from == importAction) {
        if (model)
            emit importProjectFile(model->rootPath());
    } else if (from == openAction) {
        emit openProjectFile(QList<QFileInfo>(selectedFiles));
    } else {
        // The same order as kSortColumns and the lists in sortOrders: modified is k = 2, which
        // sorts column 3.
        const QAction *keys[3] = {sortNameAction, sortSizeAction, sortTimeAction};
        for (int k = 0; k < 3; ++k) {
            // model is null whenever tree is, so this test also guards the use of tree below.
            if (from != keys[k] || !model)
                continue;
            // A reference, so the flipped direction is kept in the map for the next choice.
            Qt::SortOrder &order = sortOrders[model][k];
            order = order == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
            tree->sortByColumn(kSortColumns[k], order);
        }
    }
}
