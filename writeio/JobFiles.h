#pragma once
// File operations shared by the import, batch and field-file jobs.
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFileInfo;
class QImage;
class QIODevice;
class QRegularExpression;

namespace writeio {

enum class CopyResult { Copied, Exists, Failed };

// Byte-for-byte copy that never replaces an existing file (Exists also when
// another writer's copy gets there first). The copy is made under a
// temporary file of its own (writerTemporaryPath), put on disk and renamed,
// so a failed copy leaves no target. reason (when given): why a copy failed
// (headercheck::readProblem or writeProblem); fromFailed (when given): set
// when the source could not be read, cleared when the copy could not be written.
CopyResult copyNew(const QString &from, const QString &to, QString *reason = nullptr, bool *fromFailed = nullptr);

// Removes a working file this process wrote. Where its folder refuses the
// removal now (made read-only meanwhile), the file is emptied where it can
// still be written (not on a read-only mount), so that it holds no room, and
// removed when the program ends (or, when the folder is still read-only
// then, by a later start's sweep of dead writers' files in the folders
// outputs were made in). False when it is still there.
bool removeWorkingFile(const QString &path);
// Tries again the removals removeWorkingFile put off; main runs it as the
// program ends.
void removePutOff();
// Whether path is a working file whose removal was put off.
bool isPutOff(const QString &path);

// Removes a file the program made under its final name (an output of a run
// that did not complete, a preview, a picture made again). False, with
// reason, when it is still there.
bool removeFile(const QString &path, QString *reason = nullptr);
// Removes folder when it is empty; false when it stays.
bool removeEmptyFolder(const QString &folder);

// Moves from onto to in one step, replacing to when it exists.
bool replaceFile(const QString &from, const QString &to);

// True when both paths name the same existing file.
bool sameFile(const QString &a, const QString &b);

// Removes the files of folder whose names match own (the outputs of an earlier
// export). Sub-folders named in ownDirs count as the export's own and stay.
// False when the folder holds anything else, which is left alone.
// Files named in keep (names, not paths) stay as if they were not the export's.
bool removeEarlierOutputs(const QString &folder, const QRegularExpression &own, const QStringList &ownDirs = {},
                          const QStringList &keep = {});

// Marks path as a working file this process is writing (until the hold
// goes), so that no sweep takes it for a leftover.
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

// True when this process holds path (or path starts with a held name and ".").
bool isHeld(const QString &path);

// Working files: every file written under a name of its own and then put in
// place (data outputs, side files, copies, split pieces, the merge, exports,
// pictures, workbooks, report documents, flow files, project files) has one
// form of name: hidden, beside its target,
// "." + the target's name + "." + host + "." + process id + ".<8 hex>.part",
// created exclusively, so that no two writers (in one program, or on two
// computers saving into one shared folder) ever write the same file, and a
// sweep can tell whether the writer of one is gone. Making such a name notes
// its folder for the start-up sweep (writeio::noteFolder); the sweeps take
// this form and no other.
//
// "<host>.<process id>" of this process (hostTag of this computer's name).
QString writerTag();
// The host part of writers' names for a computer named hostName: the name
// itself when it holds only ASCII letters, digits and "-" (at most 32);
// else the name so reduced (each other character a "-", at most 27), "_" and
// 12 hex digits of a hash of the whole name, so that two names that reduce
// alike give two tags. Earlier versions gave only the reduction.
QString hostTag(const QString &hostName);
// A name of that form for a new working file of target, not taken when made;
// its folder is noted for the start-up sweep. Where the whole name would be
// longer than a file name may be, the target's name in it is cut and a hash
// of the whole name added ("<start>~<8 hex>"), so that every name that can be
// saved has a working name.
QString writerTemporaryPath(const QString &target);
// Creates a new temporary file of target exclusively and opens it; false
// when the folder refuses it.
bool openWriterTemporary(QFile &file, const QString &target);
// Opens file, an existing working file of this process (a name of the form
// above), for writing where it stands (ReadWrite, unbuffered: its writer
// writes through WriteIO). Any other name is refused: outputs are written
// only under their working names. False with reason.
bool openWorkingFile(QFile &file, QString *reason = nullptr);
// Whole-name pattern of writers' temporary files of the names matching
// namePattern (a regular expression without anchors).
QString writerTemporaryPattern(const QString &namePattern);
// The target's file name of a writer's temporary file name; empty for any
// other name.
QString writerTemporaryTarget(const QString &fileName);
// Whether a writer may still be writing a working file: this process holds
// it; its name carries this computer and another process that is running;
// or (a name of another computer, or one without a writer) it changed within
// quietSeconds (at least SweepQuietSeconds for a name of another computer).
bool mayBeWritten(const QFileInfo &file, int quietSeconds);
// Whether no process of this id runs on this computer.
bool processGone(qint64 pid);

enum class MoveResult { Moved, Exists, Failed };

// Renames from to to in one step, never replacing a file: Exists when to
// exists (from stays). Where the file system cannot refuse in the same step,
// to is checked just before: a file put there meanwhile is replaced whole.
// reason (when given): why it failed (headercheck::writeProblem).
MoveResult moveNew(const QString &from, const QString &to, QString *reason = nullptr);

// Removes the files of folder whose whole names match pattern, unless their
// writer may still be writing them (mayBeWritten). Returns how many were removed.
int removeUnheld(const QString &folder, const QRegularExpression &pattern, int quietSeconds = 0);

// A sweep of a whole folder for temporary files of any output leaves those
// changed within this many seconds: another program (another computer saving
// into a shared folder) may still be writing them. A killed run's files go at
// a later run.
constexpr int SweepQuietSeconds = 600;

// The file a working file is written through. Every write is whole or a
// failure that stays: a write the system cuts short is written on (and so
// fails with the system's reason), and after a failed write every later one
// fails too. Writes are gathered and handed to the system (writeio) in large
// blocks; seeking, reading, sizing and closing hand on what is gathered first.
class CheckedFile : public QFile {
public:
    CheckedFile();
    ~CheckedFile() override;
    // Why a write failed (headercheck::writeProblem); empty while none did.
    QString failure() const { return m_why; }
    bool failed() const { return !m_why.isEmpty(); }
    // Hands what is gathered to the system; false (failure() set) when a
    // write fails.
    bool drain();
    // Records a failure found outside the writes (a failed sync).
    void setFailure(const QString &why);
    // drain(), then the system's flush: false when a write failed.
    bool flush() { return drain() && QFile::flush(); }

