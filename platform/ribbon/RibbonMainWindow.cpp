/*
 * Lets a main window draw its own frame and be moved or resized by its border, and wraps long tool
 * tips across the application. Going frameless turns on mouse tracking, the Alt+Space shortcut and
 * a contents margin that serves as the resize border. A press there becomes a set of edges, and
 * the drag is offered to the desktop first; if it declines, the window grabs the mouse and follows
 * it until the left button is released. The margin depends on the window state, so each state
 * change recomputes it. The tool tip code is separate: one mode variable read by an event filter
 * on the application.
 */
#include "RibbonMainWindow.h"
#include "RibbonBar.h"
#include "RibbonStyle.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QWindow>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>

namespace Qtitan {

RibbonMainWindow::RibbonMainWindow(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    // Alt+Space is the desktop's own while it draws the frame.
    m_menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    m_menuKey->setContext(Qt::WindowShortcut);
    m_menuKey->setEnabled(false);
    connect(m_menuKey, &QShortcut::activated, this, [this] {
        // With the 4-pixel frame margin the menu opens at (4, 32) in the window.
        showSystemMenu(mapToGlobal(QPoint(contentsMargins().left(), contentsMargins().top() + 28)));
    });
}

RibbonBar *RibbonMainWindow::ribbonBar() const
{
    // Even a caller who only reads gets a bar made here. It goes through setRibbonBar so that it
    // is installed as the menu widget too, and that method is not const.
    if (!m_ribbonBar) {
        auto *self = const_cast<RibbonMainWindow *>(this);
        self->setRibbonBar(new RibbonBar(self));
    }
    return m_ribbonBar;
}

void RibbonMainWindow::setRibbonBar(RibbonBar *bar)
{
    m_ribbonBar = bar;
    // QMainWindow takes ownership of the bar and deletes the one it replaces, so pointers to the
    // old bar must not be kept.
    setMenuWidget(bar);
}

void RibbonMainWindow::setFrameless(bool frameless)
{
    if (m_frameless == frameless)
        return;
    m_frameless = frameless;
    // Both values are read before the flag changes, because afterwards isVisible() would report
    // false and the window would stay hidden.
    const bool shown = isVisible();
    const Qt::WindowStates state = windowState();
    setWindowFlag(Qt::FramelessWindowHint, frameless);
    // Tracking delivers mouse moves with no button held, which the edge cursor depends on.
    setMouseTracking(frameless);
    m_menuKey->setEnabled(frameless);
    updateFrameMargins();
    if (shown) {
        // Changing the flags hides a shown window.
        setWindowState(state);
        show();
    }
}

void RibbonMainWindow::updateFrameMargins()
{
    // The margin keeps children off the outer strip, so presses there reach the window itself.
    // Maximised or full screen it is 0, and the content runs to the screen edge.
    const int b = m_frameless && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? FrameBorder : 0;
    setContentsMargins(b, b, b, b);
    update();
}

Qt::Edges RibbonMainWindow::frameEdgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    if (!m_frameless || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || !rect().contains(pos))
        return edges;
    // The corners reach further along the edges so that they are easy to hit.
    const int corner = 4 * FrameBorder;
    const bool left = pos.x() < FrameBorder, right = pos.x() >= width() - FrameBorder;
    const bool top = pos.y() < FrameBorder, bottom = pos.y() >= height() - FrameBorder;
    if (!left && !right && !top && !bottom)
        return edges;
    if (left || ((top || bottom) && pos.x() < corner))
        edges |= Qt::LeftEdge;
    if (right || ((top || bottom) && pos.x() >= width() - corner))
        edges |= Qt::RightEdge;
    if (top || ((left || right) && pos.y() < corner))
        edges |= Qt::TopEdge;
    if (bottom || ((left || right) && pos.y() >= height() - corner))
        edges |= Qt::BottomEdge;
    return edges;
}

