/*
 * Implements a ribbon: a row with tabs, buttons, logo and optional window buttons, above an area
 * that shows the current page. Setters change a member and then call updatePages, which brings
 * page visibility, heights and tabs in line with the members, while updateColours does the same
 * for the theme's colours. The helper widgets keep little state and read the bar's members when
 * they paint or are clicked. With the frame theme on, the bar filters the events of the tab row,
 * the tab strip and the window, so that free space in the row acts as a title bar.
 */
#include "RibbonBar.h"
#include "RibbonGroup.h"
#include "RibbonMainWindow.h"
#include "RibbonPage.h"
#include "RibbonStyle.h"
#include "RibbonSystemMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace Qtitan {

// Only marked for translation here; contextMenuEvent translates it through tr_compatible, which
// uses the same context name.
const char *const QtnRibbonMinimizeActionString = QT_TRANSLATE_NOOP("Qtitan::RibbonBar", "最小化功能区");

static const int kTabRowHeight = 28;
static const int kPageHeight = 100;
static const int kSimplifiedPageHeight = 42;
static const int kGroupTitleHeight = 18; // the row of group titles under the commands

// Face of a tab or button of the tab row under the mouse, readable under the
// row's text colour.
static QColor tabRowHover(const QColor &row) { return row.lightness() < 128 ? row.lighter(130) : row.darker(108); }

