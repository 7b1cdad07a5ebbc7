#pragma once
// The one way the program changes files: what code outside writeio/ may
// call. Files are written under a working file of their own and put in place
// whole (WorkingFile, StagedFiles, FileRewrite), edited in place block by
// block (BlockEdit), made into folders that go again when a job fails
// (MadeFolders, PrivateFolder), saved as settings (SettingsFile), and what a
// killed writer left is swept at start-up. Every write, sync, rename,
// removal, new folder and new file goes through the module's system calls
// (SystemCalls.h), where a test can make the Nth call of a kind fail
// (setFault) the way SQLite's I/O tests do; so does the reading of a folder
// a removal empties.
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QFileInfo;
class QImage;
class QIODevice;
class QRegularExpression;

namespace writeio {

// --- The test seam -----------------------------------------------------------

enum class Call { Write, Sync, Rename, Remove, MakeFolder, Create, List, Count };

// Makes the nth call of a kind (counted from 1 after setFault) fail with
// error. With shortWrite, a failing write first writes half of its bytes and
// returns that count (a disk that fills part way); the next write then fails
// with error. With laterWritesFail, every write after the failing one fails
// with error too (a disk that has gone bad). Writes count the bytes written
// and a file's size changed; creations count new files and the permissions
// a new file takes; List counts the readings of a folder's entries that
// removeTree makes.
struct Fault {
    Call call = Call::Write;
    int nth = 0; // 0: no fault
    int error = 0;
    bool shortWrite = false;
    bool laterWritesFail = false;
    // The first call of this kind after the fault was met fails with error
    // too (the removal of what a failed write leaves).
    Call then = Call::Count;
    // When set, only the calls on this path count toward nth; a path ending
    // in '/' counts the calls on anything under that folder.
    QString path = QString();
    // When set, the nth call runs this first and then goes ahead instead of
    // failing: another process acting between two calls of the module.
    std::function<void()> before = {};
};
void setFault(const Fault &fault);
void clearFault();
// Calls of a kind made since the last setFault/clearFault.
int calls(Call call);
// Whether the fault set has been met; thenMet: its second call too.
bool faultMet();
bool thenMet();
// The call the fault met: its kind, its path where it has one (not for a
// file's sync), whether it synced a folder, and whether that folder sync
// came right after a rename of the same thread put a file over an earlier
// one in that folder.
struct MetCall {
    Call call = Call::Count;
    QString path;
    bool folder = false;
    bool afterReplace = false;
};
MetCall metCall();

// --- Working files ------------------------------------------------------------

// Every file written under a name of its own and then put in place (data
// outputs, side files, copies, split pieces, the merge, exports, pictures,
// workbooks, report documents, flow files, project files, settings) is a
// working file, with one form of name: hidden, beside its target,
// "." + the target's name + "." + host + "." + process id + ".<8 hex>.part",
// created exclusively, so that no two writers (in one program, or on two
// computers saving into one shared folder) ever write the same file, and a
// sweep can tell whether the writer of one is gone. Making such a name notes
// its folder for the start-up sweep (noteFolder); the sweeps take this form
// and no other.
//
// "<host>.<process id>" of this process (hostTag of this computer's name).
QString writerTag();
// The host part of writers' names for a computer named hostName: the name
// itself when it holds only ASCII letters, digits and "-" (at most 32);
// else the name so reduced (each other character a "-", at most 27), "_" and
// 12 hex digits of a hash of the whole name, so that two names that reduce
// alike give two tags. Earlier versions gave only the reduction.
QString hostTag(const QString &hostName);
// A working file name of target, not taken when made; its folder is noted
// for the start-up sweep. Where the whole name would be longer than a file
// name may be, the target's name in it is cut and a hash of the whole name
// added ("<start>~<8 hex>"), so that every name that can be saved has a
// working name.
QString workingFilePath(const QString &target);
// Creates a new working file of target exclusively and opens it (read-write,
// unbuffered), with permissions when given; false, with the system's reason,
// when the folder refuses it.
bool createWorkingFile(QFile &file, const QString &target, QString *reason = nullptr,
                       QFileDevice::Permissions permissions = {});
// Opens file, an existing working file of this process, for writing where it
// stands (ReadWrite, unbuffered: its writer writes through the module). Any
// other name is refused: outputs are written only under their working names.
// False with reason.
bool openWorkingFile(QFile &file, QString *reason = nullptr);
// Whole-name pattern of the working files of the names matching namePattern
// (a regular expression without anchors).
QString workingFilePattern(const QString &namePattern);
// The target's file name of a working file's name; empty for any other name.
QString workingFileTarget(const QString &fileName);

// Marks path as a working file this process is writing (until the hold
// goes), so that no sweep takes it for a leftover. Holds are counted: a path
// held twice stays held until both holds go.
class WorkingFileHold {
public:
    explicit WorkingFileHold(const QString &path = QString());
    ~WorkingFileHold();
    WorkingFileHold(const WorkingFileHold &) = delete;
    WorkingFileHold &operator=(const WorkingFileHold &) = delete;
    // Holds path instead of what was held before.
    void reset(const QString &path = QString());

private:
    QString m_path;
};
// True when this process holds path (or path starts with a held name and ".").
bool isHeld(const QString &path);
// Whether a writer may still be writing a working file: this process holds
// it; its name carries this computer and another process that is running;
// or (a name of another computer, or one without a writer) it changed within
// quietSeconds (at least SweepQuietSeconds for a name of another computer).
bool mayBeWritten(const QFileInfo &file, int quietSeconds);
// Whether no process of this id runs on this computer.
bool processGone(qint64 pid);
// A sweep of a whole folder for working files of any output leaves those
// changed within this many seconds: another program (another computer saving
// into a shared folder) may still be writing them. A killed run's files go at
// a later run.
constexpr int SweepQuietSeconds = 600;
// Removes the files of folder whose whole names match pattern, unless their
// writer may still be writing them (mayBeWritten). Returns how many were removed.
int removeUnheld(const QString &folder, const QRegularExpression &pattern, int quietSeconds = 0);

// Removes a working file this process wrote. Where its folder refuses the
// removal now (made read-only meanwhile), the file is emptied where it can
// still be written (not on a read-only mount), so that it holds no room, and
// removed when the program ends (or, when the folder is still read-only
// then, by a later start's sweep of dead writers' files in the folders
// outputs were made in). A file that has another name too (a second name
// kept of a user's file) is never emptied. False when it is still there.
bool removeWorkingFile(const QString &path);
// A removal that failed: the file, and why (headercheck::writeProblem).
struct FailedRemoval {
    QString path;
    QString reason;
};
using FailedRemovals = QList<FailedRemoval>;
// Removes a file this process made under its final name that is not to stay
// (an output of a job that did not complete, a copy made for it). Where its
// folder refuses the removal, the file is emptied where it can be, its
// removal put off as removeWorkingFile's, and it is noted in the journal as
// this very file (its identity, size and time), so that a later start-up
// removes it while it is still that file as left; a file anyone put there
// since stays. True when it is gone (or was never there); false, with
// reason, when it is still there. The emptied file is no file to keep: a
// new file written or copied at its name (a job run again) replaces it, even
// as a new file (Place::New, copyNew), and takes its name off the removals
// put off and out of the journal.
bool removeOutputFile(const QString &path, QString *reason = nullptr);
// Tries again the removals removeWorkingFile and removeOutputFile put off
// (a final name only while it is still the file that was emptied; another
// file put there since stays) and those of settings files' locks
// (SettingsFile::sync), then removes the made folders that held only such
// files (MadeFolders::removeEmpty); main runs it as the program ends.
void removePutOff();
// Whether path is a file whose removal was put off (a final name: and it is
// still the file that was emptied).
bool isPutOff(const QString &path);

// The file a working file is written through. Every write is whole or a
// failure that stays: a write the system cuts short is written on (and so
// fails with the system's reason), and after a failed write every later one
// fails too; a write never comes out short. Writes are gathered and handed
// to the system in large blocks; seeking, reading, sizing and closing hand on
// what is gathered first.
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
    // Sets the file's size (zero-filled when it grows); a refusal is a
    // failed write.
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

enum class CopyResult { Copied, Exists, Failed };

// How a working file takes its target's name: Replace puts it over an
// earlier file in one step; New never replaces one (Exists when the target
// is taken).
enum class Place { Replace, New };

// Puts a finished working file (written and closed) at target: its bytes go
// on disk, beforeName runs (tests stop a run there), it is renamed as how
// says, and the folder is synced. A new name that cannot be put on disk is
// taken back: the file goes back under its working name (or, where that
// fails, goes), and the placing Failed; only a file that replaced an earlier
// one (gone with the rename) or that can be neither moved back nor removed
// stays, whole and synced, as Copied. Unless Copied, the working file is left
// to the caller. reason: why it Failed (headercheck::writeProblem). An
// output of ours whose removal was put off (removeOutputFile) does not keep
// a new file from its name.
CopyResult placeWorkingFile(const QString &working, const QString &target, Place how, QString *reason = nullptr,
                            const std::function<void()> &beforeName = {});

// One working file of target: created by open(), held while this object
// lives, and removed unless it was put in place. Where its folder refuses
// the removal, as removeWorkingFile. A target that is a symbolic link is
// written through: the file it names is replaced and the link stays. An
// existing target the user protected (no write permission, or not this
// user's to write) is refused by open().
class WorkingFile {
public:
    using Place = writeio::Place;

