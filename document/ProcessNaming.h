#pragma once
// Names of the files a profile produces: profile names, processed copies of
// field files, numbered processing outputs and numbered exports.
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

namespace naming {

// Largest number of channel files in one profile.
constexpr int MaxProfileFiles = 6;

// The file name up to its first dot.
QString baseName(const QString &fileName);

// Base names of the files joined with "-" (A1.grd, A2.grd -> "A1-A2").
QString profileName(const QList<QFileInfo> &files);

// Path of the processed copy of a field file: base name + "-P", same suffix,
// in folder/proc, or for a file of a project in the project's processed-data
// folder beside the file's folder ("处理数据" whatever the interface language,
// or the folder an earlier version named in English when only that is there).
QString processedCopyPath(const QFileInfo &file, bool fromProject);

// Folder that receives the outputs of a step on input: the input's own folder
// when it is itself processed (tag bit 1), else as for processed copies.
QString processOutFolder(const QFileInfo &input, quint16 tag, bool fromProject);

// Stem of a processed name: the base name without a trailing "-P" or "-Pnn"
// ("L1-P03" -> "L1", "B1-P" -> "B1", "A-Pier" stays).
QString processStem(const QString &baseName);

// Next free output number in a folder holding fileNames, for outputs of stem
// with suffix (no dot): one above the highest "<stem>-Pnn.<suffix>" there,
// compared without regard to case; 0 when there is none.
int nextProcessNumber(const QStringList &fileNames, const QString &stem, const QString &suffix);

// folder/<stem>-Pnn.<suffix>.
QString processOutPath(const QString &folder, const QString &stem, int number, const QString &suffix);

// Name of the document that shows the outputs: the first output's base name;
// for more than one channel without the channel part ("L1-CH1-P03" -> "L1-P03").
QString processProfileName(const QString &firstOutBaseName, int stepCount);

// Next export number: one above the highest number after the last "-" of the
// files "<baseName>-<n>" with suffix (given with its dot), 1 when none.
int nextExportNumber(const QStringList &fileNames, const QString &baseName, const QString &suffix);

// Names of the regular files of a folder (hidden ones included, symbolic
// links excluded); empty when the folder does not exist.
QStringList regularFiles(const QString &folder);

// Sorts paths in natural order (L2 before L10) by the default locale.
void sortNaturally(QStringList &paths);

} // namespace naming
