// Drives the running main window through the one write contract, for the
// end-to-end run as a user who is not root (scripts/e2e_write_contract.sh):
// every message is shown as the user sees it, shot and printed, and what is
// on disk afterwards is printed as verdicts the script checks.
//
// usage: mirdale_e2e_writecontract WORKDIR SHOTDIR MODE
//   main   the amplitude export on a small full file system (WORKDIR/full,
//          mounted beforehand), an export and a results save under a file
//          size limit, a protected channel file, a protected flow file, a
//          linked ".rst", a visible ".part" beside picture exports, a
//          read-only batch folder and a 242-byte output name.
//   fill   notes 40 folders in the folder journal.
//   note   started under a file size limit: makes the journal note a new
//          folder (positions saved there) and closes.
#include "DriverSupport.h"
#include "batch/EasyProcessDialog.h"
#include "core/Exception.h"
#include "core/FolderNames.h"
#include "core/Mark.h"
#include "document/GRDView.h"
#include "writeio/WriteIO.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QQueue>
#include <csignal>
#include <sys/resource.h>
#include <utility>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace driver;

namespace {
// The handler in main appends here and raises g_prompts.shown by one for the same message, so a
// value of g_prompts.shown taken before an action is also the index of the first message that
// action causes. toldSince depends on the two staying in step; file dialogs are answered without
// touching either.
QStringList g_messages; // every message shown, in order
// Run as the next message comes, before anything else may run (the
// message box runs the event loop, and the save timer with it).
std::function<void()> g_atMessage;
// Under a limit nothing may lift (the journal's run): the shots wait in
// memory until the program has ended.
bool g_keepLimit = false;
// File name and picture of each held shot, in the order shown. The note mode writes them out after
// its event loop has ended and the limit has been lifted.
QList<QPair<QString, QPixmap>> g_heldShots;

// Stands in for showShotAndClose while g_keepLimit is set. It shows the message, takes the picture
// into memory and presses OK itself, so the reply is OK whatever the request asked.
prompt::Reply showHeldShot(const prompt::Request &r, const QString &name)
{
    QMessageBox box(QMessageBox::Information, r.title, r.text, QMessageBox::Ok);
    const QPointer<QMessageBox> own(&box);
    // Armed before exec(), which does not return until the box is closed; the callback's accept()
    // is what ends it. The QPointer turns null once the box is gone, so a late look finds no
    // widget instead of a dangling one.
    onNextShown([own] { return own.data(); },
                [name](QWidget *w) {
                    pause(300);
                    // Window 0 is the whole screen, so the main window behind the message is in
                    // the picture too. Saving it here would be a file write under the very limit
                    // being tested.
                    g_heldShots.append({name, QGuiApplication::primaryScreen()->grabWindow(0)});
                    static_cast<QMessageBox *>(w)->accept();
                });
    box.exec();
    return prompt::Reply{true, int(QMessageBox::Ok)};
}

// Waits for a message after `before`, then a moment more for one that
// follows it.
void waitForMessages(int before, int seconds = 30)
{
    // `before` has to be read from g_prompts.shown ahead of the action, since a message may
    // already have come and gone by the time this is called. The pause afterwards runs even when
    // no message came.
    waitForMessage(before, seconds);
    pause(800);
}

// Messages shown since `before`, each on one line (" / " between its lines).
QString toldSince(int before)
{
    // With "A\nB" and then "C" shown since `before`, the result is "A / B || C". Keeping it on one
    // line lets the script match a whole verdict line; "nothing" marks that no message was shown.
    QStringList told;
    for (int i = before; i < g_messages.size(); ++i)
        told << QString(g_messages.at(i)).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    return told.isEmpty() ? QStringLiteral("nothing") : told.join(QStringLiteral(" || "));
}

// Every file under folder (hidden ones too) by relative path, with its md5;
// folders with a trailing "/".
QMap<QString, QByteArray> snapshot(const QString &folder, const QString &skip = QString())
{
    // Two snapshots are compared with differences() or ==, so the keys are relative to the folder:
    // that is what lets an export on the small disk be compared with the one on the big disk.
    // `skip` is matched against the whole relative path, not just the file name.
    QMap<QString, QByteArray> files;
    // Hidden brings in dot files, such as working files left behind, and System brings in broken
    // links. Without them a leftover of a failed write would go unnoticed. Links to folders are
    // not descended into.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        if (rel == skip)
            continue;
        // A real folder gets a trailing "/" and an empty value, so it counts as the same as long
        // as it exists. A link to a folder goes on to the file branch and is entered under its
        // plain name.
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
            files.insert(rel + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile f(path);
        QCryptographicHash md5(QCryptographicHash::Md5);
        if (f.open(QIODevice::ReadOnly))
            md5.addData(&f);
        // A file that cannot be opened gets the digest of no bytes, the same as an empty file; it
        // is still listed, so its coming or going shows.
        files.insert(rel, md5.result().toHex());
    }
    return files;
}

// The first pass finds what is gone or changed, the second what is new. With a and b before, and a
// changed b and a new c after, it gives "gone a changed b new c". fullDisk compares the result
// with the word "none", so that word must not be altered on one side alone.
QString differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList d;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            d << QStringLiteral("gone ") + it.key();
        else if (after.value(it.key()) != it.value())
            d << QStringLiteral("changed ") + it.key();
    }
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            d << QStringLiteral("new ") + it.key();
    return d.isEmpty() ? QStringLiteral("none") : d.join(QLatin1Char(' '));
}

