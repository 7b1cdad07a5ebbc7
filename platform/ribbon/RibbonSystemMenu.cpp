/*
 * Builds the application menu as a popup frame, with the QMenu serving as the container of its
 * actions. popupAt() makes the popup on first use and, on each call, has it refilled from the
 * current actions, bar buttons and recent-file page before it is sized, kept on the screen and
 * shown. The recent-file page turns a list of paths into numbered actions of its own and reports a
 * choice through openRecentFile().
 */
#include "RibbonSystemMenu.h"
#include "RibbonStyle.h"
#include "platform/RecentFileTitles.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace Qtitan {

// --- recent files --------------------------------------------------------------

RibbonPageSystemRecentFileList::RibbonPageSystemRecentFileList(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 6, 8, 6);
    lay->setSpacing(2);
    m_title = new QLabel(caption, this);
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    lay->addWidget(m_title);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lay->addWidget(line);
    m_list = new QVBoxLayout;
    m_list->setSpacing(0);
    lay->addLayout(m_list);
    lay->addStretch(1);
    setMinimumWidth(300);
}

// A negative size becomes 0, which shows no entries. The full path list is kept, so a larger size
// set later brings the entries back.
void RibbonPageSystemRecentFileList::setSize(int size)
{
    m_size = qMax(0, size);
    rebuild();
}

void RibbonPageSystemRecentFileList::updateRecentFileActions(const QStringList &files)
{
    m_files = files;
    rebuild();
}

// Discards the buttons and actions and makes them anew from m_files and m_size, so either may
// change first. Pointers taken earlier from recentFileActions() dangle afterwards.
void RibbonPageSystemRecentFileList::rebuild()
{
    // takeAt() only detaches the layout item; the button still belongs to the page and has to be
    // deleted separately, while the item can still name it.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    qDeleteAll(m_actions);
    m_actions.clear();
    // With 12 files and the initial size of 9, n is 9. Titles are asked for those nine paths only,
    // and the loop relies on getting one title per path.
    const int n = qMin(m_size, m_files.size());
    const QStringList titles = recentFileTitles(m_files.mid(0, n));
    for (int i = 0; i < n; ++i) {
        const QString file = m_files.at(i);
        QString title = titles.at(i);
        // A single & would be read as a shortcut mark, so it is doubled: a first file titled
        // a&b.txt gets the text "&1 a&&b.txt", where 1 is the shortcut key.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title), this);
        action->setData(file);
        action->setToolTip(file);
        action->setStatusTip(file);
        connect(action, &QAction::triggered, this, [this, file] {
            // The choice ends the application menu before the file opens.
            QWidget *top = window();
            // Only an enclosing popup is closed: a page placed in an ordinary window leaves that
            // window open.
            if (top != this && top->windowType() == Qt::Popup)
                top->close();
            emit openRecentFile(file);
        });
        m_actions.append(action);
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::NoFocus);
        m_list->addWidget(button);
    }
}

// --- the popup -----------------------------------------------------------------

class RibbonSystemPopup : public QFrame {
public:
    explicit RibbonSystemPopup(RibbonSystemMenu *menu) : QFrame(menu, Qt::Popup), m_menu(menu)
    {
        setFrameShape(QFrame::Box);
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(1, 1, 1, 1);
        lay->setSpacing(0);
        auto *body = new QHBoxLayout;
        body->setSpacing(0);
        m_commands = new QVBoxLayout;
        m_commands->setContentsMargins(4, 4, 4, 4);
        m_commands->setSpacing(1);
        auto *commandPane = new QWidget(this);
        commandPane->setLayout(m_commands);
        commandPane->setMinimumWidth(180);
        body->addWidget(commandPane);
        m_pageHost = new QVBoxLayout;
        body->addLayout(m_pageHost, 1);
        lay->addLayout(body, 1);
        m_bar = new QHBoxLayout;
        m_bar->setContentsMargins(4, 4, 4, 4);
        // The stretch stays item 0 of the bar. It pushes the buttons to the right, and rebuild()
        // removes only the items after it.
        m_bar->addStretch(1);
        lay->addLayout(m_bar);
    }

