#pragma once
// Inside the module: the system calls through which it changes files. Every
// write, size change, sync, rename, link, removal, new folder, new file and
// permission change of the module goes through these, so that a failure of
// any one of them is handled in one place and the test seam (setFault in
// WriteIO.h) can fail it.
#include "writeio/WriteIO.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace writeio {

// One call each, as the system's: -1 with errno set on failure. write may
// come out short (fewer bytes than asked and no error).
qint64 write(int fd, const char *data, qint64 n);
qint64 pwrite(int fd, const char *data, qint64 n, qint64 offset);
// Size changes count as writes.
int ftruncate(int fd, qint64 size);
int truncate(const QString &path, qint64 size);
int fsync(int fd);
int rename(const QString &from, const QString &to);
// Renames without ever replacing to (EEXIST); EINVAL/ENOSYS where the file
// system cannot.
int renameNoReplace(const QString &from, const QString &to);
int link(const QString &from, const QString &to);
int unlink(const QString &path);
int mkdir(const QString &path, mode_t mode = 0777);
int rmdir(const QString &path);
// The entries of folder (without "." and ".."): 0, else the errno of the
// reading that failed (a folder this user may not read: EACCES).
int listFolder(const QString &folder, QStringList *names);
// Creates path exclusively and opens file on it (read-write, unbuffered);
// with permissions, the new file takes them (a second call of its kind).
// 0, else the errno of the call that failed (the file is gone again).
int create(QFile &file, const QString &path, QFileDevice::Permissions permissions = {});

// Makes path with its missing parents, one mkdir a level, the shallowest
// first. 0 when path is a folder now, else the errno of the call that failed
// (ENOTDIR where a file stands in a level's place). made, when given, gets
// the levels made here, the deepest first; a level another process made
// meanwhile is not among them.
int makePath(const QString &path, QStringList *made = nullptr);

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

// What tells the file at path (a link not followed) from any other and from
// itself changed: "<device> <inode> <size> <modification ns>". Empty when
// no regular file is there.
QString fileIdentity(const QString &path);

// Moves from onto to in one step, replacing to when it exists.
bool replaceFile(const QString &from, const QString &to);

// The file a write of path changes: the file a symbolic link (a chain of
// them) names, so that writers write through links and the links stay;
// path itself otherwise.
QString resolvedTarget(const QString &path);

// placeWorkingFile for a working file whose bytes are on disk already.
CopyResult placeSynced(const QString &working, const QString &target, Place how, QString *reason,
                       const std::function<void()> &beforeName = {});

// Whether folder, a made folder, holds nothing but working files whose
// removal was put off (removeWorkingFile) and such folders noted before it:
// then removePutOff removes it after them (the deepest first), and it stays
// noted (noteMadeFolders) until it goes.
bool putOffWithItsFiles(const QString &folder);

// Notes path, a file of ours under its final name whose removal was put off,
// in the journal as the file it is now (device, inode, size, modification
// time), so that a later start-up removes it while it is still so; forgets
// it again once it went.
void noteLeftFile(const QString &path);
void forgetLeftFile(const QString &path);

// unlink/rmdir of name in the opened folder dirFd (flags: 0 or
// AT_REMOVEDIR), never through a link; path names it for the seam.
int unlinkAt(int dirFd, const QString &name, int flags, const QString &path);
// listFolder of the opened folder fd (path names it for the seam).
int listFolderAt(int fd, const QString &path, QStringList *names);

// Puts off for this run the removal of path, a file of ours under its final
// name that an earlier run left and noted as identity, and that the start-up
// could not remove either: it is taken as one of this run's (isPutOff while
// it is still that file; removePutOff tries again; a file placed there
// takes the name off).
void putOffLeftFile(const QString &path, const QString &identity);

// Whether dir is a private folder of this process (or lies in one).
bool inPrivateFolder(const QString &dir);

// Removes the settings files' locks of this process that could not be
// removed when their saves ended (SettingsFile::sync told it); removePutOff
// runs it.
void removeLeftLocks();

} // namespace writeio
