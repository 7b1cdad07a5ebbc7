/*
 * Wraps POSIX file calls so that they are counted and can be made to fail on purpose, and builds
 * whole-file and folder work on those wrappers. A wrapper asks failNow first and goes on to the
 * system only when that returns false, so a fault given to setFault also reaches writeAll,
 * makePath, removeTree and the other helpers that call the wrappers. The fault and its progress
 * are shared by the threads, while the note of the last rename is kept per thread. Wrappers such
 * as write and rename return -1 with errno set; helpers such as create and listFolder return 0 or
 * the errno value itself.
 */
#include "writeio/SystemCalls.h"
#include "core/HeaderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace writeio {

namespace {
std::atomic<int> g_counts[int(Call::Count)];
// Guards g_fault, g_pathCalls and g_metCall, which are not atomic.
std::mutex g_faultLock;
Fault g_fault;
// Lets failNow and noteRenameTo return without taking the lock while no fault is set.
std::atomic<bool> g_armed{false};
std::atomic<bool> g_met{false};
std::atomic<bool> g_thenMet{false};
// Set by a short write, so that the next write fails and the caller meets the error when it asks
// for the rest.
std::atomic<bool> g_shortPending{false};
int g_pathCalls = 0; // calls on the fault's path, under g_faultLock
MetCall g_metCall;
// While a fault is set: the folder in which this thread's last rename put a
// file over an earlier one (empty when its last rename made a new name).
thread_local QString t_replacedIn;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Counts the call; true (errno set) when it is the one to fail.
// Under g_faultLock: whether a call on path counts toward the fault's nth.
bool onFaultPath(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    // A fault path ending in "/" stands for what lies below that folder: "/a/b/" matches "/a/b/c"
    // but not "/a/b" itself, since cleanPath drops the closing slash.
    if (g_fault.path.endsWith(QLatin1Char('/')))
        return clean.startsWith(g_fault.path);
    return clean == QDir::cleanPath(g_fault.path);
}

bool failNow(Call call, bool *shortWrite = nullptr, const QString &path = QString(), bool folder = false)
{
    // Counted before the armed test, so calls() also works with no fault set. The number taken
    // here is the one compared with nth when the fault names no path.
    const int n = ++g_counts[int(call)];
    if (!g_armed.load())
        return false;
    std::unique_lock<std::mutex> lock(g_faultLock);
    // Tested ahead of the fault's own kind and number, because a write that follows a short one
    // has to fail whatever its number is. The exchange uses the flag up, so it fails one write;
    // laterWritesFail goes on failing writes until the next setFault.
    if (call == Call::Write && (g_shortPending.exchange(false) || (g_fault.laterWritesFail && g_met))) {
        errno = g_fault.error;
        return true;
    }
    // A second failure, armed by the first: the next call of the kind in then fails once, whatever
    // its path or number.
    if (g_fault.then == call && g_met && !g_thenMet) {
        g_thenMet = true;
        errno = g_fault.error;
        return true;
    }
    if (g_fault.call != call)
        return false;
    // Without a path, nth counts calls of this kind; with one, it counts those on a matching path.
    // With nth 2 and a path, calls on other files in between do not advance g_pathCalls, as the ||
    // stops before the increment.
    if (g_fault.path.isEmpty() ? n != g_fault.nth : !onFaultPath(path) || ++g_pathCalls != g_fault.nth)
        return false;
    g_met = true;
    // The last field is true when the call is on the folder in which this thread's latest rename
    // replaced a file.
    g_metCall = MetCall{call, path, folder,
                        folder && !t_replacedIn.isEmpty() && QDir::cleanPath(path) == t_replacedIn};
    // Here the fault is an action instead of an error: it runs just before the real call, which
    // then goes ahead. It is copied and the lock released first, since an action that used these
    // wrappers or setFault would otherwise wait on the lock its own thread holds.
    if (g_fault.before) {
        const std::function<void()> act = g_fault.before;
        lock.unlock();
        act();
        return false;
    }
    // Callers that pass no shortWrite pointer, such as ftruncate, cannot be cut short and get the
    // plain error below.
    if (shortWrite && g_fault.shortWrite) {
        *shortWrite = true;
        g_shortPending = true;
        return true;
    }
    errno = g_fault.error;
    return true;
}

// Notes, while a fault is set, whether a rename to to replaces a file.
void noteRenameTo(const QString &to, bool mayReplace)
{
    if (!g_armed.load())
        return;
    // Must be looked up before the rename, because afterwards the target exists either way. lstat
    // makes a link at the target count as the file replaced, as rename replaces the link itself.
    struct stat st;
    t_replacedIn = mayReplace && ::lstat(native(to).constData(), &st) == 0 && !S_ISDIR(st.st_mode)
                       ? QDir::cleanPath(QFileInfo(to).absolutePath())
                       : QString();
}
} // namespace