// Identity and content of a file in one string, for comparing before and after. The inode is
// included because a file replaced by a renamed copy with equal bytes would otherwise pass as
// untouched.
QString fileStat(const QString &path)
{
    struct stat st {};
    // lstat does not follow a link, so for a link the inode and size are those of the link itself,
    // while the md5 below is read through it from the target. linkedResults therefore asks about
    // the target's own path.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    QFile f(path);
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (f.open(QIODevice::ReadOnly))
        md5.addData(&f);
    return QStringLiteral("inode %1 size %2 md5 %3")
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(QString::fromLatin1(md5.result().toHex()));
}

// Writes one .grd per name and opens them together as one document, the names being its channels.
// fullDisk calls it twice with the same arguments and expects equal exports, so the generated
// content must depend on nothing but the arguments. Null is returned, with a line printed, when
// the document does not open.
GRDView *openProfile(MainWindow &mw, const QString &folder, const QString &title, const QStringList &names,
                     int samples, int traces)
{
    QDir().mkpath(folder);
    QList<QFileInfo> files;
    for (const QString &name : names) {
        ProfileWriter line(samples, traces);
        line.noise(300).reflector({60, 0.02, 9000});
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".grd");
        line.write(path);
        files << QFileInfo(path);
    }
    // Positions are written for the first name alone, with as many track points as there are
    // traces; the exports of positions and KML start from profiles made here.
    writeIdxFile(folder + QLatin1Char('/') + names.first() + QStringLiteral(".idx"), straightTrack(traces));
    GRDView *doc = mw.openGrdView(files, title, false);
    pause(1500);
    if (!doc)
        print(QStringLiteral("cannot open ") + title);
    return doc;
}

// Runs the amplitude export of the document in front; returns the first
// message index of it.
int exportAmplitudes(MainWindow &mw)
{
    // The message count is read and the dialog's answer armed before the export starts, because
    // the export's dialog is modal and the call would otherwise wait on it with nobody to press
    // confirm.
    const int before = g_prompts.shown;
    onNextModal([](QDialog *d) { click(d, "pushButton_confirm"); });
    mw.exportAmplitudes();
    waitForMessages(before);
    return before;
}

// f_bavail leaves out the blocks reserved for root, which fits a run as an ordinary user, and it
// is counted in units of f_frsize. A failed call gives -1, which fullDisk treats like no room.
qint64 freeBytes(const QString &folder)
{
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(folder).constData(), &s) != 0)
        return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

