#pragma once
// The "项目浏览" dock: one tool-box page per open project, each a tree of the
// project folder. It keeps the open projects and signals what the user asks
// for; the main window carries it out.
#include "DataFileTree.h"

#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QMap>

class MyToolBox;
class QAction;
class QContextMenuEvent;
class QFileSystemModel;

class ProjectDock : public QFrame {
    Q_OBJECT
public:
    explicit ProjectDock(QWidget *parent = nullptr);

    // Adds a page for the project file and makes it current.
    void addProject(const QString &prjPath);
    // Removes the page of that project file, with its tree and model.
    void removeProject(const QString &prjPath);
    // Project file of the current page; empty without pages.
    QString currentProject() const;
    int projectCount() const;
    // True when a page shows that project file (paths compared cleaned and
    // absolute, letter case respected).
    bool containsProject(const QString &prjPath) const;

    MyToolBox *toolBox() const { return m_toolBox; }
    // The tree of a project's page; null when it is not open.
    ProjectTreeView *treeOf(const QString &prjPath) const;
    // Last order used per key (name, size, modified) of a project's model.
    QList<Qt::SortOrder> sortOrdersOf(const QString &prjPath) const;

    QAction *closeAction = nullptr;
    QAction *importAction = nullptr;
    QAction *openAction = nullptr;
    QAction *sortNameAction = nullptr;
    QAction *sortSizeAction = nullptr;
    QAction *sortTimeAction = nullptr;

signals:
    void closeProject(QString prjName);
    void openProjectFile(QList<QFileInfo> fileList);
    void importProjectFile(QString prjPath);

public slots:
    void menuActionClicked();
    void onToolBoxCurrentChanged(int index);
    void onTreeViewDoubleClicked(QModelIndex index);
    void onTreeViewClicked(QModelIndex index);
    void onShowContextMenu(QContextMenuEvent *event);

private:
    void createActions();
    int pageOf(const QString &prjPath) const;
    ProjectTreeView *treeOfModel(const QObject *model) const;
    QFileSystemModel *modelOf(const QWidget *page) const;

    MyToolBox *m_toolBox = nullptr;
    QList<QFileInfo> selectedFiles;
    QMap<QFileSystemModel *, QList<Qt::SortOrder>> sortOrders;
    // Page widget (the project's tree) -> its project file, cleaned and
    // absolute: pages are told apart by path, as titles may repeat.
    QHash<QWidget *, QString> projects;
};
