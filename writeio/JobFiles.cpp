#include "core/HeaderCheck.h"
#include "writeio/SystemCalls.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace writeio {

namespace {
// Whether a file stands at path that a new file must not replace: anything
// but an emptied output of ours whose removal was put off.
bool taken(const QString &path)
{
    const QFileInfo target(path);
    return (target.exists() || target.isSymLink()) && !isPutOff(path);
}
} // namespace

CopyResult copyNew(const QString &from, const QString &to, QString *reason, bool *fromFailed)
{
    if (taken(to))
        return CopyResult::Exists;
    WorkingFile out(to);
    if (!copyInto(out, from, reason, fromFailed))
        return CopyResult::Failed;
    return out.place(WorkingFile::Place::New, reason);
}

bool copyInto(WorkingFile &out, const QString &from, QString *reason, bool *fromFailed)
{
    QFile in(from);
    if (fromFailed)
        *fromFailed = false;
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    auto readFailed = [&] {
        if (fromFailed)
            *fromFailed = true;
        return fail(headercheck::readProblem(in));
    };
    if (!in.open(QIODevice::ReadOnly))
        return readFailed();
    QString why;
    if (!out.open(&why, in.permissions()))
        return fail(why);
    QByteArray buf(1 << 20, Qt::Uninitialized);
    qint64 n = 0;
    bool ok = true;
    while (ok && (n = in.read(buf.data(), buf.size())) > 0)
        ok = out.write(QByteArray::fromRawData(buf.constData(), int(n)));
    if (n < 0)
        return readFailed();
    if (!ok)
        return fail(out.failure());
    return out.finish(reason);
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool removeEarlierOutputs(const QString &folder, const QRegularExpression &own, const QStringList &ownDirs,
                          const QStringList &keep, FailedRemovals *failed)
{
    bool onlyOwn = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (isPutOff(e.absoluteFilePath()))
            continue; // a working file of ours whose removal was put off
        if (e.isFile() && !e.isSymLink() && own.match(e.fileName()).hasMatch()) {
            if (!keep.contains(e.fileName()) && writeio::unlink(e.filePath()) != 0 && errno != ENOENT && failed)
                failed->append({e.filePath(), headercheck::writeProblem(errno ? errno : EIO)});
        }
        else if (!(e.isDir() && !e.isSymLink() && ownDirs.contains(e.fileName())))
            onlyOwn = false;
    }
    return onlyOwn;
}

namespace {
QMutex g_heldLock;
// Each held path with how many holds it has: a path held twice (an output
// adopted while its adopter holds it too) is held until both holds go.
QHash<QString, int> &heldWorkingFiles()
{
    static QHash<QString, int> holds;
    return holds;
}
QString heldKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

bool isHeld(const QString &path)
{
    const QString key = heldKey(path);
    QMutexLocker lock(&g_heldLock);
    const QHash<QString, int> &held = heldWorkingFiles();
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (key == it.key() || key.startsWith(it.key() + QLatin1Char('.')))
            return true;
    return false;
}

WorkingFileHold::WorkingFileHold(const QString &path)
{
    reset(path);
}

WorkingFileHold::~WorkingFileHold()
{
    reset();
}

void WorkingFileHold::reset(const QString &path)
{
    const QString key = path.isEmpty() ? QString() : heldKey(path);
    QMutexLocker lock(&g_heldLock);
    QHash<QString, int> &held = heldWorkingFiles();
    if (!key.isEmpty())
        ++held[key];
    if (!m_path.isEmpty()) {
        const auto it = held.find(m_path);
        if (it != held.end() && --it.value() <= 0)
            held.erase(it);
    }
    m_path = key;
}

int removeUnheld(const QString &folder, const QRegularExpression &pattern, int quietSeconds)
{
    const QRegularExpression own(QRegularExpression::anchoredPattern(pattern.pattern()), pattern.patternOptions());
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries) {
        if (e.isSymLink() || !own.match(e.fileName()).hasMatch() || mayBeWritten(e, quietSeconds))
            continue;
        if (writeio::unlink(e.filePath()) == 0)
            ++removed;
    }
    return removed;
}

namespace {
// The host part of a writer's name: ASCII letters, digits, '-' and '_'.
const char *const HostPattern = "[A-Za-z0-9_-]{1,40}";

// "<host>.<pid>.<8 hex>.part" after the target's name.
const QRegularExpression &writerTail()
{
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.(%1)\\.(\\d{1,10})\\.[0-9a-f]{8}\\.part$")
                                           .arg(QLatin1String(HostPattern)));
    return re;
}

