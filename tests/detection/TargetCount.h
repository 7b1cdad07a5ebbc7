#pragma once
// Scores detector boxes against known apexes as a user sees them: a target
// counts as found only by a box that holds it and no other target. A box
// holding two or more targets is one anomaly for several objects: a merged
// box, and a miss for each target it holds.
#include "detection/Detection.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <climits>
#include <vector>

namespace detecttargets {

struct Count {
    int targets = 0;
    int foundAlone = 0;    // targets held alone by at least one box
    int merged = 0;        // boxes holding two or more targets
    int mergedTargets = 0; // targets those boxes hold, counted per box
    int repeats = 0;       // further boxes holding only a target found already
    int stray = 0;         // boxes holding no target
    QStringList missed;    // apexes not found alone

    QString summary() const
    {
        return QStringLiteral("%1 of %2 targets found alone; %3 merged boxes holding %4 targets; %5 repeats; "
                              "%6 boxes at no target; missed %7")
            .arg(foundAlone)
            .arg(targets)
            .arg(merged)
            .arg(mergedTargets)
            .arg(repeats)
            .arg(stray)
            .arg(missed.join(QLatin1Char(' ')));
    }
};

// Boxes whose left edge lies in [from, to) are scored; the others are left out.
inline Count count(const QList<Detection> &boxes, const QList<QPoint> &apexes, int from = 0, int to = INT_MAX)
{
    Count c;
    c.targets = apexes.size();
    std::vector<int> alone(size_t(apexes.size()), 0);
    for (const Detection &d : boxes) {
        if (d.box.x() < from || d.box.x() >= to)
            continue;
        int n = 0, only = -1;
        for (int i = 0; i < apexes.size(); ++i)
            if (d.box.contains(apexes[i])) {
                ++n;
                only = i;
            }
        if (n == 0)
            ++c.stray;
        else if (n == 1)
            ++alone[size_t(only)];
        else {
            ++c.merged;
            c.mergedTargets += n;
        }
    }
    for (int i = 0; i < apexes.size(); ++i) {
        if (alone[size_t(i)] > 0) {
            ++c.foundAlone;
            c.repeats += alone[size_t(i)] - 1;
        } else {
            c.missed << QStringLiteral("(%1, %2)").arg(apexes[i].x()).arg(apexes[i].y());
        }
    }
    return c;
}

} // namespace detecttargets
