#pragma once
// What the file explorer and the project trees share: the listed file kinds,
// the radar-data test, opening a file of the tree and collecting the data
// files of a multi-row selection.
#include <QFileInfo>
#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QTreeView>

class QContextMenuEvent;
class QFileSystemModel;

namespace datatree {

// "*.grd", "*.eic", "*.jpg", "*.xlsx", "*.docx", "*.csv", "*.png".
QStringList nameFilters();
// A model listing only those kinds; files of other kinds are hidden.
QFileSystemModel *newModel(QObject *parent);
// The same for a project's tree: its fixed sub-folders (named in Chinese on
// disk) show their names in the interface language.
QFileSystemModel *newProjectModel(QObject *parent);
// Alternating rows, animated, sorted by name ascending, column 0 220 pixels,
// several rows selectable.
void setUpView(QTreeView *view, QFileSystemModel *model);
// "." + suffix is ".grd" or ".eic", letter case respected.
bool isRadarData(const QFileInfo &info);
// A folder: false. Radar data: *dataFile gets it, true. Any other file goes
// to the desktop's default program (a notice when none takes it): false.
bool activate(const QFileSystemModel *model, const QModelIndex &index, QFileInfo *dataFile);
// Number of whole rows selected in the view.
int selectedRowCount(const QTreeView *view);
// The radar data files among the selected rows, one per row in selection
// order; empty unless more than one row is selected.
QList<QFileInfo> selectedDataFiles(const QTreeView *view, const QFileSystemModel *model);
// The index under a context-menu event the view's viewport received.
QModelIndex indexAt(const QTreeView *view, const QContextMenuEvent *event);
// Clean absolute form of a path: the form paths are compared in.
QString cleanPath(const QString &path);

} // namespace datatree

// A tree of files that hands its context-menu requests to its owner.
class FileTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit FileTreeView(QWidget *parent = nullptr) : QTreeView(parent) {}
signals:
    void showContextMenu(QContextMenuEvent *event);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override { emit showContextMenu(event); }
};

// The tree of one project's folder. Its size column is as wide as the sizes
// it shows; the name column keeps 220 pixels where the view has room and
// yields first (names elided) where it has not.
class ProjectTreeView : public FileTreeView {
    Q_OBJECT
public:
    explicit ProjectTreeView(QWidget *parent = nullptr);
    // Sizes the name and size columns for the view's width.
    void fitColumns();

protected:
    void updateGeometries() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
};
