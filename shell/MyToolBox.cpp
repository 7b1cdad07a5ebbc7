#include "MyToolBox.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLayout>

MyToolBox::MyToolBox(QWidget *parent) : QToolBox(parent, Qt::WindowFlags()) {}

int MyToolBox::indexOfItemText(const QString &text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

int MyToolBox::indexOfTitleButton(const QAbstractButton *button) const
{
    // The layout holds each page's title button followed by its content, in
    // page order; titles may repeat, so the button itself tells the page.
    if (!button || !layout())
        return -1;
    int page = 0;
    for (int i = 0; i < layout()->count(); ++i) {
        QWidget *w = layout()->itemAt(i)->widget();
        if (!qobject_cast<QAbstractButton *>(w))
            continue;
        if (w == button)
            return page < count() ? page : -1;
        ++page;
    }
    return -1;
}

void MyToolBox::contextMenuEvent(QContextMenuEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(childAt(event->pos()));
    if (!button)
        return;
    const int page = indexOfTitleButton(button);
    if (page < 0)
        return; // a button inside a page's content
    m_contextIndex = page;
    emit showContextMenu(event);
}
