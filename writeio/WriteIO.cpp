/*
 * Wraps the POSIX calls that change files, each wrapper first asking failNow whether a fault set
 * by a test should strike it. failNow counts the call by kind in shared atomics and takes the lock
 * only while a fault is armed. On the wrappers stand the whole-write loops, which return an errno,
 * and the syncs, which turn one into a reason text. The path checks at the end only read the file
 * system and are not counted.
 */
#include "WriteIO.h"
#include "core/HeaderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace writeio {

namespace {
std::atomic<int> g_counts[int(Call::Count)];
std::mutex g_faultLock;
Fault g_fault;
std::atomic<bool> g_armed{false};
std::atomic<bool> g_met{false};
std::atomic<bool> g_shortPending{false};

// Counts the call; true (errno set) when it is the one to fail.
bool failNow(Call call, bool *shortWrite = nullptr)
{
    // Counted even with no fault armed, so calls() can measure an undisturbed run. The atomic
    // increment gives concurrent calls different numbers, so only one of them is the nth.
    const int n = ++g_counts[int(call)];
    if (!g_armed.load())
        return false;
    std::lock_guard<std::mutex> lock(g_faultLock);
    // Stands before the nth comparison because these writes carry later numbers. With nth = 3 and
    // shortWrite, write 3 is halved, write 4 takes the pending flag and fails, and write 5 goes
    // through unless laterWritesFail is set.
    if (call == Call::Write && (g_shortPending.exchange(false) || (g_fault.laterWritesFail && g_met))) {
        errno = g_fault.error;
        return true;
    }
    if (g_fault.call != call || n != g_fault.nth)
        return false;
    g_met = true;
    if (shortWrite && g_fault.shortWrite) {
        *shortWrite = true;
        g_shortPending = true;
        return true;
    }
    errno = g_fault.error;
    return true;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}
} // namespace

void setFault(const Fault &fault)
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    for (auto &c : g_counts)
        c = 0;
    g_fault = fault;
    g_met = false;
    g_shortPending = false;
    // A default Fault has nth 0, which is how clearFault disarms; it zeroes the counts and
    // faultMet() too, so read those first.
    g_armed = fault.nth > 0;
}

void clearFault()
{
    setFault(Fault());
}

int calls(Call call)
{
    return g_counts[int(call)].load();
}

bool faultMet()
{
    return g_met.load();
}

qint64 write(int fd, const char *data, qint64 n)
{
    bool cut = false;
    if (failNow(Call::Write, &cut)) {
        if (!cut)
            return -1;
        // Nine bytes become a write of 4; a single byte halves to 0, so that write fails at once
        // with the fault's error.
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

int fsync(int fd)
{
    if (failNow(Call::Sync))
        return -1;
    return ::fsync(fd);
}

int rename(const QString &from, const QString &to)
{
    if (failNow(Call::Rename))
        return -1;
    return std::rename(native(from).constData(), native(to).constData());
}

int renameNoReplace(const QString &from, const QString &to)
{
    if (failNow(Call::Rename))
        return -1;
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE);
#else
    errno = ENOSYS;
    return -1;
#endif
}

int link(const QString &from, const QString &to)
{
    // Shares the Rename count, so a fault on the nth rename can land on a link.
    if (failNow(Call::Rename))
        return -1;
    return ::link(native(from).constData(), native(to).constData());
}

int unlink(const QString &path)
{
    if (failNow(Call::Remove))
        return -1;
    return ::unlink(native(path).constData());
}

int mkdir(const QString &path)
{
    if (failNow(Call::MakeFolder))
        return -1;
    return ::mkdir(native(path).constData(), 0777);
}

int rmdir(const QString &path)
{
    if (failNow(Call::Remove))
        return -1;
    return ::rmdir(native(path).constData());
}

namespace {
// once gets the bytes already done as its third argument, for positioned writes: if 60 of 100
// bytes go at offset 512, the next call asks for 40 at 572.
template <typename WriteOnce>
int writeWhole(const char *data, qint64 n, WriteOnce once)
{
    qint64 done = 0;
    while (done < n) {
        const qint64 w = once(data + done, n - done, done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            // A zero errno would read as success to the caller, hence EIO.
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
        // EINVAL and EROFS count as done: the file cannot be synced here. errno is saved before
        // close, which may change it.
        if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
            err = errno;
        ::close(fd);
    }
    if (err && reason)
        *reason = headercheck::writeProblem(err);
    return err == 0;
}

bool syncFolder(const QString &folder, QString *reason)
{
    // An empty folder name means the current directory; open would refuse an empty path.
    const int fd = ::open(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true; // a folder that cannot be opened for reading has nothing of ours to sync
    int err = 0;
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        err = errno;
    ::close(fd);
    if (err && reason)
        *reason = headercheck::writeProblem(err);
    return err == 0;
}

QString protectedProblem(const QString &path)
{
    struct stat st;
    const QByteArray p = native(path);
    if (::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    // Tested apart from access, which lets root write even a file of mode 0444.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return headercheck::writeProblem(EACCES);
    // Not this user's to write, or on a file system mounted read-only.
    if (::access(p.constData(), W_OK) != 0)
        return headercheck::writeProblem(errno ? errno : EACCES);
    return QString();
}

QString resolvedTarget(const QString &path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    // The bound ends link cycles. A dangling link yields the missing file it names, and links
    // among the parent folders are not resolved.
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
