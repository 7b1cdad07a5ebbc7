#include "JobFiles.h"
#include "Leftovers.h"
#include "core/HeaderCheck.h"
#include "core/SafeSave.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace jobfiles {

namespace {
// Ends a new file written into temp, an open temporary file of to: on disk,
// then renamed to to unless a file is there (moveNew). The temporary file
// goes unless it became to. reason (when given): why it failed.
CopyResult placeNew(QFile &temp, const QString &to, bool written, QString *reason)
{
    QString why;
    bool ok = written && temp.flush();
    if (written && !ok)
        why = headercheck::writeProblem(temp);
    if (ok && ::fsync(temp.handle()) != 0) {
        why = headercheck::writeProblem(errno);
        ok = false;
    }
    temp.close();
    if (ok && temp.error() != QFileDevice::NoError) {
        why = headercheck::writeProblem(temp);
        ok = false;
    }
    const MoveResult moved = ok ? moveNew(temp.fileName(), to, &why) : MoveResult::Failed;
    if (moved != MoveResult::Moved)
        QFile::remove(temp.fileName());
    switch (moved) {
    case MoveResult::Moved:
        return CopyResult::Copied;
    case MoveResult::Exists:
        return CopyResult::Exists;
    case MoveResult::Failed:
        break;
    }
    if (reason && !why.isEmpty())
        *reason = why;
    return CopyResult::Failed;
}
} // namespace

CopyResult copyNew(const QString &from, const QString &to, QString *reason)
{
    const QFileInfo target(to);
    if (target.exists() || target.isSymLink())
        return CopyResult::Exists;
    QFile in(from);
    QFile out;
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return CopyResult::Failed;
    };
    if (!in.open(QIODevice::ReadOnly))
        return fail(headercheck::readProblem(in));
    if (!openWriterTemporary(out, to))
        return fail(headercheck::writeProblem(out));
    const TemporaryHold hold(out.fileName());
    out.setPermissions(in.permissions());
    QByteArray buf(1 << 20, Qt::Uninitialized);
    qint64 n = 0;
    bool ok = true;
    while (ok && (n = in.read(buf.data(), buf.size())) > 0)
        ok = safesave::writeWhole(out, buf.constData(), n);
    if (n < 0) {
        const QString why = headercheck::readProblem(in);
        placeNew(out, to, false, nullptr);
        return fail(why);
    }
    if (!ok) {
        const QString why = headercheck::writeProblem(out);
        placeNew(out, to, false, nullptr);
        return fail(why);
    }
    return placeNew(out, to, true, reason);
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool removeEarlierOutputs(const QString &folder, const QRegularExpression &own, const QStringList &ownDirs,
                          const QStringList &keep)
{
    bool onlyOwn = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (e.isFile() && !e.isSymLink() && own.match(e.fileName()).hasMatch()) {
            if (!keep.contains(e.fileName()))
                QFile::remove(e.filePath());
        }
        else if (!(e.isDir() && !e.isSymLink() && ownDirs.contains(e.fileName())))
            onlyOwn = false;
    }
    return onlyOwn;
}

