/*
 * Shows anomalies or targets in a tree: profiles at the top, a file level unless the profile has a
 * single file, then the objects. fillProfile() rebuilds one profile's branch through beginFill(),
 * addObjectItem() and endFill(). A right click goes to runMenu(), which makes the item current and
 * shows the actions menuFor() gives for its type; the chosen action's code then leaves with that
 * item in clickMenu. The derived docks supply actions, icons and item types, and the base class
 * does the tree work.
 */
#include "ObjectDock.h"

#include "core/Exception.h"
#include "core/Target.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

ObjectDock::ObjectDock(int margin, QWidget *parent) : QFrame(parent)
{
    tree = new QTreeWidget(this);
    tree->setColumnCount(1);
    tree->header()->setVisible(false);
    tree->setAlternatingRowColors(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addWidget(tree);
}

// The actions share one slot, and the code kept in m_codes tells them apart. The dock is their
// parent, so they outlive the short-lived menus they are put in.
QAction *ObjectDock::makeAction(const char *icon, const QString &text, const QString &statusTip, int code)
{
    auto *a = new QAction(QIcon(QString::fromLatin1(icon)), text, this);
    a->setStatusTip(statusTip);
    connect(a, SIGNAL(triggered()), this, SLOT(menuActionClicked()));
    m_codes.insert(a, code);
    return a;
}

// Branches are found by their visible text, so profile names must be unique: two profiles of one
// name would share a branch.
QTreeWidgetItem *ObjectDock::profileItem(const QString &profileName) const
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == profileName)
            return tree->topLevelItem(i);
    return nullptr;
}

// With chanNum 1 the object hangs directly under its profile; otherwise under a file item, found
// by fileKey or created. Use the same chanNum for a whole profile, or its objects end up on two
// levels.
void ObjectDock::addObjectItem(const QString &profileName, const QString &fileKey, int chanNum, int type,
                               const QString &typeName, const QIcon &icon, const void *object)
{
    QTreeWidgetItem *profile = profileItem(profileName);
    if (!profile) {
        profile = new QTreeWidgetItem(tree, ProfileItem);
        profile->setText(0, profileName);
        profile->setIcon(0, QIcon(QStringLiteral(":/res/open_file.png")));
        profile->setData(0, Qt::UserRole, profileName);
    }
    QTreeWidgetItem *parent = profile;
    if (chanNum != 1) {
        parent = nullptr;
        for (int i = 0; i < profile->childCount() && !parent; ++i)
            if (profile->child(i)->type() == FileItem && profile->child(i)->text(0) == fileKey)
                parent = profile->child(i);
        if (!parent) {
            parent = new QTreeWidgetItem(profile, FileItem);
            parent->setText(0, fileKey);
            parent->setIcon(0, QIcon(QStringLiteral(":/res/swath.png")));
            parent->setData(0, Qt::UserRole, fileKey);
        }
    }
    auto *item = new QTreeWidgetItem(parent, type);
    // The constructor has already appended the item to parent, so the count includes it: the first
    // is "01-", the twelfth "12-". Each parent has its own numbering.
    item->setText(0, QString::asprintf("%.2d-", parent->childCount()) + typeName);
    item->setIcon(0, icon);
    // The address is kept as a plain number and owns nothing. A reader has to cast it back to the
    // pointer type that was passed in, and must not use it once the object is gone.
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(quintptr(object)));
    profile->setExpanded(true);
}

void ObjectDock::beginFill(const QString &profileName)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setExpanded(false);
    // Deleting an item also takes its children out of the tree. When the profile is not there yet
    // this deletes null, which does nothing.
    delete profileItem(profileName);
}

void ObjectDock::endFill() { tree->expandAll(); }

void ObjectDock::removeProfile(const QString &profileName) { delete profileItem(profileName); }

void ObjectDock::runMenu(QContextMenuEvent *event)
{
    // itemAt() expects viewport coordinates, while the event's position is relative to the dock. A
    // point outside the viewport, such as on the margin, gives no item.
    const QPoint at = tree->viewport()->mapFrom(this, event->pos());
    QTreeWidgetItem *item = tree->viewport()->rect().contains(at) ? tree->itemAt(at) : nullptr;
    if (!item)
        return;
    if (tree->topLevelItemCount() > 0) {
        // Must come before the menu opens, because menuActionClicked() takes its item from
        // currentItem().
        tree->setCurrentItem(item);
        QMenu menu(this);
        // A null entry stands for a separator. A type without actions leaves the menu empty, and
        // it is then not shown.
        for (QAction *a : menuFor(item->type()))
            if (a)
                menu.addAction(a);
            else
                menu.addSeparator();
        // The action's slot runs before exec() returns, so a receiver of clickMenu may already
        // have removed item; do not use it after this.
        if (!menu.isEmpty())
            menu.exec(QCursor::pos());
    }
    event->accept();
}