    explicit WorkingFile(const QString &target);
    ~WorkingFile();
    WorkingFile(const WorkingFile &) = delete;
    WorkingFile &operator=(const WorkingFile &) = delete;

    // Creates the working file exclusively and opens it read-write; it takes
    // permissions when given, else an existing target's. False, with reason
    // (headercheck::writeProblem), when the folder refuses it.
    bool open(QString *reason = nullptr, QFileDevice::Permissions permissions = {});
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

    // finish()es and puts the working file at the target (placeWorkingFile).
    // Unless placed, the working file goes. reason: why it Failed.
    CopyResult place(Place how = Place::Replace, QString *reason = nullptr);
    // Removes the working file.
    void discard();

private:
    QString m_target; // as given
    QString m_path;   // the file replaced: the target, or the file its link names
    CheckedFile m_file;
    WorkingFileHold m_hold;
    bool m_finished = false;
    bool m_placed = false;
    QString m_why;
};

// Writes a new file at path through write (false on its own failure) into a
// working file, then puts it in place (replacing an earlier file or, with
// Place::New, never). reason: why it failed.
CopyResult writeFile(const QString &path, const std::function<bool(QIODevice *)> &write, QString *reason = nullptr,
                     Place how = Place::Replace);
// The same, the new file holding bytes.
CopyResult writeFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr,
                     Place how = Place::Replace);