// Relative luminance of a colour.
static double luminance(const QColor &c)
{
    // Undoes the sRGB gamma curve, since the weights below apply to linear light. The curve has a
    // straight part near black, hence the two cases.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    // The order of the two colours does not matter. Black on white gives 1.05 / 0.05 = 21, equal
    // colours give 1.
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Colour of the logo's white parts (its lettering and plate) on the row:
// white where it reads there, else the row's text colour, else black.
static QColor logoInk(const RibbonTheme &t)
{
    const qreal readable = 4.5;
    const QColor white(Qt::white), black(Qt::black);
    if (contrastRatio(white, t.tabRow) >= readable)
        return white;
    if (contrastRatio(t.tabText, t.tabRow) >= readable)
        return t.tabText;
    // The ratios of white and black against one colour multiply to 21, so once white has fallen
    // below 4.5 black is above 4.6 and is the one taken.
    return contrastRatio(black, t.tabRow) >= contrastRatio(white, t.tabRow) ? black : white;
}

// The row of page tabs, painted in the theme's colours.
class RibbonTabStrip : public QWidget {
public:
    explicit RibbonTabStrip(RibbonBar *bar) : QWidget(bar), m_bar(bar)
    {
        // Without tracking, move events come only while a button is held, and the hover look would
        // not follow the pointer.
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(kTabRowHeight);
    }
    // Lays the tabs out anew on each call, so a changed title, font or page visibility needs no
    // cache to be refreshed. Hidden pages are left out, which is why each rectangle carries its
    // page index. A title 40 pixels wide gives a tab of 68 at x = 4, and the next tab starts at 4
    // + 68 + 2 = 74.
    QVector<QPair<int, QRect>> tabRects() const
    {
        QVector<QPair<int, QRect>> rects;
        const QFontMetrics fm(font());
        int x = 4;
        for (int i = 0; i < m_bar->m_pages.size(); ++i) {
            RibbonPage *p = m_bar->m_pages[i];
            if (!p->isPageVisible())
                continue;
            const int w = fm.horizontalAdvance(p->title()) + 28;
            rects.append({i, QRect(x, 3, w, height() - 3)});
            x += w + 2;
        }
        return rects;
    }
    int tabAt(const QPoint &pos) const
    {
        for (const auto &r : tabRects())
            if (r.second.contains(pos))
                return r.first;
        return -1;
    }
    QSize sizeHint() const override
    {
        const auto rects = tabRects();
        return QSize(rects.isEmpty() ? 10 : rects.last().second.right() + 8, kTabRowHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const RibbonTheme t = currentRibbonTheme();
        for (const auto &r : tabRects()) {
            // A minimised ribbon shows no page, so no tab is drawn as the open one.
            const bool current = r.first == m_bar->m_current && !m_bar->m_minimized;
            QRect rect = r.second;
            if (current) {
                p.fillRect(rect, t.page);
                p.setPen(t.border);
                p.drawLine(rect.topLeft(), rect.bottomLeft());
                p.drawLine(rect.topLeft(), rect.topRight());
                p.drawLine(rect.topRight(), rect.bottomRight());
            } else if (r.first == m_hover) {
                p.fillRect(rect.adjusted(1, 1, -1, 0), tabRowHover(t.tabRow));
            }
            p.setPen(current ? t.tabActiveText : t.tabText);
            p.drawText(rect, Qt::AlignCenter, m_bar->m_pages[r.first]->title());
        }
        // frameCaptionRect answers in the bar's coordinates; subtracting the strip's own position
        // in the bar turns them into the strip's. The rectangle is empty while the frame theme is
        // off or there is too little room.
        const QRect caption = m_bar->frameCaptionRect().translated(-mapTo(m_bar, QPoint(0, 0)));
        if (!caption.isEmpty()) {
            p.setPen(t.tabText);
            p.drawText(caption, Qt::AlignCenter,
                       fontMetrics().elidedText(m_bar->frameCaption(), Qt::ElideRight, caption.width()));
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        const int i = tabAt(e->pos());
        if (i >= 0 && e->button() == Qt::LeftButton)
            m_bar->setCurrentPageIndex(i);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // The first press of a double click has already made this tab current through
        // mousePressEvent, so the toggle opens or hides the page that was clicked.
        if (tabAt(e->pos()) >= 0 && e->button() == Qt::LeftButton)
            m_bar->setMinimized(!m_bar->isMinimized());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const int h = tabAt(e->pos());
        if (h != m_hover) {
            m_hover = h;
            update();
        }
    }
    void leaveEvent(QEvent *) override
    {
        m_hover = -1;
        update();
    }

private:
    RibbonBar *m_bar;
    int m_hover = -1;
};

// While a popup is open the toolkit sends the pointer's leave to the popup,
// never to the widget that was under the pointer when it opened (the button
// of a drop-down menu, a combo box): that widget keeps its hover look once the
// popup has closed until the pointer passes over it again. Each closing popup
// has the bar check its widgets against the pointer.
class PopupCloseWatch : public QObject {
public:
    explicit PopupCloseWatch(RibbonBar *bar) : QObject(bar), m_bar(bar) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and sees the events of its objects, so the type is
        // tested before the cast. The call is queued to run after the popup has finished closing,
        // and the event itself goes on unchanged.
        if (event->type() == QEvent::Hide && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->windowType() == Qt::Popup)
            QMetaObject::invokeMethod(m_bar, &RibbonBar::dropStaleHover, Qt::QueuedConnection);
        return false;
    }

private:
    RibbonBar *m_bar;
};

// Background of the tab row with the title picture on its right.
class RibbonTabRow : public QWidget {
public:
    explicit RibbonTabRow(RibbonBar *bar) : QWidget(bar), m_bar(bar) { setFixedHeight(kTabRowHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const RibbonTheme t = currentRibbonTheme();
        if (m_bar->translucentTitle()) {
            // The desktop blurs what lies behind the window here.
            QColor c = t.tabRow;
            c.setAlpha(190);
            // Source mode writes the colour with its alpha into the window. The normal mode would
            // blend it with what is already there, and the row would not become translucent.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(rect(), c);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            p.fillRect(rect(), t.tabRow);
        }
        const QPixmap bg = m_bar->titleBackground();
        if (!bg.isNull()) {
            const QPixmap scaled = bg.scaledToHeight(height(), Qt::SmoothTransformation);
            p.setOpacity(0.6);
            p.drawPixmap(width() - scaled.width(), 0, scaled);
            p.setOpacity(1.0);
        }
        p.setPen(t.border);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    RibbonBar *m_bar;
};

// The area under the tabs that shows the current page. Groups that do not fit
// the width collapse to drop-down buttons; a page still wider than the window
// (every group collapsed) is clipped on the right rather than forcing the
// window wider.
class RibbonPageArea : public QWidget {
public:
    explicit RibbonPageArea(RibbonBar *bar) : QWidget(bar), m_bar(bar) {}
    // Fits the groups to the width and then places the page by hand, as no layout manages it. A
    // page whose size hint exceeds the area gets its full width and runs out on the right.
    void layoutPage()
    {
        // Fitting and resizing can bring a further layout request back here; the flag ends such a
        // nested call.
        if (m_busy)
            return;
        m_busy = true;
        if (RibbonPage *page = m_bar->currentPage()) {
            page->fitGroups(width());
            const int w = qMax(width(), page->sizeHint().width());
            // One pixel less in height leaves the border line of paintEvent uncovered at the
            // bottom.
            page->setGeometry(0, 0, w, height() - 1);
        }
        m_busy = false;
    }

protected:
    void resizeEvent(QResizeEvent *) override { layoutPage(); }
    bool event(QEvent *e) override
    {
        // Sent when something inside the page changes its size needs, in which case the groups may
        // fit differently at the same width.
        if (e->type() == QEvent::LayoutRequest)
            layoutPage();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const RibbonTheme t = currentRibbonTheme();
        p.fillRect(rect(), t.page);
        p.setPen(t.border);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    RibbonBar *m_bar;
    bool m_busy = false;
};

RibbonBar::RibbonBar(QWidget *parent) : QWidget(parent)
{
    m_tabRow = new RibbonTabRow(this);
    m_tabRowLayout = new QHBoxLayout(m_tabRow);
    m_tabRowLayout->setContentsMargins(0, 0, 4, 0);
    m_tabRowLayout->setSpacing(2);
    m_tabs = new RibbonTabStrip(this);
    // The strip is built with the bar as its parent, because its constructor takes the bar, and
    // then moves into the row that lays it out.
    m_tabs->setParent(m_tabRow);
    m_tabRowLayout->addWidget(m_tabs, 1);
    m_logoLabel = new QLabel(m_tabRow);
    m_logoLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_logoLabel->hide();
    m_tabRowLayout->addWidget(m_logoLabel);
    // The layout index for the next button of the row: the tabs are at 0 and the logo at 1, so
    // buttons go between them. Whatever is inserted further left has to raise this number.
    m_rightInsert = 1;

    m_pageArea = new RibbonPageArea(this);
    m_pageArea->setFixedHeight(kPageHeight);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_tabRow);
    lay->addWidget(m_pageArea);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Owned by the bar as its parent, so no pointer is kept.
    new PopupCloseWatch(this);
}

// Repeats for each widget that wrongly counts as hovered what the toolkit does when the pointer
// leaves. The attribute is cleared first, as styles read it to choose the hover look, and then the
// leave events go out for widgets that track hovering themselves.
void RibbonBar::dropStaleHover()
{
    const QPoint cursor = QCursor::pos();
    for (QWidget *w : findChildren<QWidget *>()) {
        if (!w->testAttribute(Qt::WA_UnderMouse) || w->rect().contains(w->mapFromGlobal(cursor)))
            continue;
        w->setAttribute(Qt::WA_UnderMouse, false);
        // Hover events are expected only by widgets that asked for them with WA_Hover. sendEvent
        // delivers at once, so the events can live on the stack.
        if (w->testAttribute(Qt::WA_Hover)) {
            QHoverEvent hover(QEvent::HoverLeave, QPointF(-1, -1), w->mapFromGlobal(cursor));
            QCoreApplication::sendEvent(w, &hover);
        }
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        w->update();
    }
}

RibbonPage *RibbonBar::addPage(const QString &title)
{
    // The page has to be in m_pages before setCurrentPageIndex is called, which checks the index
    // against that list. Its content starts hidden, and only when no page is current does the new
    // one come to the front.
    auto *page = new RibbonPage(this, title);
    m_pages.append(page);
    page->showContent(false);
    if (m_current < 0)
        setCurrentPageIndex(m_pages.size() - 1);
    updatePages();
    return page;
}

void RibbonBar::setCurrentPageIndex(int index)
{
    // An index out of range or of a hidden page is ignored and the current page stays, so callers
    // such as loadState may pass a number they have not checked.
    if (index < 0 || index >= m_pages.size() || !m_pages[index]->isPageVisible())
        return;
    if (index == m_current)
        return;
    m_current = index;
    updatePages();
    emit currentPageChanged(m_pages[index]);
}

// Restores the rule that the current page is a visible one. If the current page was hidden, the
// first visible page takes over: with pages 0, 1 and 2 and page 1 just hidden, that is page 0. If
// nothing was current, the first visible page is chosen as well.
void RibbonBar::pageChanged(RibbonPage *page)
{
    Q_UNUSED(page);
    if (m_current >= 0 && !m_pages[m_current]->isPageVisible()) {
        int next = -1;
        for (int i = 0; i < m_pages.size(); ++i)
            if (m_pages[i]->isPageVisible()) {
                next = i;
                break;
            }
        // With no visible page left the index becomes -1 and no signal is sent, as there is no
        // page to name in it.
        m_current = next;
        if (next >= 0)
            emit currentPageChanged(m_pages[next]);
    } else if (m_current < 0) {
        for (int i = 0; i < m_pages.size(); ++i)
            if (m_pages[i]->isPageVisible()) {
                m_current = i;
                emit currentPageChanged(m_pages[i]);
                break;
            }
    }
    updatePages();
}

// Applies the current index, the minimised state and the two layout modes to the widgets. It sends
// no signal and can be called again at will, so setters change their member first and then call
// it.
void RibbonBar::updatePages()
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->showContent(i == m_current && !m_minimized);
    m_pageArea->setVisible(!m_minimized);
    // The area is 100 high, 82 without the group titles and 42 in simplified mode, where the title
    // setting makes no difference.
    int height = m_simplified ? kSimplifiedPageHeight : kPageHeight;
    if (!m_simplified && !m_titleGroupsVisible)
        height -= kGroupTitleHeight;
    m_pageArea->setFixedHeight(height);
    // Switching pages often leaves the size of the area as it was, so no resize event would come
    // and the new page has to be placed here.
    static_cast<RibbonPageArea *>(m_pageArea)->layoutPage();
    m_tabs->updateGeometry();
    m_tabs->update();
}

QAction *RibbonBar::addSystemButton(const QIcon &icon, const QString &text)
{
    if (!m_systemButton) {
        m_systemButton = new QToolButton(m_tabRow);
        m_systemButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_systemButton->setFixedHeight(kTabRowHeight);
        m_systemButton->setMinimumWidth(56);
        m_systemButton->setFocusPolicy(Qt::NoFocus);
        // The button takes index 0 and pushes the tabs to the right, so the insert position for
        // later buttons moves by one.
        m_tabRowLayout->insertWidget(0, m_systemButton);
        ++m_rightInsert;
    }
    auto *action = new QAction(icon, text, this);
    auto *menu = new RibbonSystemMenu(this);
    action->setMenu(menu);
    m_systemButton->setText(text);
    m_systemButton->setIcon(icon);
    // The button is not tied to the action as its default action, so changes of text, tool tip and
    // enabled state are carried over here.
    connect(action, &QAction::changed, m_systemButton, [this, action] {
        m_systemButton->setText(action->text());
        m_systemButton->setToolTip(action->toolTip());
        m_systemButton->setEnabled(action->isEnabled());
    });
    // A click goes through the action, so triggering the action from elsewhere opens the same
    // menu, just under the button.
    connect(m_systemButton, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::triggered, this, [this, action] {
        // The menu is read from the action at the time of the click, so a replaced menu is
        // honoured if it is a RibbonSystemMenu; with another kind nothing opens.
        if (auto *m = qobject_cast<RibbonSystemMenu *>(action->menu()))
            m->popupAt(m_systemButton->mapToGlobal(QPoint(0, m_systemButton->height())));
    });
    updateColours();
    return action;
}

QMenu *RibbonBar::addMenu(const QString &text)
{
    auto *menu = new QMenu(text, this);
    auto *button = new QToolButton(m_tabRow);
    button->setText(text);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // updateColours styles only the buttons that carry this property, so it has to be set before
    // the call below.
    button->setProperty("ribbonTabRowButton", true);
    // Counting up keeps the buttons in the order they were added: with a system button at 0 and
    // the tabs at 1, the first goes to 2 and the next to 3.
    m_tabRowLayout->insertWidget(m_rightInsert++, button);
    updateColours();
    return menu;
}

QAction *RibbonBar::addAction(const QIcon &icon, const QString &text, Qt::ToolButtonStyle style, QMenu *menu)
{
    auto *action = new QAction(icon, text, this);
    if (menu)
        action->setMenu(menu);
    // The class name is needed, as the bar's own addAction hides the one of QWidget. Adding the
    // action to the widget lets its shortcut work in the window.
    QWidget::addAction(action);
    auto *button = new QToolButton(m_tabRow);
    button->setDefaultAction(action);
    button->setToolButtonStyle(style);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("ribbonTabRowButton", true);
    if (menu)
        button->setPopupMode(QToolButton::InstantPopup);
    m_tabRowLayout->insertWidget(m_rightInsert++, button);
    updateColours();
    return action;
}

void RibbonBar::setLogoPixmap(const QPixmap &pixmap, Qt::AlignmentFlag alignment)
{
    m_logo = pixmap;
    // The label is taken out of the layout first so that it can be put back at its new place, left
    // of the tabs or at the end of the row.
    m_tabRowLayout->removeWidget(m_logoLabel);
    if (alignment == Qt::AlignLeft) {
        m_tabRowLayout->insertWidget(m_systemButton ? 1 : 0, m_logoLabel);
        ++m_rightInsert;
    } else {
        m_tabRowLayout->addWidget(m_logoLabel);
    }
    m_logoLabel->setVisible(!pixmap.isNull());
    updateLogo();
}

void RibbonBar::updateLogo()
{
    if (m_logo.isNull()) {
        m_logoLabel->setPixmap(QPixmap());
        return;
    }
    // Starts from the stored original each time, so switching themes back and forth neither loses
    // sharpness nor recolours pixels already changed. The height is 28 - 6 = 22 pixels.
    QImage image = m_logo.scaledToHeight(kTabRowHeight - 6, Qt::SmoothTransformation)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32);
    // ARGB32 holds colours not multiplied by alpha, so a pixel can take the ink colour and keep
    // its alpha, which preserves smooth edges. A pixel of (230, 230, 230) is recoloured, while
    // (230, 230, 120) stays because of its blue.
    const QColor ink = logoInk(currentRibbonTheme());
    if (ink != QColor(Qt::white)) {
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) // white or nearly, coloured parts stay
                    line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(p));
            }
        }
    }
    m_logoLabel->setPixmap(QPixmap::fromImage(image));
}

