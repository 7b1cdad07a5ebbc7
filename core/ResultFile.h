#pragma once
// The ".rst" results file as a whole: whether one reads to its end, and the
// names a damaged one is kept under before new results take its place.
#include <QString>

class QIODevice;

namespace resultfile {

// True when dev holds exactly one results file: the ground layer record, then
// the four counted lists (layers, anomalies, targets, notes), ending where the
// device ends. An empty device is no results file.
bool readsWhole(QIODevice *dev);
// The same for the file at path; false when it cannot be opened.
bool isWhole(const QString &path);

// Name number n of the copies kept of a damaged results file:
// "A.rst.damaged", then "A.rst.damaged-1", "A.rst.damaged-2", ...
QString keptPath(const QString &path, int n);
// The first of those names that no file (or link) holds; empty when all of
// the first MaxKept are taken.
QString freeKeptPath(const QString &path);
constexpr int MaxKept = 1000;

} // namespace resultfile
