#include "MdiArea.h"

#include "platform/ribbon/RibbonStyle.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

MdiArea::MdiArea(QWidget *parent) : QMdiArea(parent)
{
    setTabsClosable(true);
    setTabsMovable(true);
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
