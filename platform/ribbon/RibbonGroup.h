#pragma once
// A titled group of controls on a ribbon page. Large controls fill the
// group's height; small ones are stacked three to a column. When the page is
// too narrow the group collapses to one drop-down button whose popup shows
// the same controls.
#include "RibbonControls.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Qtitan {

class RibbonGroupPopup;
class RibbonPage;

class RibbonGroup : public QWidget {
    Q_OBJECT
public:
    RibbonGroup(RibbonPage *page, const QString &title);
    RibbonPage *ribbonPage() const;
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QAction *addAction(const QIcon &icon, const QString &text, Qt::ToolButtonStyle style, QMenu *menu = nullptr,
                       QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup);
    QAction *addAction(QAction *action, Qt::ToolButtonStyle style, QMenu *menu = nullptr,
                       QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup);
    // Hosts a widget; the text and icon are its caption. Adding a widget the
    // group already hosts returns the action of that control.
    QAction *addWidget(QWidget *widget);
    QAction *addWidget(const QIcon &icon, const QString &text, QWidget *widget);
    void addControl(RibbonControl *control);
    QAction *addSeparator();

    RibbonControl *controlByAction(QAction *action) const;
    QList<RibbonControl *> controls() const;
    int controlCount() const;

    void setOptionButtonVisible(bool visible);
    bool isOptionButtonVisible() const { return m_optionVisible; }
    // The action run by the option button; the button shows only with one.
    void setOptionButtonAction(QAction *action);
    QAction *optionButtonAction() const { return m_optionAction; }

    void setGroupSize(RibbonControlSizeDefinition::GroupSize size);
    RibbonControlSizeDefinition::GroupSize groupSize() const { return m_size; }

    // Collapsed, the group is a single button (its title and icon) whose
    // popup holds the group's controls; the controls and their actions stay
    // the same objects.
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    QToolButton *collapsedButton() const { return m_collapseButton; }
    QWidget *popup() const;
    void showPopup();
    // Widths the group needs shown whole and collapsed.
    int expandedWidth() const;
    int collapsedWidth() const;
    // Re-reads whether group titles are shown (the ribbon bar's setting).
    void updateTitleRow();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Item {
        QPointer<RibbonControl> control; // null for a separator or a deleted control
        bool isSeparator;
        QWidget *separator;
        QAction *action;
    };
    void relayout();
    void updateTitleColours();
    void updateCollapseButton();
    bool titleWanted() const;

    QString m_title;
    QList<Item> m_items;
    QWidget *m_content;
    QWidget *m_titleRow;
    QLabel *m_titleLabel;
    QToolButton *m_optionButton;
    QToolButton *m_collapseButton;
    RibbonGroupPopup *m_popup = nullptr;
    QVBoxLayout *m_layout;
    QAction *m_optionAction = nullptr;
    bool m_optionVisible = true;
    bool m_collapsed = false;
    RibbonControlSizeDefinition::GroupSize m_size = RibbonControlSizeDefinition::GroupLarge;
};

} // namespace Qtitan