// Starts from nothing: counts, met flags and the recorded call are reset along with the fault.
// Arming comes after the fault is stored, and an nth of 0 or less leaves the wrappers passing
// calls through.
void setFault(const Fault &fault)
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    for (auto &c : g_counts)
        c = 0;
    g_fault = fault;
    g_pathCalls = 0;
    g_met = false;
    g_thenMet = false;
    g_metCall = MetCall();
    g_shortPending = false;
    g_armed = fault.nth > 0;
    t_replacedIn.clear();
}

// Also zeroes the counts and the met state, so calls(), faultMet() and metCall() have to be read
// before this.
void clearFault()
{
    setFault(Fault());
}

// Includes calls that were made to fail.
int calls(Call call)
{
    return g_counts[int(call)].load();
}

// Also true for a fault that ran its action and let the call go on.
bool faultMet()
{
    return g_met.load();
}

bool thenMet()
{
    return g_thenMet.load();
}

MetCall metCall()
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    return g_metCall;
}

qint64 write(int fd, const char *data, qint64 n)
{
    bool cut = false;
    if (failNow(Call::Write, &cut)) {
        if (!cut)
            return -1;
        // A cut write passes half to the system and returns what that took: of 100 bytes at most
        // 50 are written, and the next write fails. With n of 1 the half is 0, so it fails at
        // once, since a return of 0 would give the caller no errno.
        const qint64 half = n / 2;
        return half > 0 ? ::write(fd, data, size_t(half)) : (errno = g_fault.error, -1);
    }
    return ::write(fd, data, size_t(n));
}

qint64 pwrite(int fd, const char *data, qint64 n, qint64 offset)
{
    bool cut = false;
    if (failNow(Call::Write, &cut)) {
        if (!cut)
            return -1;
        const qint64 half = n / 2;
        return half > 0 ? ::pwrite(fd, data, size_t(half), off_t(offset)) : (errno = g_fault.error, -1);
    }
    return ::pwrite(fd, data, size_t(n), off_t(offset));
}

int ftruncate(int fd, qint64 size)
{
    // Changing a file's size counts as a write, so one fault on Call::Write covers both.
    if (failNow(Call::Write))
        return -1;
    return ::ftruncate(fd, off_t(size));
}

int truncate(const QString &path, qint64 size)
{
    if (failNow(Call::Write, nullptr, path))
        return -1;
    return ::truncate(native(path).constData(), off_t(size));
}

int fsync(int fd)
{
    // The file's name, for metCall(), only while a fault is set.
    QString path;
    if (g_armed.load()) {
        char name[PATH_MAX];
        const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), name,
                                     sizeof name - 1);
        // readlink adds no closing zero, so the name is built from the length returned.
        if (n > 0)
            path = QFile::decodeName(QByteArray(name, int(n)));
    }
    if (failNow(Call::Sync, nullptr, path))
        return -1;
    return ::fsync(fd);
}

int rename(const QString &from, const QString &to)
{
    if (failNow(Call::Rename, nullptr, to))
        return -1;
    noteRenameTo(to, true);
    return std::rename(native(from).constData(), native(to).constData());
}

// Fails with EEXIST when to exists, and with ENOSYS when the headers lack RENAME_NOREPLACE, so
// callers need another way for that case.
int renameNoReplace(const QString &from, const QString &to)
{
    if (failNow(Call::Rename, nullptr, to))
        return -1;
    noteRenameTo(to, false);
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE);
#else
    errno = ENOSYS;
    return -1;
#endif
}

// Counts as a rename, since it too puts a file under a new name; from stays, and an existing to
// makes it fail.
int link(const QString &from, const QString &to)
{
    if (failNow(Call::Rename, nullptr, to))
        return -1;
    noteRenameTo(to, false);
    return ::link(native(from).constData(), native(to).constData());
}

int unlink(const QString &path)
{
    if (failNow(Call::Remove, nullptr, path))
        return -1;
    return ::unlink(native(path).constData());
}

int mkdir(const QString &path, mode_t mode)
{
    if (failNow(Call::MakeFolder, nullptr, path))
        return -1;
    return ::mkdir(native(path).constData(), mode);
}

