#pragma once
// Runs a command that writes once for each of its writes, syncs, renames,
// removals, new folders and new files, with that one call failing (writeio's seam; the
// way SQLite's I/O tests fail the Nth call), and checks what is left. Each
// run ends one of these ways:
//  - completed: the folder is as after the unfaulted run, with its messages;
//    a met sync, rename, removal or new-folder fault may not end so, except
//    where a table of excused calls says why (excusedEverywhere() and the
//    command's own);
//  - told: the folder is as after the unfaulted run, and one message more
//    names one of the user's files with the reason;
//  - refused: every earlier file is byte for byte as before, nothing the
//    command made is left (no working file, no folder), and one message
//    names one of the user's files with its reason on a line of its own.
// A command that makes several outputs one after another (a one-click or
// batch run) may also end with its finished outputs whole and the others
// absent, told in one message.
// Removals are failed also as the first removal after a failed write (the
// discard of what the failure left). Every fault of the table is met by some
// run: a kind of call the command never makes is named with why
// (Command::makesNo), else the table fails.
//
// Every run starts from the same fixture in the same folder, so that paths
// written into files and messages are alike.
#include "XlsxReader.h"
#include "Package.h"
#include "writeio/WriteIO.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace faultrun {

// Relative path -> what it is: "dir", "link:<target>", or the mode and a
// hash of the bytes (the modification stamp of data headers left out).
using State = QMap<QString, QString>;

// How a package that cannot be read is compared (normalised).
constexpr const char *UnreadablePackage = "unreadable package: ";

// What a package holds: the names and contents of its parts, in the
// package's order, without the document properties (which carry times).
// Packages carry the time each part was made (to two seconds) in their
// bytes: their parts count, never their bytes. One that cannot be read is
// marked so, with its bytes: runAll refuses a fixture or an unfaulted run
// that leaves such a package, rather than compare it by its bytes.
inline QByteArray packageParts(const QString &path, const QByteArray &bytes)
{
    QList<package::Part> parts;
    QString why;
    if (!package::readParts(path, &parts, &why))
        return UnreadablePackage + why.toUtf8() + "\n" + bytes;
    QByteArray all = "package:";
    for (const package::Part &p : qAsConst(parts)) {
        if (p.name.startsWith(QLatin1String("docProps/")))
            continue;
        all += p.name.toUtf8() + '\0' + QByteArray::number(p.bytes.size()) + '\0' + p.bytes;
    }
    return all;
}

inline QByteArray normalised(const QString &path, QByteArray bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if ((suffix == "docx" || suffix == "xlsx") && bytes.startsWith("PK"))
        return packageParts(path, bytes);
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
            // An unreadable package says why before its hash.
            const QString mark = bytes.startsWith(UnreadablePackage)
                                     ? QString::fromUtf8(bytes.left(bytes.indexOf('\n'))) + " "
                                     : QString();
            s[rel] = mark + QString::number(st.st_mode & 07777, 8) + ":" + QString::number(bytes.size()) + ":"
                     + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        }
    }
    return s;
}

// The packages of a state that cannot be read, each with why.
inline QStringList unreadablePackages(const State &s)
{
    QStringList found;
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it.value().startsWith(QLatin1String(UnreadablePackage)))
            found << it.key() + " (" + it.value().section(' ', 0, -2) + ")";
    return found;
}

// A met sync, rename, removal, new-folder or new-file fault must end refused
// or told.
// These are the runs that may complete as if no fault was met, each with why.
struct Excused {
    const char *why;
    std::function<bool(const writeio::MetCall &)> covers;
    // Entries (relative to the root) the run may leave beyond the unfaulted
    // run's when the call is excused.
    QStringList mayStay = {};
};

inline bool isWorkingFile(const QString &path)
{
    return !path.isEmpty() && !writeio::workingFileTarget(QFileInfo(path).fileName()).isEmpty();
}

