// The document tabs' context menu and the window's event filter: pane keys of
// the active document, the folder of a document as its tab's tool tip, and
// the cursor reset after every mouse release.
#include "MainWindow.h"
#include "MdiArea.h"

#include "document/GRDView.h"
#include "platform/ribbon/RibbonBar.h"

#include <QEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QToolTip>
#include <QWindow>

// Serves the menu of a document tab and filters events for the window. A request for the menu is
// first resolved to a sub-window; execTabMenu() then stores its view in m_tabMenuView, sets the
// entries to match and runs the menu. A chosen entry reaches menuActionClicked() while the menu
// call is still running, so the stored view is still there to act on. The event filter works
// independently of the menu.
void MainWindow::prepareTabMenu(GRDView *view)
{
    const bool panes = view && view->hasIdxFile();
    m_tabProfile->setVisible(panes);
    m_tabMap->setVisible(panes);
    if (panes) {
        m_tabProfile->setChecked(view->isProfileViewShown());
        m_tabMap->setChecked(view->isMapViewShown());
    }
    const bool several = m_mdiArea->subWindowList().size() > 1;
    m_tabCloseOthers->setVisible(several);
    m_tabCloseAll->setVisible(several);
}

void MainWindow::showTabBarMenu(QPoint pt)
{
    if (!m_tabBar || !m_tabMenu)
        return;
    const int index = m_tabBar->tabAt(pt);
    // A click beside the tabs gives -1 and opens no menu.
    if (index < 0)
        return;
    // Selecting the tab first brings its document to the front, which is what makes
    // frontSubWindow() return the right one.
    m_tabBar->setCurrentIndex(index);
    execTabMenu(frontSubWindow(), m_tabBar->mapToGlobal(pt));
}

void MainWindow::execTabMenu(QMdiSubWindow *sub, const QPoint &globalPos)
{
    // Closing the menu gives the focus back and may activate another
    // document: the entries act on the one the menu was opened for.
    QPointer<QMdiSubWindow> target(sub);
    m_tabMenuView = sub ? qobject_cast<GRDView *>(sub->widget()) : activeGrdView();
    prepareTabMenu(m_tabMenuView);
    m_tabMenu->exec(globalPos);
    // Cleared so that an action triggered later, outside the menu, falls back to the active
    // document.
    m_tabMenuView.clear();
    // The chosen entry may have closed the window. The guarded pointer covers deletion, the list
    // test a window that still exists but has left the area.
    if (target && m_mdiArea->subWindowList().contains(target))
        m_mdiArea->setActiveSubWindow(target);
}

void MainWindow::showSubwindowMenu(QPoint pt)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(sender());
    if (!m_tabMenu || !sub)
        return;
    execTabMenu(sub, sub->mapToGlobal(pt));
}

void MainWindow::menuActionClicked()
{
    QObject *source = sender();
    // Handled before the view is looked up, because folding the ribbon needs no document.
    if (source == minimizeAction) {
        ribbonBar()->setMinimized(!ribbonBar()->isMinimized());
        return;
    }
    GRDView *view = m_tabMenuView ? m_tabMenuView.data() : activeGrdView();
    if (!view)
        return;
    const QString name = view->docName();
    if (source == m_tabClose) {
        fileClose(name);
    } else if (source == m_tabCloseOthers || source == m_tabCloseAll) {
        // For "close all" keep is null, so no window is spared in the loop below.
        QMdiSubWindow *keep = source == m_tabCloseOthers ? findSubWindow(name) : nullptr;
        // Closing changes the area's list: work on guarded copies.
        QList<QPointer<QMdiSubWindow>> windows;
        for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
            windows << w;
        for (const QPointer<QMdiSubWindow> &w : qAsConst(windows))
            if (w && w != keep)
                w->close();
    } else if (source == m_tabProfile) {
        view->showProfileView(m_tabProfile->isChecked());
        view->updateStatusBar();
    } else if (source == m_tabMap) {
        view->showMapView(m_tabMap->isChecked());
        view->updateStatusBar();
    }
}

bool MainWindow::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Only the keys of the window itself; the capture window and every
        // dialog keep theirs.
        if (!obj || obj != windowHandle())
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_F1:
            // Returning true swallows the key, so Escape and F1 do nothing further in this window.
            return true;
        case Qt::Key_Tab: {
            GRDView *view = activeGrdView();
            if (!view)
                return true;
            // The keypad flag is masked out so that it cannot spoil the exact comparisons below.
            // With other modifiers, Tab is swallowed without effect.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if (mods == Qt::NoModifier)
                view->switchView();
            else if (mods == Qt::ControlModifier)
                m_viewOrientation = view->switchOrientation();
            return true;
        }
        default:
            break;
        }
        break;
    }
    case QEvent::HoverEnter:
        // The first test keeps a null object from matching a tab bar that does not exist.
        if (obj && obj == m_tabBar) {
            const QPoint pos = static_cast<QHoverEvent *>(event)->posF().toPoint();
            const int index = m_tabBar->tabAt(pos);
            // The tab index is used as a position in creation order, so the list must be asked for
            // in that order; the bounds check covers a tab without a window.
            const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
            if (index >= 0 && index < windows.size())
                if (auto *view = qobject_cast<GRDView *>(windows.at(index)->widget()))
                    QToolTip::showText(m_tabBar->mapToGlobal(pos), view->fileDir(), m_tabBar);
        }
        break;
    case QEvent::MouseButtonRelease:
        // Only the cursor is changed; the release still travels on through the base class.
        setCursor(Qt::ArrowCursor);
        break;
    default:
        break;
    }
    return DemoRibbonWindow::eventFilter(obj, event);
}
