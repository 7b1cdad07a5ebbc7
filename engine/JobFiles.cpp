#include "JobFiles.h"
#include "Leftovers.h"

#include <QFile>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <unistd.h>

namespace jobfiles {

CopyResult copyNew(const QString &from, const QString &to)
{
    const QFileInfo target(to);
    if (target.exists() || target.isSymLink())
        return CopyResult::Exists;
    return QFile::copy(from, to) ? CopyResult::Copied : CopyResult::Failed;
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

int removeStaleTemporaries(const QString &target, const QString &prefix, const QString &tailPattern)
{
    const QFileInfo fi(target);
    if (fi.fileName().isEmpty())
        return 0;
    return removeUnheld(fi.absolutePath(),
                        QRegularExpression(QRegularExpression::escape(prefix + fi.fileName()) + QStringLiteral("(?:")
                                           + tailPattern + QLatin1Char(')')));
}

int removeUnheld(const QString &folder, const QRegularExpression &pattern, int quietSeconds)
{
    const QRegularExpression own(QRegularExpression::anchoredPattern(pattern.pattern()), pattern.patternOptions());
    const QDateTime quietFrom = QDateTime::currentDateTimeUtc().addSecs(-qint64(quietSeconds));
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries) {
        if (e.isSymLink() || !own.match(e.fileName()).hasMatch() || isHeld(e.filePath()))
            continue;
        if (quietSeconds > 0 && e.lastModified().toUTC() > quietFrom)
            continue; // may still be written
        if (QFile::remove(e.filePath()))
            ++removed;
    }
    return removed;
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

bool StagedFiles::commit(QString *failed)
{
    // A target that is a folder would fail only half way through.
    for (const auto &e : m_entries) {
        if (QFileInfo(e->target).isDir()) {
            if (failed)
                *failed = e->target;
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
