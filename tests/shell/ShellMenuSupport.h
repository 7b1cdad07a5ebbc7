#pragma once
// Reading and answering the popup menus a widget runs with exec(): a timer
// reads the active popup, records its entries and triggers one or closes it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <functional>

struct MenuProbe {
    QStringList entries; // texts of the shown menu; "-" for separators, "" when none was shown
    bool shown = false;
    QString trigger;     // the entry to trigger, or a submenu path "a/b"

    void arm()
    {
        QTimer::singleShot(30, [this] { read(); });
    }
    void read()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        for (QAction *a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QAction *chosen = nullptr;
        const QStringList path = trigger.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QMenu *in = menu;
        for (int i = 0; i < path.size() && in; ++i)
            for (QAction *a : in->actions())
                if (a->text() == path.at(i)) {
                    if (i + 1 < path.size())
                        in = a->menu();
                    else
                        chosen = a;
                    break;
                }
        menu->close();
        if (chosen)
            chosen->trigger();
    }
};

// Sends a right click at pos of widget (in its coordinates); the event
// travels up the parents as a real one does.
inline void rightClick(QWidget *widget, const QPoint &pos)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

inline QStringList runMenu(QWidget *widget, const QPoint &pos, const QString &trigger = QString())
{
    MenuProbe probe;
    probe.trigger = trigger;
    probe.arm();
    rightClick(widget, pos);
    QApplication::processEvents();
    return probe.shown ? probe.entries : QStringList();
}
