#pragma once
// Runs a command that writes once for each of its writes, syncs and renames,
// with that one call failing (writeio's seam; the way SQLite's I/O tests fail
// the Nth call), and checks what is left. Each run ends one of two ways:
//  - completed: the folder is as after the unfaulted run;
//  - refused: every earlier file is byte for byte as before, nothing the
//    command made is left (no working file, no folder), and one message
//    names one of the user's files with its reason on a line of its own.
// A command that makes several outputs one after another (a one-click or
// batch run) may also end with its finished outputs whole and the others
// absent, told in one message.
//
// Every run starts from the same fixture in the same folder, so that paths
// written into files and messages are alike.
#include "XlsxReader.h"
#include "writeio/WriteIO.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace faultrun {

// Relative path -> what it is: "dir", "link:<target>", or the mode and a
// hash of the bytes (the modification stamp of data headers left out).
using State = QMap<QString, QString>;

inline QByteArray normalised(const QString &path, QByteArray bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Packages carry the time they were made: their contents count.
    if ((suffix == "xlsx" || suffix == "docx") && bytes.startsWith("PK")) {
        XlsxReader r;
        if (r.load(path))
            return r.part("xl/worksheets/sheet1.xml") + r.part("xl/sharedStrings.xml") + r.part("xl/styles.xml")
                   + r.part("word/document.xml");
    }
    if ((suffix == "grd" || suffix == "eic" || suffix == "prj") && bytes.size() >= 40)
        bytes.replace(36, 4, QByteArray(4, '\0'));
    return bytes;
}

inline State stateOf(const QString &root)
{
    State s;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        const QString rel = QDir(root).relativeFilePath(path);
        if (fi.isSymLink()) {
            s[rel] = "link:" + fi.symLinkTarget();
        } else if (fi.isDir()) {
            s[rel] = "dir";
        } else {
            QFile f(path);
            struct stat st {};
            ::stat(QFile::encodeName(path).constData(), &st);
            const QByteArray bytes =
                normalised(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
            s[rel] = QString::number(st.st_mode & 07777, 8) + ":" + QString::number(bytes.size()) + ":"
                     + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        }
    }
    return s;
}

struct Command {
    // Makes the fixture in root (an empty folder).
    std::function<void(const QString &root)> setup;
    // Runs the command; returns the messages it showed.
    std::function<QStringList(const QString &root)> run;
    // Names of the user's files a failure may name (file names).
    QStringList names;
    // Finished outputs of a run of several may stay.
    bool partsMayStay = false;
    // An existing file (relative to root) the command replaces or edits:
    // made read-only, it is refused; reached through a link, the file the
    // link names gets the new contents and the link stays.
    QString target;
};

struct Fault {
    const char *name;
    writeio::Call call;
    int error;
    bool shortWrite;
    int most; // runs at the most: N spread over the calls, first and last included
};

inline const std::vector<Fault> &faults()
{
    static const std::vector<Fault> list{
        {"write ENOSPC", writeio::Call::Write, ENOSPC, false, 8},
        {"short write", writeio::Call::Write, ENOSPC, true, 5},
        {"write EFBIG", writeio::Call::Write, EFBIG, false, 3},
        {"write EIO", writeio::Call::Write, EIO, false, 3},
        {"sync EIO", writeio::Call::Sync, EIO, false, 6},
        {"rename EIO", writeio::Call::Rename, EIO, false, 6},
        {"rename ENOSPC", writeio::Call::Rename, ENOSPC, false, 2},
    };
    return list;
}

// Which of 1..count to fail: all when few, else `most` spread evenly with the
// first and the last.
inline QList<int> spread(int count, int most)
{
    QList<int> ns;
    if (count <= most) {
        for (int n = 1; n <= count; ++n)
            ns << n;
        return ns;
    }
    for (int i = 0; i < most; ++i) {
        const int n = 1 + int(qint64(count - 1) * i / (most - 1));
        if (ns.isEmpty() || ns.last() != n)
            ns << n;
    }
    return ns;
}

struct Tally {
    int writes = 0, syncs = 0, renames = 0; // calls of the unfaulted run
    int runs = 0, completed = 0, refused = 0, partial = 0;
    QString summary() const
    {
        return QStringLiteral("%1 writes, %2 syncs, %3 renames; %4 runs: %5 completed, %6 refused, "
                              "%7 with finished outputs kept")
            .arg(writes)
            .arg(syncs)
            .arg(renames)
            .arg(runs)
            .arg(completed)
            .arg(refused)
            .arg(partial);
    }
};

inline bool namesAFile(const QString &message, const QStringList &names)
{
    for (const QString &n : names)
        if (message.contains(n))
            return true;
    return false;
}

