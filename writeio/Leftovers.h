#pragma once
// What a killed writer leaves behind: its working files (the one form of
// writeio::writerTemporaryPath, beside every kind of output) and the
// report's picture folder in the system's temporary folder. The folders
// working files are made in are noted in a small journal, so that the next
// start-up removes them.
#include <QString>

namespace writeio {

// Whole-name pattern of working files (".<name>.<host>.<pid>.<8 hex>.part").
// Nothing else: a visible "<name>.grd.part" may be a browser's download
// being resumed, and a hidden name without a writer is not ours.
QString leftoverPattern();

// Removes every writer's working files from folder, except those a writer
// may still be writing (writeio::mayBeWritten: this process's own, those of
// a running process of this computer, and those changed in the last few
// minutes, which another computer may be writing). Returns how many went;
// someLeft tells whether any such file stays.
int removeLeftoversIn(const QString &folder, bool *someLeft = nullptr);

// Notes folder in the journal (once per folder and run). Nothing is noted
// until a journal is set. The journal is saved whole (writeio::SettingsFile):
// a save that fails leaves the earlier journal as it was.
void noteFolder(const QString &folder);

// Folders a job made (writeio::MadeFolders), noted with this process's
// writer (writeio::writerTag) until they are kept or removed: a killed
// run's empty folders go at the next start-up. False, with why in reason,
// when the journal could not be saved (and true while no journal is set).
bool noteMadeFolders(const QStringList &folders, QString *reason = nullptr);
void forgetMadeFolders(const QStringList &folders);
void setJournalFile(const QString &path);
// The journal of the running program, in its settings folder.
QString defaultJournalFile();

// Template for QTemporaryDir of a report run's pictures: the folder's name
// carries the process id, so that another process's folder in use is never
// taken for a leftover.
QString pictureFolderTemplate(const QString &root = QString());
// Removes picture folders of report runs that are over: of processes that
// are gone, or this process's that it no longer holds. root: the temporary
// folder unless given.
int removePictureFolders(const QString &root = QString());

// At start-up: sets the journal to journal (defaultJournalFile when empty),
// removes the leftovers in every folder it notes and the stale picture
// folders, and keeps noted only the folders where some stay (too fresh to
// take). Then the folders that writers now gone (of this computer) made:
// each, the deepest first, has its working files swept and goes when it is
// empty; one holding anything else stays, and is no longer noted. Returns
// how many files and folders went.
int removeLeftoversAtStartup(const QString &journal = QString());

} // namespace writeio
