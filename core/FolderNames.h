#pragma once
// The fixed folders the program makes on disk: a project's four sub-folders,
// the batch-output folder and the export and split folders. Their names on disk are the same whatever the
// interface language, so that a project or a batch folder reads the same
// under either language; only what the interface shows is translated.
#include <QString>
#include <QStringList>

namespace foldernames {

enum Kind { RadarData, ProcessedData, Reports, Images, Batch };

// The name on disk: "雷达数据", "处理数据", "报告报表", "图形图像", "批量处理".
QString onDisk(Kind kind);
// The name the interface shows for it (translated).
QString label(Kind kind);
// Names that earlier versions gave the folder on disk under the English
// interface ("Radar Data", "Processed Data", ...).
QStringList olderNames(Kind kind);

// The folder of that kind inside parent: parent + "/" + its name on disk, or,
// when that is not there but a folder of an older name is, that folder (a
// project made under the English interface by an earlier version keeps its
// folders and their contents in use).
QString in(const QString &parent, Kind kind);

// Endings of the folders the exports and the file split make beside a name
// ("L1-导出剖面"), fixed on disk like the folders above.
enum Ending { ProfileExport, AmplitudeExport, Split };
// "-导出剖面", "-导出振幅", "-切分".
QString ending(Ending kind);
// The ending the interface shows (translated).
QString endingLabel(Ending kind);

// Text the interface shows for a folder named name: the label of a fixed
// folder's name on disk, a name with a fixed ending ("L1-导出剖面") with the
// ending's label; name otherwise.
QString labelOf(const QString &name);
// The same for a folder directly inside a folder holding the given sibling
// names, unless a sibling already bears that text: then name.
QString shownName(const QString &name, const QStringList &siblings);

} // namespace foldernames
