/*
 * Finds and removes temporary files and picture folders left behind by processes that have ended.
 * noteFolder records a folder in an ini journal while the program runs; at the next start
 * removeAtStartup reads that list, sweeps the folders through removeIn and keeps those where
 * something remained. The journal's path and the set of folders already noted are shared under one
 * mutex, and noting does nothing until setJournalFile has given a path.
 */
#include "Leftovers.h"
#include "JobFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace leftovers {

namespace {
constexpr int MaxNotedFolders = 200;
const char *const FoldersKey = "folders";

QMutex g_lock;
QString g_journal;
QSet<QString> g_noted;

QString pictureFolderPrefix()
{
    return QStringLiteral("mirdale-report-");
}

} // namespace

QString outputPattern()
{
    return jobfiles::writerTemporaryPattern(QStringLiteral(".+"));
}

int removeIn(const QString &folder, bool *someLeft)
{
    if (someLeft)
        *someLeft = false;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    const QRegularExpression any(QRegularExpression::anchoredPattern(outputPattern()));
    const int removed = jobfiles::removeUnheld(folder, any, jobfiles::SweepQuietSeconds);
    // Listed again after the sweep, so this counts what a running writer still has, what is too
    // fresh and what refused to go.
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
    // The set speaks for the former journal; kept, it would stop those folders from being written
    // to the new one.
    g_noted.clear();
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
    QSettings s(g_journal, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    QStringList folders = s.value(QLatin1String(FoldersKey)).toStringList();
    if (folders.contains(dir))
        return;
    folders.append(dir);
    // The oldest go first: a 201st folder pushes out the first one noted.
    while (folders.size() > MaxNotedFolders)
        folders.removeFirst();
    s.setValue(QLatin1String(FoldersKey), folders);
}

QString pictureFolderTemplate(const QString &root)
{
    const QString base = root.isEmpty() ? QDir::tempPath() : root;
    // The process id in the name lets removePictureFolders tell whose folder it is; its pattern
    // expects six letters or digits in place of the X's.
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
        // An ended process may have had this process's id, so a folder with our own id is stale
        // unless held. Picture folders in use here must therefore be under a TemporaryHold.
        const bool stale = pid == self ? !jobfiles::isHeld(d.absoluteFilePath()) : jobfiles::processGone(pid);
        if (stale && QDir(d.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

int removeAtStartup(const QString &journal)
{
    const QString path = journal.isEmpty() ? defaultJournalFile() : journal;
    // Set before the sweep, so that noteFolder works from here on.
    setJournalFile(path);
    int removed = removePictureFolders();
    QSettings s(path, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    const QStringList folders = s.value(QLatin1String(FoldersKey)).toStringList();
    // Folders whose temporary files were too fresh to take stay noted.
    QStringList again;
    for (const QString &folder : folders) {
        bool someLeft = false;
        // A folder that no longer exists reports nothing left and so drops out of the journal.
        removed += removeIn(folder, &someLeft);
        if (someLeft)
            again << folder;
    }
    if (again.isEmpty())
        s.remove(QLatin1String(FoldersKey));
    else
        s.setValue(QLatin1String(FoldersKey), again);
    return removed;
}

} // namespace leftovers