namespace {
QMutex g_heldLock;
QSet<QString> &heldTemporaries()
{
    static QSet<QString> set;
    return set;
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
    for (const QString &held : qAsConst(heldTemporaries()))
        if (key == held || key.startsWith(held + QLatin1Char('.')))
            return true;
    return false;
}

TemporaryHold::TemporaryHold(const QString &path)
{
    reset(path);
}

TemporaryHold::~TemporaryHold()
{
    reset();
}

void TemporaryHold::reset(const QString &path)
{
    QMutexLocker lock(&g_heldLock);
    if (!m_path.isEmpty())
        heldTemporaries().remove(m_path);
    m_path = path.isEmpty() ? QString() : heldKey(path);
    if (!m_path.isEmpty())
        heldTemporaries().insert(m_path);
}

int removeStaleTemporaries(const QString &target, const QString &prefix, const QString &tailPattern,
                           int quietSeconds)
{
    const QFileInfo fi(target);
    if (fi.fileName().isEmpty())
        return 0;
    return removeUnheld(fi.absolutePath(),
                        QRegularExpression(QRegularExpression::escape(prefix + fi.fileName()) + QStringLiteral("(?:")
                                           + tailPattern + QLatin1Char(')')),
                        quietSeconds);
}

int removeUnheld(const QString &folder, const QRegularExpression &pattern, int quietSeconds)
{
    const QRegularExpression own(QRegularExpression::anchoredPattern(pattern.pattern()), pattern.patternOptions());
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries) {
        if (e.isSymLink() || !own.match(e.fileName()).hasMatch() || mayBeWritten(e, quietSeconds))
            continue;
        if (QFile::remove(e.filePath()))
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

// The host part that earlier versions gave this computer.
QString earlierHostPart()
{
    const QString host = reducedHostName(QSysInfo::machineHostName());
    return host.isEmpty() ? QStringLiteral("host") : host;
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

QString writerTemporaryPath(const QString &target)
{
    const QFileInfo fi(target);
    const QString head = fi.path() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') + writerTag();
    QString temp;
    do {
        // Drawn from the system: forked children share the seeded generator's state.
        temp = head + QStringLiteral(".%1.part").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    } while (QFileInfo::exists(temp) || QFileInfo(temp).isSymLink());
    return temp;
}

bool openWriterTemporary(QFile &file, const QString &target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(writerTemporaryPath(target));
        if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly))
            return true;
        if (!file.exists())
            break; // the folder refuses it
    }
    file.setFileName(QString());
    return false;
}

QString writerTemporaryPattern(const QString &namePattern)
{
    return QStringLiteral("\\.(?:%1)\\.%2\\.\\d{1,10}\\.[0-9a-f]{8}\\.part").arg(namePattern, QLatin1String(HostPattern));
}

QString writerTemporaryTarget(const QString &fileName)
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
        // A name of an earlier version that reduced this computer's name
        // lossily may be this computer's or another one's whose name reduces
        // alike: kept while a process of its id runs here, and else as
        // another computer's.
        if (host == earlierHostPart() && !processGone(pid))
            return true;
        quietSeconds = qMax(quietSeconds, SweepQuietSeconds);
    }
    return changedWithin(file, quietSeconds);
}

namespace {
MoveResult moveNewOnce(const QString &from, const QString &to)
{
    const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST)
        return MoveResult::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return MoveResult::Failed;
#endif
    // A second name, then the first one goes.
    if (::link(src.constData(), dst.constData()) == 0) {
        ::unlink(src.constData());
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
    return std::rename(src.constData(), dst.constData()) == 0 ? MoveResult::Moved : MoveResult::Failed;
}
} // namespace

MoveResult moveNew(const QString &from, const QString &to, QString *reason)
{
    const MoveResult r = moveNewOnce(from, to);
    if (r == MoveResult::Failed && reason)
        *reason = headercheck::writeProblem(errno);
    return r;
}

namespace {
// What removeWorkingFile put off; at the program's end it is tried again.
struct PutOff {
    QMutex lock;
    QStringList paths;
    ~PutOff()
    {
        for (const QString &path : qAsConst(paths))
            QFile::remove(path);
    }
} g_putOff;
} // namespace

bool removeWorkingFile(const QString &path)
{
    if (path.isEmpty() || QFile::remove(path) || !QFileInfo::exists(path))
        return true;
    // The folder refuses the removal; the file itself may still be emptied.
    ::truncate(QFile::encodeName(path).constData(), 0);
    QMutexLocker lock(&g_putOff.lock);
    if (!g_putOff.paths.contains(path))
        g_putOff.paths.append(path);
    return false;
}

void removePutOff()
{
    QMutexLocker lock(&g_putOff.lock);
    QStringList &list = g_putOff.paths;
    for (auto it = list.begin(); it != list.end();)
        it = QFile::remove(*it) || !QFileInfo::exists(*it) ? list.erase(it) : std::next(it);
}

