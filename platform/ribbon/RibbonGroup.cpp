/*
 * Lays out one group of a ribbon page: its commands and widgets in columns, a title row beneath
 * them, and a drop-down button that stands in for both when the group is collapsed. The add
 * methods record an entry in m_items and then call relayout(), which rebuilds the content widget's
 * layout from that list. Collapsing moves the same content widget into a popup and expanding moves
 * it back, so the controls are never duplicated. Group size and collapsed state are stored first,
 * and the update helpers then derive visibility, heights and the button's look from them.
 */
#include "RibbonGroup.h"
#include "RibbonBar.h"
#include "RibbonPage.h"
#include "RibbonStyle.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace Qtitan {

static const int kRowHeight = 24;
// Three rows of 24 plus the content layout's top and bottom margins of 2 each: 3 * 24 + 4 = 76.
static const int kContentHeight = 3 * kRowHeight + 4;

// The drop-down of a collapsed group: the group's own content widget, moved
// here while the group is collapsed, over the group's title.
class RibbonGroupPopup : public QFrame {
public:
    // A child of the group for ownership, yet a top-level window through Qt::Popup, so Qt closes
    // it on a click outside.
    explicit RibbonGroupPopup(RibbonGroup *group) : QFrame(group, Qt::Popup)
    {
        setObjectName(QStringLiteral("qtn_groupPopup"));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(3, 3, 3, 2);
        m_layout->setSpacing(0);
        m_title = new QLabel(this);
        m_title->setAlignment(Qt::AlignCenter);
        m_layout->addWidget(m_title);
        setAutoFillBackground(true);
    }
    // Inserting at index 0 keeps the content above the title label that the constructor added.
    void hold(QWidget *content, const QString &title)
    {
        m_layout->insertWidget(0, content);
        content->show();
        m_title->setText(title);
    }
    // Takes the content out of the layout only; it stays a child of the popup until the caller
    // gives it another parent.
    void release(QWidget *content) { m_layout->removeWidget(content); }
    // A command chosen in the popup closes it before the command runs (the
    // command may open a modal dialog).
    void watchCommands(QWidget *content)
    {
        // Runs at each opening, so buttons added since the last one are covered too. Installing
        // the same filter again does not make it run twice.
        for (QAbstractButton *b : content->findChildren<QAbstractButton *>())
            b->installEventFilter(this);
        for (QToolButton *b : content->findChildren<QToolButton *>()) {
            QMenu *menu = b->menu() ? b->menu() : (b->defaultAction() ? b->defaultAction()->menu() : nullptr);
            // A second connect would add a second connection, so menus already connected are
            // remembered. The QPointer entries turn null when a menu is destroyed, so a later menu
            // at the same address is not taken for a known one.
            if (menu && !m_menus.contains(menu)) {
                m_menus.append(menu);
                connect(menu, &QMenu::triggered, this, &QWidget::hide);
            }
        }
    }
    void updateColours()
    {
        const RibbonTheme t = currentRibbonTheme();
        QPalette pal = palette();
        pal.setColor(QPalette::Window, t.page);
        setPalette(pal);
        m_border = t.border;
        QPalette titlePal = m_title->palette();
        titlePal.setColor(QPalette::WindowText, t.groupTitle);
        m_title->setPalette(titlePal);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(m_border);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, hence
        // the shrink by 1 to keep them inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a release that would count as a click hides the popup: left button, button still
        // held down, pointer inside it. The event is not consumed, so it goes on to the button,
        // which then triggers its command.
        if (event->type() == QEvent::MouseButtonRelease && isVisible()) {
            auto *b = qobject_cast<QAbstractButton *>(watched);
            auto *me = static_cast<QMouseEvent *>(event);
            if (b && b->isDown() && me->button() == Qt::LeftButton && b->rect().contains(me->pos()))
                hide();
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    QVBoxLayout *m_layout;
    QLabel *m_title;
    QColor m_border;
    QList<QPointer<QMenu>> m_menus;
};

RibbonGroup::RibbonGroup(RibbonPage *page, const QString &title) : QWidget(page), m_title(title)
{
    m_content = new QWidget(this);
    m_content->setFixedHeight(kContentHeight);
    new QHBoxLayout(m_content);
    m_content->layout()->setContentsMargins(2, 2, 2, 2);
    m_content->layout()->setSpacing(2);

    // The title row is a widget of its own, so that hiding it takes it out of
    // the group's layout whole: an empty row layout would still bound the
    // group's width to its content's minimum and squeeze the captions.
    m_titleRow = new QWidget(this);
    m_titleLabel = new QLabel(title, m_titleRow);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_optionButton = new QToolButton(m_titleRow);
    m_optionButton->setAutoRaise(true);
    m_optionButton->setFixedSize(14, 14);
    m_optionButton->setArrowType(Qt::DownArrow);
    m_optionButton->setFocusPolicy(Qt::NoFocus);
    m_optionButton->hide();
    // The action is looked up at click time, so setOptionButtonAction() can replace it without
    // reconnecting.
    connect(m_optionButton, &QToolButton::clicked, this, [this] {
        if (m_optionAction)
            m_optionAction->trigger();
    });

    auto *titleRow = new QHBoxLayout(m_titleRow);
    titleRow->setContentsMargins(4, 0, 2, 1);
    titleRow->setSpacing(0);
    titleRow->addWidget(m_titleLabel, 1);
    titleRow->addWidget(m_optionButton);

    m_collapseButton = new QToolButton(this);
    m_collapseButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_collapseButton->setIconSize(QSize(32, 32));
    m_collapseButton->setAutoRaise(true);
    m_collapseButton->setFocusPolicy(Qt::NoFocus);
    m_collapseButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_collapseButton->hide();
    connect(m_collapseButton, &QToolButton::clicked, this, &RibbonGroup::showPopup);
    updateCollapseButton();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 1, 4, 1);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_content);
    m_layout->addWidget(m_titleRow);
    m_layout->addWidget(m_collapseButton);
    // Fixed horizontally, so the page's layout cannot stretch or squeeze the group away from its
    // size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    updateTitleColours();
}

