/*
 * Ties the fixed folder kinds and name endings to their names on disk and to the translated texts
 * shown for them. Both tables are indexed by the enum value, so rows and enumerators must keep the
 * same order. in() goes from a kind to a path, while labelOf() and shownName() go from a name on
 * disk back to the text shown.
 */
#include "FolderNames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace foldernames {

namespace {
// Unused slots in older are nullptr, and in() tries the names in the order given.
struct Entry {
    const char *name;
    const char *older[2];
};
// The Chinese texts double as the translation sources of the labels.
const Entry kEntries[] = {
    {QT_TRANSLATE_NOOP("FolderNames", "雷达数据"), {"Radar Data", nullptr}},
    {QT_TRANSLATE_NOOP("FolderNames", "处理数据"), {"Processed Data", nullptr}},
    {QT_TRANSLATE_NOOP("FolderNames", "报告报表"), {"Report", "Reports"}},
    {QT_TRANSLATE_NOOP("FolderNames", "图形图像"), {"Image", "Images"}},
    {QT_TRANSLATE_NOOP("FolderNames", "批量处理"), {"Batch Processing", nullptr}},
};
const int kCount = int(sizeof(kEntries) / sizeof(kEntries[0]));

// An out-of-range kind is clamped to the nearest row: 9 gives the last one, index 4.
const Entry &entry(Kind kind) { return kEntries[qBound(0, int(kind), kCount - 1)]; }
} // namespace

QString onDisk(Kind kind) { return QString::fromUtf8(entry(kind).name); }

QString label(Kind kind) { return QCoreApplication::translate("FolderNames", entry(kind).name); }

QStringList olderNames(Kind kind)
{
    QStringList names;
    for (const char *n : entry(kind).older)
        if (n)
            names << QString::fromLatin1(n);
    return names;
}

const char *const kEndings[] = {QT_TRANSLATE_NOOP("FolderNames", "-导出剖面"),
                                QT_TRANSLATE_NOOP("FolderNames", "-导出振幅"),
                                QT_TRANSLATE_NOOP("FolderNames", "-切分")};
const int kEndingCount = int(sizeof(kEndings) / sizeof(kEndings[0]));

QString ending(Ending kind) { return QString::fromUtf8(kEndings[qBound(0, int(kind), kEndingCount - 1)]); }

QString endingLabel(Ending kind)
{
    return QCoreApplication::translate("FolderNames", kEndings[qBound(0, int(kind), kEndingCount - 1)]);
}

// The current name wins when folders of both names exist. With neither present the current path is
// returned, though nothing is created here.
QString in(const QString &parent, Kind kind)
{
    const QString path = parent + QLatin1Char('/') + onDisk(kind);
    if (QFileInfo(path).isDir())
        return path;
    for (const QString &older : olderNames(kind)) {
        const QString other = parent + QLatin1Char('/') + older;
        if (QFileInfo(other).isDir())
            return other;
    }
    return path;
}

QString labelOf(const QString &name)
{
    for (int k = 0; k < kCount; ++k)
        if (name == QString::fromUtf8(kEntries[k].name))
            return label(Kind(k));
    for (int k = 0; k < kEndingCount; ++k) {
        const QString e = ending(Ending(k));
        // A name made up of the ending alone is left as it is; "L1-切分" keeps "L1" and has only its
        // ending translated.
        if (name.size() > e.size() && name.endsWith(e))
            return name.left(name.size() - e.size()) + endingLabel(Ending(k));
    }
    return name;
}

QString shownName(const QString &name, const QStringList &siblings)
{
    const QString shown = labelOf(name);
    // If a label reads "Image" and a sibling is really called "Image", the name on disk is shown,
    // so the two entries stay distinguishable.
    return shown != name && siblings.contains(shown) ? name : shown;
}

} // namespace foldernames
