// The document in front, and where the focus goes when the control that held
// it goes away: never into a document behind the one in front, which would
// bring that document to the front.
#include "MainWindow.h"
#include "MdiArea.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyleHints>
#include <QTabBar>

namespace {

QMdiSubWindow *subWindowOf(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return nullptr;
}

// The widget the window's focus chain offers after (or before) its focus
// widget, by the rules the toolkit follows when the focus widget is hidden.
QWidget *chainNeighbour(QWidget *window, bool next)
{
    const bool allControls = QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls;
    const Qt::FocusPolicy wanted = allControls ? Qt::TabFocus : Qt::StrongFocus;
    QWidget *start = window->focusWidget() ? window->focusWidget() : window;
    QWidget *found = nullptr;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        QWidget *proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        if ((proxy->focusPolicy() & wanted) != wanted || proxy == start || !window->isAncestorOf(w)
            || !w->isVisibleTo(window) || !w->isEnabled())
            continue;
        found = w;
        if (next)
            break;
    }
    return found;
}

} // namespace

QMdiSubWindow *MainWindow::frontSubWindow() const
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // The tabs are listed in the area's order; while a sub-window is being
    // removed the two may differ for a moment.
    if (m_tabBar && m_mdiArea->viewMode() == QMdiArea::TabbedView && m_tabBar->count() == windows.size()) {
        const int index = m_tabBar->currentIndex();
        if (index >= 0 && index < windows.size())
            return windows.at(index);
    }
    if (QMdiSubWindow *active = m_mdiArea->activeSubWindow())
        return active;
    if (currentSubWindow)
        return currentSubWindow;
    const QList<QMdiSubWindow *> history = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    return history.isEmpty() ? nullptr : history.last();
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // Reached when a focused control outside the documents is hidden (a
    // ribbon page or popup, a dock) or on Shift+Tab. The document area
    // activates any sub-window that takes the focus, so a neighbour in a
    // document behind the front one gives way to the front document.
    QMdiSubWindow *front = frontSubWindow();
    QMdiSubWindow *behind = subWindowOf(chainNeighbour(this, next));
    if (!front || !behind || behind == front)
        return DemoRibbonWindow::focusNextPrevChild(next);
    QWidget *target = front->widget() ? front->widget()->focusWidget() : nullptr;
    if (!target || !target->isVisible() || !target->isEnabled())
        target = front;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
