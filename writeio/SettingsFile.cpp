#include "core/HeaderCheck.h"
#include "writeio/SystemCalls.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSettings>
#include <QSize>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>

namespace writeio {

namespace {

const char hexDigits[] = "0123456789ABCDEF";

QString normalisedKey(const QString &key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// A key as Qt writes it: letters, digits, "_-." as they are, "/" as "\",
// other characters %XX or %UXXXX.
void escapedKey(const QString &key, QByteArray &out)
{
    for (const QChar c : key) {
        uint ch = c.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hexDigits[ch / 16];
            out += hexDigits[ch % 16];
        } else {
            out += "%U";
            char code[4];
            for (int i = 3; i >= 0; --i) {
                code[i] = hexDigits[ch % 16];
                ch >>= 4;
            }
            out.append(code, 4);
        }
    }
}

// One value as text, tagged as Qt tags what is not a plain string.
QString variantText(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray a = v.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(a.constData(), a.size()) + QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        QString text = v.toString();
        if (text.contains(QChar::Null))
            text = QLatin1String("@String(") + text + QLatin1Char(')');
        else if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
        const bool dateTime = v.userType() == QMetaType::QDateTime;
        QByteArray a;
        {
            QDataStream s(&a, QIODevice::WriteOnly);
            s.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            s << v;
        }
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + QLatin1String(a.constData(), a.size())
               + QLatin1Char(')');
    }
    }
}

// A value's text escaped as Qt escapes it; other characters in UTF-8, but
// those of @ByteArray and @Variant (bytes) as \x escapes. Quoted when it
// holds ";,=" or starts or ends with a space.
void escapedText(const QString &str, QByteArray &out)
{
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    const bool utf8 = !str.startsWith(QLatin1String("@ByteArray(")) && !str.startsWith(QLatin1String("@Variant("));
    const int start = out.size();
    for (int i = 0; i < str.size(); ++i) {
        const uint ch = str.at(i).unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfDigit
            && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && !utf8)) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (ch >= 0x7F) {
                // A surrogate pair is one character.
                const bool pair = str.at(i).isHighSurrogate() && i + 1 < str.size() && str.at(i + 1).isLowSurrogate();
                out += str.mid(i, pair ? 2 : 1).toUtf8();
                if (pair)
                    ++i;
            } else {
                out += char(ch);
            }
        }
    }
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void escapedValue(const QVariant &value, QByteArray &out)
{
    // A one-item list is written as its item: "a, b" reads back as a list,
    // "a" as a text whose toStringList() is that item.
    if (value.userType() == QMetaType::QStringList
        || (value.userType() == QMetaType::QVariantList && value.toList().size() != 1)) {
        const QVariantList items = value.toList();
        if (items.isEmpty()) {
            out += "@Invalid()"; // an empty list, not a list of one empty text
            return;
        }
        for (int i = 0; i < items.size(); ++i) {
            if (i != 0)
                out += ", ";
            escapedText(variantText(items.at(i)), out);
        }
    } else {
        escapedText(variantText(value), out);
    }
}

} // namespace

SettingsFile::SettingsFile(const QString &path) : m_path(path), m_values(read(path)) {}

SettingsFile::~SettingsFile()
{
    sync();
}

void SettingsFile::revert()
{
    m_changes.clear();
    m_values = read(m_path);
}

QString SettingsFile::programFile()
{
    // Asked of QSettings, so that its path (and any path set for it) holds;
    // an object that sets nothing writes nothing.
    const QSettings s(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                      QCoreApplication::applicationName());
    return s.fileName();
}