// The host name cut to 32 characters, each one other than an ASCII letter,
// digit or '-' made a '-' (all that earlier versions put in the names).
QString reducedHostName(const QString &hostName)
{
    QString host = hostName.left(32);
    for (QChar &c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            c = QLatin1Char('-');
    return host;
}

QString hostPart()
{
    return hostTag(QSysInfo::machineHostName());
}

bool changedWithin(const QFileInfo &file, int seconds)
{
    return seconds > 0 && file.lastModified().toUTC() > QDateTime::currentDateTimeUtc().addSecs(-qint64(seconds));
}
} // namespace

QString hostTag(const QString &hostName)
{
    const QString reduced = reducedHostName(hostName);
    if (!reduced.isEmpty() && reduced == hostName)
        return reduced;
    // The reduction lost something: a hash of the whole name tells apart two
    // computers whose names reduce alike. The '_' never occurs in a name
    // kept whole.
    const QByteArray hash = QCryptographicHash::hash(hostName.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return reduced.left(27) + QLatin1Char('_') + QString::fromLatin1(hash);
}

QString writerTag()
{
    // The id is asked each time: a forked child is a writer of its own.
    return hostPart() + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
}

namespace {
// The longest file name the folder takes (in the system's encoding).
int nameMax(const QString &folder)
{
    const long n = ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), _PC_NAME_MAX);
    return n > 0 && n < 4096 ? int(n) : 255;
}

// name, cut where needed so that a working name of it fits the folder:
// "<start>~<8 hex of the whole name>". Cut between characters.
QString workingNamePart(const QString &name, int room)
{
    if (QFile::encodeName(name).size() <= room)
        return name;
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha1).toHex().left(8));
    QString start = name;
    const int keep = room - 1 - hash.size();
    while (!start.isEmpty() && QFile::encodeName(start).size() > keep) {
        start.chop(1);
        if (!start.isEmpty() && QChar(start.back()).isHighSurrogate())
            start.chop(1);
    }
    return start + QLatin1Char('~') + hash;
}
} // namespace

QString workingFilePath(const QString &target)
{
    const QFileInfo fi(target);
    writeio::noteFolder(fi.absolutePath());
    const QString tail = QLatin1Char('.') + writerTag();
    // "." + name + tail + ".<8 hex>.part"
    const int room = nameMax(fi.absolutePath()) - 1 - QFile::encodeName(tail).size() - 14;
    const QString head = fi.path() + QStringLiteral("/.") + workingNamePart(fi.fileName(), room) + tail;
    QString temp;
    do {
        // Drawn from the system: forked children share the seeded generator's state.
        temp = head + QStringLiteral(".%1.part").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    } while (QFileInfo::exists(temp) || QFileInfo(temp).isSymLink());
    return temp;
}

bool createWorkingFile(QFile &file, const QString &target, QString *reason, QFileDevice::Permissions permissions)
{
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt)
        err = create(file, workingFilePath(target), permissions);
    if (err == 0)
        return true;
    file.setFileName(QString());
    if (reason)
        *reason = headercheck::writeProblem(err);
    return false;
}

bool openWorkingFile(QFile &file, QString *reason)
{
    const QFileInfo fi(file.fileName());
    const QRegularExpressionMatch m = writerTail().match(fi.fileName());
    const bool ours = m.hasMatch() && m.captured(2) == hostPart()
                      && m.captured(3).toLongLong() == QCoreApplication::applicationPid() && !fi.isSymLink();
    if (!ours) {
        if (reason)
            *reason = headercheck::writeProblem(EPERM);
        return false;
    }
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return true;
    if (reason)
        *reason = headercheck::writeProblem(file);
    return false;
}

QString workingFilePattern(const QString &namePattern)
{
    return QStringLiteral("\\.(?:%1)\\.%2\\.\\d{1,10}\\.[0-9a-f]{8}\\.part").arg(namePattern, QLatin1String(HostPattern));
}

