#include "writeio/SystemCalls.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace writeio {

namespace {
constexpr int MaxNotedFolders = 200;
const char *const FoldersKey = "folders";
// Group of the folders jobs made: one key per writer ("<host>.<pid>").
const char *const MadeGroup = "made";
// Files of ours under final names whose removal was refused: one
// "<device> <inode> <size> <modification ns> <path>" each.
const char *const LeftKey = "left";

// Recursive: saving the journal makes a working file, which notes its folder.
QRecursiveMutex g_lock;
QString g_journal;
QSet<QString> g_noted;

QSet<QString> g_left; // paths noted under LeftKey by this process

QString pictureFolderPrefix()
{
    return QStringLiteral("mirdale-report-");
}

// "<device> <inode> <size> <modification ns>" of a file (not followed when a
// link); empty when there is no such file.
QString identity(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

// The path of a note under LeftKey; its identity goes to id.
QString leftPath(const QString &note, QString *id)
{
    const QStringList parts = note.split(QLatin1Char(' '));
    if (parts.size() < 5)
        return QString();
    *id = QStringList(parts.mid(0, 4)).join(QLatin1Char(' '));
    return note.section(QLatin1Char(' '), 4);
}

// The noted files still as they were left go; those that changed or went
// are no longer noted, and one whose removal is still refused stays noted.
int removeLeftFiles(writeio::SettingsFile &journal)
{
    const QStringList notes = journal.value(QLatin1String(LeftKey)).toStringList();
    QStringList again;
    int removed = 0;
    for (const QString &note : notes) {
        QString id;
        const QString path = leftPath(note, &id);
        if (path.isEmpty() || !QFileInfo(path).isAbsolute() || identity(path) != id)
            continue;
        if (writeio::unlink(path) == 0)
            ++removed;
        else if (errno != ENOENT)
            again << note;
    }
    if (again.isEmpty())
        journal.remove(QLatin1String(LeftKey));
    else
        journal.setValue(QLatin1String(LeftKey), again);
    return removed;
}

bool isEmptyFolder(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// The folders of writers of this computer that are gone: each, the deepest
// first, loses its working files and goes when nothing else is in it. Their
// notes go either way; other writers' stay.
int removeMadeFolders(writeio::SettingsFile &journal)
{
    const QString self = writeio::writerTag();
    const QString host = self.left(self.lastIndexOf(QLatin1Char('.')));
    journal.beginGroup(QLatin1String(MadeGroup));
    int removed = 0;
    const QStringList writers = journal.childKeys();
    for (const QString &writer : writers) {
        const int dot = writer.lastIndexOf(QLatin1Char('.'));
        bool numeric = false;
        const qint64 pid = writer.mid(dot + 1).toLongLong(&numeric);
        if (dot < 0 || writer.left(dot) != host || !numeric || !writeio::processGone(pid))
            continue;
        QStringList folders = journal.value(writer).toStringList();
        std::stable_sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) {
            return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
        });
        for (const QString &folder : qAsConst(folders)) {
            const QFileInfo fi(folder);
            if (!fi.isAbsolute() || fi.isSymLink() || !fi.isDir())
                continue;
            removed += removeLeftoversIn(folder);
            if (isEmptyFolder(folder) && writeio::rmdir(folder) == 0)
                ++removed;
        }
        journal.remove(writer);
    }
    journal.endGroup();
    return removed;
}

} // namespace

QString leftoverPattern()
{
    return writeio::workingFilePattern(QStringLiteral(".+"));
}

int removeLeftoversIn(const QString &folder, bool *someLeft)
{
    if (someLeft)
        *someLeft = false;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    const QRegularExpression any(QRegularExpression::anchoredPattern(leftoverPattern()));
    const int removed = writeio::removeUnheld(folder, any, writeio::SweepQuietSeconds);
    if (someLeft) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        *someLeft = std::any_of(names.begin(), names.end(),
                                [&](const QString &name) { return any.match(name).hasMatch(); });
    }
    return removed;
}

