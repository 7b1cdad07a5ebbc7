#pragma once
// Points the native settings store at a temporary folder so that tests never
// read or write a user's settings, and finds ribbon controls by caption.
#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonControls.h"
#include "platform/ribbon/RibbonGroup.h"
#include "platform/ribbon/RibbonPage.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

struct TempSettings {
    QTemporaryDir dir;
    TempSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        clear();
    }
    // Read as the program reads it: texts in UTF-8.
    static QSettings *open()
    {
        auto *s = new QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                QCoreApplication::applicationName());
        s->setIniCodec("UTF-8");
        return s;
    }
    void clear()
    {
        QScopedPointer<QSettings> s(open());
        s->clear();
        s->sync();
    }
};

struct FoundControl {
    Qtitan::RibbonControl *control = nullptr;
    QAction *action = nullptr; // the command or caption action
    QWidget *widget = nullptr; // the hosted widget or the tool button
};

// A control of a page and group by its caption (button text, caption action,
// check-box text) or, for controls without a caption, its widget's tool tip.
inline FoundControl findRibbonControl(Qtitan::RibbonBar *bar, const QString &page, const QString &group,
                                      const QString &key)
{
    using namespace Qtitan;
    for (RibbonPage *p : bar->pages()) {
        if (p->title() != page)
            continue;
        for (RibbonGroup *g : p->groups()) {
            if (g->title() != group)
                continue;
            for (RibbonControl *c : g->controls()) {
                if (auto *b = qobject_cast<RibbonButtonControl *>(c)) {
                    if (b->defaultAction() && b->defaultAction()->text() == key)
                        return {c, b->defaultAction(), b->widget()};
                } else if (auto *w = qobject_cast<RibbonWidgetControl *>(c)) {
                    QWidget *content = w->contentWidget();
                    QString caption = w->defaultAction() ? w->defaultAction()->text() : QString();
                    if (auto *cb = qobject_cast<QCheckBox *>(content))
                        caption = cb->text();
                    if (caption == key || (content && content->toolTip() == key))
                        return {c, w->defaultAction(), content};
                } else if (auto *tb = qobject_cast<RibbonToolBarControl *>(c)) {
                    for (QAction *a : tb->actions())
                        if (a->text() == key)
                            return {c, a, tb->widgetByAction(a)};
                }
            }
        }
    }
    return {};
}