void RibbonBar::setTitleBackground(const QPixmap &pixmap)
{
    m_titleBackground = pixmap;
    m_tabRow->update();
}

void RibbonBar::setMinimized(bool minimized)
{
    if (m_minimized == minimized)
        return;
    // The member is set before the update and the signal, so a receiver that asks the bar already
    // gets the new state.
    m_minimized = minimized;
    updatePages();
    emit minimizationChanged(minimized);
}

void RibbonBar::setSimplifiedMode(bool simplified)
{
    if (m_simplified == simplified)
        return;
    m_simplified = simplified;
    const auto size = simplified ? RibbonControlSizeDefinition::GroupSimplified : RibbonControlSizeDefinition::GroupLarge;
    // Groups get their new size before updatePages runs, since that call fits them to the width
    // and would otherwise measure the old form.
    for (RibbonPage *p : qAsConst(m_pages))
        for (RibbonGroup *g : p->groups())
            g->setGroupSize(size);
    updatePages();
}

void RibbonBar::setTitleGroupsVisible(bool visible)
{
    if (m_titleGroupsVisible == visible)
        return;
    m_titleGroupsVisible = visible;
    // The groups adapt their title rows first; updatePages then takes the title height off the
    // area, or gives it back, and lays the page out.
    for (RibbonPage *p : qAsConst(m_pages))
        for (RibbonGroup *g : p->groups())
            g->updateTitleRow();
    updatePages();
}