QString workingFileTarget(const QString &fileName)
{
    const QRegularExpressionMatch m = writerTail().match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool processGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool mayBeWritten(const QFileInfo &file, int quietSeconds)
{
    if (isHeld(file.filePath()))
        return true;
    const QRegularExpressionMatch m = writerTail().match(file.fileName());
    if (m.hasMatch()) {
        const QString host = m.captured(2);
        const qint64 pid = m.captured(3).toLongLong();
        if (host == hostPart()) {
            // This process's own files are all held while it writes them.
            return pid != QCoreApplication::applicationPid() && !processGone(pid);
        }
        quietSeconds = qMax(quietSeconds, SweepQuietSeconds);
    }
    return changedWithin(file, quietSeconds);
}

namespace {
MoveResult moveNewOnce(const QString &from, const QString &to)
{
    if (writeio::renameNoReplace(from, to) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST)
        return MoveResult::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return MoveResult::Failed;
    // A second name, then the first one goes.
    if (writeio::link(from, to) == 0) {
        if (writeio::unlink(from) != 0)
            removeWorkingFile(from);
        return MoveResult::Moved;
    }
    switch (errno) {
    case EEXIST:
        return MoveResult::Exists;
    case EPERM:
    case EOPNOTSUPP:
    case EMLINK:
    case ENOSYS:
        break; // no hard links here
    default:
        return MoveResult::Failed;
    }
    const QFileInfo target(to);
    if (target.exists() || target.isSymLink())
        return MoveResult::Exists;
    return writeio::rename(from, to) == 0 ? MoveResult::Moved : MoveResult::Failed;
}
} // namespace

MoveResult moveNew(const QString &from, const QString &to, QString *reason)
{
    const MoveResult r = moveNewOnce(from, to);
    if (r == MoveResult::Failed && reason)
        *reason = headercheck::writeProblem(errno ? errno : EIO);
    return r;
}

namespace {
// What removeWorkingFile and removeOutputFile put off; removePutOff tries it
// again. finals: the final names among them, each with its file as it was
// left (fileIdentity): one that is no longer so is not ours. folders: made
// folders that hold nothing else, to go after those files (the deepest first).
struct PutOff {
    QMutex lock;
    QStringList paths;
    QHash<QString, QString> finals;
    QStringList folders;
} g_putOff;

// Under g_putOff.lock: the put-off path that names path; empty when none.
QString putOffName(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return g_putOff.paths.contains(absolute) ? absolute : g_putOff.paths.contains(path) ? path : QString();
}

// Under g_putOff.lock: whether path is a file whose removal was put off, and
// (a final name) still the very file that was left there.
bool putOffLocked(const QString &path)
{
    const QString name = putOffName(path);
    if (name.isEmpty())
        return false;
    const auto final = g_putOff.finals.constFind(name);
    return final == g_putOff.finals.constEnd() || fileIdentity(name) == final.value();
}

// Under g_putOff.lock: whether folder holds something, and only working files
// whose removal was put off and folders among waiting.
bool onlyPutOffIn(const QString &folder, const QStringList &waiting)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [&](const QFileInfo &e) {
        const QString path = QDir::cleanPath(e.absoluteFilePath());
        return e.isDir() && !e.isSymLink() ? waiting.contains(path) : putOffLocked(path);
    });
}
} // namespace

namespace {
// Empties path and puts its removal off to removePutOff. A file with a
// second name (a user's file it shares) keeps its bytes. A final name goes
// only while it is the file left now.
void putOff(const QString &path, bool finalName)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        truncate(path, 0);
    QMutexLocker lock(&g_putOff.lock);
    if (!g_putOff.paths.contains(path))
        g_putOff.paths.append(path);
    if (finalName)
        g_putOff.finals.insert(path, fileIdentity(path));
}

// A file placed at path: a removal put off there no longer applies.
void forgetPutOff(const QString &path)
{
    {
        QMutexLocker lock(&g_putOff.lock);
        const QString name = putOffName(path);
        if (!name.isEmpty()) {
            g_putOff.paths.removeAll(name);
            g_putOff.finals.remove(name);
        }
    }
    forgetLeftFile(QFileInfo(path).absoluteFilePath());
}
} // namespace

