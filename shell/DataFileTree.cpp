/*
 * Supplies the models, view settings and selection helpers that the file trees share, and a
 * project tree that fits its own columns. The models list the same file kinds; the project one
 * only swaps the displayed text of known folders, so paths taken from an index remain those on
 * disk. activate and selectedDataFiles sort out radar data through isRadarData. ProjectTreeView
 * refits its columns after each geometry update and each data change.
 */
#include "DataFileTree.h"

#include "core/FolderNames.h"
#include "platform/Desktop.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace {
const int kNameWidth = 220; // the name column where the view has room
const int kLeastNameWidth = 60;

// Shows the translated names of the fixed folders anywhere in a project (its
// sub-folders, the batch folder, the export and split folders); paths,
// sorting and everything else stay those of the disk.
class ProjectFolderModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || index.column() != 0 || !isDir(index))
            return QFileSystemModel::data(index, role);
        // fileName() asks data() for the display text: the names come from
        // the file infos instead.
        const QString name = fileInfo(index).fileName();
        const QString shown = foldernames::labelOf(name);
        // Folders without a label leave here, before the costlier walk over the siblings.
        if (shown == name)
            return name;
        // The siblings are collected under their disk names, from the rows the model has loaded so
        // far.
        QStringList siblings;
        const QModelIndex parent = index.parent();
        for (int r = 0, n = rowCount(parent); r < n; ++r)
            siblings << fileInfo(this->index(r, 0, parent)).fileName();
        return foldernames::shownName(name, siblings);
    }
};

void setFilters(QFileSystemModel *model)
{
    model->setNameFilters(datatree::nameFilters());
    // Otherwise the model would show the files of other kinds greyed out instead of hiding them.
    model->setNameFilterDisables(false);
}
} // namespace

namespace datatree {

QStringList nameFilters()
{
    QStringList filters;
    for (const char *suffix : {".grd", ".eic", ".jpg", ".xlsx", ".docx", ".csv", ".png"})
        filters << QStringLiteral("*%1").arg(QLatin1String(suffix));
    return filters;
}

QFileSystemModel *newModel(QObject *parent)
{
    auto *model = new QFileSystemModel(parent);
    setFilters(model);
    return model;
}

QFileSystemModel *newProjectModel(QObject *parent)
{
    auto *model = new ProjectFolderModel(parent);
    setFilters(model);
    return model;
}

void setUpView(QTreeView *view, QFileSystemModel *model)
{
    view->setAlternatingRowColors(true);
    // The model comes before the column width: without one the header has no section 0 to size.
    view->setModel(model);
    view->setAnimated(true);
    view->setSortingEnabled(true);
    view->sortByColumn(0, Qt::AscendingOrder);
    view->setColumnWidth(0, kNameWidth);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

bool isRadarData(const QFileInfo &info)
{
    // Only what follows the last dot counts: "a.b.grd" is radar data, and a name without a dot
    // gives just ".".
    const QString suffix = QLatin1Char('.') + info.suffix();
    return suffix == QLatin1String(".grd") || suffix == QLatin1String(".eic");
}

// dataFile is written only when the result is true, and must not be null then.
bool activate(const QFileSystemModel *model, const QModelIndex &index, QFileInfo *dataFile)
{
    if (!model || !index.isValid() || model->isDir(index))
        return false;
    const QFileInfo info(model->filePath(index));
    if (isRadarData(info)) {
        *dataFile = info;
        return true;
    }
    desktop::showFile(info.absoluteFilePath());
    return false;
}

int selectedRowCount(const QTreeView *view)
{
    return view->selectionModel() ? view->selectionModel()->selectedRows(0).size() : 0;
}

QList<QFileInfo> selectedDataFiles(const QTreeView *view, const QFileSystemModel *model)
{
    QList<QFileInfo> files;
    if (!view->selectionModel() || !model)
        return files;
    const QModelIndexList rows = view->selectionModel()->selectedRows(0);
    // Counted before the filter: a folder and one data file selected together give a list of one.
    if (rows.size() < 2)
        return files;
    for (const QModelIndex &row : rows) {
        const QFileInfo info(model->filePath(row));
        if (!model->isDir(row) && isRadarData(info))
            files << info;
    }
    return files;
}

QModelIndex indexAt(const QTreeView *view, const QContextMenuEvent *event)
{
    // A scroll area receives its viewport's events in viewport coordinates.
    return view->indexAt(event->pos());
}

// An empty path stays empty. "." and ".." are resolved in the text alone, without following
// symbolic links.
QString cleanPath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace datatree

ProjectTreeView::ProjectTreeView(QWidget *parent) : FileTreeView(parent) {}

// The size column gets its full width first and the name column what is left, between 60 and 220.
// With sizes 90 wide, a view of 400 gives 220, one of 200 gives 110, and one of 130 gives 60, so
// the columns then exceed the view.
void ProjectTreeView::fitColumns()
{
    if (!model() || header()->count() < 2)
        return;
    const int size = qMax(header()->sectionSizeHint(1), sizeHintForColumn(1));
    // A width is set only when it differs: a resized column leads to another geometry update,
    // which calls this method again, and the test ends that circle.
    if (header()->sectionSize(1) != size)
        setColumnWidth(1, size);
    const int name = qBound(kLeastNameWidth, viewport()->width() - size, kNameWidth);
    if (header()->sectionSize(0) != name)
        setColumnWidth(0, name);
}

void ProjectTreeView::updateGeometries()
{
    FileTreeView::updateGeometries();
    fitColumns();
}

void ProjectTreeView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QVector<int> &roles)
{
    FileTreeView::dataChanged(topLeft, bottomRight, roles);
    fitColumns(); // sizes come in after the names
}