// An image encoded in format (a file suffix, any case); empty, with reason,
// when it cannot be.
QByteArray encodeImage(const QImage &image, const QByteArray &format, int quality = -1, QString *reason = nullptr);
// Saves an image the same way; the format follows the file's suffix when none is given.
bool saveImage(const QImage &image, const QString &path, const char *format = nullptr, int quality = -1,
               QString *reason = nullptr);

// Byte-for-byte copy that never replaces an existing file (Exists also when
// another writer's copy gets there first), made as a working file and put in
// place, so a failed copy leaves no target. The copy takes the source's
// permissions. reason (when given): why a copy failed
// (headercheck::readProblem or writeProblem); fromFailed (when given): set
// when the source could not be read, cleared when the copy could not be
// written.
CopyResult copyNew(const QString &from, const QString &to, QString *reason = nullptr, bool *fromFailed = nullptr);
class WorkingFile;
// The copy itself into to, a working file not yet opened: it is opened with
// the source's permissions, takes the source's bytes and is finish()ed, to be
// placed by the caller. False with reason and fromFailed as copyNew's.
bool copyInto(WorkingFile &to, const QString &from, QString *reason = nullptr, bool *fromFailed = nullptr);

enum class MoveResult { Moved, Exists, Failed };

// Renames from to to in one step, never replacing a file: Exists when to
// exists (from stays). Where the file system cannot refuse in the same step,
// to is checked just before: a file put there meanwhile is replaced whole.
// reason (when given): why it failed (headercheck::writeProblem).
MoveResult moveNew(const QString &from, const QString &to, QString *reason = nullptr);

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
    // targets whose earlier file could not be put back; notRemoved the new
    // targets that could not be taken away again (removeOutputFile), each
    // with why.
    bool commit(QString *failed = nullptr, QString *reason = nullptr, QStringList *unrestored = nullptr,
                FailedRemovals *notRemoved = nullptr);
    // Removes every staged file.
    void discard();
    // Targets staged in folder (file names).
    QStringList targetsIn(const QString &folder) const;