RibbonPage *RibbonGroup::ribbonPage() const { return qobject_cast<RibbonPage *>(parentWidget()); }

void RibbonGroup::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
    updateCollapseButton();
}

void RibbonGroup::updateCollapseButton()
{
    // Title over a small arrow, with the icon of the group's first command
    // that has one.
    m_collapseButton->setText(m_title + QStringLiteral("\n") + QChar(0x25BE));
    m_collapseButton->setToolTip(m_title);
    QIcon icon;
    // The first icon in item order wins. Separators have no control and are passed over; with no
    // icon at all the button gets an empty one, which relayout() takes as a sign to look again.
    for (const Item &it : qAsConst(m_items)) {
        QAction *a = it.control ? it.control->defaultAction() : nullptr;
        if (a && !a->icon().isNull()) {
            icon = a->icon();
            break;
        }
    }
    m_collapseButton->setIcon(icon);
    const bool simplified = m_size == RibbonControlSizeDefinition::GroupSimplified;
    m_collapseButton->setToolButtonStyle(simplified ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    m_collapseButton->setIconSize(simplified ? QSize(16, 16) : QSize(32, 32));
    // The simplified row is too low for two lines, so the arrow moves onto the title's line.
    if (simplified)
        m_collapseButton->setText(m_title + QStringLiteral(" ") + QChar(0x25BE));
}

QWidget *RibbonGroup::popup() const { return m_popup; }

void RibbonGroup::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    if (collapsed) {
        // Created at the first collapse and then kept for later ones, hidden while the group is
        // expanded.
        if (!m_popup)
            m_popup = new RibbonGroupPopup(this);
        m_layout->removeWidget(m_content);
        m_popup->hold(m_content, m_title);
        m_collapseButton->show();
    } else {
        if (m_popup) {
            m_popup->hide();
            m_popup->release(m_content);
        }
        // The content must leave the popup before it returns to the group's layout, at index 0 so
        // that it sits above the title row. Changing a widget's parent hides it, hence the show()
        // that follows.
        m_content->setParent(this);
        m_layout->insertWidget(0, m_content);
        m_content->show();
        m_collapseButton->hide();
    }
    // Reads m_collapsed, so it has to come after the flag is set.
    updateTitleRow();
    updateGeometry();
}

void RibbonGroup::showPopup()
{
    if (!m_collapsed || !m_popup)
        return;
    m_popup->updateColours();
    m_popup->watchCommands(m_content);
    // The size must be settled here, because the placement below uses the popup's width and
    // height.
    m_popup->adjustSize();
    QPoint pos = m_collapseButton->mapToGlobal(QPoint(0, m_collapseButton->height()));
    if (QScreen *screen = QGuiApplication::screenAt(pos)) {
        const QRect avail = screen->availableGeometry();
        // Keeps the popup within the screen's width. With a screen from 0 to 1919 and a popup 300
        // wide, x is at most 1919 - 300 + 1 = 1620. The inner qMax keeps the upper bound from
        // falling below the lower one when the popup is wider than the screen, which then aligns
        // it left.
        pos.setX(qBound(avail.left(), pos.x(), qMax(avail.left(), avail.right() - m_popup->width() + 1)));
        // If it does not fit below the button it opens above it, but not higher than the screen's
        // top. With a bottom of 1079, a popup 200 high at y 900 would end at 1100, past 1080, so
        // it flips.
        if (pos.y() + m_popup->height() > avail.bottom() + 1)
            pos.setY(qMax(avail.top(), m_collapseButton->mapToGlobal(QPoint(0, 0)).y() - m_popup->height()));
    }
    m_popup->move(pos);
    m_popup->show();
}