void RibbonBar::setFrameThemeEnabled(bool enabled)
{
    auto *win = qobject_cast<RibbonMainWindow *>(window());
    // Turning the frame on needs a RibbonMainWindow as the top-level window, because moving,
    // maximising and dropping the system frame are its work. Without one the request is ignored.
    if (enabled == m_frameTheme || (enabled && !win))
        return;
    m_frameTheme = enabled;
    // The three buttons are made together on first use and only hidden later, so m_closeButton
    // stands for all of them, here and in updateWindowButtons.
    if (enabled && !m_closeButton) {
        auto make = [this](const QString &tip) {
            auto *b = new QToolButton(m_tabRow);
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(40, kTabRowHeight);
            b->setIconSize(QSize(10, 10));
            b->setToolTip(tip);
            b->setProperty("ribbonTabRowButton", true);
            m_tabRowLayout->addWidget(b);
            return b;
        };
        m_minButton = make(tr("最小化"));
        m_maxButton = make(tr("最大化"));
        m_closeButton = make(tr("关闭"));
        m_closeButton->setProperty("ribbonCloseButton", true);
        connect(m_minButton, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
        connect(m_maxButton, &QToolButton::clicked, this, [win] { win->toggleMaximized(); });
        connect(m_closeButton, &QToolButton::clicked, this, [this] { window()->close(); });
        // These two filters stay installed when the frame is turned off again; captionMouseEvent
        // then returns false at once and the events pass through.
        for (QWidget *w : {static_cast<QWidget *>(m_tabRow), static_cast<QWidget *>(m_tabs)})
            w->installEventFilter(this);
    }
    for (QToolButton *b : {m_minButton, m_maxButton, m_closeButton})
        b->setVisible(enabled);
    // No right margin in the frame theme, so the close button reaches the edge of the window.
    m_tabRowLayout->setContentsMargins(0, 0, enabled ? 0 : 4, 0);
    if (enabled)
        win->installEventFilter(this);
    else
        win->removeEventFilter(this);
    win->setFrameless(enabled);
    // Gives the new buttons their style sheets and, through updateWindowButtons, their glyphs.
    updateColours();
    m_tabs->update();
}

void RibbonBar::setFrameCaption(const QString &caption)
{
    m_frameCaption = caption;
    m_tabs->update();
}

QString RibbonBar::frameCaption() const
{
    return m_frameCaption.isEmpty() ? window()->windowTitle() : m_frameCaption;
}

// Finds room for the caption between the last tab and the end of the strip. With a bar 1000 wide,
// a strip of 800 at x = 60 and the last tab ending at 299, the space runs from 60 + 300 + 12 = 372
// to 852. A text of 200 is centred on the window at 400; one of 300 would start at 350, so it is
// centred in the space at 372 + 90 = 462; one of 600 gets the whole 480 and is elided when
// painted.
QRect RibbonBar::frameCaptionRect() const
{
    if (!m_frameTheme)
        return QRect();
    const auto tabs = m_tabs->tabRects();
    const QPoint origin = m_tabs->mapTo(this, QPoint(0, 0));
    const int left = origin.x() + (tabs.isEmpty() ? 0 : tabs.last().second.right() + 1) + 12;
    const int right = origin.x() + m_tabs->width() - 8; // exclusive
    // Less than 20 pixels would hold hardly more than an ellipsis, so no caption is shown.
    if (right - left < 20)
        return QRect();
    const int textWidth = m_tabs->fontMetrics().horizontalAdvance(frameCaption()) + 2;
    // Centred on the window where the free space allows, else on the free space.
    int x = (width() - textWidth) / 2;
    if (x < left || x + textWidth > right)
        x = left + qMax(0, (right - left - textWidth) / 2);
    return QRect(x, origin.y(), qMin(textWidth, right - left), m_tabs->height());
}

// Takes a position in the bar's coordinates. What is neither a tab nor a button in the row counts
// as caption: bare row, the logo and the free part of the strip.
RibbonBar::HitArea RibbonBar::hitTest(const QPoint &pos) const
{
    if (!m_tabRow->geometry().contains(pos))
        return HitNothing;
    QWidget *child = m_tabRow->childAt(m_tabRow->mapFrom(this, pos));
    // The window buttons are null until the frame theme is first used, and childAt gives null on
    // bare row; without the test of child the two would match and bare row would count as a
    // minimise button.
    if (child && child == m_minButton)
        return HitMinimize;
    if (child && child == m_maxButton)
        return HitMaximize;
    if (child && child == m_closeButton)
        return HitClose;
    if (child == m_tabs)
        return m_tabs->tabAt(m_tabs->mapFrom(this, pos)) >= 0 ? HitTab : HitCaption;
    if (!child || child == m_logoLabel)
        return HitCaption;
    return HitControl;
}

QToolButton *RibbonBar::windowButton(HitArea which) const
{
    switch (which) {
    case HitMinimize: return m_minButton;
    case HitMaximize: return m_maxButton;
    case HitClose: return m_closeButton;
    default: return nullptr;
    }
}

// Turns presses on the caption into moves and double clicks of the window; true means that the
// event is used up. m_captionPressed spans the time from a press to the drag, the release or a
// double click, and moves and releases outside that time are left to others.
bool RibbonBar::captionMouseEvent(QMouseEvent *event)
{
    auto *win = qobject_cast<RibbonMainWindow *>(window());
    if (!m_frameTheme || !win)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::LeftButton)
            return false;
        // Ends the pending press, so a small movement after the double click does not drag the
        // window.
        m_captionPressed = false;
        win->toggleMaximized();
        return true;
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return false;
        // The move starts once the mouse moves: a desktop that runs the move
        // itself takes the pointer and would swallow a double click.
        m_captionPressed = true;
        m_captionPressPos = event->globalPos();
        return true;
    case QEvent::MouseMove:
        if (!m_captionPressed || !(event->buttons() & Qt::LeftButton))
            return false;
        // The horizontal and vertical distances are added: with a start distance of 10, a move by
        // (4, 3) makes 7 and waits, one by (7, 4) makes 11 and starts the drag. The waiting moves
        // are used up as well.
        if ((event->globalPos() - m_captionPressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_captionPressed = false;
        // The drag starts from the point of the press, not from where the pointer is now. If the
        // window runs the drag itself, it is then brought up to the pointer at once, so the start
        // distance is not lost.
        win->startFrameDrag({}, m_captionPressPos);
        if (win->isFrameDragging())
            win->followFrameDrag(event->globalPos());
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_captionPressed)
            return false;
        m_captionPressed = false;
        return true;
    default: return false;
    }
}

