// The four docks: building and wiring them, and the anomaly and target docks'
// double clicks and menu commands, which act on the document of the profile.
//
// A menu command is a row of anomalyCommands() or targetCommands(): its code
// and its effect on the document. A null effect leaves the dock's entry
// disabled. Every effect gets the channel and the object only after they
// were found in the document's own lists.
#include "MainWindow.h"
#include "document/DocumentBinding.h"
#include "FileExplorerDock.h"
#include "MdiArea.h"
#include "ObjectDock.h"
#include "ProjectDock.h"
#include "QMyDockWidget.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "document/GRDView.h"
#include "interpretation/ExcInfoDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QTreeWidget>

namespace {

// What a dock item acts on, found in the open documents.
struct DockTarget {
    GRDView *view = nullptr;
    int chan = -1;         // the item's channel; -1 for a profile of several channels
    QStringList fileKeys;  // the channel keys the item stands for
    QObject *object = nullptr; // the item's anomaly or target, found in the channel's list
    bool wholeProfile = false; // the item is a profile item: every channel
};

using DockEffect = void (*)(MainWindow &window, const DockTarget &target);
// One row of a command table. The code is both the number that clickMenu delivers and the key of
// the dock's action, so the two must agree. With needsObject set, runDockCommand drops the command
// unless the clicked item is itself an anomaly or target.
struct DockCommand {
    int code;
    DockEffect run;
    bool needsObject;
};

// The anomaly of a channel at the address, without reading the address.
Exception *heldExc(const GRDView *view, int chan, quintptr address)
{
    // The address kept in a tree item is only compared as a number, since the anomaly behind it
    // may already be gone. The pointer handed back comes from the document's own list.
    for (int i = 0; i < view->excCount(chan); ++i)
        if (quintptr(view->exc(i, chan)) == address)
            return view->exc(i, chan);
    return nullptr;
}

// The same search over the channel's targets. A null result makes resolveItem fail, so no effect
// runs on a target the document no longer holds.
Target *heldTarget(const GRDView *view, int chan, quintptr address)
{
    for (int i = 0; i < view->targetCount(chan); ++i)
        if (quintptr(view->target(i, chan)) == address)
            return view->target(i, chan);
    return nullptr;
}

// Built on the first call and shared afterwards. The lambdas capture nothing, which lets them
// convert to the plain DockEffect pointer; whatever an effect needs must arrive through its two
// arguments. Code 5 has no row, so a click with it does nothing.
const QVector<DockCommand> &anomalyCommands()
{
    static const QVector<DockCommand> table = {
        {1, [](MainWindow &, const DockTarget &t) { t.view->sortExcs(); }, false},
        {2,
         [](MainWindow &, const DockTarget &t) {
             // The cast holds because this table is run with ExcItem only, for which resolveItem
             // takes the object from heldExc.
             t.view->deleteExc(static_cast<Exception *>(t.object), t.chan);
             t.view->repaintViews();
         },
         true},
        {3,
         [](MainWindow &, const DockTarget &t) {
             // Refuses before the dialog opens, so no edits are entered for a channel whose
             // results cannot be changed.
             if (GRDView::validChan(t.chan) && !t.view->resultsEditable(t.chan))
                 return;
             if (GRDView::validChan(t.chan)) // depths follow a ground tracked since
                 t.view->updateExcPos(static_cast<Exception *>(t.object), t.chan);
             ExcInfoDialog dialog;
             dialog.setGrdView(t.view);
             dialog.setException(static_cast<Exception *>(t.object));
             // Dock and views are refreshed only when the dialog was accepted and also changed
             // something; a cancelled or untouched dialog leaves both as they were.
             if (docbinding::execWhileOpen(&dialog, t.view) == QDialog::Accepted && dialog.isModified()) {
                 t.view->updateExcDock();
                 t.view->repaintViews();
             }
         },
         true},
        {4, [](MainWindow &w, const DockTarget &t) { w.execExceptioListDialog(t.view, t.fileKeys); }, false},
        {6, [](MainWindow &, const DockTarget &t) { t.view->exportExcCoor(t.fileKeys); }, false},
        {7, [](MainWindow &, const DockTarget &t) { t.view->exportExcReportForms(t.fileKeys); }, false},
        {8, [](MainWindow &, const DockTarget &t) { t.view->exportExcReport(t.fileKeys); }, false},
        {9, [](MainWindow &, const DockTarget &t) { t.view->exportExcKml(t.fileKeys); }, false},
        {10,
         [](MainWindow &, const DockTarget &t) {
             // A profile item asks with -1, even when the profile has one channel and t.chan is 0.
             if (!t.view->resultsEditable(t.wholeProfile ? -1 : t.chan))
                 return;
             if (!t.wholeProfile) {
                 t.view->deleteExcs(t.chan, false);
             } else {
                 // With three channels this clears 0, 1 and 2, and the single repaint follows
                 // after the last one.
                 for (int c = 0; c < t.view->chanCount(); ++c)
                     t.view->deleteExcs(c, false);
             }
             t.view->repaintViews();
         },
         false},
    };
    return table;
}

// Works like anomalyCommands(), with codes 1, 2, 4 and 5. The two reports go through the window
// and take the channel keys, so they also run from a file or profile item.
const QVector<DockCommand> &targetCommands()
{
    static const QVector<DockCommand> table = {
        {1, [](MainWindow &, const DockTarget &t) { t.view->sortTargets(); }, false},
        {2,
         [](MainWindow &, const DockTarget &t) {
             t.view->deleteTarget(static_cast<Target *>(t.object), t.chan);
             t.view->repaintViews();
         },
         true},
        {4, [](MainWindow &w, const DockTarget &t) { w.exportTargetListReport(t.view, t.fileKeys); }, false},
        {5, [](MainWindow &w, const DockTarget &t) { w.exportRPLReport(t.view, t.fileKeys); }, false},
    };
    return table;
}

// The result points into the table passed in, so that table must outlive it; the two static tables
// do. Null means the code has no row.
const DockCommand *findDockCommand(const QVector<DockCommand> &table, int code)
{
    for (const DockCommand &c : table)
        if (c.code == code)
            return &c;
    return nullptr;
}

} // namespace

