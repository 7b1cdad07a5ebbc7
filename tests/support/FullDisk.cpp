#include "FullDisk.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char FillerName[] = ".filler";
constexpr qint64 Page = 4096;

bool writeAllFd(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray readAllFd(int fd)
{
    QByteArray got;
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    // A writer gets minutes on a loaded machine; a hung child is killed by the caller.
    while (poll(&p, 1, 300000) > 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buf, int(n));
    }
    return got;
}
} // namespace

FullDisk::FullDisk()
{
    if (!m_dir.isValid() || qgetenv("MIRDALE_FULLDISK") == "rlimit" || geteuid() != 0)
        return;
    const QByteArray where = QFile::encodeName(m_dir.path());
    m_mounted = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16m,mode=0700")
        == 0;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QStringList FullDisk::entries() const
{
    QStringList names =
        QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(QLatin1String(FillerName));
    return names;
}

bool FullDisk::fill(qint64 room)
{
    const QByteArray name = QFile::encodeName(filePath(QLatin1String(FillerName)));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray zeros(1 << 16, '\0');
    qint64 size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, zeros.constData(), size_t(zeros.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += n;
    }
    const int full = errno;
    // Whole pages are given back: that is what tmpfs counts.
    const qint64 back = (room + Page - 1) / Page * Page;
    const bool ok = full == ENOSPC && ::ftruncate(fd, qMax<qint64>(0, size - back)) == 0;
    ::close(fd);
    return ok;
}

void FullDisk::makeRoom()
{
    if (m_mounted) {
        QFile::remove(filePath(QLatin1String(FillerName)));
        return;
    }
    rlimit r{};
    if (getrlimit(RLIMIT_FSIZE, &r) == 0) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_FSIZE, &r);
    }
}

QVariantMap FullDisk::run(qint64 room, const std::function<QVariantMap()> &writer)
{
    if (m_mounted) {
        if (!fill(room)) {
            makeRoom();
            return {{QStringLiteral("crashed"), QStringLiteral("the disk could not be filled")}};
        }
        QVariantMap result = writer();
        makeRoom();
        return result;
    }

    int fds[2];
    if (pipe(fds) != 0)
        return {{QStringLiteral("crashed"), QStringLiteral("no pipe")}};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = rlim_t(room);
        setrlimit(RLIMIT_FSIZE, &r);
        const QVariantMap result = writer();
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << result;
        }
        _exit(writeAllFd(fds[1], bytes) ? 0 : 1);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {{QStringLiteral("crashed"), QStringLiteral("no child")}};
    }
    const QByteArray bytes = readAllFd(fds[0]);
    ::close(fds[0]);
    kill(pid, SIGKILL); // gone already unless it hung
    int status = 0;
    waitpid(pid, &status, 0);
    QVariantMap result;
    QDataStream in(bytes);
    in >> result;
    if (bytes.isEmpty() || in.status() != QDataStream::Ok)
        return {{QStringLiteral("crashed"), status}};
    return result;
}
