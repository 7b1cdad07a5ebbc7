#pragma once
// Base window of the main window: applies the interface language, and owns the
// ribbon's logo, About and minimise buttons, the Options menu (auto-save
// switch, title backgrounds, styles, title groups, font size) and the stored
// ribbon state.
#include "platform/ribbon/RibbonMainWindow.h"

#include <QIcon>
#include <QPalette>

class QAction;
class QContextMenuEvent;
class QMenu;

class DemoRibbonWindow : public Qtitan::RibbonMainWindow {
    Q_OBJECT
public:
    explicit DemoRibbonWindow(QWidget *parent = nullptr);

    // Restores the ribbon state when "autosave" is on.
    void readSettings();
    // Stores the ribbon state, or removes it when "autosave" is off; false,
    // with why in reason, when the settings file could not be saved.
    bool writeSettings(QString *reason = nullptr);

    void applyStyle(const QString &name);
    void applyBackground(const QString &name);
    void syncStyleMenu();
    QString currentBackgroundName() const;
    // The settings ask for the desktop's own window frame ("systemFrame")
    // in place of the ribbon's title row.
    static bool systemFrameWanted();

    QString styleName() const { return currentStyleName; }
    QMenu *optionMenu() const { return optionsMenu; }
    QMenu *styleSubMenu() const { return styleMenu; }
    QMenu *backgroundSubMenu() const { return backgroundMenu; }
    QAction *autoSave() const { return autoSaveAction; }
    QAction *minimizeEntry() const { return minimizeAction; }

public slots:
    virtual void about();
    virtual void showRibbonContextMenu(QMenu *menu, QContextMenuEvent *event);
    void styleChanged(QAction *action);
    void backgroundChanged(QAction *action);
    void fontChanged(QAction *action);
    void setTitleGroupsVisible(bool visible);
    void maximizeToggle();
    void minimizationChangedIcon(bool minimized);

protected:
    void createOptionsMenu();

    QString defaultStyleName;
    // The application palette at construction, which "Default" brings back.
    QPalette defaultPalette;
    QString currentStyleName;
    QMenu *optionsMenu = nullptr;
    QMenu *backgroundMenu = nullptr;
    QMenu *styleMenu = nullptr;
    QAction *autoSaveAction = nullptr;
    QAction *minimizeAction = nullptr;
    QAction *fontMinimalAction = nullptr;
    QAction *fontNormalAction = nullptr;
    QAction *fontMediumAction = nullptr;
    QAction *fontLargeAction = nullptr;
    QAction *fontExtraLargeAction = nullptr;
};

// Built-in icons of the application menu by kind 0..9; an empty icon else.
QIcon ribbonIcon(int kind, bool largeOnly);