bool removeWorkingFile(const QString &path)
{
    if (path.isEmpty() || writeio::unlink(path) == 0 || !(QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        return true;
    // The folder refuses the removal; the file itself may still be emptied.
    putOff(path, false);
    return false;
}

bool removeFile(const QString &path, QString *reason)
{
    if (path.isEmpty() || writeio::unlink(path) == 0 || errno == ENOENT)
        return true;
    if (reason)
        *reason = headercheck::writeProblem(errno ? errno : EIO);
    return false;
}

bool removeOutputFile(const QString &path, QString *reason)
{
    QString why;
    if (removeFile(path, &why))
        return true;
    const QFileInfo fi(path);
    if (fi.isFile() && !fi.isSymLink()) {
        // Not left posing as an output: emptied, removed at the end, else
        // at a later start-up while it is still this file.
        putOff(fi.absoluteFilePath(), true);
        noteLeftFile(fi.absoluteFilePath());
    }
    if (reason)
        *reason = why;
    return false;
}

void putOffLeftFile(const QString &path, const QString &identity)
{
    QMutexLocker lock(&g_putOff.lock);
    if (!g_putOff.paths.contains(path))
        g_putOff.paths.append(path);
    g_putOff.finals.insert(path, identity);
}

bool isPutOff(const QString &path)
{
    QMutexLocker lock(&g_putOff.lock);
    return putOffLocked(path);
}

bool putOffWithItsFiles(const QString &folder)
{
    QMutexLocker lock(&g_putOff.lock);
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!onlyPutOffIn(dir, g_putOff.folders))
        return false;
    if (!g_putOff.folders.contains(dir))
        g_putOff.folders << dir;
    std::stable_sort(g_putOff.folders.begin(), g_putOff.folders.end(), [](const QString &x, const QString &y) {
        return x.count(QLatin1Char('/')) > y.count(QLatin1Char('/'));
    });
    return true;
}

void removePutOff()
{
    removeLeftLocks();
    // Folders that went, or that something else now keeps: no longer noted.
    QStringList done;
    QStringList gone;
    {
        QMutexLocker lock(&g_putOff.lock);
        QStringList &list = g_putOff.paths;
        for (auto it = list.begin(); it != list.end();) {
            // A final name that holds another file now (placed there since)
            // is no longer ours: it stays.
            if (!putOffLocked(*it) || writeio::unlink(*it) == 0 || !QFileInfo::exists(*it)) {
                gone << *it;
                g_putOff.finals.remove(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        // The deepest first. One that still holds a file of ours (or a folder
        // that waits), or whose removal fails, stays noted for the next
        // start-up.
        QStringList &folders = g_putOff.folders;
        for (auto it = folders.begin(); it != folders.end();) {
            const QFileInfo fi(*it);
            bool gone = !fi.isDir() || fi.isSymLink();
            if (!gone && !onlyPutOffIn(*it, folders)) {
                const bool empty = QDir(*it)
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                                       .isEmpty();
                // Kept by what is in it, or removed now.
                gone = !empty || writeio::rmdir(*it) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST;
            }
            if (gone) {
                done << *it;
                it = folders.erase(it);
            } else {
                ++it;
            }
        }
    }
    writeio::forgetMadeFolders(done);
    for (const QString &path : qAsConst(gone))
        forgetLeftFile(path);
}

namespace {
// Writes are gathered up to this much before they go to the system.
constexpr int GatherBytes = 256 * 1024;
} // namespace

CheckedFile::CheckedFile() = default;

CheckedFile::~CheckedFile()
{
    // What is still gathered belongs to a file that was never finished.
    m_buffer.clear();
}

void CheckedFile::setFailure(const QString &why)
{
    if (m_why.isEmpty())
        m_why = why.isEmpty() ? headercheck::writeProblem(EIO) : why;
}

bool CheckedFile::drainBuffer() const
{
    if (m_buffer.isEmpty())
        return m_why.isEmpty();
    const int err = m_why.isEmpty() ? writeio::writeAll(handle(), m_buffer.constData(), m_buffer.size()) : 0;
    m_buffer.clear();
    if (err != 0 && m_why.isEmpty())
        m_why = headercheck::writeProblem(err);
    return m_why.isEmpty();
}

bool CheckedFile::drain()
{
    return drainBuffer();
}

qint64 CheckedFile::writeData(const char *data, qint64 size)
{
    if (!m_why.isEmpty() || handle() < 0)
        return -1;
    if (m_buffer.size() + size > GatherBytes && !drainBuffer())
        return -1;
    if (size >= GatherBytes) {
        const int err = writeio::writeAll(handle(), data, size);
        if (err != 0) {
            m_why = headercheck::writeProblem(err);
            return -1;
        }
        return size;
    }
    m_buffer.append(data, int(size));
    return size;
}

qint64 CheckedFile::readData(char *data, qint64 maxSize)
{
    if (!drainBuffer())
        return -1;
    return QFile::readData(data, maxSize);
}

bool CheckedFile::seek(qint64 offset)
{
    return drainBuffer() && QFile::seek(offset);
}

qint64 CheckedFile::size() const
{
    drainBuffer();
    return QFile::size();
}

bool CheckedFile::resize(qint64 size)
{
    if (!drainBuffer())
        return false;
    if (writeio::ftruncate(handle(), size) != 0) {
        setFailure(headercheck::writeProblem(errno ? errno : EIO));
        return false;
    }
    return pos() <= size || QFile::seek(size);
}

bool CheckedFile::atEnd() const
{
    drainBuffer();
    return QFile::atEnd();
}

void CheckedFile::close()
{
    if (isOpen())
        drainBuffer();
    QFile::close();
}

WorkingFile::WorkingFile(const QString &target) : m_target(target), m_path(writeio::resolvedTarget(target)) {}

WorkingFile::~WorkingFile()
{
    discard();
}

bool WorkingFile::open(QString *reason, QFileDevice::Permissions permissions)
{
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // A folder at the target's name would refuse it only at the end.
    if (QFileInfo(m_path).isDir())
        return refuse(headercheck::writeProblem(EISDIR));
    // A file the user protected is never replaced.
    const QString locked = writeio::protectedProblem(m_path);
    if (!locked.isEmpty())
        return refuse(locked);
    if (!permissions) {
        const QFileInfo earlier(m_path);
        if (earlier.isFile())
            permissions = earlier.permissions();
    }
    QString why;
    if (!createWorkingFile(m_file, m_path, &why, permissions))
        return refuse(why);
    m_hold.reset(m_file.fileName());
    return true;
}

QString WorkingFile::failure()
{
    if (!m_why.isEmpty())
        return m_why;
    if (m_file.failed())
        return m_file.failure();
    return headercheck::writeProblem(m_file);
}

bool WorkingFile::write(const QByteArray &bytes)
{
    if (!m_file.isOpen() || m_finished)
        return false;
    return m_file.write(bytes) == bytes.size() && !m_file.failed();
}

bool WorkingFile::finish(QString *reason)
{
    if (m_finished || m_file.fileName().isEmpty()) {
        if (reason && !m_why.isEmpty())
            *reason = m_why;
        return m_finished && m_why.isEmpty() && !m_file.fileName().isEmpty();
    }
    m_finished = true;
    // A writer that wrote the file by its name closed it: it is opened again
    // to be synced.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        m_why = headercheck::writeProblem(m_file);
    } else if (!m_file.drain()) {
        m_why = m_file.failure();
    } else if (m_file.error() != QFileDevice::NoError) {
        m_why = headercheck::writeProblem(m_file);
    } else if (writeio::fsync(m_file.handle()) != 0) {
        m_why = headercheck::writeProblem(errno ? errno : EIO);
    }
    m_file.close();
    if (m_why.isEmpty() && m_file.failed())
        m_why = m_file.failure();
    if (m_why.isEmpty() && !m_file.exists())
        m_why = headercheck::writeProblem(ENOENT);
    if (!m_why.isEmpty())
        m_file.setFailure(m_why);
    if (reason && !m_why.isEmpty())
        *reason = m_why;
    return m_why.isEmpty();
}

CopyResult WorkingFile::place(Place how, QString *reason)
{
    QString why;
    CopyResult r = CopyResult::Failed;
    if (!finish(&why)) {
        // told below
    } else if (how == Place::Replace && QFileInfo(m_path).isDir()) {
        why = headercheck::writeProblem(EISDIR);
    } else if (how == Place::Replace && !(why = writeio::protectedProblem(m_path)).isEmpty()) {
        // protected meanwhile
    } else {
        r = placeSynced(m_file.fileName(), m_path, how, &why);
    }
    if (r == CopyResult::Copied) {
        m_placed = true;
        m_hold.reset();
    } else {
        discard();
    }
    if (r == CopyResult::Failed && reason)
        *reason = why;
    return r;
}

namespace {
// A name that could not be put on disk goes: back under the working name, or
// (where it cannot) removed. False when it stays under target.
bool takeBack(const QString &working, const QString &target)
{
    return moveNew(target, working) == MoveResult::Moved || writeio::unlink(target) == 0;
}
} // namespace

namespace {
// A file now stands at target.
CopyResult placed(const QString &target)
{
    forgetPutOff(target);
    return CopyResult::Copied;
}
} // namespace

CopyResult placeSynced(const QString &working, const QString &target, Place how, QString *reason,
                       const std::function<void()> &beforeName)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return CopyResult::Failed;
    };
    if (beforeName)
        beforeName();
    QString why;
    const QString folder = QFileInfo(target).absolutePath();
    // An emptied output of ours, put off, is no file to keep: the new one
    // takes its name, and the put-off removal goes with it.
    if (how == Place::New && isPutOff(target))
        how = Place::Replace;
    if (how == Place::New) {
        switch (moveNew(working, target, &why)) {
        case MoveResult::Moved:
            break;
        case MoveResult::Exists:
            return CopyResult::Exists;
        case MoveResult::Failed:
            return failed(why);
        }
        // A new name counts once it is on disk.
        if (syncFolder(folder, &why) || !takeBack(working, target))
            return placed(target);
        return failed(why);
    }
    struct stat st;
    const bool earlier = ::lstat(QFile::encodeName(target).constData(), &st) == 0;
    if (!replaceFile(working, target))
        return failed(headercheck::writeProblem(errno ? errno : EIO));
    // Where an earlier file was replaced it is gone with the rename and
    // cannot be given back: the new one, whole and synced, stays.
    if (syncFolder(folder, &why) || earlier || !takeBack(working, target))
        return placed(target);
    return failed(why);
}

CopyResult placeWorkingFile(const QString &working, const QString &target, Place how, QString *reason,
                            const std::function<void()> &beforeName)
{
    if (!syncFile(working, reason))
        return CopyResult::Failed;
    return placeSynced(working, target, how, reason, beforeName);
}

void WorkingFile::discard()
{
    if (m_placed || m_file.fileName().isEmpty())
        return;
    if (m_file.isOpen()) {
        // Nothing gathered is written into a file that goes.
        m_file.setFailure(headercheck::writeProblem(ECANCELED));
        m_file.close();
    }
    removeWorkingFile(m_file.fileName());
    m_placed = true; // nothing left to remove
    m_hold.reset();
}

CopyResult writeFile(const QString &path, const std::function<bool(QIODevice *)> &write, QString *reason,
                     Place how)
{
    if (how == Place::New && taken(path))
        return CopyResult::Exists;
    WorkingFile f(path);
    if (!f.open(reason))
        return CopyResult::Failed;
    if (!write(&f.file()) || f.file().failed()) {
        if (reason) {
            const QString why = f.failure();
            *reason = why.isEmpty() ? headercheck::writeProblem(EIO) : why;
        }
        return CopyResult::Failed;
    }
    return f.place(how, reason);
}

CopyResult writeFile(const QString &path, const QByteArray &bytes, QString *reason, Place how)
{
    return writeFile(
        path, [&bytes](QIODevice *dev) { return dev->write(bytes) == bytes.size(); }, reason, how);
}

QByteArray encodeImage(const QImage &image, const QByteArray &format, int quality, QString *reason)
{
    const QByteArray fmt = format.toLower();
    QString why;
    QByteArray bytes;
    if (fmt.isEmpty() || !QImageWriter::supportedImageFormats().contains(fmt)) {
        why = QCoreApplication::translate("QImageWriter", "Unsupported image format");
    } else if (!image.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, fmt);
        writer.setQuality(quality);
        if (!writer.write(image)) {
            why = writer.errorString();
            bytes.clear();
        }
    }
    if (reason && bytes.isEmpty())
        *reason = headercheck::systemWriteProblem(why);
    return bytes;
}

