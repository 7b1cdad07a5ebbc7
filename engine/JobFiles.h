#pragma once
// File operations shared by the import, batch and field-file jobs.
#include <QString>

namespace jobfiles {

enum class CopyResult { Copied, Exists, Failed };

// Byte-for-byte copy that never replaces an existing file. The copy is made
// under a temporary name and renamed, so a failed copy leaves no target.
CopyResult copyNew(const QString &from, const QString &to);

// Moves from onto to in one step, replacing to when it exists.
bool replaceFile(const QString &from, const QString &to);

// True when both paths name the same existing file.
bool sameFile(const QString &a, const QString &b);

} // namespace jobfiles