QMap<QString, QVariant> SettingsFile::read(const QString &path)
{
    QMap<QString, QVariant> values;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return values;
    QSettings s(path, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    const QStringList keys = s.allKeys();
    for (const QString &key : keys)
        values.insert(key, s.value(key));
    return values;
}

QByteArray SettingsFile::toIni(const QMap<QString, QVariant> &values)
{
    // Sections by name ("" for keys of no group first, as [General]), keys
    // within them by name, as Qt orders a new file.
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        sections[section].insert(slash < 0 ? it.key() : it.key().mid(slash + 1), it.value());
    }
    QByteArray out;
    bool first = true;
    for (auto s = sections.constBegin(); s != sections.constEnd(); ++s) {
        QByteArray head;
        escapedKey(s.key(), head);
        if (head.isEmpty())
            head = "[General]";
        else if (head.compare("general", Qt::CaseInsensitive) == 0)
            head = "[%General]";
        else
            head = '[' + head + ']';
        if (!first)
            out += '\n';
        first = false;
        out += head + '\n';
        for (auto k = s.value().constBegin(); k != s.value().constEnd(); ++k) {
            escapedKey(k.key(), out);
            out += '=';
            escapedValue(k.value(), out);
            out += '\n';
        }
    }
    return out;
}

QString SettingsFile::fullKey(const QString &key) const
{
    return normalisedKey(group() + QLatin1Char('/') + key);
}

QVariant SettingsFile::value(const QString &key, const QVariant &defaultValue) const
{
    return m_values.value(fullKey(key), defaultValue);
}

void SettingsFile::setValue(const QString &key, const QVariant &value)
{
    const QString k = fullKey(key);
    if (k.isEmpty())
        return;
    const Change change{Change::Set, k, value};
    apply(m_values, change);
    m_changes.append(change);
}

void SettingsFile::remove(const QString &key)
{
    const Change change{Change::Remove, fullKey(key), QVariant()};
    apply(m_values, change);
    m_changes.append(change);
}

void SettingsFile::clear()
{
    const Change change{Change::Clear, QString(), QVariant()};
    apply(m_values, change);
    m_changes.append(change);
}

void SettingsFile::apply(QMap<QString, QVariant> &values, const Change &change)
{
    switch (change.kind) {
    case Change::Set:
        values.insert(change.key, change.value);
        break;
    case Change::Clear:
        values.clear();
        break;
    case Change::Remove: {
        if (change.key.isEmpty()) {
            values.clear();
            break;
        }
        values.remove(change.key);
        const QString under = change.key + QLatin1Char('/');
        for (auto it = values.lowerBound(under); it != values.end() && it.key().startsWith(under);)
            it = values.erase(it);
        break;
    }
    }
}

bool SettingsFile::contains(const QString &key) const
{
    return m_values.contains(fullKey(key));
}

QStringList SettingsFile::allKeys() const
{
    const QString g = group();
    if (g.isEmpty())
        return m_values.keys();
    const QString under = g + QLatin1Char('/');
    QStringList keys;
    for (auto it = m_values.lowerBound(under); it != m_values.end() && it.key().startsWith(under); ++it)
        keys << it.key().mid(under.size());
    return keys;
}

QStringList SettingsFile::childKeys() const
{
    QStringList keys;
    for (const QString &key : allKeys())
        if (!key.contains(QLatin1Char('/')))
            keys << key;
    return keys;
}

QStringList SettingsFile::childGroups() const
{
    QStringList groups;
    for (const QString &key : allKeys()) {
        const int slash = key.indexOf(QLatin1Char('/'));
        if (slash > 0 && (groups.isEmpty() || groups.last() != key.left(slash)))
            groups << key.left(slash);
    }
    return groups;
}

void SettingsFile::beginGroup(const QString &prefix)
{
    const QString g = normalisedKey(prefix);
    if (!g.isEmpty())
        m_groups << g;
    else
        m_groups << QString(); // endGroup still pairs with it
}

void SettingsFile::endGroup()
{
    if (!m_groups.isEmpty())
        m_groups.removeLast();
}

// --- The settings file's lock -------------------------------------------------