bool RibbonBar::eventFilter(QObject *watched, QEvent *event)
{
    // Events of the window are only watched: a change of state swaps the maximise glyph, a change
    // of title repaints the caption. They go on to the window in either case.
    if (watched == window()) {
        if (event->type() == QEvent::WindowStateChange)
            updateWindowButtons();
        else if (event->type() == QEvent::WindowTitleChange)
            m_tabs->update();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        // The event may come from the row or from the strip inside it, so its position is mapped
        // to the bar before hitTest.
        const QPoint pos = static_cast<QWidget *>(watched)->mapTo(this, me->pos());
        if (hitTest(pos) == HitCaption && captionMouseEvent(me))
            return true;
        break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // No hit test here: once a press has begun on the caption, its moves and its release count
        // wherever the pointer is, and m_captionPressed tells whether there was one.
        if (captionMouseEvent(static_cast<QMouseEvent *>(event)))
            return true;
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Window button glyphs in the row's text colour.
static QIcon windowGlyph(RibbonBar::HitArea which, bool maximized, const QColor &colour)
{
    QIcon icon;
    // One pixmap for normal and one for doubled screens. The device pixel ratio lets both be drawn
    // in the same 10 x 10 units, the second on 20 x 20 pixels.
    for (int scale : {1, 2}) {
        QPixmap pm(10 * scale, 10 * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // Only the diagonal cross is smoothed. The straight lines lie on half coordinates, the
        // middle of a pixel, and stay sharp without it.
        p.setRenderHint(QPainter::Antialiasing, which == RibbonBar::HitClose);
        p.setPen(QPen(colour, 1));
        switch (which) {
        case RibbonBar::HitMinimize: p.drawLine(QPointF(0, 5.5), QPointF(10, 5.5)); break;
        case RibbonBar::HitMaximize:
            if (maximized) {
                p.drawRect(QRectF(0.5, 2.5, 7, 7));
                // The visible edges of a second window behind the first, for the restore button of
                // a maximised window.
                p.drawPolyline(QPolygonF({QPointF(2.5, 2.5), QPointF(2.5, 0.5), QPointF(9.5, 0.5), QPointF(9.5, 7.5),
                                          QPointF(7.5, 7.5)}));
            } else {
                p.drawRect(QRectF(0.5, 0.5, 9, 9));
            }
            break;
        default:
            p.drawLine(QPointF(0.5, 0.5), QPointF(9.5, 9.5));
            p.drawLine(QPointF(9.5, 0.5), QPointF(0.5, 9.5));
            break;
        }
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

void RibbonBar::updateWindowButtons()
{
    if (!m_closeButton)
        return;
    const RibbonTheme t = currentRibbonTheme();
    const bool maximized = window()->isMaximized();
    m_minButton->setIcon(windowGlyph(HitMinimize, false, t.tabText));
    m_maxButton->setIcon(windowGlyph(HitMaximize, maximized, t.tabText));
    m_maxButton->setToolTip(maximized ? tr("向下还原") : tr("最大化"));
    m_closeButton->setIcon(windowGlyph(HitClose, false, t.tabText));
}

QString RibbonBar::tr_compatible(const char *text)
{
    return QCoreApplication::translate("Qtitan::RibbonBar", text);
}

void RibbonBar::contextMenuEvent(QContextMenuEvent *event)
{
    // With the frame theme, a right click on the caption opens the window's system menu, as on an
    // ordinary title bar, and the ribbon's own menu is left out.
    if (m_frameTheme && hitTest(event->pos()) == HitCaption) {
        if (auto *win = qobject_cast<RibbonMainWindow *>(window()))
            win->showSystemMenu(event->globalPos());
        event->accept();
        return;
    }
    QMenu menu(this);
    QAction *minimize = menu.addAction(tr_compatible(QtnRibbonMinimizeActionString));
    minimize->setCheckable(true);
    minimize->setChecked(m_minimized);
    connect(minimize, &QAction::triggered, this, [this](bool on) { setMinimized(on); });
    // Accepted before the signal goes out, so showing the menu is the default. A receiver may add
    // entries to the menu, or ignore the event or clear the menu to keep it from opening.
    event->accept();
    emit showRibbonContextMenu(&menu, event);
    if (event->isAccepted() && !menu.isEmpty())
        menu.exec(event->globalPos());
}

void RibbonBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QRect r = rect();
    // Leaves the part behind the tab row unpainted when the title is translucent; an opaque fill
    // there would belong to the page colour, not to the row. QRect::bottom is the last line
    // inside, hence the + 1.
    if (m_translucentTitle)
        r.setTop(m_tabRow->geometry().bottom() + 1);
    p.fillRect(r, currentRibbonTheme().page);
}

void RibbonBar::setTranslucentTitle(bool translucent)
{
    m_translucentTitle = translucent;
    m_tabRow->update();
    update();
}

int RibbonBar::titleRowHeight() const { return m_tabRow->height(); }

bool RibbonBar::event(QEvent *event)
{
    // updateColours sets style sheets on the child buttons, not on the bar, so it does not bring
    // these events back here.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        updateColours();
    return QWidget::event(event);
}

void RibbonBar::updateColours()
{
    const RibbonTheme t = currentRibbonTheme();
    if (m_systemButton)
        m_systemButton->setStyleSheet(QStringLiteral("QToolButton{background:%1;color:white;border:none;"
                                                     "padding:0 14px;}QToolButton:hover{background:%2;}")
                                          .arg(t.accent.name(), t.accent.lighter(115).name()));
    // The buttons of the tab row paint their own states in the row's colours:
    // the platform style would fill a hovered or pressed button in the light
    // button colour, under text in the row's (often white) text colour.
    const QColor hover = tabRowHover(t.tabRow);
    // The same direction as the hover colour but stronger: a dark row gets lighter and a light row
    // darker, so the states can be told apart in both.
    const QColor pressed = t.tabRow.lightness() < 128 ? t.tabRow.lighter(150) : t.tabRow.darker(118);
    const QString sheet = QStringLiteral("QToolButton{color:%1;background:transparent;border:none;padding:2px 5px;}"
                                         "QToolButton:hover{background:%2;}"
                                         "QToolButton:pressed,QToolButton:checked{background:%3;}")
                              .arg(t.tabText.name(), hover.name(), pressed.name());
    // Appended after the common rules, because of two style sheet rules of equal weight the later
    // one wins; the close button so turns red on hover and press.
    const QString closeSheet = sheet + QStringLiteral("QToolButton:hover,QToolButton:pressed{background:#c42b1c;color:white;}");
    for (QToolButton *b : m_tabRow->findChildren<QToolButton *>()) {
        if (b->property("ribbonTabRowButton").toBool()) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::ButtonText, t.tabText);
            b->setPalette(pal);
            b->setStyleSheet(b->property("ribbonCloseButton").toBool() ? closeSheet : sheet);
        }
    }
    updateWindowButtons();
    updateLogo();
    update();
}

bool RibbonBar::saveState(QIODevice *device, StateFormat format)
{
    // The error text belongs to the last call only, so it is cleared before anything can fail.
    m_stateError.clear();
    if (format != XmlFormat) {
        m_stateError = QStringLiteral("FastInfoset ribbon state is not supported");
        return false;
    }
    if (!device || !device->isWritable()) {
        m_stateError = QStringLiteral("device not writable");
        return false;
    }
    QXmlStreamWriter w(device);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("RibbonState"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("RibbonBar"));
    w.writeAttribute(QStringLiteral("currentPage"), QString::number(m_current));
    w.writeAttribute(QStringLiteral("minimized"), m_minimized ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("simplifiedMode"), m_simplified ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("titleGroupsVisible"),
                     m_titleGroupsVisible ? QStringLiteral("1") : QStringLiteral("0"));
    // The point size is -1 when the font was set in pixels; loadState skips such a value.
    w.writeAttribute(QStringLiteral("fontPointSize"), QString::number(font().pointSize()));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // The writer keeps its error state once a write has failed, so a single check at the end
    // covers all of them.
    if (w.hasError()) {
        m_stateError = QStringLiteral("write failed");
        return false;
    }
    return true;
}

// Applies the first RibbonBar element found after a RibbonState root and returns without reading
// further. The values go through the public setters, so equal ones change nothing and changed ones
// send the usual signals.
bool RibbonBar::loadState(QIODevice *device, StateFormat format)
{
    m_stateError.clear();
    if (format != XmlFormat) {
        m_stateError = QStringLiteral("FastInfoset ribbon state is not supported");
        return false;
    }
    if (!device || !device->isReadable()) {
        m_stateError = QStringLiteral("device not readable");
        return false;
    }
    QXmlStreamReader r(device);
    bool seenRoot = false;
    while (!r.atEnd()) {
        // False means the end of an element or an error. In the second case atEnd becomes true,
        // which ends the loop.
        if (!r.readNextStartElement())
            continue;
        if (r.name() == QLatin1String("RibbonState")) {
            seenRoot = true;
            continue;
        }
        if (r.name() == QLatin1String("RibbonBar") && seenRoot) {
            const QXmlStreamAttributes a = r.attributes();
            bool ok = false;
            const int page = a.value(QLatin1String("currentPage")).toInt(&ok);
            if (ok)
                setCurrentPageIndex(page);
            // A missing attribute reads as empty, so the comparisons fix the defaults: minimised
            // and simplified are off unless "1", the group titles are shown unless "0".
            setMinimized(a.value(QLatin1String("minimized")) == QLatin1String("1"));
            setSimplifiedMode(a.value(QLatin1String("simplifiedMode")) == QLatin1String("1"));
            setTitleGroupsVisible(a.value(QLatin1String("titleGroupsVisible")) != QLatin1String("0"));
            const int pt = a.value(QLatin1String("fontPointSize")).toInt(&ok);
            if (ok && pt > 0 && pt < 100) {
                QFont f = font();
                f.setPointSize(pt);
                setFont(f);
            }
            return true;
        }
        // Passes over an unknown element with all it contains, so a RibbonBar nested inside one is
        // not taken for the state.
        r.skipCurrentElement();
    }
    m_stateError = r.hasError() ? r.errorString() : QStringLiteral("no ribbon state in the file");
    return false;
}

} // namespace Qtitan