// The index order is explorer 0, project 1, anomalies 2, targets 3. onHideDock uses the same index
// for m_dockChecks, so both must keep this order. Any other index gives null.
QMyDockWidget *MainWindow::dockFrame(int index) const
{
    QMyDockWidget *frames[4] = {explorerDockWidget, projectDockWidget, excDockWidget, targetDockWidget};
    return index >= 0 && index < 4 ? frames[index] : nullptr;
}

// Needs m_mdiArea to exist already, because its geometry sets the minimum height of the two lower
// docks.
void MainWindow::createDockWindows()
{
    auto frame = [this](const QString &title, QWidget *content) {
        auto *dock = new QMyDockWidget(title, this);
        // The name comes from the content's class, for example "FileExplorerDockFrame".
        // QMainWindow saves and restores dock layouts by object name, so renaming a content class
        // also changes the key of its dock.
        dock->setObjectName(content->metaObject()->className() + QStringLiteral("Frame"));
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        dock->setWidget(content);
        addDockWidget(Qt::LeftDockWidgetArea, dock);
        connect(dock, SIGNAL(hideDock()), this, SLOT(onHideDock()));
        return dock;
    };

    fileExplorerDock = new FileExplorerDock(this);
    explorerDockWidget = frame(tr("此电脑"), fileExplorerDock);
    connect(fileExplorerDock, SIGNAL(openProjectFile(QList<QFileInfo>)), this,
            SLOT(onOpenExplorerFile(QList<QFileInfo>)));

    projectDock = new ProjectDock(this);
    projectDockWidget = frame(tr("项目浏览"), projectDock);
    connect(projectDock, SIGNAL(closeProject(QString)), this, SLOT(onCloseProject(QString)));
    connect(projectDock, SIGNAL(openProjectFile(QList<QFileInfo>)), this, SLOT(onOpenProjectFile(QList<QFileInfo>)));
    connect(projectDock, SIGNAL(importProjectFile(QString)), this, SLOT(onImportProjectFile(QString)));
    // Explorer and project share one tab group; raise() puts the explorer in front, as the
    // tabified dock could otherwise cover it.
    tabifyDockWidget(explorerDockWidget, projectDockWidget);
    explorerDockWidget->raise();

    const QRect area = m_mdiArea->geometry();
    // Half the document area's height: QRect's bottom is top + height - 1, hence the + 1. Top 0
    // and bottom 599 give 300. It is computed once here and does not follow later resizing.
    const int minHeight = (area.bottom() - area.top() + 1) / 2;

    exceptionDock = new ExceptionDock(this);
    excDockWidget = frame(tr("异常列表"), exceptionDock);
    connect(exceptionDock->treeWidget(), SIGNAL(itemDoubleClicked(QTreeWidgetItem*,int)), this,
            SLOT(exceptionTreeItemDoubleClicked(QTreeWidgetItem*,int)));
    connect(exceptionDock, SIGNAL(clickMenu(QTreeWidgetItem*,int)), this,
            SLOT(onClickExceptionMenu(QTreeWidgetItem*,int)));
    excDockWidget->setMinimumHeight(minHeight);

    targetDock = new TargetDock(this);
    targetDockWidget = frame(tr("目标列表"), targetDock);
    connect(targetDock->treeWidget(), SIGNAL(itemDoubleClicked(QTreeWidgetItem*,int)), this,
            SLOT(targetTreeItemDoubleClicked(QTreeWidgetItem*,int)));
    connect(targetDock, SIGNAL(clickMenu(QTreeWidgetItem*,int)), this, SLOT(onClickTargetMenu(QTreeWidgetItem*,int)));
    targetDockWidget->setMinimumHeight(minHeight);
    tabifyDockWidget(excDockWidget, targetDockWidget);
    excDockWidget->raise();

    // Comes last because it asks both the anomaly and the target dock for their actions.
    enableDockActions();
}