static Qt::CursorShape edgeCursor(Qt::Edges e)
{
    // Corners are compared as whole pairs first, since the single-edge tests below would match a
    // corner as well.
    if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    if (e & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (e & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

void RibbonMainWindow::startFrameDrag(Qt::Edges edges, const QPoint &globalPos)
{
    const bool maximized = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // A maximised window cannot be resized, but a move with no edges is still offered to the
    // desktop.
    if (!m_frameless || (maximized && edges))
        return;
    if (QWindow *w = windowHandle()) {
        if (startSystemDrag(w, edges)) {
            // The desktop takes the pointer and keeps the button's release to
            // itself: end the press here, or the widget pressed would go on
            // receiving every mouse move (and the border show no edge cursor)
            // until the next click.
            const QPoint local = w->mapFromGlobal(globalPos);
            // Posted rather than sent, so the release is handled only after the press now being
            // processed has returned.
            QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, local, globalPos,
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            return;
        }
    }
    if (maximized)
        return;
    // The desktop runs no move or resize for us: follow the mouse.
    m_dragging = true;
    m_dragEdges = edges;
    // Each later move is measured from this start point and geometry, not from the previous move,
    // so clamped steps add up to no drift.
    m_dragStart = globalPos;
    m_dragGeometry = geometry();
    // The grab keeps moves coming when the pointer leaves the window; mouseReleaseEvent must undo
    // it.
    grabMouse();
}

bool RibbonMainWindow::startSystemDrag(QWindow *window, Qt::Edges edges)
{
    return edges ? window->startSystemResize(edges) : window->startSystemMove();
}

void RibbonMainWindow::followFrameDrag(const QPoint &globalPos)
{
    const QPoint d = globalPos - m_dragStart;
    QRect g = m_dragGeometry;
    if (!m_dragEdges) {
        // move() takes the frame's position and geometry() gives the inner one; they agree here
        // because the window has no desktop frame.
        move(g.topLeft() + d);
        return;
    }
    // The moving edge is clamped so that the opposite one stays put. With left 100, right 399 and
    // a minimum width of 200, a drag of 150 to the right asks for left 250 but gets 399 - 200 + 1
    // = 200, which is exactly 200 wide.
    const QSize min = minimumSizeHint().expandedTo(minimumSize()).expandedTo(QSize(200, 100));
    if (m_dragEdges & Qt::LeftEdge)
        g.setLeft(qMin(g.left() + d.x(), g.right() - min.width() + 1));
    if (m_dragEdges & Qt::RightEdge)
        g.setRight(qMax(g.right() + d.x(), g.left() + min.width() - 1));
    if (m_dragEdges & Qt::TopEdge)
        g.setTop(qMin(g.top() + d.y(), g.bottom() - min.height() + 1));
    if (m_dragEdges & Qt::BottomEdge)
        g.setBottom(qMax(g.bottom() + d.y(), g.top() + min.height() - 1));
    setGeometry(g);
}

void RibbonMainWindow::toggleMaximized()
{
    if (!isMaximized()) {
        showMaximized();
        return;
    }
    // A window that was never shown smaller restores to three quarters of the
    // screen, centred, not to a frameless copy of the maximised one.
    const QRect normal = normalGeometry();
    QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    showNormal();
    // A normal size that fills the available area in either direction is replaced too. On an
    // available area of 1920 by 1040 the window becomes 1440 by 780, placed 240 from the left and
    // 130 from the top.
    if (avail.isValid() && (!normal.isValid() || normal.width() >= avail.width() || normal.height() >= avail.height()))
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, avail.size() * 3 / 4, avail));
}

QMenu *RibbonMainWindow::showSystemMenu(const QPoint &globalPos)
{
    if (!m_systemMenu) {
        m_systemMenu = new QMenu(this);
        m_systemMenu->setObjectName(QStringLiteral("qtn_systemMenu"));
    }
    QMenu *m = m_systemMenu;
    // The menu object is reused but refilled on each call, so the enabled states match the window
    // as it is now. Clearing deletes the old actions, so don't keep pointers to them between
    // calls.
    m->clear();
    const bool maximized = isMaximized();
    m->addAction(RibbonBar::tr("还原"), this, &QWidget::showNormal)->setEnabled(maximized || isMinimized());
    const QPoint cursor = globalPos;
    m->addAction(RibbonBar::tr("移动"), this, [this, cursor] { startFrameDrag({}, cursor); })->setEnabled(!maximized);
    m->addAction(RibbonBar::tr("大小"), this, [this, cursor] {
        startFrameDrag(Qt::RightEdge | Qt::BottomEdge, cursor);
    })->setEnabled(!maximized);
    m->addAction(RibbonBar::tr("最小化"), this, &QWidget::showMinimized);
    m->addAction(RibbonBar::tr("最大化"), this, &QWidget::showMaximized)->setEnabled(!maximized);
    m->addSeparator();
    QAction *close = m->addAction(RibbonBar::tr("关闭"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // popup() returns at once, so the caller gets the menu while it is still open.
    m->popup(globalPos);
    return m;
}

void RibbonMainWindow::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges = frameEdgesAt(event->pos());
    if (event->button() == Qt::LeftButton && edges) {
        startFrameDrag(edges, event->globalPos());
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}

void RibbonMainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        followFrameDrag(event->globalPos());
        return;
    }
    // The edge cursor goes on the native window only: set on this widget it
    // would be inherited by every child, and no move event reaches this
    // widget once the mouse has passed from the border into a child.
    if (m_frameless)
        if (QWindow *w = windowHandle())
            w->setCursor(edgeCursor(frameEdgesAt(event->pos())));
    QMainWindow::mouseMoveEvent(event);
}

void RibbonMainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        releaseMouse();
        return;
    }
    QMainWindow::mouseReleaseEvent(event);
}

