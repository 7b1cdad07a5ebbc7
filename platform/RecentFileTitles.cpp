/*
 * Builds one display title for each path of a list and adds folder names only where file names
 * repeat. Indexes are grouped by file name, and each group of two or more gets the smallest folder
 * depth that tells its members apart. Titles are written back by index, so the hash's order does
 * not show in the result.
 */
#include "RecentFileTitles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
// The folders of a path, outermost first.
QStringList folderParts(const QString &path)
{
    const QString dir = QFileInfo(QDir::fromNativeSeparators(path)).path();
    return dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString lastParts(const QStringList &parts, int k)
{
    return parts.mid(qMax(0, parts.size() - k)).join(QLatin1Char('/'));
}
} // namespace

QStringList recentFileTitles(const QStringList &paths)
{
    QStringList names;
    QHash<QString, QList<int>> byName;
    for (int i = 0; i < paths.size(); ++i) {
        names << QFileInfo(QDir::fromNativeSeparators(paths.at(i))).fileName();
        byName[names.last()] << i;
    }
    QStringList titles = names;
    for (const QList<int> &group : qAsConst(byName)) {
        if (group.size() < 2)
            continue;
        QList<QStringList> parts;
        int longest = 0;
        for (int i : group) {
            parts << folderParts(paths.at(i));
            longest = qMax(longest, parts.last().size());
        }
        // The fewest last folders that differ between every two of the group.
        int k = 1;
        // For /d/siteA/day1/x and /d/siteB/day1/x, k = 1 gives "day1" twice and k = 2 differs.
        // Equal folders never differ, so the loop ends at k = longest and the whole folder path is
        // shown.
        for (; k < longest; ++k) {
            QStringList seen;
            bool distinct = true;
            for (const QStringList &p : qAsConst(parts)) {
                const QString tail = lastParts(p, k);
                distinct = distinct && !seen.contains(tail);
                seen << tail;
            }
            if (distinct)
                break;
        }
        for (int j = 0; j < group.size(); ++j) {
            const QStringList &p = parts.at(j);
            // The ellipsis stands only where folders were cut off.
            const QString folder = k < p.size() ? QStringLiteral("…/") + lastParts(p, k)
                                                : QLatin1Char('/') + p.join(QLatin1Char('/'));
            titles[group.at(j)] = names.at(group.at(j)) + QStringLiteral("  (") + folder + QLatin1Char(')');
        }
    }
    return titles;
}
