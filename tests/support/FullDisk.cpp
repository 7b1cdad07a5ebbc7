#include "FullDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {
const char FillerName[] = ".filler";
constexpr qint64 Page = 4096;
constexpr long TmpfsMagic = 0x01021994;

// A tmpfs mounted for this run (MIRDALE_FULLDISK=FOLDER), or empty.
QString givenTmpfs()
{
    const QString folder = qEnvironmentVariable("MIRDALE_FULLDISK");
    struct statfs fs {};
    if (folder.isEmpty() || folder == QLatin1String("rlimit")
        || ::statfs(QFile::encodeName(folder).constData(), &fs) != 0 || long(fs.f_type) != TmpfsMagic)
        return QString();
    return folder;
}

// Where the folder is made: in the given tmpfs, else where QTemporaryDir
// makes one by default.
QString folderTemplate()
{
    const QString tmpfs = givenTmpfs();
    const QString app = QCoreApplication::applicationName();
    return (tmpfs.isEmpty() ? QDir::tempPath() : tmpfs) + QLatin1Char('/')
           + (app.isEmpty() ? QStringLiteral("qt_temp") : app) + QStringLiteral("-XXXXXX");
}
} // namespace

FullDisk::FullDisk() : m_dir(folderTemplate())
{
    if (!m_dir.isValid() || qgetenv("MIRDALE_FULLDISK") == "rlimit")
        return;
    if (!givenTmpfs().isEmpty()) {
        m_mounted = true;
        return;
    }
    if (geteuid() != 0)
        return;
    const QByteArray where = QFile::encodeName(m_dir.path());
    m_mounted = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16m,mode=0700")
        == 0;
    m_ownMount = m_mounted;
}

FullDisk::~FullDisk()
{
    if (m_ownMount)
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

    // The limit holds for the whole process while the writer runs, on its
    // threads too. It runs here, not in a forked child: a child of a process
    // with threads may meet locks held by threads it does not have, and it
    // would name its working files with another process id.
    rlimit before{};
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return {{QStringLiteral("crashed"), QStringLiteral("no file size limit")}};
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN; // a write past the limit fails with EFBIG
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit limited = before;
    limited.rlim_cur = rlim_t(room);
    setrlimit(RLIMIT_FSIZE, &limited);
    QVariantMap result = writer();
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &old, nullptr);
    return result;
}