// "<file>.lock", the lock every writer of a settings file takes while it
// reads, merges and replaces the file (Qt's QSettings takes it too). It is
// made exclusively and holds what Qt's lock files hold, a line each: the
// process id, the program's name, the computer's name, its machine id and
// its boot id, so that each kind of writer can tell the other's stale lock.
// While held it is also locked with flock, as Qt's are, so that no writer
// takes it for stale and removes it meanwhile.
namespace {
// A lock older than this is stale whoever holds it (Qt's default).
constexpr qint64 StaleLockMs = 30000;

QMutex g_lockLock;
// Locks this process holds now.
QSet<QString> &heldLocks()
{
    static QSet<QString> set;
    return set;
}
// Locks of this process that could not be removed, by path and file (a
// writer that took one for stale may have made its own there since);
// removePutOff tries again.
struct LeftLock {
    QString path;
    QString identity; // fileIdentity as it was left
};
QList<LeftLock> &leftLocks()
{
    static QList<LeftLock> list;
    return list;
}

// Under g_lockLock: whether the file at path is a lock this process left.
bool leftByUs(const QString &path)
{
    const QString identity = fileIdentity(path);
    return !identity.isEmpty() && std::any_of(leftLocks().cbegin(), leftLocks().cend(), [&](const LeftLock &l) {
        return l.path == path && l.identity == identity;
    });
}

void forgetLeftLock(const QString &path)
{
    leftLocks().erase(std::remove_if(leftLocks().begin(), leftLocks().end(),
                                     [&](const LeftLock &l) { return l.path == path; }),
                      leftLocks().end());
}

QString programName()
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(exe.isEmpty() ? QCoreApplication::applicationFilePath() : exe).fileName();
}

QByteArray lockContents()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + programName().toUtf8() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

// The process id a lock file names on this computer; 0 when it names none,
// or another computer (or an earlier boot of this one: -1).
qint64 lockOwner(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return 0;
    const QByteArray host = lines.value(2), hostId = lines.value(3), bootId = lines.value(4);
    bool sameHost = host.isEmpty() || QString::fromUtf8(host) == QSysInfo::machineHostName();
    if (!hostId.isEmpty() && !QSysInfo::machineUniqueId().isEmpty())
        sameHost = hostId == QSysInfo::machineUniqueId();
    if (!sameHost)
        return 0;
    if (!bootId.isEmpty() && !QSysInfo::bootUniqueId().isEmpty() && bootId != QSysInfo::bootUniqueId())
        return -1;
    return pid;
}

// Whether the lock at path was left by a writer that no longer holds it: of
// an earlier boot, of a process that is gone, of this process and not held
// by it (its removal failed), or older than StaleLockMs.
bool staleLock(const QString &path)
{
    {
        QMutexLocker lock(&g_lockLock);
        if (leftByUs(path))
            return true;
    }
    const qint64 pid = lockOwner(path);
    if (pid < 0)
        return true;
    if (pid == QCoreApplication::applicationPid()) {
        QMutexLocker lock(&g_lockLock);
        if (!heldLocks().contains(path))
            return true;
    } else if (pid > 0 && processGone(pid)) {
        return true;
    }
    const QDateTime changed = QFileInfo(path).lastModified();
    return changed.isValid() && qAbs(changed.msecsTo(QDateTime::currentDateTime())) > StaleLockMs;
}

// Removes a stale lock unless its writer locks it still. True when it went.
bool removeStaleLock(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (::flock(f.handle(), LOCK_EX | LOCK_NB) != 0)
        return false;
    const bool gone = writeio::unlink(path) == 0;
    if (gone) {
        QMutexLocker lock(&g_lockLock);
        forgetLeftLock(path);
    }
    return gone;
}

void leaveLock(const QString &path)
{
    QMutexLocker lock(&g_lockLock);
    heldLocks().remove(path);
    forgetLeftLock(path);
    const LeftLock left{path, fileIdentity(path)};
    if (!left.identity.isEmpty())
        leftLocks().append(left);
}

class SettingsLock {
public:
    explicit SettingsLock(const QString &file) : m_path(QFileInfo(file).absoluteFilePath() + QStringLiteral(".lock")) {}
    ~SettingsLock()
    {
        FailedRemoval ignored;
        release(&ignored);
    }
    SettingsLock(const SettingsLock &) = delete;
    SettingsLock &operator=(const SettingsLock &) = delete;