void RibbonMainWindow::paintEvent(QPaintEvent *event)
{
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        // Opaque everywhere but under the translucent title row.
        QPainter p(this);
        // The title row is cut out of the clip so that this fill leaves it translucent. The
        // painter ends with this block, before the base class and the border are painted.
        QRegion opaque(rect());
        if (m_ribbonBar && m_ribbonBar->translucentTitle())
            opaque -= QRect(m_ribbonBar->mapTo(this, QPoint(0, 0)),
                            QSize(m_ribbonBar->width(), m_ribbonBar->titleRowHeight()));
        p.setClipRegion(opaque);
        p.fillRect(rect(), palette().window());
    }
    QMainWindow::paintEvent(event);
    if (!m_frameless || contentsMargins().isNull())
        return;
    QPainter p(this);
    const RibbonTheme t = currentRibbonTheme();
    const QRect inner = rect().marginsRemoved(contentsMargins());
    // Only the ring between the window rectangle and the inner one is filled, so the content is
    // not painted over.
    QRegion border(rect());
    border -= inner;
    p.setClipRegion(border);
    p.fillRect(rect(), t.tabRow);
    p.setClipping(false);
    p.setPen(t.border);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle; the -1
    // keeps them inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void RibbonMainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        updateFrameMargins();
    QMainWindow::changeEvent(event);
}

static int g_wrapMode = ToolTip::NoWrap;

namespace {
// Plain-text tips longer than this are wrapped under NativeWrap.
const int kWrapLength = 80;

// Shows wrapped tips in place of the plain ones.
class ToolTipFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the events of all objects in the application, so the cheap tests come
        // first and also guard the cast to QWidget.
        if (event->type() != QEvent::ToolTip || g_wrapMode != ToolTip::NativeWrap || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const QString tip = w->toolTip();
        const QString shown = ToolTip::shownText(tip);
        if (shown == tip)
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), shown, w, QRect(), w->toolTipDuration());
        // Returning true stops the widget from showing its plain tip over the wrapped one.
        return true;
    }
};
} // namespace

void ToolTip::setWrapMode(int mode)
{
    g_wrapMode = mode;
    // One filter serves the application and stays installed under NoWrap, where it lets events
    // pass. The application object must exist for it to be installed; before that only the mode is
    // stored.
    static QPointer<QObject> filter;
    if (!filter && QCoreApplication::instance()) {
        filter = new ToolTipFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

int ToolTip::wrapMode() { return g_wrapMode; }

QString ToolTip::shownText(const QString &tip)
{
    // A tip of 80 characters is returned as it is, one of 81 is wrapped. Rich text is left alone,
    // since escaping would show its tags as text.
    if (g_wrapMode != NativeWrap || tip.size() <= kWrapLength || Qt::mightBeRichText(tip))
        return tip;
    // Rich text lets the tip label break lines at its own width.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + tip.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace Qtitan