CopyResult writeNew(const QString &path, const QByteArray &bytes, QString *reason)
{
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        return CopyResult::Exists;
    QFile f;
    if (!openWriterTemporary(f, path)) {
        if (reason)
            *reason = headercheck::writeProblem(f);
        return CopyResult::Failed;
    }
    const TemporaryHold hold(f.fileName());
    if (!safesave::writeWhole(f, bytes.constData(), bytes.size())) {
        if (reason)
            *reason = headercheck::writeProblem(f);
        placeNew(f, path, false, nullptr);
        return CopyResult::Failed;
    }
    return placeNew(f, path, true, reason);
}

struct StagedFiles::Entry {
    QString temp, target;
    TemporaryHold hold;
};

StagedFiles::StagedFiles() = default;

StagedFiles::~StagedFiles()
{
    discard();
}

namespace {
// A hidden name beside target that is not taken yet: "." + name + ".<8 hex>.part".
QString freeTemporaryName(const QFileInfo &target)
{
    QString temp;
    do {
        temp = target.absolutePath() + QStringLiteral("/.") + target.fileName()
               + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (QFileInfo::exists(temp) || QFileInfo(temp).isSymLink());
    return temp;
}
} // namespace

QString StagedFiles::stage(const QString &target)
{
    const QFileInfo fi(target);
    const QString temp = freeTemporaryName(fi);
    auto e = std::make_unique<Entry>();
    e->temp = temp;
    e->target = fi.absoluteFilePath();
    e->hold.reset(temp);
    m_entries.push_back(std::move(e));
    leftovers::noteFolder(fi.absolutePath());
    return temp;
}

bool StagedFiles::commit(QString *failed, QString *reason)
{
    // A target that is a folder would fail only half way through.
    for (const auto &e : m_entries) {
        if (QFileInfo(e->target).isDir()) {
            if (failed)
                *failed = e->target;
            if (reason)
                *reason = headercheck::writeProblem(EISDIR);
            discard();
            return false;
        }
    }
    // Each earlier target gets a second name (a hard link) first, so that a
    // rename failing half way can put back the files already replaced. A
    // file system without hard links leaves that target without one.
    struct Earlier {
        bool existed = false;
        QString link;
        std::unique_ptr<TemporaryHold> hold;
    };
    std::vector<Earlier> earlier(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const QFileInfo target(m_entries[i]->target);
        Earlier &b = earlier[i];
        b.existed = target.exists() || target.isSymLink();
        if (!b.existed || target.isSymLink())
            continue;
        const QString link = freeTemporaryName(target);
        b.hold = std::make_unique<TemporaryHold>(link);
        if (::link(QFile::encodeName(target.absoluteFilePath()).constData(), QFile::encodeName(link).constData()) == 0)
            b.link = link;
    }
    auto dropLinks = [&] {
        for (const Earlier &b : earlier)
            if (!b.link.isEmpty())
                QFile::remove(b.link);
    };
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &e = *m_entries[i];
        if (replaceFile(e.temp, e.target))
            continue;
        if (reason)
            *reason = headercheck::writeProblem(errno);
        if (failed)
            *failed = e.target;
        // The earlier set back as it was, as far as it can be.
        for (size_t j = 0; j < i; ++j) {
            const QString &target = m_entries[j]->target;
            if (!earlier[j].link.isEmpty()) {
                if (replaceFile(earlier[j].link, target))
                    earlier[j].link.clear();
            } else if (!earlier[j].existed) {
                QFile::remove(target);
            }
        }
        dropLinks();
        m_entries.erase(m_entries.begin(), m_entries.begin() + qint64(i));
        discard();
        return false;
    }
    dropLinks();
    m_entries.clear();
    return true;
}

void StagedFiles::discard()
{
    for (const auto &e : m_entries)
        QFile::remove(e->temp);
    m_entries.clear();
}

QStringList StagedFiles::targetsIn(const QString &folder) const
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    QStringList names;
    for (const auto &e : m_entries) {
        const QFileInfo fi(e->target);
        if (fi.absolutePath() == dir)
            names << fi.fileName();
    }
    return names;
}

QString StagedFiles::temporaryPattern(const QString &targetPattern)
{
    return QStringLiteral("\\.(?:%1)\\.[0-9a-f]{8}\\.part").arg(targetPattern);
}

} // namespace jobfiles