    // Brings the popup in line with the menu. The command column and the bar are emptied and
    // refilled, while the recent-file page is moved in once and then kept.
    void rebuild()
    {
        while (QLayoutItem *item = m_commands->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (QAction *a : m_menu->actions()) {
            // Visibility is read at rebuild time, so an action hidden or shown while the popup is
            // open changes the column at the next opening.
            if (!a->isVisible())
                continue;
            if (a->isSeparator()) {
                auto *line = new QFrame(this);
                line->setFrameShape(QFrame::HLine);
                line->setFrameShadow(QFrame::Sunken);
                m_commands->addWidget(line);
                continue;
            }
            m_commands->addWidget(makeButton(a, Qt::ToolButtonTextBesideIcon, QSize(32, 32)));
        }
        m_commands->addStretch(1);
        while (m_bar->count() > 1) {
            QLayoutItem *item = m_bar->takeAt(1);
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < m_menu->m_barActions.size(); ++i)
            m_bar->addWidget(makeButton(m_menu->m_barActions[i], m_menu->m_barStyles[i], QSize(16, 16)));
        // The page starts as a child of the menu. indexOf() is negative until the page joins this
        // layout, so it is reparented only once.
        if (m_menu->m_recent && m_pageHost->indexOf(m_menu->m_recent) < 0) {
            m_menu->m_recent->setParent(this);
            m_pageHost->addWidget(m_menu->m_recent);
        }
        // Both addPageRecentFile() and a change of parent hide the page, hence the explicit
        // show().
        if (m_menu->m_recent)
            m_menu->m_recent->show();
        setMinimumHeight(m_menu->minimumHeight());
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        const RibbonTheme t = currentRibbonTheme();
        p.fillRect(rect(), t.page);
        // The lowest 34 pixels form the strip behind the bar buttons. When the tab row is dark
        // (lightness below 128), the strip is a slightly darkened page colour instead of the tab
        // row colour.
        const QRect bar(0, height() - 34, width(), 34);
        p.fillRect(bar, t.tabRow.lightness() < 128 ? t.page.darker(108) : t.tabRow);
        QFrame::paintEvent(e);
    }

private:
    QToolButton *makeButton(QAction *a, Qt::ToolButtonStyle style, QSize icon)
    {
        auto *b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setToolButtonStyle(style);
        b->setIconSize(icon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        // Command buttons with their 32-pixel icons stretch across the column, while a bar button
        // with text beside a 16-pixel icon keeps its natural width.
        if (style != Qt::ToolButtonTextBesideIcon || icon.width() > 16)
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::triggered, this, [this] { close(); });
        return b;
    }
    RibbonSystemMenu *m_menu;
    QVBoxLayout *m_commands;
    QVBoxLayout *m_pageHost;
    QHBoxLayout *m_bar;
};

RibbonSystemMenu::RibbonSystemMenu(QWidget *parent) : QMenu(parent) {}

// The menu itself is never shown as a plain menu, so its commands are also
// registered with the ribbon bar: that keeps their shortcuts working.
void RibbonSystemMenu::actionEvent(QActionEvent *event)
{
    QMenu::actionEvent(event);
    QWidget *owner = parentWidget();
    // Separators have no shortcut to keep working, and without a parent there is no widget to
    // register the action with.
    if (!owner || event->action()->isSeparator())
        return;
    if (event->type() == QEvent::ActionAdded)
        owner->addAction(event->action());
    else if (event->type() == QEvent::ActionRemoved)
        owner->removeAction(event->action());
}

// Action and style go into two parallel lists that rebuild() reads by the same index, so they must
// grow together.
void RibbonSystemMenu::addPopupBarAction(QAction *action, Qt::ToolButtonStyle style)
{
    m_barActions.append(action);
    m_barStyles.append(style);
    if (QWidget *owner = parentWidget())
        owner->addAction(action);
}

// A menu has one such page: a second call returns the existing one and ignores its caption. The
// page stays hidden until the popup takes it in.
RibbonPageSystemRecentFileList *RibbonSystemMenu::addPageRecentFile(const QString &caption)
{
    if (!m_recent)
        m_recent = new RibbonPageSystemRecentFileList(caption, this);
    m_recent->hide();
    return m_recent;
}

void RibbonSystemMenu::popupAt(const QPoint &pos)
{
    if (!m_popup)
        m_popup = new RibbonSystemPopup(this);
    m_popup->rebuild();
    // The size must be settled here because the clamping below uses the popup's width and height.
    m_popup->adjustSize();
    QPoint p = pos;
    // Moves the popup left or up when it would pass the right or bottom edge: with a right edge of
    // 1919 and a width of 400, an x of 1700 becomes 1519. A position on no screen is used
    // unchanged.
    if (QScreen *s = QApplication::screenAt(pos)) {
        const QRect avail = s->availableGeometry();
        p.setX(qMin(p.x(), avail.right() - m_popup->width()));
        p.setY(qMin(p.y(), avail.bottom() - m_popup->height()));
    }
    m_popup->move(p);
    m_popup->show();
}

// Null until popupAt() has been called once.
QWidget *RibbonSystemMenu::popupWidget() const { return m_popup; }

} // namespace Qtitan