// Actions are looked up by row code; a row without a matching action is skipped, and an action
// without a row keeps the state its dock gave it.
void MainWindow::enableDockActions()
{
    for (const DockCommand &c : anomalyCommands())
        if (QAction *a = exceptionDock->action(c.code))
            a->setEnabled(c.run != nullptr);
    for (const DockCommand &c : targetCommands())
        if (QAction *a = targetDock->action(c.code))
            a->setEnabled(c.run != nullptr);
}

void MainWindow::onHideDock()
{
    // All four frames share this slot, so sender() tells which one was hidden. Clearing its check
    // box keeps the box in step with the dock.
    for (int i = 0; i < 4; ++i)
        if (sender() == dockFrame(i) && m_dockChecks[i])
            m_dockChecks[i]->setChecked(false);
}

// The profile name is the key in both docks, so it must be the name under which the profile was
// filled in.
void MainWindow::onGrdViewClosed(QString profileName)
{
    exceptionDock->removeProfile(profileName);
    targetDock->removeProfile(profileName);
}

// Replacing the anomaly list brings its dock to the front, whereas onFillTargetDock leaves the
// tabs alone; a single added target does raise its dock.
void MainWindow::onFillExceptionDock(QString profileName, QMap<QString, QList<Exception *> > excMap)
{
    exceptionDock->fillProfile(profileName, excMap);
    excDockWidget->raise();
}

void MainWindow::onAddException2Dock(QString profileName, QString fileBaseName, Exception *pExc, int chanNum)
{
    exceptionDock->addExceptionItem(profileName, fileBaseName, pExc, chanNum);
    excDockWidget->raise();
}

void MainWindow::onFillTargetDock(QString profileName, QMap<QString, QList<Target *> > targetMap)
{
    targetDock->fillProfile(profileName, targetMap);
}

void MainWindow::onAddTarget2Dock(QString profileName, QString fileBaseName, Target *pTarget, int chanNum)
{
    targetDock->addTargetItem(profileName, fileBaseName, pTarget, chanNum);
    targetDockWidget->raise();
}

