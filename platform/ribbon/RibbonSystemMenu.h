#pragma once
// The application menu behind the ribbon's system button: a column of
// commands, a page of recent files beside it and a bar of buttons below.
#include <QMenu>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace Qtitan {

class RibbonSystemPopup;

// The recent-file page: at most size() entries, newest first.
class RibbonPageSystemRecentFileList : public QWidget {
    Q_OBJECT
public:
    explicit RibbonPageSystemRecentFileList(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return m_caption; }
    void setSize(int size);
    int size() const { return m_size; }
    QStringList recentFiles() const { return m_files; }
    QList<QAction *> recentFileActions() const { return m_actions; }

public slots:
    void updateRecentFileActions(const QStringList &files);

signals:
    void openRecentFile(const QString &file);

private:
    void rebuild();
    QString m_caption;
    int m_size = 9;
    QStringList m_files;
    QList<QAction *> m_actions;
    QVBoxLayout *m_list;
    QLabel *m_title;
};

class RibbonSystemMenu : public QMenu {
    Q_OBJECT
public:
    explicit RibbonSystemMenu(QWidget *parent = nullptr);
    // A button on the bar under the commands (for example the exit command).
    void addPopupBarAction(QAction *action, Qt::ToolButtonStyle style = Qt::ToolButtonTextBesideIcon);
    QList<QAction *> popupBarActions() const { return m_barActions; }
    RibbonPageSystemRecentFileList *addPageRecentFile(const QString &caption);
    RibbonPageSystemRecentFileList *recentFilePage() const { return m_recent; }
    // Shows the application menu with its top-left corner at pos.
    void popupAt(const QPoint &pos);
    QWidget *popupWidget() const;

protected:
    void actionEvent(QActionEvent *event) override;

private:
    friend class RibbonSystemPopup;
    QList<QAction *> m_barActions;
    QList<Qt::ToolButtonStyle> m_barStyles;
    RibbonPageSystemRecentFileList *m_recent = nullptr;
    RibbonSystemPopup *m_popup = nullptr;
};

} // namespace Qtitan