private:
    std::vector<std::unique_ptr<WorkingFile>> m_entries;
};

// New contents for several existing files, put in place together: each is
// written whole as a working file beside its file (StagedFiles), and only
// when every one is whole and on disk do they replace their files, in the
// order begun; a rename that fails part way puts back the files already
// replaced. No file is ever changed in place, so a write that fails leaves
// every file as it was.
class FileRewrite {
public:
    FileRewrite();
    ~FileRewrite(); // removes the working files still there
    FileRewrite(const FileRewrite &) = delete;
    FileRewrite &operator=(const FileRewrite &) = delete;

    // Opens the new content of target for writing, or null (failedPath()
    // and reason() set) when its folder refuses a new file. A link is
    // followed: the file it names is the one replaced. A write that fails
    // keeps its reason in the file's failure().
    CheckedFile *begin(const QString &target);
    // Records that writing the content of target failed for reason; commit
    // then writes nothing.
    void fail(const QString &target, const QString &reason);
    bool failed() const { return !m_failedPath.isEmpty(); }

    // Puts every new content on disk and in place of its file. False, with
    // failedPath() and reason(), when anything failed: every file is as it
    // was, except those in replaced() (a file whose earlier content could
    // not be put back).
    bool commit();

    QString failedPath() const { return m_failedPath; }
    QString reason() const { return m_reason; }
    // Targets (as given to begin) that hold their new content.
    QStringList replaced() const { return m_replaced; }

private:
    StagedFiles m_staged;
    QMap<QString, QString> m_targets; // the file replaced -> the target as given
    QString m_failedPath, m_reason;
    QStringList m_replaced;
};

// Writes to out a data file of scanLen samples a trace as in holds it, its
// header and first `traces` traces, without trace `scan`. False, with the
// file at fault and its reason, when a read or write fails or in holds fewer
// traces (no reason then).
bool copyWithoutTrace(QFile &in, CheckedFile &out, int scanLen, qint64 traces, qint64 scan, QString *failedPath,
                      QString *reason);

// Blocks of bytes written in place into existing files as one edit (the
// headers of a profile's channel files, the mark words of their traces):
// every block or none. Every file is checked and opened, and the bytes each
// block replaces are read, before anything is written; a file the user
// protected (no write permission) or this user may not write refuses the
// whole edit. A link is written through: the file it names changes and the
// link stays. Each file is synced before the edit counts as done; a write or
// sync that fails puts back (and syncs) the blocks already written. Nothing
// is ever written beyond a file's current end.
class BlockEdit {
public:
    enum Failure { NoFailure, Protected, OpenFailed, FileShort, WriteFailed };

