#pragma once
// File operations shared by the import, batch and field-file jobs.
#include <QString>
#include <QStringList>

class QRegularExpression;

namespace jobfiles {

enum class CopyResult { Copied, Exists, Failed };

// Byte-for-byte copy that never replaces an existing file. The copy is made
// under a temporary name and renamed, so a failed copy leaves no target.
CopyResult copyNew(const QString &from, const QString &to);

// Moves from onto to in one step, replacing to when it exists.
bool replaceFile(const QString &from, const QString &to);

// True when both paths name the same existing file.
bool sameFile(const QString &a, const QString &b);

// Removes the files of folder whose names match own (the outputs of an earlier
// export). Sub-folders named in ownDirs count as the export's own and stay.
// False when the folder holds anything else, which is left alone.
bool removeEarlierOutputs(const QString &folder, const QRegularExpression &own, const QStringList &ownDirs = {});

} // namespace jobfiles