    bool seek(qint64 offset) override;
    qint64 size() const override;
    bool resize(qint64 size) override;
    void close() override;
    bool atEnd() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    mutable QByteArray m_buffer;
    mutable QString m_why;
    bool drainBuffer() const;
};

// One working file of target (the form above): created by open(), held
// while this object lives, and removed unless it was put in place. Where its
// folder refuses the removal, as removeWorkingFile. A target that is a
// symbolic link is written through: the file it names is replaced and the
// link stays. An existing target the user protected (no write permission,
// or not this user's to write) is refused by open().
class WorkingFile {
public:
    explicit WorkingFile(const QString &target);
    ~WorkingFile();
    WorkingFile(const WorkingFile &) = delete;
    WorkingFile &operator=(const WorkingFile &) = delete;

    // Creates the working file exclusively and opens it read-write; a file
    // replacing an existing target takes the target's permissions. False,
    // with reason (headercheck::writeProblem), when the folder refuses it.
    bool open(QString *reason = nullptr);
    CheckedFile &file() { return m_file; }
    // The working file's path (empty before open), for writers that write a
    // file by its name: they may close file() and write over it.
    QString path() const { return m_file.fileName(); }
    const QString &target() const { return m_target; }
    // The file placing replaces: the target, or the file its link names.
    const QString &placedPath() const { return m_path; }

    // Why writing failed (headercheck::writeProblem). Empty while no write
    // failed.
    QString failure();
    // Writes bytes whole; false (failure() set) when they could not be.
    bool write(const QByteArray &bytes);

    // Ends the writing: what is gathered is written, the bytes are on disk
    // (synced) and the file is closed. False, with reason, when any write or
    // the sync failed; such a file is never placed.
    bool finish(QString *reason = nullptr);

    enum class Place { Replace, New };
    // finish()es and renames the working file to the target: Replace puts it
    // over an earlier file in one step; New never replaces one (Exists when
    // the target is taken). The folder is synced after: a new name that
    // cannot be put on disk is taken back. Unless placed, the working file
    // goes. reason: why it Failed.
    CopyResult place(Place how = Place::Replace, QString *reason = nullptr);
    // Removes the working file.
    void discard();

private:
    QString m_target; // as given
    QString m_path;   // the file replaced: the target, or the file its link names
    CheckedFile m_file;
    TemporaryHold m_hold;
    bool m_finished = false;
    bool m_placed = false;
    QString m_why;
};

// Writes a new file at path through write (false on its own failure) into a
// working file, then puts it in place (replacing an earlier file or, with
// Place::New, never). reason: why it failed.
CopyResult writeFile(const QString &path, const std::function<bool(QIODevice *)> &write, QString *reason = nullptr,
                     WorkingFile::Place how = WorkingFile::Place::Replace);
// An image encoded in format (a file suffix, any case); empty, with reason,
// when it cannot be.
QByteArray encodeImage(const QImage &image, const QByteArray &format, int quality = -1, QString *reason = nullptr);
// Saves an image the same way; the format follows the file's suffix when none is given.
bool saveImage(const QImage &image, const QString &path, const char *format = nullptr, int quality = -1,
               QString *reason = nullptr);

// A set of working files put in place together once all are written, so that
// an earlier set stays whole until then. Whatever is still staged when the
// set goes is removed.
class StagedFiles {
public:
    StagedFiles();
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // A new working file of target, open for writing (finish() it when
    // written), or null with reason when it cannot be made. Held until the
    // set commits or is discarded.
    WorkingFile *stage(const QString &target, QString *reason = nullptr);
    // Renames every staged file over its target, in the order staged. On a
    // failed rename the targets already replaced get their earlier files
    // back (or go, when there was none), the rest is discarded, failed names
    // the target, reason why, and false is returned; unrestored lists the
    // targets whose earlier file could not be put back.
    bool commit(QString *failed = nullptr, QString *reason = nullptr, QStringList *unrestored = nullptr);
    // Removes every staged file.
    void discard();
    // Targets staged in folder (file names).
    QStringList targetsIn(const QString &folder) const;

private:
    std::vector<std::unique_ptr<WorkingFile>> m_entries;
};
} // namespace writeio