    // scan: the trace the block belongs to, told by shortScan() when the
    // file no longer holds the block (-1 for none).
    void add(const QString &path, qint64 offset, const QByteArray &bytes, qint64 scan = -1);
    // Word 1 of each of the scans of a data file of scanLen samples a trace
    // (its mark word) set to word.
    void addMarkWords(const QString &path, int scanLen, const QList<qint64> &scans, quint16 word);
    bool isEmpty() const { return m_blocks.isEmpty(); }

    // Writes every block or none; false with failure(), failedPath() (as
    // given to add) and reason() (headercheck's texts; empty for FileShort).
    bool apply();

    Failure failure() const { return m_failure; }
    QString failedPath() const { return m_failedPath; }
    QString reason() const { return m_reason; }
    // FileShort: the scan of the block the file no longer holds (-1 when the
    // block had none).
    qint64 shortScan() const { return m_shortScan; }
    // After a failed write or sync: the files (as given) whose earlier bytes
    // could not be put back.
    QStringList unrestored() const { return m_unrestored; }

private:
    struct Block {
        QString path;
        qint64 offset = 0;
        QByteArray bytes;
        qint64 scan = -1;
        qint64 holdsTo = 0; // the size the file must have for the block to be its
    };
    bool fail(Failure kind, const QString &path, const QString &reason);

    QList<Block> m_blocks;
    Failure m_failure = NoFailure;
    QString m_failedPath, m_reason;
    qint64 m_shortScan = -1;
    QStringList m_unrestored;
};

// A processing step's output: a working file (openWorkingFile) written
// through at once (unbuffered) by the module's write on its handle, keeping
// the reason of its first failed write, which a later seek would clear from
// the device.
class StepOutputFile : public QFile {
public:
    StepOutputFile();
    ~StepOutputFile() override;
    QString firstError() const;

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    mutable std::mutex m_lock;
    QString m_firstError;
};

// For a zip package a library wrote and closed under a working name: true
// when the file is whole (it ends with the directory record, which points to
// a directory that ends just before it) and is on disk. Checked before the
// file replaces another. reason: why not (headercheck::writeProblem): the
// sync's own error, or, for a package that is not whole, the likely cause of
// the write cut short (headercheck::shortWriteProblem).
bool zipComplete(const QString &path, QString *reason = nullptr);

// --- Other changes of files and folders ------------------------------------------

// Removes a file the program made under its final name (an output of a run
// that did not complete, a preview, a picture made again, results emptied).
// True when it is gone (or was never there); false, with reason, when it is
// still there.
bool removeFile(const QString &path, QString *reason = nullptr);
// Removes a folder and everything in it (links as links, never what they
// name), or a file. 0 when it is gone, else the errno of the first call that
// failed (a folder that may not be read: the refusal to read it), whose path
// goes to failedPath when given; the removal goes on past a failure so that
// as little as can be stays.
int removeTree(const QString &path, QString *failedPath = nullptr);

// True when both paths name the same existing file.
bool sameFile(const QString &a, const QString &b);

// Removes the files of folder whose names match own (the outputs of an earlier
// export). Sub-folders named in ownDirs count as the export's own and stay.
// False when the folder holds anything else, which is left alone.
// Files named in keep (names, not paths) stay as if they were not the export's.
// failed (when given) gets each own file that could not be removed, with why.
bool removeEarlierOutputs(const QString &folder, const QRegularExpression &own, const QStringList &ownDirs = {},
                          const QStringList &keep = {}, FailedRemovals *failed = nullptr);

// Why the existing file at path may not be written or replaced: this user
// may not write it, or nobody may (no write permission at all: the user
// protected it). Empty when it may be, or when nothing is there.
QString protectedProblem(const QString &path);

// --- Folders ---------------------------------------------------------------------

// Makes path with its missing parents; false when it cannot be made, with
// why (the system's error of the first level that could not be made) in
// reason when given.
bool makeFolder(const QString &path, QString *reason = nullptr);