void setJournalFile(const QString &path)
{
    QMutexLocker lock(&g_lock);
    g_journal = path;
    g_noted.clear();
    g_left.clear();
}

QString defaultJournalFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/leftovers.ini");
}

void noteFolder(const QString &folder)
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    QMutexLocker lock(&g_lock);
    if (g_journal.isEmpty() || dir.isEmpty() || g_noted.contains(dir))
        return;
    g_noted.insert(dir);
    // The journal's own folder is swept at every start-up without a note
    // (its saves make working files there).
    if (dir == QFileInfo(g_journal).absolutePath())
        return;
    writeio::SettingsFile s(g_journal);
    QStringList folders = s.value(QLatin1String(FoldersKey)).toStringList();
    if (folders.contains(dir))
        return;
    folders.append(dir);
    while (folders.size() > MaxNotedFolders)
        folders.removeFirst();
    s.setValue(QLatin1String(FoldersKey), folders);
    if (!s.sync())
        g_noted.remove(dir); // noted again with the next working file there
}

bool noteMadeFolders(const QStringList &folders, QString *reason)
{
    QMutexLocker lock(&g_lock);
    if (g_journal.isEmpty() || folders.isEmpty())
        return true;
    writeio::SettingsFile s(g_journal);
    s.beginGroup(QLatin1String(MadeGroup));
    const QString writer = writeio::writerTag();
    QStringList noted = s.value(writer).toStringList();
    for (const QString &folder : folders) {
        const QString dir = QFileInfo(folder).absoluteFilePath();
        if (!noted.contains(dir))
            noted.append(dir);
    }
    s.setValue(writer, noted);
    return s.sync(reason);
}

void forgetMadeFolders(const QStringList &folders)
{
    QMutexLocker lock(&g_lock);
    if (g_journal.isEmpty() || folders.isEmpty())
        return;
    writeio::SettingsFile s(g_journal);
    s.beginGroup(QLatin1String(MadeGroup));
    const QString writer = writeio::writerTag();
    if (!s.contains(writer))
        return;
    QStringList noted = s.value(writer).toStringList();
    for (const QString &folder : folders)
        noted.removeAll(QFileInfo(folder).absoluteFilePath());
    if (noted.isEmpty())
        s.remove(writer);
    else
        s.setValue(writer, noted);
    s.sync();
}

void noteLeftFile(const QString &path)
{
    const QString id = identity(path);
    QMutexLocker lock(&g_lock);
    if (g_journal.isEmpty() || id.isEmpty())
        return;
    writeio::SettingsFile s(g_journal);
    QStringList notes = s.value(QLatin1String(LeftKey)).toStringList();
    for (auto it = notes.begin(); it != notes.end();) {
        QString noted;
        it = leftPath(*it, &noted) == path ? notes.erase(it) : std::next(it);
    }
    notes << id + QLatin1Char(' ') + path;
    s.setValue(QLatin1String(LeftKey), notes);
    if (s.sync())
        g_left.insert(path);
}

void forgetLeftFile(const QString &path)
{
    QMutexLocker lock(&g_lock);
    if (g_journal.isEmpty() || !g_left.remove(path))
        return;
    writeio::SettingsFile s(g_journal);
    QStringList notes = s.value(QLatin1String(LeftKey)).toStringList();
    for (auto it = notes.begin(); it != notes.end();) {
        QString id;
        it = leftPath(*it, &id) == path ? notes.erase(it) : std::next(it);
    }
    if (notes.isEmpty())
        s.remove(QLatin1String(LeftKey));
    else
        s.setValue(QLatin1String(LeftKey), notes);
    s.sync();
}

QString privateFolderTemplate(const QString &root)
{
    const QString base = root.isEmpty() ? QDir::tempPath() : root;
    return base + QStringLiteral("/mirdale-") + QString::number(QCoreApplication::applicationPid())
           + QStringLiteral("-XXXXXX");
}