int rmdir(const QString &path)
{
    if (failNow(Call::Remove, nullptr, path))
        return -1;
    return ::rmdir(native(path).constData());
}

namespace {
// The entries of dir (without "." and ".."), which it closes: 0, else the
// errno of the reading that failed.
int readEntries(DIR *dir, QStringList *names)
{
    int err = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const dirent *e = ::readdir(dir);
        if (!e) {
            err = errno;
            break;
        }
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names->append(QFile::decodeName(name));
    }
    ::closedir(dir);
    return err;
}
} // namespace

int listFolder(const QString &folder, QStringList *names)
{
    names->clear();
    if (failNow(Call::List, nullptr, folder))
        return errno;
    DIR *dir = ::opendir(native(folder).constData());
    if (!dir)
        return errno ? errno : EIO;
    return readEntries(dir, names);
}

int listFolderAt(int fd, const QString &path, QStringList *names)
{
    names->clear();
    if (failNow(Call::List, nullptr, path))
        return errno;
    // Its own descriptor: closedir closes it.
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir) {
        // Saved before close, which may change errno. On success the descriptor belongs to dir and
        // must not be closed here.
        const int err = errno ? errno : EIO;
        if (own >= 0)
            ::close(own);
        return err;
    }
    return readEntries(dir, names);
}

int unlinkAt(int dirFd, const QString &name, int flags, const QString &path)
{
    if (failNow(Call::Remove, nullptr, path))
        return -1;
    return ::unlinkat(dirFd, native(name).constData(), flags);
}

namespace {
mode_t modeOf(QFileDevice::Permissions p)
{
    mode_t m = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &b : bits)
        if (p & b.first)
            m |= b.second;
    return m;
}
} // namespace

// Makes a new file and leaves it open in file, never opening one that exists. Returns 0 or an
// errno value; when setting the permissions fails, the new file is closed and removed again.
int create(QFile &file, const QString &path, QFileDevice::Permissions permissions)
{
    file.setFileName(path);
    if (failNow(Call::Create, nullptr, path))
        return errno;
    if (!file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        // Whether the name is taken is asked of the disk, not of errno, which Qt's open may have
        // changed. lstat also finds a link that leads nowhere. An EEXIST with nothing there any
        // more becomes EIO, so EEXIST tells the caller that the name was really in use.
        const int err = errno;
        struct stat st;
        if (::lstat(native(path).constData(), &st) == 0)
            return EEXIST;
        return err && err != EEXIST ? err : EIO;
    }
    if (permissions) {
        int err = 0;
        // Counted as a second Create, so a fault with nth 2 hits this step of the first file.
        // fchmod is not subject to the umask, so the file gets the permissions asked for.
        if (failNow(Call::Create, nullptr, path))
            err = errno;
        else if (::fchmod(file.handle(), modeOf(permissions)) != 0)
            err = errno ? errno : EIO;
        if (err) {
            file.close();
            unlink(path);
            return err;
        }
    }
    return 0;
}