// The width the group needs when expanded, valid while collapsed too, since it asks titleWanted()
// and not whether the title row is showing. The 6 is the title row's side margins, 4 + 2. A
// content hint of 100 and a title of 80 give max(100, 86) + 2 + 4 = 106.
int RibbonGroup::expandedWidth() const
{
    int title = 0;
    if (titleWanted())
        title = m_titleLabel->sizeHint().width() + 6
                + (m_optionVisible && m_optionAction ? m_optionButton->sizeHint().width() : 0);
    const QMargins m = m_layout->contentsMargins();
    return qMax(m_content->sizeHint().width(), title) + m.left() + m.right();
}

int RibbonGroup::collapsedWidth() const
{
    const QMargins m = m_layout->contentsMargins();
    return m_collapseButton->sizeHint().width() + m.left() + m.right();
}

// Titles count as wanted when the group has no page or the page no bar; the simplified size never
// shows them.
bool RibbonGroup::titleWanted() const
{
    RibbonPage *page = ribbonPage();
    const bool titles = !page || !page->ribbonBar() || page->ribbonBar()->isTitleGroupsVisible();
    return titles && m_size != RibbonControlSizeDefinition::GroupSimplified;
}

void RibbonGroup::updateTitleRow()
{
    const bool show = titleWanted() && !m_collapsed;
    m_titleRow->setVisible(show);
    m_optionButton->setVisible(show && m_optionVisible && m_optionAction);
}

QAction *RibbonGroup::addAction(const QIcon &icon, const QString &text, Qt::ToolButtonStyle style, QMenu *menu,
                                QToolButton::ToolButtonPopupMode mode)
{
    auto *action = new QAction(icon, text, this);
    return addAction(action, style, menu, mode);
}

// The caller's action is not reparented, so its owner stays the same. The popup mode is applied
// only when a menu is passed.
QAction *RibbonGroup::addAction(QAction *action, Qt::ToolButtonStyle style, QMenu *menu,
                                QToolButton::ToolButtonPopupMode mode)
{
    QWidget::addAction(action);
    if (menu)
        action->setMenu(menu);
    auto *control = new RibbonButtonControl(this);
    control->setDefaultAction(action);
    control->setToolButtonStyle(style);
    if (menu)
        control->widget()->setPopupMode(mode);
    m_items.append({control, false, nullptr, action});
    relayout();
    return action;
}

QAction *RibbonGroup::addWidget(QWidget *widget)
{
    return addWidget(QIcon(), QString(), widget);
}

QAction *RibbonGroup::addWidget(const QIcon &icon, const QString &text, QWidget *widget)
{
    // A widget already hosted here is not added twice: its caption is refreshed and its existing
    // action returned, while the icon and text passed in are not used.
    for (const Item &it : m_items) {
        auto *host = qobject_cast<RibbonWidgetControl *>(it.control.data());
        if (host && host->contentWidget() == widget) {
            host->refreshCaption();
            return it.action;
        }
    }
    auto *action = new QAction(icon, text, this);
    QWidget::addAction(action);
    auto *control = new RibbonWidgetControl(this);
    control->setContentWidget(widget);
    control->setDefaultAction(action);
    m_items.append({control, false, nullptr, action});
    relayout();
    return action;
}

// The control must not be null. One without an action gets an empty one, so that its entry can
// still be found through controlByAction().
void RibbonGroup::addControl(RibbonControl *control)
{
    control->setParent(this);
    QAction *action = control->defaultAction();
    if (!action) {
        action = new QAction(this);
        control->setDefaultAction(action);
    }
    m_items.append({control, false, nullptr, action});
    relayout();
}

QAction *RibbonGroup::addSeparator()
{
    auto *action = new QAction(this);
    action->setSeparator(true);
    auto *line = new QFrame(m_content);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_items.append({nullptr, true, line, action});
    relayout();
    return action;
}

