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

// Temporary files that are written under a random name beside their target
// and renamed over it once complete. A write killed half way leaves its
// temporary file behind; the next write of the same target removes it.
//
// Marks path as a temporary file this process is writing (until the hold
// goes), so that removeStaleTemporaries never takes it for a leftover.
class TemporaryHold {
public:
    explicit TemporaryHold(const QString &path = QString());
    ~TemporaryHold();
    TemporaryHold(const TemporaryHold &) = delete;
    TemporaryHold &operator=(const TemporaryHold &) = delete;
    // Holds path instead of what was held before.
    void reset(const QString &path = QString());

private:
    QString m_path;
};

// Removes the leftovers of earlier writes of target: the files in target's
// folder named prefix + target's file name + a tail that matches tailPattern
// (a regular expression, matched whole), unless this process holds them (or
// the name starts with a held name and "."). Returns how many were removed.
int removeStaleTemporaries(const QString &target, const QString &prefix, const QString &tailPattern);

} // namespace jobfiles