    enum Result { Taken, Busy, Failed };
    // Takes the lock, waiting up to waitMs for another writer's; a stale one
    // is removed. Busy: another writer holds it still. Failed, with reason,
    // when the folder refuses the lock (or its contents).
    Result take(int waitMs, QString *reason)
    {
        QDeadlineTimer deadline(waitMs);
        int pause = 10;
        for (;;) {
            const int err = writeio::create(m_file, m_path);
            if (err == 0)
                break;
            if (err != EEXIST) {
                *reason = headercheck::writeProblem(err);
                return Failed;
            }
            if (staleLock(m_path) && removeStaleLock(m_path))
                continue;
            if (deadline.hasExpired())
                return Busy;
            QThread::msleep(ulong(qMin<qint64>(pause, qMax<qint64>(1, deadline.remainingTime()))));
            pause = qMin(pause * 2, 200);
        }
        {
            QMutexLocker lock(&g_lockLock);
            heldLocks().insert(m_path);
        }
        ::flock(m_file.handle(), LOCK_EX | LOCK_NB);
        const QByteArray bytes = lockContents();
        const int err = writeio::writeAll(m_file.handle(), bytes.constData(), bytes.size());
        if (err != 0) {
            *reason = headercheck::writeProblem(err);
            FailedRemoval ignored;
            release(&ignored);
            return Failed;
        }
        return Taken;
    }

    // Removes the lock. False, with the lock and why in left, when it stays:
    // then it goes when the program ends (removePutOff), or at this
    // process's next save of the file, which takes it for stale.
    bool release(FailedRemoval *left)
    {
        if (!m_file.isOpen())
            return true;
        const bool gone = writeio::unlink(m_path) == 0 || errno == ENOENT;
        const int err = errno;
        m_file.close();
        if (gone) {
            QMutexLocker lock(&g_lockLock);
            heldLocks().remove(m_path);
            return true;
        }
        leaveLock(m_path);
        left->path = QDir::toNativeSeparators(m_path);
        left->reason = headercheck::writeProblem(err ? err : EIO);
        return false;
    }

private:
    QString m_path;
    QFile m_file;
};
} // namespace

void removeLeftLocks()
{
    QStringList left;
    {
        QMutexLocker lock(&g_lockLock);
        for (const LeftLock &l : qAsConst(leftLocks()))
            left << l.path;
    }
    for (const QString &path : qAsConst(left)) {
        // Another writer may have taken it for stale and made its own since:
        // that one is not ours to remove.
        bool ours;
        {
            QMutexLocker lock(&g_lockLock);
            ours = leftByUs(path);
        }
        if (!ours || removeStaleLock(path)) {
            QMutexLocker lock(&g_lockLock);
            forgetLeftLock(path);
        }
    }
}

bool SettingsFile::sync(QString *reason)
{
    if (m_changes.isEmpty()) {
        m_error.clear();
        return true;
    }
    QString why;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (m_path.isEmpty() || !makeFolder(folder, &why)) {
        m_error = why;
        if (reason)
            *reason = why;
        return false;
    }
    // Other writers of the file (QSettings too) take the same lock; where
    // another writer holds it still after a while, the save goes on: the
    // file is replaced whole all the same. A folder that refuses the lock
    // refuses the save.
    SettingsLock lock(m_path);
    if (lock.take(5000, &why) == SettingsLock::Failed) {
        m_error = why;
        if (reason)
            *reason = why;
        return false;
    }
    QMap<QString, QVariant> merged = read(m_path);
    for (const Change &change : qAsConst(m_changes))
        apply(merged, change);
    const QByteArray bytes = toIni(merged);
    const CopyResult saved = writeFile(m_path, bytes, &why);
    m_lockLeft = FailedRemoval();
    FailedRemoval left;
    const bool released = lock.release(&left);
    if (saved != CopyResult::Copied) {
        m_error = why;
        if (reason)
            *reason = why;
        return false;
    }
    m_values = merged;
    m_changes.clear();
    // Saved, and told all the same: a lock left behind holds up every other
    // writer of the file.
    m_lockLeft = left;
    m_error = released ? QString() : headercheck::named(left.path, left.reason);
    if (reason && !released)
        *reason = m_error;
    return released;
}

} // namespace writeio
