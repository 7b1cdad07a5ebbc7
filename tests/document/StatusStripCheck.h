#pragma once
// Whether every field of a document's status strip is shown whole: inside
// the window, its text within its width and height, clear of the others.
#include "document/GRDView.h"
#include "platform/ribbon/RibbonControls.h"

#include <QLabel>
#include <QStringList>

namespace doctest {

// The fields that must show, and the data folder when it does; each with
// what is wrong with it ("" for nothing).
inline QStringList statusStripFaults(const GRDView &doc)
{
    QStringList faults;
    QList<QWidget *> fields;
    auto want = [&](QWidget *w, const char *name) {
        if (!w)
            faults << QStringLiteral("no %1").arg(QLatin1String(name));
        else if (!w->isVisible())
            faults << QStringLiteral("%1 hidden").arg(QLatin1String(name));
        else
            fields << w;
    };
    for (const char *name : {"label_2", "lineEdit_showplus", "label_3", "widget_alongtrack", "label_statusscanindex",
                             "label_statusscanlenpos", "label_statustimewnd", "label_statusdeep", "label_statusvalue",
                             "label_statusmark"})
        want(doc.findChild<QWidget *>(QLatin1String(name)), name);
    want(doc.gainSlider(), "gain slider");
    if (doc.isMapViewShown())
        want(doc.findChild<QWidget *>(QStringLiteral("label_statuslonlat")), "label_statuslonlat");
    if (auto *folder = doc.findChild<QWidget *>(QStringLiteral("label_statusleft")); folder && folder->isVisible())
        fields << folder;

    const QRect window = doc.rect();
    for (int i = 0; i < fields.size(); ++i) {
        QWidget *f = fields.at(i);
        const QString name = f->objectName().isEmpty() ? QStringLiteral("gain slider") : f->objectName();
        const QRect r(f->mapTo(&doc, QPoint(0, 0)), f->size());
        if (!window.contains(r))
            faults << QStringLiteral("%1 outside the window").arg(name);
        if (auto *l = qobject_cast<QLabel *>(f)) {
            for (const QString &line : l->text().split(QLatin1Char('\n')))
                if (l->fontMetrics().horizontalAdvance(line) > l->contentsRect().width())
                    faults << QStringLiteral("\"%1\" cut at %2").arg(line).arg(l->contentsRect().width());
            if (l->sizeHint().height() > l->height())
                faults << QStringLiteral("\"%1\" cut below").arg(l->text());
        }
        for (int j = 0; j < i; ++j) {
            QWidget *g = fields.at(j);
            if (r.intersects(QRect(g->mapTo(&doc, QPoint(0, 0)), g->size())))
                faults << QStringLiteral("%1 overlaps %2").arg(name, g->objectName());
        }
    }
    return faults;
}

} // namespace doctest
