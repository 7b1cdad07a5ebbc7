#pragma once
// The tree both object docks (anomalies, targets) show: profile, channel file
// and object items. Profiles and files are found by their exact text, so
// names that differ only in letter case keep their own items.
#include <QFrame>
#include <QIcon>
#include <QMap>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

enum DockItemType { ExcItem = 3, ProfileItem = 4, FileItem = 5, TargetItem = 6 };

class ObjectDock : public QFrame {
    Q_OBJECT
public:
    QTreeWidget *treeWidget() const { return tree; }
    // Removes the profile's item with everything below it.
    void removeProfile(const QString &profileName);
    QTreeWidgetItem *profileItem(const QString &profileName) const;
    // The action of a menu code; null when the dock has none.
    QAction *action(int code) const { return m_codes.key(code, nullptr); }

signals:
    void clickMenu(QTreeWidgetItem *item, int action);

public slots:
    void menuActionClicked();

protected:
    ObjectDock(int margin, QWidget *parent);
    QAction *makeAction(const char *icon, const QString &text, const QString &statusTip, int code);
    // Adds an object item under its profile (and file, when chanNum > 1).
    void addObjectItem(const QString &profileName, const QString &fileKey, int chanNum, int type,
                       const QString &typeName, const QIcon &icon, const void *object);
    // Drops the profile's subtree and collapses the others; the caller adds
    // the objects again and calls endFill.
    void beginFill(const QString &profileName);
    void endFill();
    // Builds and runs the menu of the item under pos; the list of an item
    // type comes from menuFor (null entries are separators).
    void runMenu(QContextMenuEvent *event);
    virtual QList<QAction *> menuFor(int itemType) const = 0;

    QTreeWidget *tree = nullptr;

private:
    QMap<QAction *, int> m_codes;
};

class Exception;
class Target;

class ExceptionDock : public ObjectDock {
    Q_OBJECT
public:
    explicit ExceptionDock(QWidget *parent = nullptr);
    void fillProfile(const QString &profileName, const QMap<QString, QList<Exception *> > &excMap);
    void addExceptionItem(const QString &profileName, const QString &fileBaseName, Exception *exc, int chanNum);

    QAction *sortAction, *deleteAllAction, *deleteAction, *propertyAction, *listAction, *exportCoorAction,
        *exportFormsAction, *exportReportAction, *exportKmlAction;
    QIcon excIcon, autoExcIcon;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override { runMenu(event); }
    QList<QAction *> menuFor(int itemType) const override;
};

class TargetDock : public ObjectDock {
    Q_OBJECT
public:
    explicit TargetDock(QWidget *parent = nullptr);
    void fillProfile(const QString &profileName, const QMap<QString, QList<Target *> > &targetMap);
    void addTargetItem(const QString &profileName, const QString &fileBaseName, Target *target, int chanNum);

    QAction *sortAction, *deleteAction, *exportListAction, *rplReportAction;
    QIcon targetIcon;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override { runMenu(event); }
    QList<QAction *> menuFor(int itemType) const override;
};