inline const std::vector<Excused> &excusedEverywhere()
{
    static const std::vector<Excused> list{
        {"a folder sync after a file replaced an earlier one: the rename cannot be taken back (the earlier "
         "file is gone with it), and the new file, whole and synced, is the user's file now",
         [](const writeio::MetCall &m) { return m.call == writeio::Call::Sync && m.folder && m.afterReplace; }},
        {"the removal of a working file of ours: the file is emptied at once and removed again when the "
         "program ends (removePutOff), so the user's files are as after the whole run",
         [](const writeio::MetCall &m) {
             return m.call == writeio::Call::Remove && isWorkingFile(m.path);
         }},
        {"the second name kept of an earlier file while a set of files replaces it: only needed to put it "
         "back should a later file of the set fail; without it the set goes on as on a file system without "
         "hard links, and such a later failure names the file not put back",
         [](const writeio::MetCall &m) { return m.call == writeio::Call::Rename && isWorkingFile(m.path); }},
    };
    return list;
}

// Calls whose failure a writer must not pass over in silence.
inline bool mustShow(writeio::Call call)
{
    return call == writeio::Call::Sync || call == writeio::Call::Rename || call == writeio::Call::Remove
           || call == writeio::Call::MakeFolder || call == writeio::Call::Create;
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
    // Calls this command may pass over when met, each with why.
    std::vector<Excused> excused;
    // Kinds of call the command never makes, each with why: their rows of
    // faults() have nothing to fail. Any other row that no run meets fails
    // the table (it would test a plain save), and so does a kind named here
    // that the command makes.
    struct NoCall {
        writeio::Call call;
        const char *why;
    };
    std::vector<NoCall> makesNo;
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
        {"remove EIO", writeio::Call::Remove, EIO, false, 6},
        {"new folder ENOSPC", writeio::Call::MakeFolder, ENOSPC, false, 4},
        {"new folder EACCES", writeio::Call::MakeFolder, EACCES, false, 2},
        {"new file EACCES", writeio::Call::Create, EACCES, false, 3},
        {"new file ENOSPC", writeio::Call::Create, ENOSPC, false, 3},
        {"new file EMFILE", writeio::Call::Create, EMFILE, false, 2},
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
    // calls of the unfaulted run
    int writes = 0, syncs = 0, renames = 0, removals = 0, folders = 0, creates = 0;
    int runs = 0, completed = 0, refused = 0, partial = 0, told = 0, excused = 0;
    QStringList excuses; // why each excused run could complete
    QStringList noCalls; // why the command makes no call of a kind
    QString summary() const
    {
        return QStringLiteral("%1 writes, %2 syncs, %3 renames, %4 removals, %5 new folders, %6 new files; %7 runs: "
                              "%8 completed (%9 of them excused), %10 refused, %11 with finished outputs kept, "
                              "%12 whole and told")
            .arg(writes)
            .arg(syncs)
            .arg(renames)
            .arg(removals)
            .arg(folders)
            .arg(creates)
            .arg(runs)
            .arg(completed)
            .arg(excused)
            .arg(refused)
            .arg(partial)
            .arg(told)
               + (excuses.isEmpty() ? QString() : QStringLiteral("; excused: ") + excuses.join("; "))
               + (noCalls.isEmpty() ? QString() : QStringLiteral("; no such calls: ") + noCalls.join("; "));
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
    writeio::removePutOff(); // as the program does at its end
    int counts[int(writeio::Call::Count)];
    for (int k = 0; k < int(writeio::Call::Count); ++k)
        counts[k] = writeio::calls(writeio::Call(k));
    const State ref = stateOf(root);
    tally->writes = counts[int(writeio::Call::Write)];
    tally->syncs = counts[int(writeio::Call::Sync)];
    tally->renames = counts[int(writeio::Call::Rename)];
    tally->removals = counts[int(writeio::Call::Remove)];
    tally->folders = counts[int(writeio::Call::MakeFolder)];
    tally->creates = counts[int(writeio::Call::Create)];
    if (ref == before)
        return "the unfaulted run changed nothing";
    // Compared by their bytes, packages would differ by the clock alone.
    const QStringList unreadable = unreadablePackages(before) + unreadablePackages(ref);
    if (!unreadable.isEmpty())
        return "packages of the fixture or the unfaulted run cannot be read: " + unreadable.join(", ");
    if (counts[int(writeio::Call::Write)] == 0)
        return "the unfaulted run wrote nothing through the module";

    QStringList problems;
    for (const Fault &f : faults()) {
        // The row's runs: the Nth call of its kind failed, for N spread over
        // the unfaulted run's calls; removals also as the first removal after
        // a failed write (what the failure leaves is removed).
        struct Try {
            writeio::Fault fault;
            QString at;
        };
        QList<Try> tries;
        for (int n : spread(counts[int(f.call)], f.most))
            tries << Try{{f.call, n, f.error, f.shortWrite}, QStringLiteral("%1 at call %2: ").arg(f.name).arg(n)};
        if (f.call == writeio::Call::Remove)
            for (int n : spread(counts[int(writeio::Call::Write)], 3))
                tries << Try{{writeio::Call::Write, n, f.error, false, false, f.call},
                             QStringLiteral("%1 after write %2 failed: ").arg(f.name).arg(n)};
        const auto none = std::find_if(cmd.makesNo.begin(), cmd.makesNo.end(),
                                       [&](const Command::NoCall &c) { return c.call == f.call; });
        const bool declared = none != cmd.makesNo.end();
        const QString saidNone = declared ? QStringLiteral("%1: the command is said to make no such call (%2)")
                                                .arg(f.name, QString::fromUtf8(none->why))
                                          : QString();
        if (declared && counts[int(f.call)] > 0)
            problems << saidNone + QStringLiteral(", and its unfaulted run makes %1").arg(counts[int(f.call)]);
        else if (declared && !tally->noCalls.contains(QString::fromUtf8(none->why)))
            tally->noCalls << QString::fromUtf8(none->why);
        bool rowMet = false;
        for (const Try &t : qAsConst(tries)) {
            fresh();
            writeio::setFault(t.fault);
            const QStringList messages = cmd.run(root);
            const bool met = writeio::faultMet();
            const bool removalFailed = t.fault.then != writeio::Call::Count && writeio::thenMet();
            rowMet = rowMet || (t.fault.then == writeio::Call::Count ? met : removalFailed);
            const writeio::MetCall metCall = writeio::metCall();
            writeio::clearFault();
            writeio::removePutOff();
            State after = stateOf(root);
            const QString &at = t.at;
            ++tally->runs;
            // The fault was met and passed over: only where the table says why.
            const Excused *why = nullptr;
            for (const auto *list : {&excusedEverywhere(), &cmd.excused})
                for (const Excused &e : *list)
                    if (!why && met && e.covers(metCall))
                        why = &e;
            State trimmed = after;
            if (why)
                for (const QString &rel : why->mayStay)
                    if (!ref.contains(rel))
                        trimmed.remove(rel);
            if (trimmed == ref && messages == refMessages) {
                ++tally->completed;
                if (!met || !mustShow(t.fault.call))
                    continue;
                if (why) {
                    ++tally->excused;
                    if (!tally->excuses.contains(QString::fromUtf8(why->why)))
                        tally->excuses << QString::fromUtf8(why->why);
                } else {
                    problems << at + "met on " + (metCall.folder ? "the folder " : "") + metCall.path
                                    + ", and the run completed as if it had not been";
                }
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
            // Whole as the unfaulted run left it, and the failure told.
            if (after == ref) {
                ++tally->told;
                if (!oneMessage)
                    problems << at + "whole, told as: [" + messages.join(" | ") + "]";
                continue;
            }
            bool partsOk = cmd.partsMayStay;
            for (auto it = after.begin(); partsOk && it != after.end(); ++it)
                partsOk = before.value(it.key()) == it.value() || ref.value(it.key()) == it.value();
            for (auto it = before.begin(); partsOk && it != before.end(); ++it)
                partsOk = after.value(it.key()) == it.value();
            // A folder the run made stays only with something in it.
            for (auto it = after.begin(); partsOk && it != after.end(); ++it) {
                const auto inside = after.lowerBound(it.key() + "/");
                partsOk = before.contains(it.key()) || it.value() != "dir"
                          || (inside != after.end() && inside.key().startsWith(it.key() + "/"));
            }
            if (partsOk) {
                ++tally->partial;
                if (!oneMessage)
                    problems << at + "outputs kept, told as: [" + messages.join(" | ") + "]";
                continue;
            }
            problems << at + "left: " + describe(before, after) + " (against the whole run: " + describe(ref, after)
                            + ") told as: [" + messages.join(" | ") + "]";
        }
        if (declared && rowMet && counts[int(f.call)] == 0)
            problems << saidNone + ", and a run met it";
        else if (!declared && !rowMet)
            problems << QStringLiteral("%1: no run met the fault (a kind of call the command never makes is "
                                       "named in Command::makesNo)").arg(f.name);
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