int removePrivateFolders(const QString &root)
{
    const QString base = root.isEmpty() ? QDir::tempPath() : root;
    // A name drawn as PrivateFolder draws it; an earlier version's holds a
    // digit or a capital (a word such as "mirdale-backup" is the user's).
    const QRegularExpression own(
        QRegularExpression::anchoredPattern(QStringLiteral("mirdale-(?:(\\d+)-)?([0-9A-Za-z]{6})")));
    const QRegularExpression drawn(QStringLiteral("[0-9A-Z]"));
    const qint64 self = QCoreApplication::applicationPid();
    int removed = 0;
    const QFileInfoList dirs = QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &d : dirs) {
        const QRegularExpressionMatch m = own.match(d.fileName());
        struct stat st;
        // This user's, made readable by this user alone, as PrivateFolder makes them.
        if (!m.hasMatch() || ::lstat(QFile::encodeName(d.absoluteFilePath()).constData(), &st) != 0
            || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700)
            continue;
        bool stale = false;
        if (m.capturedLength(1) > 0) {
            const qint64 pid = m.captured(1).toLongLong();
            stale = pid != self && writeio::processGone(pid);
        } else if (m.captured(2).contains(drawn)) {
            // An earlier version's: gone quiet.
            const QDateTime quiet = QDateTime::currentDateTimeUtc().addSecs(-qint64(SweepQuietSeconds));
            stale = d.lastModified().toUTC() < quiet;
            const QFileInfoList entries = QDir(d.absoluteFilePath()).entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo &e : entries)
                stale = stale && e.lastModified().toUTC() < quiet;
        }
        if (stale && writeio::removeTree(d.absoluteFilePath()) == 0)
            ++removed;
    }
    return removed;
}

QString pictureFolderTemplate(const QString &root)
{
    const QString base = root.isEmpty() ? QDir::tempPath() : root;
    return base + QLatin1Char('/') + pictureFolderPrefix() + QString::number(QCoreApplication::applicationPid())
           + QStringLiteral("-XXXXXX");
}

int removePictureFolders(const QString &root)
{
    const QString base = root.isEmpty() ? QDir::tempPath() : root;
    const QRegularExpression own(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(pictureFolderPrefix()) + QStringLiteral("(\\d+)-[0-9A-Za-z]{6}")));
    const qint64 self = QCoreApplication::applicationPid();
    int removed = 0;
    const QFileInfoList dirs = QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &d : dirs) {
        const QRegularExpressionMatch m = own.match(d.fileName());
        if (!m.hasMatch() || d.isSymLink())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        const bool stale = pid == self ? !writeio::isHeld(d.absoluteFilePath()) : writeio::processGone(pid);
        if (stale && writeio::removeTree(d.absoluteFilePath()) == 0)
            ++removed;
    }
    return removed;
}

int removeLeftoversAtStartup(const QString &journal)
{
    const QString path = journal.isEmpty() ? defaultJournalFile() : journal;
    setJournalFile(path);
    int removed = removePictureFolders() + removePrivateFolders();
    QMutexLocker lock(&g_lock);
    writeio::SettingsFile s(path);
    removed += removeLeftoversIn(QFileInfo(path).absolutePath());
    removed += removeLeftFiles(s);
    const QStringList folders = s.value(QLatin1String(FoldersKey)).toStringList();
    // Folders whose working files were too fresh to take stay noted.
    QStringList again;
    for (const QString &folder : folders) {
        bool someLeft = false;
        removed += removeLeftoversIn(folder, &someLeft);
        if (someLeft)
            again << folder;
    }
    if (again.isEmpty()) {
        if (s.contains(QLatin1String(FoldersKey)))
            s.remove(QLatin1String(FoldersKey));
    }
    else
        s.setValue(QLatin1String(FoldersKey), again);
    removed += removeMadeFolders(s);
    s.sync();
    return removed;
}

} // namespace writeio
