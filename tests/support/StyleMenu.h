#pragma once
// The styles a window's Options menu offers, by name, in menu order. For
// tests and drivers that build the window (they link the widgets).
#include "shell/DemoRibbonWindow.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

inline QStringList menuStyles(DemoRibbonWindow &w)
{
    QStringList names;
    for (QAction *a : w.styleSubMenu()->actions()) {
        if (a->menu()) {
            for (QAction *s : a->menu()->actions())
                names << s->objectName();
        } else if (!a->objectName().isEmpty()) {
            names << a->objectName();
        }
    }
    return names;
}
