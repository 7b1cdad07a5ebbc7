#pragma once
// The system calls through which the program changes files. Every write,
// sync, rename, link, removal and new folder of the program's own writers
// (JobFiles.h and the in-place editors) goes through these, so that a
// failure of any one of them is handled in one place, and a test can make
// the Nth call of a kind fail (setFault) the way SQLite's I/O tests do.
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace writeio {

enum class Call { Write, Sync, Rename, Remove, MakeFolder, Count };

// One call each, as the system's: -1 with errno set on failure. write may
// come out short (fewer bytes than asked and no error).
qint64 write(int fd, const char *data, qint64 n);
qint64 pwrite(int fd, const char *data, qint64 n, qint64 offset);
int fsync(int fd);
int rename(const QString &from, const QString &to);
// Renames without ever replacing to (EEXIST); EINVAL/ENOSYS where the file
// system cannot.
int renameNoReplace(const QString &from, const QString &to);
int link(const QString &from, const QString &to);
int unlink(const QString &path);
int mkdir(const QString &path);
int rmdir(const QString &path);

// Makes path with its missing parents, one mkdir a level, the shallowest
// first. 0 when path is a folder now, else the errno of the call that failed
// (ENOTDIR where a file stands in a level's place). made, when given, gets
// the levels made here, the deepest first; a level another process made
// meanwhile is not among them.
int makePath(const QString &path, QStringList *made = nullptr);
// Removes a folder and everything in it (links as links, never what they
// name). 0 when it is gone, else the errno of the first call that failed;
// the removal goes on past a failure so that as little as can be stays.
int removeTree(const QString &path);

// Writes all n bytes, writing on after a short write (which then fails with
// the system's reason). 0 when whole, else the errno of the failure (ENOSPC
// when the system gave none).
int writeAll(int fd, const char *data, qint64 n);
int pwriteAll(int fd, const char *data, qint64 n, qint64 offset);

// Puts a file's bytes on disk by its path; false with reason when the
// system refuses.
bool syncFile(const QString &path, QString *reason = nullptr);
// Puts a folder's entries (new names, renames, removals) on disk. File
// systems that cannot sync a folder count as done.
bool syncFolder(const QString &folder, QString *reason = nullptr);

// Why the existing file at path may not be written or replaced: this user
// may not write it, or nobody may (no write permission at all: the user
// protected it). Empty when it may be, or when nothing is there.
QString protectedProblem(const QString &path);

// The file a write of path changes: the file a symbolic link (a chain of
// them) names, so that writers write through links and the links stay;
// path itself otherwise.
QString resolvedTarget(const QString &path);

// Test seam: makes the nth call of a kind (counted from 1 after setFault)
// fail with error. With shortWrite, a failing write first writes half of
// its bytes and returns that count (a disk that fills part way); the next
// write then fails with error. With laterWritesFail, every write after the
// failing one fails with error too (a disk that has gone bad). With then set
// to a kind, the first call of that kind after the fault was met fails with
// error too (the removal of what a failed write leaves).
struct Fault {
    Call call = Call::Write;
    int nth = 0; // 0: no fault
    int error = 0;
    bool shortWrite = false;
    bool laterWritesFail = false;
    Call then = Call::Count;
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

} // namespace writeio
