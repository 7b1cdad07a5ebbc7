#include "MdiArea.h"

#include "platform/ribbon/RibbonStyle.h"

#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

MdiArea::MdiArea(QWidget *parent) : QMdiArea(parent)
{
    setTabsClosable(true);
    setTabsMovable(true);
}

QSize MdiArea::minimumSizeHint() const
{
    QSize size = QMdiArea::minimumSizeHint();
    const QMargins m = viewportMargins(); // the tab bar
    const QSize around(m.left() + m.right() + 2 * frameWidth(), m.top() + m.bottom() + 2 * frameWidth());
    for (QMdiSubWindow *sub : subWindowList())
        if (viewMode() == TabbedView || sub->isMaximized())
            size = size.expandedTo(sub->minimumSizeHint() + around);
    return size;
}

bool MdiArea::viewportEvent(QEvent *event)
{
    // A document came, went or changed its least size (the main window is
    // laid out again only then, not for every text of a status strip).
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (minimumSizeHint() != m_leastSize) {
            m_leastSize = minimumSizeHint();
            updateGeometry();
        }
        break;
    default:
        break;
    }
    return QMdiArea::viewportEvent(event);
}

void MdiArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    QStyleOption option(1, QStyleOption::SO_Default);
    option.initFrom(this);
    if (!event->rect().intersects(option.rect))
        return;
    if (qobject_cast<Qtitan::RibbonStyle *>(style()))
        style()->drawPrimitive(QStyle::PrimitiveElement(Qtitan::RibbonStyle::PE_RibbonWorkspace), &option, &painter,
                               this);
    else
        painter.fillRect(event->rect(), background()); // a style without a workspace colour
}