bool saveImage(const QImage &image, const QString &path, const char *format, int quality, QString *reason)
{
    const QByteArray fmt = format && *format ? QByteArray(format) : QFileInfo(path).suffix().toLatin1();
    // Encoded first, then written whole: a write the disk cuts short is
    // tried again and so fails with the system's reason.
    const QByteArray bytes = encodeImage(image, fmt, quality, reason);
    if (bytes.isEmpty())
        return false;
    return writeFile(path, bytes, reason) == CopyResult::Copied;
}

StagedFiles::StagedFiles() = default;

StagedFiles::~StagedFiles()
{
    discard();
}

WorkingFile *StagedFiles::stage(const QString &target, QString *reason)
{
    auto f = std::make_unique<WorkingFile>(QFileInfo(target).absoluteFilePath());
    if (!f->open(reason))
        return nullptr;
    m_entries.push_back(std::move(f));
    return m_entries.back().get();
}

bool StagedFiles::commit(QString *failed, QString *reason, QStringList *unrestored, FailedRemovals *notRemoved)
{
    const auto fail = [&](const QString &target, const QString &why) {
        if (failed)
            *failed = target;
        if (reason)
            *reason = why;
        discard();
        return false;
    };
    // Every file whole and on disk, and no target a folder, before anything
    // is replaced: a set never fails half way for these.
    for (const auto &e : m_entries) {
        QString why;
        if (!e->finish(&why))
            return fail(e->target(), why);
        if (QFileInfo(e->placedPath()).isDir())
            return fail(e->target(), headercheck::writeProblem(EISDIR));
    }
    // Each earlier target gets a second name (a hard link, a working name of
    // its own) first, so that a rename failing half way can put back the
    // files already replaced. A file system without hard links leaves that
    // target without one.
    struct Earlier {
        bool existed = false;
        QString link;
        std::unique_ptr<WorkingFileHold> hold;
    };
    std::vector<Earlier> earlier(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const QFileInfo target(m_entries[i]->placedPath());
        Earlier &b = earlier[i];
        b.existed = target.exists() || target.isSymLink();
        if (!b.existed || target.isSymLink())
            continue;
        const QString link = workingFilePath(target.absoluteFilePath());
        b.hold = std::make_unique<WorkingFileHold>(link);
        if (writeio::link(target.absoluteFilePath(), link) == 0)
            b.link = link;
    }
    auto dropLinks = [&] {
        for (const Earlier &b : earlier)
            if (!b.link.isEmpty())
                removeWorkingFile(b.link);
    };
    for (size_t i = 0; i < m_entries.size(); ++i) {
        WorkingFile &e = *m_entries[i];
        QString why;
        if (e.place(WorkingFile::Place::Replace, &why) == CopyResult::Copied)
            continue;
        // The earlier set back as it was, as far as it can be.
        for (size_t j = 0; j < i; ++j) {
            const QString &target = m_entries[j]->placedPath();
            if (!earlier[j].link.isEmpty() && replaceFile(earlier[j].link, target))
                earlier[j].link.clear();
            else if (!earlier[j].existed) {
                QString whyNot;
                if (!removeOutputFile(target, &whyNot) && notRemoved)
                    notRemoved->append({m_entries[j]->target(), whyNot});
            } else if (unrestored)
                unrestored->append(target);
        }
        dropLinks();
        return fail(e.target(), why);
    }
    dropLinks();
    m_entries.clear();
    return true;
}