// Folders a job creates, removed again when the job does not complete: a
// failed run leaves no empty folders behind. Only folders this object made
// are touched, and only while they are empty; folders that existed before
// and anything written into the made ones stay.
// The folders made are noted in the start-up journal with this process's
// writer until they are kept or removed, so that the empty folders of a run
// that was killed go at the next start-up (removeLeftoversAtStartup).
class MadeFolders {
public:
    MadeFolders() = default;
    ~MadeFolders();
    MadeFolders(const MadeFolders &) = delete;
    MadeFolders &operator=(const MadeFolders &) = delete;

    // Makes path with its missing parents, noting each one made; false when
    // it cannot be made, with why in reason when given.
    bool make(const QString &path, QString *reason = nullptr);
    // The folders made stay (the job completed).
    void keep();
    // Removes the made folders that are empty, the deepest first. One that
    // holds only working files whose removal was put off (removeWorkingFile)
    // stays noted and goes after them (removePutOff, else the next start-up).
    void removeEmpty();
    // Folders made and not yet kept or removed, the deepest first.
    QStringList made() const { return m_made; }

private:
    QStringList m_made;
};

// A private folder for a run's own working files (a flow's output before a
// step, a report's pictures): made (readable by this user alone) with a
// unique name from a template, never beside the user's files, and only where
// no other user can rename or replace what stands (the template's folder when
// it and every folder above it are this user's or root's and written by their
// owner alone or carry the sticky bit, as the system's temporary folder does;
// otherwise the user's own cache folder). It is held open while the object
// lives and removed with everything in it by remove() or when the object
// goes, through the opened folder and never through a link, so that nothing
// outside it is reached. What a crash leaves stays for the system's cleaning
// of the temporary folder.
class PrivateFolder {
public:
    // templatePath: the folder's path with "XXXXXX" where the unique part
    // goes (appended when it has none); empty: privateFolderTemplate().
    explicit PrivateFolder(const QString &templatePath = QString());
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // Whether the folder was made; errorString() tells why not: the folder
    // it was to be made in ("在…中创建临时文件夹失败！- 124") with the reason.
    bool isValid() const { return !m_path.isEmpty(); }
    QString errorString() const { return m_error; }
    // Empty when the folder could not be made.
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    // Removes the folder with everything in it (once). False, with the path
    // that stayed and why (headercheck::writeProblem), when some of it stays.
    bool remove(FailedRemoval *failed = nullptr);

private:
    QString m_path;
    QString m_error;
    bool m_removed = false;
    int m_fd = -1; // the folder, opened as it was made
};

// --- Settings files --------------------------------------------------------------

// A settings file in QSettings' INI form, saved whole: the new file is
// written beside the old one, put on disk and renamed over it (writeFile),
// so that a failed save leaves the old file as it was and says why. Read
// through QSettings, so that every file Qt wrote loads as before, and
// written as Qt's IniFormat writes it, so that QSettings reads back the same
// values.
class SettingsFile {
public:
    // Loads path (nothing when it does not exist).
    explicit SettingsFile(const QString &path);
    // Saves what was changed and not yet saved (sync).
    ~SettingsFile();
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    // The program's own settings: the file QSettings' NativeFormat uses for
    // the application's organisation and name in the user's scope.
    static QString programFile();

    const QString &fileName() const { return m_path; }

    // Keys are relative to the current group; "/" separates groups.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    // Removes key and every key under it (with an empty key, the group).
    void remove(const QString &key);
    bool contains(const QString &key) const;
    QStringList allKeys() const;
    QStringList childKeys() const;
    QStringList childGroups() const;
    void beginGroup(const QString &prefix);
    void endGroup();
    QString group() const { return m_groups.join(QLatin1Char('/')); }
    void clear();

