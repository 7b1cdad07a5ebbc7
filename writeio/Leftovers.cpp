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

// The path of a note under LeftKey; its identity goes to id.
QString leftPath(const QString &note, QString *id)
{
    const QStringList parts = note.split(QLatin1Char(' '));
    if (parts.size() < 5)
        return QString();
    *id = QStringList(parts.mid(0, 4)).join(QLatin1Char(' '));
    return note.section(QLatin1Char(' '), 4);
}

// notes without those of path.
QStringList notesWithout(QStringList notes, const QString &path)
{
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [&](const QString &note) {
                                   QString id;
                                   return leftPath(note, &id) == path;
                               }),
                notes.end());
    return notes;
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
        if (path.isEmpty() || !QFileInfo(path).isAbsolute() || fileIdentity(path) != id)
            continue;
        if (writeio::unlink(path) == 0)
            ++removed;
        else if (errno != ENOENT) {
            // Still ours to remove: put off in this run as one of its own
            // (a file placed there takes it off).
            again << note;
            g_left.insert(path);
            putOffLeftFile(path, id);
        }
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
    // A private folder's working files go with it.
    if (inPrivateFolder(dir))
        return;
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
    const QString id = fileIdentity(path);
    QMutexLocker lock(&g_lock);
    if (g_journal.isEmpty() || id.isEmpty())
        return;
    writeio::SettingsFile s(g_journal);
    const QStringList notes = notesWithout(s.value(QLatin1String(LeftKey)).toStringList(), path)
                              << id + QLatin1Char(' ') + path;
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
    const QStringList notes = notesWithout(s.value(QLatin1String(LeftKey)).toStringList(), path);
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

QString pictureFolderTemplate(const QString &root)
{
    const QString base = root.isEmpty() ? QDir::tempPath() : root;
    return base + QStringLiteral("/mirdale-report-") + QString::number(QCoreApplication::applicationPid())
           + QStringLiteral("-XXXXXX");
}

int removeLeftoversAtStartup(const QString &journal)
{
    const QString path = journal.isEmpty() ? defaultJournalFile() : journal;
    setJournalFile(path);
    QMutexLocker lock(&g_lock);
    writeio::SettingsFile s(path);
    int removed = removeLeftoversIn(QFileInfo(path).absolutePath());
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