// A reason on a line of its own after the message.
inline bool hasReason(const QString &message)
{
    const QStringList lines = message.split('\n');
    for (int i = 1; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            return true;
    return false;
}

inline QString describe(const State &a, const State &b)
{
    QStringList d;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key()) != it.value())
            d << it.key() + (b.contains(it.key()) ? " changed" : " gone");
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            d << it.key() + " new";
    return d.join(", ");
}

// Runs every fault; returns what went wrong (empty when every run ended one
// of the ways above) and counts the runs in tally.
inline QString runAll(const Command &cmd, Tally *tally)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath("w");
    const auto fresh = [&] {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        cmd.setup(root);
    };
    writeio::clearFault();
    fresh();
    const State before = stateOf(root);
    // The unfaulted run, and how many calls of each kind it makes.
    writeio::setFault({writeio::Call::Write, 0, 0, false});
    const QStringList refMessages = cmd.run(root);
    int counts[int(writeio::Call::Count)];
    for (int k = 0; k < int(writeio::Call::Count); ++k)
        counts[k] = writeio::calls(writeio::Call(k));
    const State ref = stateOf(root);
    tally->writes = counts[int(writeio::Call::Write)];
    tally->syncs = counts[int(writeio::Call::Sync)];
    tally->renames = counts[int(writeio::Call::Rename)];
    if (ref == before)
        return "the unfaulted run changed nothing";
    if (counts[int(writeio::Call::Write)] == 0)
        return "the unfaulted run wrote nothing through the module";

    QStringList problems;
    for (const Fault &f : faults()) {
        for (int n : spread(counts[int(f.call)], f.most)) {
            fresh();
            writeio::setFault({f.call, n, f.error, f.shortWrite});
            const QStringList messages = cmd.run(root);
            const bool met = writeio::faultMet();
            writeio::clearFault();
            const State after = stateOf(root);
            const QString at = QStringLiteral("%1 at call %2: ").arg(f.name).arg(n);
            ++tally->runs;
            if (after == ref && messages == refMessages) {
                ++tally->completed;
                continue;
            }
            if (!met) {
                problems << at + "the result differs from the unfaulted run's without a fault: " + describe(ref, after);
                continue;
            }
            // Notices the unfaulted run shows too (shown before anything is
            // written) do not count.
            QStringList told = messages;
            for (const QString &m : refMessages)
                told.removeOne(m);
            const bool oneMessage = told.size() == 1 && namesAFile(told.first(), cmd.names) && hasReason(told.first());
            if (after == before) {
                ++tally->refused;
                if (!oneMessage)
                    problems << at + "refused, told as: [" + messages.join(" | ") + "]";
                continue;
            }
            bool partsOk = cmd.partsMayStay;
            for (auto it = after.begin(); partsOk && it != after.end(); ++it)
                partsOk = before.value(it.key()) == it.value() || ref.value(it.key()) == it.value();
            for (auto it = before.begin(); partsOk && it != before.end(); ++it)
                partsOk = after.value(it.key()) == it.value();
            if (partsOk) {
                ++tally->partial;
                if (!oneMessage)
                    problems << at + "outputs kept, told as: [" + messages.join(" | ") + "]";
                continue;
            }
            problems << at + "left: " + describe(before, after) + " (against the whole run: " + describe(ref, after)
                            + ") told as: [" + messages.join(" | ") + "]";
        }
    }
    if (!cmd.target.isEmpty()) {
        const QString target = root + "/" + cmd.target;
        // Protected: nobody may write it.
        fresh();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const State locked = stateOf(root);
        QStringList told = cmd.run(root);
        for (const QString &m : refMessages)
            told.removeOne(m);
        if (stateOf(root) != locked)
            problems << "a protected " + cmd.target + " was changed: " + describe(locked, stateOf(root));
        if (!(told.size() == 1 && namesAFile(told.first(), cmd.names) && hasReason(told.first())))
            problems << "a protected " + cmd.target + " refused, told as: [" + told.join(" | ") + "]";
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        ++tally->runs;
        // Reached through a link.
        fresh();
        const QString real = root + "/linked/" + QFileInfo(target).fileName();
        QDir().mkpath(root + "/linked");
        QFile::rename(target, real);
        QFile::link(real, target);
        const QStringList linkTold = cmd.run(root);
        const State linked = stateOf(root);
        if (!QFileInfo(target).isSymLink() || QFileInfo(target).symLinkTarget() != real)
            problems << "the link " + cmd.target + " did not stay";
        if (linked.value("linked/" + QFileInfo(target).fileName()) != ref.value(cmd.target))
            problems << "the file linked as " + cmd.target + " was not written through";
        if (linkTold != refMessages)
            problems << "through a link, told as: [" + linkTold.join(" | ") + "]";
        ++tally->runs;
    }
    return problems.join('\n');
}

} // namespace faultrun