RibbonControl *RibbonGroup::controlByAction(QAction *action) const
{
    // Matches the action recorded when the control was added as well as its current default
    // action, which may have been changed since. A separator's action yields null.
    for (const Item &it : m_items)
        if (it.control && (it.action == action || it.control->defaultAction() == action))
            return it.control;
    return nullptr;
}

QList<RibbonControl *> RibbonGroup::controls() const
{
    QList<RibbonControl *> list;
    for (const Item &it : m_items)
        if (it.control)
            list.append(it.control);
    return list;
}

int RibbonGroup::controlCount() const { return controls().size(); }

void RibbonGroup::setOptionButtonVisible(bool visible)
{
    m_optionVisible = visible;
    updateTitleRow();
}

void RibbonGroup::setOptionButtonAction(QAction *action)
{
    m_optionAction = action;
    // Passes the unchanged flag again just to refresh the title row, since the button shows only
    // when both flag and action are set.
    setOptionButtonVisible(m_optionVisible);
}

void RibbonGroup::setGroupSize(RibbonControlSizeDefinition::GroupSize size)
{
    if (m_size == size)
        return;
    // Stored before the calls below, which all read m_size.
    m_size = size;
    const bool simplified = size == RibbonControlSizeDefinition::GroupSimplified;
    m_content->setFixedHeight(simplified ? 34 : kContentHeight);
    updateTitleRow();
    updateCollapseButton();
    relayout();
}

// Rebuilds the columns from m_items. It works on m_content wherever that currently lives, so items
// can be added while the group is collapsed.
void RibbonGroup::relayout()
{
    auto *lay = static_cast<QHBoxLayout *>(m_content->layout());
    // Deleting layout items leaves their widgets alive, so the controls can be placed again.
    // Column layouts are emptied first, then deleted as items themselves.
    while (QLayoutItem *item = lay->takeAt(0)) {
        if (QLayout *l = item->layout())
            while (QLayoutItem *inner = l->takeAt(0))
                delete inner;
        delete item;
    }
    const bool simplified = m_size == RibbonControlSizeDefinition::GroupSimplified;
    QVBoxLayout *column = nullptr;
    int used = 0;
    for (const Item &it : m_items) {
        if (it.isSeparator) {
            lay->addWidget(it.separator);
            it.separator->show();
            column = nullptr;
            continue;
        }
        RibbonControl *c = it.control;
        if (!c)
            continue;
        // The add methods parent a control to the group; it moves into the content here so that it
        // travels along into the popup. The show() below is needed because reparenting hides it.
        if (c->parentWidget() != m_content)
            c->setParent(m_content);
        c->applyGroupSize(m_size);
        c->show();
        if (simplified) {
            lay->addWidget(c, 0, Qt::AlignVCenter);
            continue;
        }
        const int span = c->rowSpan();
        // A control of full height stands alone, and clearing the column makes the next small one
        // start a new column instead of joining the one before it.
        if (span >= 3) {
            lay->addWidget(c, 0, Qt::AlignTop);
            column = nullptr;
            continue;
        }
        // Opens a column when there is none or the control would exceed three rows. Spans 1, 1, 1,
        // 1 give a column of three and one of one; spans 2, 2 give two columns, as 2 + 2 > 3.
        if (!column || used + span > 3) {
            column = new QVBoxLayout;
            column->setSpacing(0);
            column->setContentsMargins(0, 0, 0, 0);
            lay->addLayout(column);
            used = 0;
        }
        column->addWidget(c, 0, Qt::AlignLeft);
        used += span;
    }
    // Added once all columns are filled, the stretch takes the spare height at the bottom and
    // keeps short columns at the top.
    for (int i = 0; i < lay->count(); ++i)
        if (auto *col = qobject_cast<QVBoxLayout *>(lay->itemAt(i)->layout()))
            col->addStretch(1);
    // Searches again only while no icon has been found, so the first command with an icon supplies
    // it.
    if (m_collapseButton->icon().isNull())
        updateCollapseButton();
    updateGeometry();
}

void RibbonGroup::updateTitleColours()
{
    const RibbonTheme t = currentRibbonTheme();
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, t.groupTitle);
    m_titleLabel->setPalette(pal);
}

bool RibbonGroup::event(QEvent *event)
{
    // The new palette goes to the title label, not to the group, so this does not trigger itself.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        updateTitleColours();
    return QWidget::event(event);
}

void RibbonGroup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const RibbonTheme t = currentRibbonTheme();
    p.setPen(t.border);
    // The dividing line on the group's right edge, 4 pixels short at top and bottom. The layout's
    // right margin of 4 keeps the content off it.
    const int x = width() - 1;
    p.drawLine(x, 4, x, height() - 4);
}

} // namespace Qtitan