    // Writes the changes into the file as it is on disk now (keys others
    // changed meanwhile stay) and saves it whole, under the lock other
    // writers of the file take ("<file>.lock", as QSettings' own; where
    // another writer still holds it after five seconds, without it). True when
    // nothing was to be saved or the file is saved; false, with why in
    // reason, when the old file stays (the changes stay pending then), and
    // also when the file is saved but its lock could not be removed (the
    // reason names the lock; it goes when the program ends, removePutOff).
    bool sync(QString *reason = nullptr);
    // Drops the changes not yet saved and reads the file again.
    void revert();
    // Why the last save failed; empty after a successful one.
    const QString &error() const { return m_error; }
    // After a save that wrote the file but left its lock: the lock and why
    // it stays (empty path otherwise).
    const FailedRemoval &lockLeft() const { return m_lockLeft; }

    // The file's keys (full paths) and values as QSettings reads them.
    static QMap<QString, QVariant> read(const QString &path);
    // The INI text QSettings' IniFormat (codec UTF-8) writes for values.
    static QByteArray toIni(const QMap<QString, QVariant> &values);

private:
    struct Change {
        enum Kind { Set, Remove, Clear } kind;
        QString key;
        QVariant value;
    };
    QString fullKey(const QString &key) const;
    static void apply(QMap<QString, QVariant> &values, const Change &change);

    QString m_path;
    QMap<QString, QVariant> m_values;
    QVector<Change> m_changes;
    FailedRemoval m_lockLeft;
    QStringList m_groups;
    QString m_error;
};

// --- Leftovers -------------------------------------------------------------------

// What a killed writer leaves behind: its working files (beside every kind
// of output) and the report's picture folder in the system's temporary
// folder. The folders working files are made in are noted in a small
// journal, so that the next start-up removes them.

// Whole-name pattern of working files (".<name>.<host>.<pid>.<8 hex>.part").
// Nothing else: a visible "<name>.grd.part" may be a browser's download
// being resumed, and a hidden name without a writer is not ours.
QString leftoverPattern();

// Removes every writer's working files from folder, except those a writer
// may still be writing (mayBeWritten: this process's own, those of a running
// process of this computer, and those changed in the last few minutes, which
// another computer may be writing). Returns how many went; someLeft tells
// whether any such file stays.
int removeLeftoversIn(const QString &folder, bool *someLeft = nullptr);

// Notes folder in the journal (once per folder and run). Nothing is noted
// until a journal is set. The journal is saved whole (SettingsFile): a save
// that fails leaves the earlier journal as it was.
void noteFolder(const QString &folder);

// Folders a job made (MadeFolders), noted with this process's writer
// (writerTag) until they are kept or removed: a killed run's empty folders go
// at the next start-up. False, with why in reason, when the journal could not
// be saved (and true while no journal is set).
bool noteMadeFolders(const QStringList &folders, QString *reason = nullptr);
void forgetMadeFolders(const QStringList &folders);
void setJournalFile(const QString &path);
// The journal of the running program, in its settings folder.
QString defaultJournalFile();

// Template of a PrivateFolder of this process in the system's temporary
// folder (root, when given): "mirdale-<process id>-XXXXXX".
QString privateFolderTemplate(const QString &root = QString());
// Template for the PrivateFolder of a report run's pictures:
// "mirdale-report-<process id>-XXXXXX".
QString pictureFolderTemplate(const QString &root = QString());

// At start-up: sets the journal to journal (defaultJournalFile when empty),
// removes the leftovers in every folder it notes and the output files noted
// by removeOutputFile that are still as left (one whose removal is refused
// again stays noted and is put off for this run, as one of its own), and
// keeps noted only the folders where some stay (too fresh to take). Then the folders that writers now gone (of this computer) made:
// each, the deepest first, has its working files swept and goes when it is
// empty; one holding anything else stays, and is no longer noted. Returns
// how many files and folders went.
int removeLeftoversAtStartup(const QString &journal = QString());

} // namespace writeio
