#include "RibbonMainWindow.h"
#include "RibbonBar.h"

namespace Qtitan {

RibbonMainWindow::RibbonMainWindow(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

RibbonBar *RibbonMainWindow::ribbonBar() const
{
    if (!m_ribbonBar) {
        auto *self = const_cast<RibbonMainWindow *>(this);
        self->setRibbonBar(new RibbonBar(self));
    }
    return m_ribbonBar;
}

void RibbonMainWindow::setRibbonBar(RibbonBar *bar)
{
    m_ribbonBar = bar;
    setMenuWidget(bar);
}

static int g_wrapMode = ToolTip::NoWrap;

void ToolTip::setWrapMode(int mode) { g_wrapMode = mode; }
int ToolTip::wrapMode() { return g_wrapMode; }

WindowTitleBar::WindowTitleBar(QWidget *window) : QObject(window)
{
    setObjectName(QStringLiteral("qtn_windowTitleBar"));
}

WindowTitleBar *WindowTitleBar::get(QWidget *window)
{
    if (!window)
        return nullptr;
    if (auto *bar = window->findChild<WindowTitleBar *>(QStringLiteral("qtn_windowTitleBar"), Qt::FindDirectChildrenOnly))
        return bar;
    return new WindowTitleBar(window);
}

} // namespace Qtitan
