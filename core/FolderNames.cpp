#include "FolderNames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace foldernames {

namespace {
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

QString ending(Ending kind)
{
    static const char *const endings[] = {"-导出剖面", "-导出振幅", "-切分"};
    return QString::fromUtf8(endings[qBound(0, int(kind), 2)]);
}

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

QString shownName(const QString &name, const QStringList &siblings)
{
    for (int k = 0; k < kCount; ++k) {
        if (name != QString::fromUtf8(kEntries[k].name))
            continue;
        const QString shown = label(Kind(k));
        return siblings.contains(shown) ? name : shown;
    }
    return name;
}

} // namespace foldernames