namespace {

// Finds what an item of the anomaly or target dock acts on and brings its
// document to the front. False when no open document or channel has it.
bool resolveItem(MainWindow &w, QTreeWidgetItem *item, int objectType, DockTarget *t)
{
    if (!item)
        return false;
    QTreeWidgetItem *profile = item;
    QTreeWidgetItem *fileItem = nullptr;
    // An object hangs either under a file item of a profile with several channels or directly
    // under the profile. A parent that has a parent is thus a file item's level, and a top-level
    // parent is the profile itself.
    if (item->type() == objectType) {
        QTreeWidgetItem *parent = item->parent();
        if (!parent)
            return false;
        profile = parent->parent() ? parent->parent() : parent;
        fileItem = parent->type() == FileItem ? parent : nullptr;
    } else if (item->type() == FileItem) {
        profile = item->parent();
        fileItem = item;
    } else if (item->type() != ProfileItem) {
        return false;
    }
    if (!profile)
        return false;

    // The document is found by the text of the profile item, so open documents need distinct
    // names, such as the "LINE001 (2)" that freeDocName builds.
    QMdiSubWindow *sub = w.findSubWindow(profile->text(0));
    auto *view = sub ? qobject_cast<GRDView *>(sub->widget()) : nullptr;
    if (!view)
        return false;
    // The document comes to the front before the channel and object are checked, so this happens
    // even if one of those checks then returns false.
    if (w.mdiArea()->activeSubWindow() != sub)
        w.mdiArea()->setActiveSubWindow(sub);
    t->view = view;
    t->wholeProfile = item->type() == ProfileItem;

    if (fileItem) {
        // A file item carries its channel key in UserRole; the document turns it into an index,
        // which the range check below tests.
        const QString key = fileItem->data(0, Qt::UserRole).toString();
        t->chan = view->chanOfFile(key);
        t->fileKeys = QStringList{key};
    } else if (item->type() == ProfileItem && item->childCount() > 0 && item->child(0)->type() == FileItem) {
        // The keys are gathered in tree order. The early return matters: the range check below
        // would reject the -1 that stands for several channels.
        for (int i = 0; i < item->childCount(); ++i)
            t->fileKeys << item->child(i)->data(0, Qt::UserRole).toString();
        t->chan = -1;
        return true;
    } else {
        // A profile of one channel lists its objects under the profile.
        t->chan = 0;
        // A profile item without file items below it also ends here, so wholeProfile can be true
        // while chan is 0.
        t->fileKeys = QStringList{view->chanKey(0)};
    }
    if (t->chan < 0 || t->chan >= view->chanCount())
        return false;

    if (item->type() == objectType) {
        // The item stores its object's address as an integer. It counts only if the channel's list
        // still contains it.
        const quintptr address = quintptr(item->data(0, Qt::UserRole).toULongLong());
        t->object = objectType == ExcItem ? static_cast<QObject *>(heldExc(view, t->chan, address))
                                          : static_cast<QObject *>(heldTarget(view, t->chan, address));
        if (!t->object)
            return false;
    }
    return true;
}

// The double-clicked object item stands out among its siblings: blue, as a
// selection, with the selection's text colour (red on blue does not read).
void highlight(QTreeWidgetItem *item)
{
    QTreeWidgetItem *parent = item->parent();
    if (!parent)
        return;
    // The parent's brushes are the neutral look; giving them to every sibling first wipes an
    // earlier highlight in this group.
    const QBrush background = parent->background(0), foreground = parent->foreground(0);
    for (int i = 0; i < parent->childCount(); ++i) {
        parent->child(i)->setBackground(0, background);
        parent->child(i)->setForeground(0, foreground);
    }
    item->setBackground(0, QBrush(Qt::blue));
    item->setForeground(0, item->treeWidget()->palette().brush(QPalette::Active, QPalette::HighlightedText));
    // A selected item is drawn in the selection's colours, which would hide the brushes just set.
    item->setSelected(false);
}

void runDockCommand(MainWindow &w, const QVector<DockCommand> &table, QTreeWidgetItem *item, int code, int objectType)
{
    // The command is looked up before resolveItem, so an unknown code or a null effect does not
    // switch documents.
    const DockCommand *c = findDockCommand(table, code);
    DockTarget t;
    if (!c || !c->run || !resolveItem(w, item, objectType, &t))
        return;
    // For example, code 2 on a file item resolves to a channel but no object, and nothing is
    // deleted.
    if (c->needsObject && !t.object)
        return;
    c->run(w, t);
}

} // namespace

void MainWindow::exceptionTreeItemDoubleClicked(QTreeWidgetItem *item, int)
{
    DockTarget t;
    // The type test comes first, so double-clicking a profile or file item activates nothing. Once
    // resolveItem succeeds for an object item, t.object is not null.
    if (!item || item->type() != ExcItem || !resolveItem(*this, item, ExcItem, &t))
        return;
    highlight(item);
    t.view->gotoExc(static_cast<Exception *>(t.object));
}

// Mirrors the anomaly slot, with TargetItem making resolveItem search the channel's targets, which
// is what makes the cast below valid.
void MainWindow::targetTreeItemDoubleClicked(QTreeWidgetItem *item, int)
{
    DockTarget t;
    if (!item || item->type() != TargetItem || !resolveItem(*this, item, TargetItem, &t))
        return;
    highlight(item);
    t.view->gotoTarget(static_cast<Target *>(t.object));
}

// The action number is the row code in anomalyCommands(). The item type passed along must fit the
// table, since the effects cast the object by it.
void MainWindow::onClickExceptionMenu(QTreeWidgetItem *item, int action)
{
    runDockCommand(*this, anomalyCommands(), item, action, ExcItem);
}

void MainWindow::onClickTargetMenu(QTreeWidgetItem *item, int action)
{
    runDockCommand(*this, targetCommands(), item, action, TargetItem);
}