void ObjectDock::menuActionClicked()
{
    // Reached other than through an action's signal, sender() gives no known action and nothing is
    // emitted.
    auto *a = qobject_cast<QAction *>(sender());
    if (a && m_codes.contains(a) && tree->currentItem())
        emit clickMenu(tree->currentItem(), m_codes.value(a));
}

// --- anomalies -------------------------------------------------------------------

ExceptionDock::ExceptionDock(QWidget *parent) : ObjectDock(0, parent)
{
    // Receivers of clickMenu act on these codes, which belong to one dock only: 4 shows the list
    // here but exports it in TargetDock.
    sortAction = makeAction(":/res/sort_exc.png", tr("异常排序"), tr("对异常进行排序"), 1);
    deleteAllAction = makeAction(":/res/del_exc.png", tr("删除所有"), tr("删除所有异常"), 10);
    deleteAction = makeAction(":/res/del_exc.png", tr("删除"), tr("删除异常"), 2);
    propertyAction = makeAction(":/res/exc_type.png", tr("属性"), tr("异常详细信息"), 3);
    listAction = makeAction(":/res/exclist.png", tr("查看列表"), tr("查看异常列表"), 4);
    exportCoorAction = makeAction(":/res/exportcoor.png", tr("导出坐标"), tr("导出异常的坐标信息"), 6);
    exportFormsAction = makeAction(":/res/exportlist.png", tr("导出报表"), tr("导出异常信息明细表"), 7);
    exportReportAction = makeAction(":/res/exportreport.png", tr("导出报告"), tr("导出异常详细报告"), 8);
    exportKmlAction = makeAction(":/res/exportkml.png", tr("导出KML"), tr("导出异常坐标至KML文件"), 9);
    excIcon = QIcon(QStringLiteral(":/res/exc.png"));
    autoExcIcon = QIcon(QStringLiteral(":/res/exc_auto.png"));
}

QList<QAction *> ExceptionDock::menuFor(int itemType) const
{
    if (itemType == ProfileItem || itemType == FileItem)
        return {listAction,         nullptr,           sortAction,       nullptr,        deleteAllAction, nullptr,
                exportReportAction, exportFormsAction, exportCoorAction, exportKmlAction};
    if (itemType == ExcItem)
        return {propertyAction, deleteAction};
    return {};
}

void ExceptionDock::addExceptionItem(const QString &profileName, const QString &fileBaseName, Exception *exc,
                                     int chanNum)
{
    if (!exc)
        return;
    // A negative shape picks autoExcIcon; zero and above pick excIcon.
    addObjectItem(profileName, fileBaseName, chanNum, ExcItem, exc->typeName(),
                  exc->shape() < 0 ? autoExcIcon : excIcon, exc);
}

void ExceptionDock::fillProfile(const QString &profileName, const QMap<QString, QList<Exception *> > &excMap)
{
    // The map is keyed by file and its size serves as chanNum: one file puts the anomalies right
    // under the profile, three put them under file items, in key order. An empty map just removes
    // the old branch.
    beginFill(profileName);
    if (excMap.isEmpty())
        return;
    for (auto it = excMap.constBegin(); it != excMap.constEnd(); ++it)
        for (Exception *exc : it.value())
            addExceptionItem(profileName, it.key(), exc, excMap.size());
    endFill();
}

// --- targets ---------------------------------------------------------------------

TargetDock::TargetDock(QWidget *parent) : ObjectDock(2, parent)
{
    sortAction = makeAction(":/res/sort_target.png", tr("目标排序"), tr("对目标进行排序"), 1);
    deleteAction = makeAction(":/res/del_target.png", tr("删除"), tr("删除目标"), 2);
    exportListAction = makeAction(":/res/exportlist.png", tr("导出列表"), tr("导出目标明细表"), 4);
    rplReportAction = makeAction(":/res/exportreport.png", tr("钢保报表"), tr("导出目标间距及保护层厚度明细表"), 5);
    targetIcon = QIcon(QStringLiteral(":/res/target.png"));
}

QList<QAction *> TargetDock::menuFor(int itemType) const
{
    if (itemType == ProfileItem || itemType == FileItem)
        return {sortAction, nullptr, exportListAction, rplReportAction};
    if (itemType == TargetItem)
        return {deleteAction};
    return {};
}

void TargetDock::addTargetItem(const QString &profileName, const QString &fileBaseName, Target *target, int chanNum)
{
    // A null target adds nothing, not even its profile item.
    if (target)
        addObjectItem(profileName, fileBaseName, chanNum, TargetItem, target->typeName(), targetIcon, target);
}

void TargetDock::fillProfile(const QString &profileName, const QMap<QString, QList<Target *> > &targetMap)
{
    beginFill(profileName);
    if (targetMap.isEmpty())
        return;
    // Files without targets still count in targetMap.size() but get no item: with two targets in
    // one file and none in another, the size is 2, so the targets sit under a single file item.
    for (auto it = targetMap.constBegin(); it != targetMap.constEnd(); ++it)
        for (Target *target : it.value())
            addTargetItem(profileName, it.key(), target, targetMap.size());
    endFill();
}