// Makes the missing folders of path. With only /a present, /a/b/c leads to mkdir of /a/b and then
// /a/b/c, and made receives /a/b/c before /a/b, the order in which they can be removed again.
// After a failure made still lists those already created.
int makePath(const QString &path, QStringList *made)
{
    if (path.isEmpty())
        return ENOENT;
    // The levels missing now, the shallowest first.
    QStringList missing;
    QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (;;) {
        struct stat st;
        if (::stat(native(dir).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return ENOTDIR; // a file in a folder's place
            break;
        }
        // Only a missing level is a reason to go up; other errors, such as no right to search a
        // folder, end the walk.
        if (errno != ENOENT)
            return errno;
        missing.prepend(dir);
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            break;
        dir = parent;
    }
    for (const QString &level : qAsConst(missing)) {
        if (mkdir(level) == 0) {
            if (made)
                made->prepend(level);
            continue;
        }
        const int err = errno ? errno : EIO;
        struct stat st;
        // Made by someone else meanwhile: not ours, but there.
        if (err == EEXIST && ::stat(native(level).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        return err == EEXIST ? ENOTDIR : err;
    }
    return 0;
}

// Removes path and what is below it, going on after a failure so that as much as possible goes.
// The first error is returned, and failedPath names the entry it came from. What is already gone
// counts as removed.
int removeTree(const QString &path, QString *failedPath)
{
    const auto failed = [&](int err) {
        if (failedPath && err)
            *failedPath = path;
        return err;
    };
    struct stat st;
    // lstat, so that a link is removed itself and the folder it points to is not entered.
    if (::lstat(native(path).constData(), &st) != 0)
        return errno == ENOENT ? 0 : failed(errno ? errno : EIO);
    if (!S_ISDIR(st.st_mode))
        return unlink(path) == 0 || errno == ENOENT ? 0 : failed(errno ? errno : EIO);
    // A folder that may not be read tells that, not that it is not empty.
    QStringList names;
    int first = listFolder(path, &names);
    if (first && failedPath)
        *failedPath = path;
    for (const QString &name : qAsConst(names)) {
        // Once an error is known, failedPath is no longer passed down, which keeps a later failure
        // from overwriting the first one's path.
        const int err = removeTree(path + QLatin1Char('/') + name, first ? nullptr : failedPath);
        if (err && !first)
            first = err;
    }
    // A folder still holding an entry that failed cannot be removed either; that follow-on error
    // is dropped in favour of its cause.
    if (rmdir(path) != 0 && errno != ENOENT && !first)
        first = failed(errno ? errno : EIO);
    return first;
}

namespace {
// Repeats once until n bytes are taken, going on after short writes and EINTR. The count done is
// handed over for pwriteAll: writing 10 bytes at offset 100, after a first call that took 4, the
// next writes 6 at 104.
template <typename WriteOnce>
int writeWhole(const char *data, qint64 n, WriteOnce once)
{
    qint64 done = 0;
    while (done < n) {
        const qint64 w = once(data + done, n - done, done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno ? errno : EIO;
        }
        if (w == 0)
            return ENOSPC; // the system took nothing and said nothing
        done += w;
    }
    return 0;
}
} // namespace

int writeAll(int fd, const char *data, qint64 n)
{
    return writeWhole(data, n, [fd](const char *p, qint64 len, qint64) { return write(fd, p, len); });
}

int pwriteAll(int fd, const char *data, qint64 n, qint64 offset)
{
    return writeWhole(data, n,
                      [fd, offset](const char *p, qint64 len, qint64 done) { return pwrite(fd, p, len, offset + done); });
}

bool syncFile(const QString &path, QString *reason)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    int err = 0;
    if (fd < 0)
        err = errno;
    else {
        // EINVAL and EROFS mean that this file cannot be synced at all, not that data was lost, so
        // they do not count as a failure.
        if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
            err = errno;
        ::close(fd);
    }
    if (err && reason)
        *reason = headercheck::writeProblem(err);
    return err == 0;
}

// Puts the folder's entries on disk: after a rename, syncing the file alone does not make its new
// name last through a power cut.
bool syncFolder(const QString &folder, QString *reason)
{
    const int fd = ::open(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true; // a folder that cannot be opened for reading has nothing of ours to sync
    int err = 0;
    // Calls failNow itself and then the system's fsync, not the wrapper, so that the sync is
    // counted once and metCall() records it as one of a folder.
    if (failNow(Call::Sync, nullptr, QDir::cleanPath(QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath()), true))
        err = errno;
    else if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        err = errno;
    ::close(fd);
    if (err && reason)
        *reason = headercheck::writeProblem(err);
    return err == 0;
}

// Two equal results mean the same file, unchanged as far as size and time tell: replacing it gives
// another inode, writing to it another time. Empty for a missing file, a link or anything else not
// a regular file, so test for that before comparing.
QString fileIdentity(const QString &path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

bool replaceFile(const QString &from, const QString &to)
{
    return rename(from, to) == 0;
}

QString protectedProblem(const QString &path)
{
    struct stat st;
    const QByteArray p = native(path);
    if (::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    // Checked apart from access, which lets root write to a file whose mode has no write bit.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return headercheck::writeProblem(EACCES);
    // Not this user's to write, or on a file system mounted read-only.
    if (::access(p.constData(), W_OK) != 0)
        return headercheck::writeProblem(errno ? errno : EACCES);
    return QString();
}

// Follows path through its links to the name a save should replace, since a rename onto a link
// would replace the link and leave its target as it was. A target that does not exist yet is
// returned as it is. The limit of 40 steps ends a ring of links.
QString resolvedTarget(const QString &path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo fi(p);
        if (!fi.isSymLink())
            return p;
        const QString next = fi.symLinkTarget(); // absolute, relative links resolved
        if (next.isEmpty())
            return p;
        p = QDir::cleanPath(next);
    }
    return p;
}

} // namespace writeio