// Fills folder's file system but for about `room` bytes with the file filler.
void fillUp(const QString &filler, qint64 room)
{
    // The old filler goes first so that its space counts as free in the next line; otherwise each
    // level would be measured on top of the last one.
    QFile::remove(filler);
    // With 1,000,000 bytes free and a room of 6,144, the filler takes 993,856 bytes: fifteen
    // blocks of 65,536 and a last one of 10,816. If the room asked for is already more than what
    // is free, no filler is made.
    const qint64 fill = freeBytes(QFileInfo(filler).path()) - room;
    QFile f(filler);
    if (fill <= 0 || !f.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(64 * 1024, 'x');
    qint64 left = fill;
    while (left > 0) {
        const qint64 n = qMin<qint64>(left, block.size());
        // A short write means the disk filled up sooner than computed, for instance because the
        // file system needs blocks for its own records. The filler is then left at the size it
        // reached.
        if (f.write(block.constData(), n) != n)
            break;
        left -= n;
    }
    f.close();
}

// Sums file lengths, hidden files included, not the blocks they occupy. The sum sets the room of
// the "most-of-output" level.
qint64 treeSize(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// 1. The amplitude export on a small file system at several levels of room.
void fullDisk(MainWindow &mw, const QString &work)
{
    g_prompts.step = QStringLiteral("fulldisk");
    const QString disk = work + QStringLiteral("/full");
    // Guards against a missing mount: with WORKDIR/full lying on an ordinary disk, fillUp would
    // write until that disk was nearly full. More than 4 MiB free is taken as a sign that this is
    // not the small file system.
    if (freeBytes(disk) <= 0 || freeBytes(disk) > 4 * 1024 * 1024) {
        print(QStringLiteral("full disk: no small file system at ") + disk);
        return;
    }
    const QStringList names{QStringLiteral("F-1"), QStringLiteral("F-2")};
    const QString exportFolder = QStringLiteral("F-") + QString::fromUtf8("报告报表");
    // The same export on the big disk is what a whole export holds.
    const QString big = work + QStringLiteral("/bigdisk");
    if (GRDView *doc = openProfile(mw, big, QStringLiteral("F"), names, 256, 200)) {
        exportAmplitudes(mw);
        closeDocument(mw, QStringLiteral("F"));
        Q_UNUSED(doc)
    }
    // Taken after the document is closed, and used as the yardstick for both the file set and the
    // md5 of each file in the levels below.
    const QMap<QString, QByteArray> reference = snapshot(big + QLatin1Char('/') + exportFolder);
    const qint64 total = treeSize(big + QLatin1Char('/') + exportFolder);
    // Size of the first .csv in key order that is not empty; the loop stops as soon as a size is
    // found. Half of it makes the room in which a write should run out inside the first file.
    qint64 firstFile = 0;
    for (auto it = reference.begin(); it != reference.end() && !firstFile; ++it)
        if (it.key().endsWith(QLatin1String(".csv")))
            firstFile = QFileInfo(big + QLatin1Char('/') + exportFolder + QLatin1Char('/') + it.key()).size();
    print(QStringLiteral("reference export: %1 files, %2 bytes").arg(reference.size()).arg(total));

    const QString field = disk + QStringLiteral("/field");
    GRDView *doc = openProfile(mw, field, QStringLiteral("F"), names, 256, 200);
    if (!doc)
        return;
    const QString filler = disk + QStringLiteral("/filler");
    struct Level {
        const char *name;
        qint64 room;
    };
    // The order matters: "all" has no filler and leaves a whole export behind, which the tighter
    // levels must then keep intact when refused. With a total of 100,000 bytes, "most-of-output"
    // leaves a room of 80,000, so some files fit before the space runs out.
    const QList<Level> levels{{"all", -1},
                              {"none", 0},
                              {"few-kb", 6 * 1024},
                              {"part-of-one-file", firstFile / 2},
                              {"most-of-output", total * 4 / 5}};
    for (const Level &level : levels) {
        QFile::remove(filler);
        if (level.room >= 0)
            fillUp(filler, level.room);
        // Taken after the filler is in place and before the export, so the comparison covers just
        // the export's own doing. The filler is skipped because it is no part of the output.
        const QMap<QString, QByteArray> before = snapshot(disk, QStringLiteral("filler"));
        g_prompts.step = QStringLiteral("fulldisk-") + QLatin1String(level.name);
        const int first = exportAmplitudes(mw);
        const QMap<QString, QByteArray> after = snapshot(disk, QStringLiteral("filler"));
        const QString told = toldSince(first);
        QString verdict;
        // The text shown to the user decides which verdict applies: told complete, the files must
        // equal the reference; told anything else, or nothing, the whole disk must be as before.
        // Changing the program's wording means changing it here.
        const bool completed = told.contains(QString::fromUtf8("导出振幅完成！"));
        const QMap<QString, QByteArray> placed = snapshot(field + QLatin1Char('/') + exportFolder);
        if (completed)
            verdict = placed == reference ? QStringLiteral("complete, every file as on the big disk")
                                          : QStringLiteral("BAD: told complete, files differ from the big disk");
        else
            verdict = differences(before, after) == QLatin1String("none")
                ? QStringLiteral("refused, every earlier file as before, nothing new")
                : QStringLiteral("BAD: refused but changed: ") + differences(before, after);
        print(QStringLiteral("fulldisk %1 (room %2): %3").arg(QLatin1String(level.name)).arg(level.room).arg(verdict));
        print(QStringLiteral("fulldisk %1 told: %2").arg(QLatin1String(level.name), told));
    }
    // Room is given back before the document closes, so a save at closing does not fail and add a
    // message of its own.
    QFile::remove(filler);
    closeDocument(mw, QStringLiteral("F"));
}

// 2. A file-size limit inside a file: an export and a results save.
void sizeLimit(MainWindow &mw, const QString &work)
{
    g_prompts.step = QStringLiteral("sizelimit");
    const QString field = work + QStringLiteral("/limit");
    GRDView *doc = openProfile(mw, field, QStringLiteral("L"), {QStringLiteral("L")}, 256, 200);
    if (!doc)
        return;
    // Gives the limited export files to endanger: without it, the comparison could not show
    // whether an earlier export survives a failed one.
    exportAmplitudes(mw); // the earlier export
    const QMap<QString, QByteArray> before = snapshot(field);
    // The limit holds for the whole process and for each file it writes, so it is set for the one
    // call and lifted straight after. The message handler lifts it for its screenshot and puts it
    // back.
    limitFileSize(20000);
    const int first = exportAmplitudes(mw);
    limitFileSize(-1);
    print(QStringLiteral("sizelimit export told: ") + toldSince(first));
    print(QStringLiteral("sizelimit export changes: ") + differences(before, snapshot(field)));

    // The results: an earlier ".rst", then more than the limit allows.
    doc->appendExc(new Exception(QRectF(30, 40, 20, 60)), 0);
    doc->setModified(0);
    doc->saveResult(0);
    const QString rst = field + QStringLiteral("/L.rst");
    const QString was = fileStat(rst);
    for (int i = 0; i < 60; ++i)
        doc->appendExc(new Exception(QRectF(2 * i, 40, 2, 60)), 0);
    doc->setModified(0);
    // Leaves the earlier file itself within the limit, while the new one with 60 more anomalies is
    // meant to run past it partway. An earlier file of 500 bytes gives a limit of 700.
    const qint64 limit = QFileInfo(rst).size() + 200;
    const int at = g_prompts.shown;
    // As the failure is told: the results are saved again once the limit
    // is gone (the save timer), which is as it should be.
    QString told = QStringLiteral("not told");
    // Records the file's state at the moment the message arrives, before its box runs the event
    // loop. If no message comes, `told` stays "not told" and the verdict reads CHANGED.
    g_atMessage = [&] { told = fileStat(rst); };
    limitFileSize(limit);
    doc->saveResult(0);
    limitFileSize(-1);
    waitForMessages(at, 3);
    // The function refers to locals of sizeLimit, so it must not outlive the call when no message
    // has used it up.
    g_atMessage = nullptr;
    print(QStringLiteral("sizelimit results told: ") + toldSince(at));
    print(QStringLiteral("sizelimit results file: ") + (told == was ? QStringLiteral("as before") : QStringLiteral("CHANGED ") + was + QStringLiteral(" -> ") + told));
    print(QStringLiteral("sizelimit folder: ") + entries(field).join(QLatin1Char(' ')));
    // Saved once the limit is gone, so that closing says nothing more.
    doc->saveResult(0);
    closeDocument(mw, QStringLiteral("L"));
}

// 3. A write-protected channel file of a two-channel profile.
void protectedChannel(MainWindow &mw, const QString &work)
{
    g_prompts.step = QStringLiteral("protected");
    const QString field = work + QStringLiteral("/protected");
    GRDView *doc = openProfile(mw, field, QStringLiteral("ab"), {QStringLiteral("a"), QStringLiteral("b")}, 256, 300);
    if (!doc)
        return;
    const QString a = field + QStringLiteral("/a.grd"), b = field + QStringLiteral("/b.grd");
    // Protected after opening, so the document is loaded as usual and meets the obstacle when it
    // writes. The folder stays writable, which means a rename over a.grd would still succeed at
    // the file system's level; the program itself has to respect the permission.
    QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString aWas = fileStat(a), bWas = fileStat(b);
    // Each check compares with the state right after protecting, not with the previous edit, so a
    // change made by the first edit shows in the later verdicts too. b.grd can be written, yet is
    // checked as well: an edit refused for one channel must not be applied to the other alone.
    const auto after = [&](const QString &what, int at) {
        waitForMessages(at, 3);
        print(QStringLiteral("protected %1 told: %2").arg(what, toldSince(at)));
        print(QStringLiteral("protected %1 a.grd: %2").arg(what, fileStat(a) == aWas ? QStringLiteral("same bytes and inode") : QStringLiteral("CHANGED ") + fileStat(a)));
        print(QStringLiteral("protected %1 b.grd: %2").arg(what, fileStat(b) == bWas ? QStringLiteral("same bytes and inode") : QStringLiteral("CHANGED ") + fileStat(b)));
    };
    int at = g_prompts.shown;
    doc->deleteScan(10);
    after(QStringLiteral("delete trace"), at);
    // Both counts are 300 if the deletion was refused in memory as well as on disk; differing
    // counts would mean the channels have come apart.
    print(QStringLiteral("protected traces left: %1 %2").arg(doc->scanCount(0)).arg(doc->scanCount(1)));
    at = g_prompts.shown;
    doc->addMark(new Mark(20, 0));
    after(QStringLiteral("mark"), at);
    print(QStringLiteral("protected marks: %1 %2").arg(doc->markList(0).size()).arg(doc->markList(1).size()));
    at = g_prompts.shown;
    doc->setDielConst(9.0f);
    after(QStringLiteral("file parameters"), at);
    print(QStringLiteral("protected folder: ") + entries(field).join(QLatin1Char(' ')));
    closeDocument(mw, QStringLiteral("ab"));
}

// 4. A read-only flow file is not replaced.
void protectedFlow(MainWindow &mw, const QString &work)
{
    g_prompts.step = QStringLiteral("flow");
    const QString field = work + QStringLiteral("/flow");
    GRDView *doc = openProfile(mw, field, QStringLiteral("W"), {QStringLiteral("W")}, 256, 200);
    if (!doc)
        return;
    const QString flow = field + QStringLiteral("/flow.bpm");
    // Runs while the one-click dialog is open inside runOneClickProcessing below, so the locals
    // captured by reference are still alive.
    onNextModal([&](QDialog *) {
        EasyProcessDialog *d = mw.easyProcessDialog();
        print(QStringLiteral("flow first save: ") + (d->saveProcessFlow(flow) ? "saved" : "failed"));
        // The first save created the file, and from here it is read-only in a writable folder.
        // Comparing the inode as well as the bytes catches a second save that puts a new file in
        // its place.
        QFile::setPermissions(flow, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QString was = fileStat(flow);
        shot(QStringLiteral("writecontract-flow-dialog.png"));
        const int at = g_prompts.shown;
        print(QStringLiteral("flow second save: ") + (d->saveProcessFlow(flow) ? "saved" : "failed"));
        print(QStringLiteral("flow told: ") + toldSince(at));
        print(QStringLiteral("flow file: ") + (fileStat(flow) == was ? QStringLiteral("same bytes and inode") : QStringLiteral("CHANGED")));
        // Closing the dialog is what lets runOneClickProcessing return.
        click(d, "pushButton_cancel");
    });
    mw.runOneClickProcessing(doc);
    pause(500);
    print(QStringLiteral("flow folder: ") + entries(field).join(QLatin1Char(' ')));
    closeDocument(mw, QStringLiteral("W"));
}

// 5. Results reached through a symbolic link.
void linkedResults(MainWindow &mw, const QString &work)
{
    g_prompts.step = QStringLiteral("link");
    const QString field = work + QStringLiteral("/linked"), elsewhere = work + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    GRDView *doc = openProfile(mw, field, QStringLiteral("S"), {QStringLiteral("S")}, 256, 200);
    if (!doc)
        return;
    const QString rst = field + QStringLiteral("/S.rst"), target = elsewhere + QStringLiteral("/S.rst");
    doc->appendExc(new Exception(QRectF(30, 40, 20, 60)), 0);
    doc->setModified(0);
    doc->saveResult(0);
    // The results file is moved away and a link left under its old name. QFile::rename does not
    // overwrite, so this needs a work folder without an S.rst from an earlier run.
    QFile::rename(rst, target);
    // The relative target is resolved from the folder holding the link: from WORKDIR/linked,
    // "../elsewhere/S.rst" leads to WORKDIR/elsewhere/S.rst.
    QFile::link(QStringLiteral("../elsewhere/S.rst"), rst);
    const QString was = fileStat(target);
    const int at = g_prompts.shown;
    doc->appendExc(new Exception(QRectF(120, 40, 20, 60)), 0);
    doc->setModified(0);
    doc->saveResult(0);
    pause(300);
    print(QStringLiteral("link told: ") + toldSince(at));
    // This and the next line belong together: a save that renames a new file onto the link's path
    // would turn the link into a plain file and leave the target with its old content.
    print(QStringLiteral("link still a link: ") + (QFileInfo(rst).isSymLink() ? QStringLiteral("yes, to ") + QFile::symLinkTarget(rst) : QStringLiteral("NO")));
    print(QStringLiteral("linked file written: ") + (fileStat(target) != was ? QStringLiteral("yes") : QStringLiteral("NO")));
    print(QStringLiteral("linked folder: ") + entries(field).join(QLatin1Char(' ')));
    print(QStringLiteral("elsewhere folder: ") + entries(elsewhere).join(QLatin1Char(' ')));
    closeDocument(mw, QStringLiteral("S"));
}

// 7. A visible ".part" beside profile pictures.
void visiblePart(MainWindow &mw, const QString &work)
{
    g_prompts.step = QStringLiteral("part");
    const QString field = work + QStringLiteral("/pictures");
    GRDView *doc = openProfile(mw, field, QStringLiteral("V"), {QStringLiteral("V")}, 256, 200);
    if (!doc)
        return;
    const QString pictures = field + QStringLiteral("/V-") + QString::fromUtf8("图形图像") + QStringLiteral("/V-")
        + QString::fromUtf8("导出剖面");
    QDir().mkpath(pictures);
    // Placed in the export's own folder before the export, so any clearing away of working files
    // there would meet it. Its name has no leading dot, unlike the working file the fill mode
    // creates.
    const QString part = pictures + QStringLiteral("/V-1-9.jpg.part");
    {
        QFile f(part);
        if (f.open(QIODevice::WriteOnly))
            f.write("a download being resumed\n");
    }
    const QString was = fileStat(part);
    const int at = g_prompts.shown;
    onNextModal([](QDialog *d) { click(d, "pushButton_confirm"); });
    mw.exportImages();
    waitForMessages(at);
    print(QStringLiteral("part told: ") + toldSince(at));
    print(QStringLiteral("part file: ") + (fileStat(part) == was ? QStringLiteral("stays") : QStringLiteral("GONE or changed")));
    print(QStringLiteral("part folder: ") + entries(pictures).join(QLatin1Char(' ')));
    closeDocument(mw, QStringLiteral("V"));
}

// 8. One-click processing into a read-only batch folder.
void readOnlyBatch(MainWindow &mw, const QString &work)
{
    g_prompts.step = QStringLiteral("batch");
    const QString field = work + QStringLiteral("/oneclick");
    QDir().mkpath(field);
    const QString batch = foldernames::in(field, foldernames::Batch);
    QDir().mkpath(batch);
    // Read and enter, but no write: the folder can be listed, yet nothing can be created in it. As
    // root this would not hold, hence the run as an ordinary user.
    QFile::setPermissions(batch, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                     | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    GRDView *doc = openProfile(mw, field, QStringLiteral("K"), {QStringLiteral("K-1"), QStringLiteral("K-2")}, 256, 300);
    if (!doc)
        return;
    // Counted with K already open, so the difference printed below is the number of documents the
    // processing opened: 0 when none came up.
    const int documents = mw.findChildren<QMdiSubWindow *>().size();
    const int at = g_prompts.shown;
    onNextModal([&](QDialog *) {
        EasyProcessDialog *d = mw.easyProcessDialog();
        d->on_toolButton_confirm_triggered(d->currentOnlyAction());
        pause(500);
        // A refused start may leave the dialog open; it is then cancelled here, since
        // runOneClickProcessing would otherwise keep waiting for it.
        if (d->isVisible()) {
            print(QStringLiteral("batch dialog: still open"));
            click(d, "pushButton_cancel");
        }
    });
    mw.runOneClickProcessing(doc);
    waitForMessages(at);
    print(QStringLiteral("batch told: ") + toldSince(at));
    print(QStringLiteral("batch documents opened: %1").arg(mw.findChildren<QMdiSubWindow *>().size() - documents));
    print(QStringLiteral("batch folder: ") + batch);
    print(QStringLiteral("batch folder entries: ") + entries(batch).join(QLatin1Char(' ')));
    closeDocument(mw, QStringLiteral("K"));
}

// 9. Positions and KML under a 242-byte name.
void longName(MainWindow &mw, const QString &work)
{
    g_prompts.step = QStringLiteral("longname");
    const QString field = work + QStringLiteral("/long");
    GRDView *doc = openProfile(mw, field, QStringLiteral("N"), {QStringLiteral("N")}, 256, 1200);
    if (!doc)
        return;
    doc->appendExc(new Exception(QRectF(300, 40, 40, 60)), 0);
    doc->appendExc(new Exception(QRectF(800, 60, 40, 60)), 0);
    // 238 letters and ".csv" make 242 bytes, within the 255 that common Linux file systems allow
    // for a name. A working name built like the one in the fill mode adds a dot and
    // ".fieldpc.4242.0a1b2c3d.part", 28 bytes, and would come to 270.
    const QString csv = field + QLatin1Char('/') + QString(238, QLatin1Char('p')) + QStringLiteral(".csv");
    const QString kml = field + QLatin1Char('/') + QString(238, QLatin1Char('k')) + QStringLiteral(".kml");
    int at = g_prompts.shown;
    // Queued ahead of the export, because the handler answers the file dialog from this queue
    // while the export is running.
    g_prompts.files.enqueue(csv);
    doc->exportExcCoor({QStringLiteral("N")});
    waitForMessages(at, 5);
    print(QStringLiteral("longname csv told: ") + toldSince(at));
    print(QStringLiteral("longname csv: %1 bytes in a %2-byte name")
              .arg(QFileInfo(csv).size())
              .arg(QFile::encodeName(QFileInfo(csv).fileName()).size()));
    at = g_prompts.shown;
    g_prompts.files.enqueue(kml);
    doc->exportExcKml({QStringLiteral("N")});
    waitForMessages(at, 5);
    print(QStringLiteral("longname kml told: ") + toldSince(at));
    print(QStringLiteral("longname kml: %1 bytes in a %2-byte name")
              .arg(QFileInfo(kml).size())
              .arg(QFile::encodeName(QFileInfo(kml).fileName()).size()));
    QStringList left;
    // The long names come out as "pppp...pppp.csv" and "kkkk...kkkk.kml", while a leftover still
    // shows by its beginning and ending.
    for (const QString &name : entries(field))
        left << (name.size() > 40 ? name.left(4) + QStringLiteral("...") + name.right(8) : name);
    print(QStringLiteral("longname folder: ") + left.join(QLatin1Char(' ')));
    closeDocument(mw, QStringLiteral("N"));
}

// The timer is set before app.exec() is entered and fires inside it, as quit() has no effect on a
// loop that has not started. Documents are closed first, so their closing messages still come
// while the handler and the main window are there.
void closeAndQuit(MainWindow &mw)
{
    QTimer::singleShot(500, &mw, [&] {
        for (QMdiSubWindow *sub : mw.findChildren<QMdiSubWindow *>())
            sub->close();
        QApplication::closeAllWindows();
        print(QStringLiteral("closed"));
        QApplication::quit();
    });
}
} // namespace

// The fill and note modes are meant for two separate runs sharing WORKDIR, fill first, as note
// opens the profile that fill wrote. Any other MODE runs the whole series of write checks.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work) || argc < 4)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[3]);
    signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
    print(QStringLiteral("user %1, journal %2").arg(::geteuid()).arg(writeio::defaultJournalFile()));

    // Needs no window or event loop: it prepares files and the journal, then ends before the
    // message handler is installed.
    if (mode == QLatin1String("fill")) {
        writeio::removeLeftoversAtStartup();
        for (int i = 0; i < 40; ++i) {
            const QString folder = work + QStringLiteral("/noted/folder-%1").arg(i, 2, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            // A working file of a run that ended a moment ago: too fresh to
            // take at the next start-up, so the folder stays noted.
            // (of another computer on a shared folder).
            QFile fresh(folder + QStringLiteral("/.out.csv.fieldpc.4242.0a1b2c3d.part"));
            if (fresh.open(QIODevice::WriteOnly))
                fresh.write("1,2\n");
            writeio::noteFolder(folder);
        }
        // The profile the next run opens under its limit.
        QDir().mkpath(work + QStringLiteral("/journal"));
        ProfileWriter(64, 100).noise(300).write(work + QStringLiteral("/journal/J.grd"));
        writeIdxFile(work + QStringLiteral("/journal/J.idx"), straightTrack(100));
        print(QStringLiteral("journal: ") + fileStat(writeio::defaultJournalFile()));
        return 0;
    }

    // File dialogs are answered first and not counted as messages. For the rest the order is
    // fixed: g_atMessage runs before anything that turns the event loop, then the text is
    // recorded, then the box is shown.
    prompt::setHandler([](const prompt::Request &r) {
        if (isFileDialog(r))
            return nextFileAnswer(g_prompts.files);
        // exchange empties the variable before the function runs, so it runs once, even if it
        // should itself bring up another message.
        if (g_atMessage)
            std::exchange(g_atMessage, nullptr)();
        if (g_keepLimit) {
            print(QStringLiteral("message: ") + r.text);
            g_messages << r.text;
            return showHeldShot(r, QStringLiteral("writecontract-%1-%2.png").arg(g_prompts.step).arg(++g_prompts.shown));
        }
        // The limit in force is remembered and put back after the box is closed, so code that goes
        // on writing after its message is still under the limit its caller set.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limitFileSize(-1); // the shot is a file too
        print(QStringLiteral("message: ") + r.text);
        g_messages << r.text;
        const prompt::Reply reply =
            showShotAndClose(r, QStringLiteral("writecontract-%1-%2.png").arg(g_prompts.step).arg(++g_prompts.shown));
        setrlimit(RLIMIT_FSIZE, &limit);
        return reply;
    });

    if (mode == QLatin1String("note")) {
        // As the program starts, under the limit the script set.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        print(QStringLiteral("file size limit: %1").arg(qulonglong(limit.rlim_cur)));
        // Set before start-up, the first step here that may bring up a message; from then on the
        // handler leaves the limit alone and holds the shots.
        g_keepLimit = true;
        writeio::removeLeftoversAtStartup();
        g_prompts.step = QStringLiteral("journal");
        MainWindow mw;
        mw.show();
        pause(1500);
        // The profile was written by the run that filled the journal.
        const QString path = work + QStringLiteral("/journal/J.grd");
        GRDView *doc = mw.openGrdView({QFileInfo(path)}, QStringLiteral("J"), false);
        pause(1500);
        if (doc) {
            doc->appendExc(new Exception(QRectF(30, 20, 10, 20)), 0);
            // The folder is new and not among the 40 noted by the fill mode, so this export is
            // what gives the journal a reason to grow under the limit.
            const QString csv = work + QStringLiteral("/new-folder/J.csv");
            QDir().mkpath(QFileInfo(csv).path());
            g_prompts.files.enqueue(csv);
            const int at = g_prompts.shown;
            doc->exportExcCoor({QStringLiteral("J")});
            waitForMessages(at, 5);
            print(QStringLiteral("journal csv told: ") + toldSince(at));
            print(QStringLiteral("journal csv: %1 bytes").arg(QFileInfo(csv).size()));
        }
        closeAndQuit(mw);
        const int rc = app.exec();
        // Comes after the event loop has ended and before the journal is printed, so the printed
        // state includes what this last step does to it. The limit is still in force for both.
        writeio::removePutOff();
        print(QStringLiteral("journal after close: ") + fileStat(writeio::defaultJournalFile()));
        // Lifted at the very end, since the held pictures are files too and could run past it.
        limitFileSize(-1);
        for (const auto &held : g_heldShots) {
            held.second.save(shotDir() + QLatin1Char('/') + held.first);
            print(QStringLiteral("screenshot ") + shotDir() + QLatin1Char('/') + held.first);
        }
        return rc;
    }

    writeio::removeLeftoversAtStartup();
    MainWindow mw;
    mw.show();
    pause(1500);
    // Each check works in folders of its own and closes its document. One that cannot open its
    // profile returns early and the next goes on, so "done" tells that the series ran through, not
    // that the verdicts are good.
    fullDisk(mw, work);
    sizeLimit(mw, work);
    protectedChannel(mw, work);
    protectedFlow(mw, work);
    linkedResults(mw, work);
    visiblePart(mw, work);
    readOnlyBatch(mw, work);
    longName(mw, work);
    print(QStringLiteral("done"));
    closeAndQuit(mw);
    const int rc = app.exec();
    writeio::removePutOff(); // as the program's main does at its end
    return rc;
}