void StagedFiles::discard()
{
    m_entries.clear();
}

QStringList StagedFiles::targetsIn(const QString &folder) const
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    QStringList names;
    for (const auto &e : m_entries) {
        const QFileInfo fi(e->target());
        if (fi.absolutePath() == dir)
            names << fi.fileName();
    }
    return names;
}

bool zipComplete(const QString &path, QString *reason)
{
    const auto cut = [&] {
        if (reason)
            *reason = headercheck::shortWriteProblem(path);
        return false;
    };
    QFile f(path);
    constexpr qint64 EndRecord = 22; // the end-of-directory record without a comment
    if (!f.open(QIODevice::ReadOnly) || f.size() < EndRecord || !f.seek(f.size() - EndRecord))
        return cut();
    const QByteArray end = f.read(EndRecord);
    if (end.size() != EndRecord)
        return cut();
    const auto *p = reinterpret_cast<const uchar *>(end.constData());
    if (qFromLittleEndian<quint32>(p) != 0x06054b50u || qFromLittleEndian<quint16>(p + 20) != 0)
        return cut();
    const quint32 dirSize = qFromLittleEndian<quint32>(p + 12);
    const quint32 dirOffset = qFromLittleEndian<quint32>(p + 16);
    // In a zip64 package these fields are placeholders; the record at the end still
    // shows that the writer finished.
    if (dirSize != 0xffffffffu && dirOffset != 0xffffffffu
        && qint64(dirOffset) + qint64(dirSize) + EndRecord != f.size())
        return cut();
    if (fsync(f.handle()) != 0) {
        if (reason)
            *reason = headercheck::writeProblem(errno ? errno : EIO);
        return false;
    }
    return true;
}

} // namespace writeio
