#include "JobRecorder.h"
#include "core/HeaderCheck.h"
#include "engine/OutputGeometry.h"
#include "support/AgedFile.h"
#include "support/EndedRuns.h"
#include "support/ProcessGuards.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"
#include "support/WriterNames.h"
#include "writeio/WriteIO.h"

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <sys/time.h>

// Folders are made one level at a time through writeio: the reason told is
// the one of the mkdir that failed, and a failed job leaves none of the
// levels it made. Removals that fail are told, and what stays is noted.
namespace {
struct FaultGuard {
    ~FaultGuard() { writeio::clearFault(); }
};

QStringList tree(const QString &root)
{
    QStringList names;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
}

// Writes out, an output of ours, and has its removal refused: true when the
// refusal is told with its reason and the file is left empty, its removal
// put off.
bool refusedRemovalOf(const QString &out)
{
    if (!writeBytesTo(out, QByteArray(4096, 'o')))
        return false;
    writeio::setFault({writeio::Call::Remove, 1, EACCES, false});
    QString why;
    const bool refused = !writeio::removeOutputFile(out, &why) && writeio::faultMet();
    writeio::clearFault();
    return refused && why == headercheck::writeProblem(EACCES) && QFileInfo(out).size() == 0
           && writeio::isPutOff(out);
}

// A leftovers journal of its own for one test, set while it lives.
struct Journal {
    QTemporaryDir dir;
    const QString path = dir.filePath("leftovers.ini");
    const QString key = "made/" + writeio::writerTag();
    Journal() { writeio::setJournalFile(path); }
    ~Journal() { writeio::setJournalFile(QString()); }
    // The folders this writer has noted.
    QStringList noted() const { return writeio::SettingsFile::read(path).value(key).toStringList(); }
    // The next start-up, as if this writer had ended: its notes pass to an
    // ended process and the sweep runs. True when no folder stays noted.
    bool startAfterThisWriter() const
    {
        {
            writeio::SettingsFile s(path);
            s.setValue("made/" + thisHostPart() + "." + QString::number(endedProcessId()), noted());
            s.remove(key);
            if (!s.sync())
                return false;
        }
        writeio::removeLeftoversAtStartup(path);
        return !writeio::SettingsFile::read(path).keys().join(' ').contains("made/");
    }
};
} // namespace

class TestMadeFolders : public QObject {
    Q_OBJECT

private slots:
    void failedLevelTellsItsReason_data()
    {
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("made"); // levels made before the failure
        QTest::newRow("first level, disk full") << 1 << ENOSPC << QStringList();
        QTest::newRow("second level, quota") << 2 << EDQUOT << QStringList{"a"};
        QTest::newRow("last level, refused") << 3 << EACCES << QStringList{"a", "a/b"};
        QTest::newRow("last level, read-only") << 3 << EROFS << QStringList{"a", "a/b"};
    }
    // The reason is the failed call's; the levels made before it are known
    // and go again; nothing else is made to find out why.
    void failedLevelTellsItsReason()
    {
        QFETCH(int, nth);
        QFETCH(int, error);
        QFETCH(QStringList, made);
        FaultGuard guard;
        QTemporaryDir dir;
        const QString target = dir.filePath("a/b/c");

        writeio::setFault({writeio::Call::MakeFolder, nth, error, false});
        QString why;
        QVERIFY(!writeio::makeFolder(target, &why));
        QVERIFY(writeio::faultMet());
        QCOMPARE(why, headercheck::writeProblem(error));
        QCOMPARE(writeio::calls(writeio::Call::MakeFolder), nth);
        QCOMPARE(writeio::calls(writeio::Call::Remove), 0);
        QCOMPARE(tree(dir.path()), made);
        QDir(dir.filePath("a")).removeRecursively();

        writeio::setFault({writeio::Call::MakeFolder, nth, error, false});
        {
            writeio::MadeFolders folders;
            why.clear();
            QVERIFY(!folders.make(target, &why));
            QCOMPARE(why, headercheck::writeProblem(error));
            QStringList deepestFirst;
            for (const QString &level : made)
                deepestFirst.prepend(dir.filePath(level));
            QCOMPARE(folders.made(), deepestFirst);
            QCOMPARE(tree(dir.path()), made);
            folders.removeEmpty();
        }
        QCOMPARE(tree(dir.path()), QStringList());
    }

    // A file in a level's place: ENOTDIR, and nothing is made past it.
    void fileInTheWay()
    {
        FaultGuard guard;
        QTemporaryDir dir;
        QVERIFY(writeBytesTo(dir.filePath("a"), "x"));
        writeio::setFault({writeio::Call::MakeFolder, 0, 0, false});
        QString why;
        QVERIFY(!writeio::makeFolder(dir.filePath("a/b/c"), &why));
        QCOMPARE(why, headercheck::writeProblem(ENOTDIR));
        QCOMPARE(writeio::calls(writeio::Call::MakeFolder), 0);
        QCOMPARE(tree(dir.path()), QStringList{"a"});
        QVERIFY(writeio::makeFolder(dir.filePath("d/e"), &why));
        QCOMPARE(tree(dir.path()), (QStringList{"a", "d", "d/e"}));
    }

    // An empty made folder whose removal fails stays noted in the journal,
    // so that the next start-up after this writer takes it; one with
    // something in it stays and is let go.
    void removalThroughWriteio()
    {
        FaultGuard guard;
        QTemporaryDir dir;
        const Journal journal;
        const QString x = dir.filePath("x"), y = dir.filePath("x/y");
        writeio::MadeFolders folders;
        QVERIFY(folders.make(y));
        QCOMPARE(journal.noted(), (QStringList{y, x}));
        QVERIFY(writeBytesTo(dir.filePath("x/keep.txt"), "k"));
        writeio::setFault({writeio::Call::Remove, 1, EIO, false});
        folders.removeEmpty();
        QVERIFY(writeio::faultMet());
        QCOMPARE(writeio::metCall().path, y);
        // y, and the journal's lock after its save; x holds a file: not tried.
        QCOMPARE(writeio::calls(writeio::Call::Remove), 2);
        writeio::clearFault();
        QCOMPARE(tree(dir.path()), (QStringList{"x", "x/keep.txt", "x/y"}));
        QCOMPARE(journal.noted(), QStringList{y});

        // This writer gone, the next start-up removes it.
        QVERIFY(journal.startAfterThisWriter());
        QCOMPARE(tree(dir.path()), (QStringList{"x", "x/keep.txt"}));
    }

    void putOffWorkingFileKeepsNoFolder_data()
    {
        QTest::addColumn<bool>("userFile"); // a file of the user's beside the working file
        QTest::addColumn<bool>("endFails"); // its removal fails again as the program ends
        QTest::newRow("goes at the program's end") << false << false;
        QTest::newRow("goes at the next start-up") << false << true;
        QTest::newRow("kept by a user's file") << true << false;
    }
    // A made folder holding only a working file whose removal was put off is
    // not kept by it: it stays noted and goes once the file goes, as the
    // program ends or at the next start-up. A file of the user's keeps it.
    void putOffWorkingFileKeepsNoFolder()
    {
        QFETCH(bool, userFile);
        QFETCH(bool, endFails);
        FaultGuard guard;
        QTemporaryDir dir;
        const Journal journal;
        const QString x = dir.filePath("x"), y = dir.filePath("x/y");
        QString working;
        {
            writeio::MadeFolders folders;
            QVERIFY(folders.make(y));
            QFile f;
            QVERIFY(writeio::createWorkingFile(f, y + "/out.grd"));
            working = f.fileName();
            f.close();
            if (userFile)
                QVERIFY(writeBytesTo(y + "/mine.txt", "m"));
            writeio::setFault({writeio::Call::Remove, 1, EIO, false});
            QVERIFY(!writeio::removeWorkingFile(working));
            writeio::clearFault();
            QVERIFY(writeio::isPutOff(working));
            folders.removeEmpty();
        }
        const QStringList noted = journal.noted();
        QCOMPARE(noted, userFile ? QStringList() : (QStringList{y, x}));

        if (endFails)
            writeio::setFault({writeio::Call::Remove, 1, EIO, false});
        writeio::removePutOff(); // as the program ends
        writeio::clearFault();
        if (userFile) {
            QCOMPARE(tree(dir.path()), (QStringList{"x", "x/y", "x/y/mine.txt"}));
            QVERIFY(journal.noted().isEmpty());
            return;
        }
        if (!endFails) {
            QCOMPARE(tree(dir.path()), QStringList());
            QVERIFY(journal.noted().isEmpty());
            return;
        }
        QCOMPARE(tree(dir.path()), (QStringList{"x", "x/y", "x/y/" + QFileInfo(working).fileName()}));
        QCOMPARE(journal.noted(), (QStringList{y, x}));

        // The next start-up, this writer gone.
        QVERIFY(journal.startAfterThisWriter());
        QCOMPARE(tree(dir.path()), QStringList());
        writeio::removePutOff();
        QVERIFY(!writeio::isPutOff(working));
    }

    // A tree's removals failed one at a time: the failure is told with the
    // call's error, everything else that can go goes, and what stays is the
    // entry that failed with the folders above it. A link goes as a link.
    void removeTreeTellsAFailedRemoval()
    {
        FaultGuard guard;
        QTemporaryDir dir;
        const QString t = dir.filePath("t");
        QVERIFY(writeBytesTo(dir.filePath("outside.txt"), "theirs"));
        const auto make = [&] {
            QVERIFY(QDir().mkpath(t + "/sub/empty"));
            QVERIFY(writeBytesTo(t + "/a.txt", "a"));
            QVERIFY(writeBytesTo(t + "/sub/b.txt", "b"));
            QVERIFY(QFile::link(dir.filePath("outside.txt"), t + "/sub/link"));
        };
        make();
        writeio::setFault({writeio::Call::Remove, 0, 0, false});
        QCOMPARE(writeio::removeTree(t), 0);
        const int count = writeio::calls(writeio::Call::Remove);
        QCOMPARE(count, 6); // three files (the link one), three folders
        QCOMPARE(tree(dir.path()), QStringList{"outside.txt"});
        for (int n = 1; n <= count; ++n) {
            make();
            writeio::setFault({writeio::Call::Remove, n, EIO, false});
            const int err = writeio::removeTree(t);
            QVERIFY(writeio::faultMet());
            const QString failed = QDir(dir.path()).relativeFilePath(writeio::metCall().path);
            writeio::clearFault();
            QVERIFY2(err == EIO, qPrintable(QStringLiteral("%1 failed to go, told as %2").arg(failed).arg(err)));
            QStringList stays{"outside.txt"};
            for (QString level = failed; level != "."; level = QFileInfo(level).path())
                stays << level;
            stays.sort();
            QCOMPARE(tree(dir.path()), stays);
            QCOMPARE(QFile(dir.filePath("outside.txt")).size(), qint64(6));
            QDir(t).removeRecursively();
        }

        // A folder this user may not read: the refusal is told, not that the
        // folder is not empty.
        make();
        writeio::setFault({writeio::Call::List, 2, EACCES, false});
        QString failedPath;
        QCOMPARE(writeio::removeTree(t, &failedPath), EACCES);
        QVERIFY(writeio::faultMet());
        QCOMPARE(failedPath, writeio::metCall().path);
        writeio::clearFault();
        QVERIFY(QFileInfo(failedPath).isDir());
        QDir(t).removeRecursively();

        // A report's picture folder that fails to go is not counted as gone:
        // what stayed is told with why.
        {
            writeio::PrivateFolder pictures(writeio::pictureFolderTemplate(dir.path()));
            QVERIFY(writeBytesTo(pictures.filePath("p1.png"), "png"));
            writeio::setFault({writeio::Call::Remove, 1, EIO, false}); // its picture
            writeio::FailedRemoval stayed;
            QVERIFY(!pictures.remove(&stayed));
            QVERIFY(writeio::faultMet());
            writeio::clearFault();
            QCOMPARE(stayed.path, pictures.filePath("p1.png"));
            QCOMPARE(stayed.reason, headercheck::writeProblem(EIO));
            QVERIFY(QFileInfo(pictures.filePath("p1.png")).isFile());
        }
    }

    void refusedOutputRemoval_data()
    {
        QTest::addColumn<QString>("then"); // what happens after the refusal
        QTest::newRow("goes at the program's end") << "end";
        QTest::newRow("goes at the next start-up") << "start";
        QTest::newRow("written since: stays") << "written";
        QTest::newRow("another file at the name since: stays") << "replaced";
    }
    // A file of ours under its final name whose removal is refused is told,
    // emptied (no output is left posing as one), and goes as the program
    // ends or, where the folder still refuses then, at the next start-up,
    // while it is still the file left. Anything put at that name since is
    // not ours and stays.
    void refusedOutputRemoval()
    {
        QFETCH(QString, then);
        FaultGuard guard;
        QTemporaryDir dir;
        const Journal journal;
        writeio::removePutOff(); // nothing put off by earlier cases
        const QString out = dir.filePath("line-1.grd");
        QVERIFY(refusedRemovalOf(out));
        if (then == "end") {
            writeio::removePutOff();
            QVERIFY(!QFileInfo::exists(out));
            QVERIFY(!writeio::SettingsFile::read(journal.path).contains("left"));
            return;
        }
        writeio::setFault({writeio::Call::Remove, 1, EACCES, false});
        writeio::removePutOff(); // the folder still refuses as the program ends
        QVERIFY(writeio::faultMet());
        writeio::clearFault();
        QCOMPARE(tree(dir.path()), QStringList{"line-1.grd"});
        if (then == "written") {
            QVERIFY(writeBytesTo(out, "mine"));
        } else if (then == "replaced") {
            QVERIFY(QFile::remove(out));
            QVERIFY(writeBytesTo(dir.filePath("other"), ""));
            QVERIFY(QFile::rename(dir.filePath("other"), out));
        }
        writeio::removeLeftoversAtStartup(journal.path);
        QCOMPARE(QFileInfo::exists(out), then != "start");
        if (then == "written")
            QCOMPARE(QFileInfo(out).size(), qint64(4));
        QVERIFY(!writeio::SettingsFile::read(journal.path).contains("left"));
    }

    void putOffNameTakenAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("written again over it") << "replace";
        QTest::newRow("written again as a new file") << "new";
        QTest::newRow("copied again") << "copy";
        QTest::newRow("a step's output placed again") << "output";
        QTest::newRow("the user's own file put there") << "user";
    }
    // An output whose removal was refused is emptied and its removal put
    // off. Once the folder allows it again, a file put at that name is not
    // ours to remove: the program's end and the next start-up leave it
    // whole. Written or copied there by the program (the same job run
    // again), the new file takes the emptied one's place, even as a new file,
    // and the name is no longer put off nor in the journal.
    void putOffNameTakenAgain()
    {
        QFETCH(QString, how);
        FaultGuard guard;
        QTemporaryDir dir;
        const Journal journal;
        writeio::removePutOff(); // nothing put off by earlier cases
        const QString out = dir.filePath("line-1.grd");
        const QByteArray whole(4096, 'n');
        QVERIFY(refusedRemovalOf(out));
        QVERIFY(writeio::SettingsFile::read(journal.path).contains("left"));

        if (how == "replace") {
            QCOMPARE(writeio::writeFile(out, whole, nullptr, writeio::Place::Replace), writeio::CopyResult::Copied);
        } else if (how == "new") {
            QCOMPARE(writeio::writeFile(out, whole, nullptr, writeio::Place::New), writeio::CopyResult::Copied);
        } else if (how == "copy") {
            QVERIFY(writeBytesTo(dir.filePath("source.grd"), whole));
            QCOMPARE(writeio::copyNew(dir.filePath("source.grd"), out), writeio::CopyResult::Copied);
        } else if (how == "output") {
            RadarHeader h;
            h.setScanLen(100);
            QVERIFY(createOutputFile(out, OutputShape{h, 7}));
            QCOMPARE(placeOutputFile(out), OutputPlacement::Placed);
        } else {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(whole) == whole.size());
        }
        const qint64 size = QFileInfo(out).size();
        QVERIFY(size > 0);
        QVERIFY(!writeio::isPutOff(out));
        if (how != "user")
            QVERIFY(!writeio::SettingsFile::read(journal.path).contains("left"));
        writeio::removePutOff();
        QCOMPARE(QFileInfo(out).size(), size);
        QVERIFY(!writeio::SettingsFile::read(journal.path).contains("left"));
        writeio::removeLeftoversAtStartup(journal.path);
        QCOMPARE(QFileInfo(out).size(), size);
    }

    // The outputs of a job that failed go with their side files; one whose
    // removal is refused is returned with why and left empty.
    void refusedFailedOutputIsReturned()
    {
        FaultGuard guard;
        QTemporaryDir dir;
        writeio::removePutOff(); // nothing put off by earlier cases
        const QString out = dir.filePath("L1-1.grd"), side = dir.filePath("L1-1.rst");
        QVERIFY(writeBytesTo(out, QByteArray(2048, 'd')));
        QVERIFY(writeBytesTo(side, "r"));
        writeio::setFault({writeio::Call::Remove, 1, EACCES, false});
        const writeio::FailedRemovals stayed = removeOutput(out, {side, dir.filePath("L1-1.idx")});
        QVERIFY(writeio::faultMet());
        writeio::clearFault();
        QCOMPARE(stayed.size(), 1);
        QCOMPARE(stayed.first().path, out);
        QCOMPARE(stayed.first().reason, headercheck::writeProblem(EACCES));
        QCOMPARE(tree(dir.path()), QStringList{"L1-1.grd"});
        QCOMPARE(QFileInfo(out).size(), qint64(0));
        writeio::removePutOff();
        QCOMPARE(tree(dir.path()), QStringList());
    }

    void refusedCopyRemovalIsTold_data()
    {
        QTest::addColumn<bool>("madeAgain");
        QTest::newRow("the end refuses too: the start-up takes it") << false;
        QTest::newRow("the project made again") << true;
    }
    // A creation that fails removes the copies it made; one whose folder
    // refuses its removal is named with why, and the message says deleted
    // only of what was. The copy left is emptied and goes as the program
    // ends (else at the next start-up). Made again, the project copies over
    // the emptied copy, and the program's end leaves the new copy whole.
    void refusedCopyRemovalIsTold()
    {
        QFETCH(bool, madeAgain);
        FaultGuard guard;
        QTemporaryDir dir;
        const Journal journal;
        QVERIFY(QDir().mkpath(dir.filePath("src")));
        ProfileWriter w(64, 20);
        w.noise(500);
        w.write(dir.filePath("src/a.grd"));
        w.write(dir.filePath("src/b.grd"));
        const QString gone = dir.filePath("src/gone.grd");
        const QString prj = dir.filePath("p/p.prj");
        const QString copyA = dir.filePath(u8("p/雷达数据/a.grd"));
        FileProcessThread t;
        t.setJobKind(JobKind::CreateProject);
        t.setProjectPath(prj);
        t.setFileInfos({QFileInfo(dir.filePath("src/a.grd")), QFileInfo(dir.filePath("src/b.grd")), QFileInfo(gone)});
        writeio::removePutOff(); // nothing put off by earlier cases
        writeio::Fault refused{writeio::Call::Remove, 1, EACCES};
        refused.path = copyA;
        writeio::setFault(refused);
        const JobRecord r = runRecorded(t);
        QVERIFY(writeio::faultMet());
        QCOMPARE(writeio::metCall().path, copyA);
        writeio::clearFault();
        QCOMPARE(r.log.alarms, QStringList{u8("拷贝文件") + gone + u8("失败！- 042\n文件不存在\n项目") + prj
                                           + u8("未创建，本次拷贝的文件中以下1个未能删除：\n删除文件") + copyA
                                           + u8("失败！- 123\n") + headercheck::writeProblem(EACCES)});
        QCOMPARE(tree(dir.filePath("p")), (QStringList{u8("雷达数据"), u8("雷达数据/a.grd")}));
        QCOMPARE(QFileInfo(copyA).size(), qint64(0));

        if (madeAgain) {
            t.setFileInfos({QFileInfo(dir.filePath("src/a.grd")), QFileInfo(dir.filePath("src/b.grd"))});
            const JobRecord again = runRecorded(t);
            QVERIFY2(again.log.alarms.isEmpty(), qPrintable(again.log.alarms.join('\n')));
            QVERIFY(QFileInfo::exists(prj));
            QCOMPARE(QFileInfo(copyA).size(), QFileInfo(dir.filePath("src/a.grd")).size());
            writeio::removePutOff();
            writeio::removeLeftoversAtStartup(journal.path);
            QCOMPARE(QFileInfo(copyA).size(), QFileInfo(dir.filePath("src/a.grd")).size());
            return;
        }
        writeio::setFault(refused);
        writeio::removePutOff(); // the folder still refuses as the program ends
        QVERIFY(writeio::faultMet());
        writeio::clearFault();
        QVERIFY(QFileInfo::exists(copyA));
        writeio::removeLeftoversAtStartup(journal.path);
        QVERIFY(!QFileInfo::exists(copyA));
    }

    // An output an ended run left emptied and noted, whose removal the
    // start-up is refused again, is put off in this run as one of its own:
    // copied again at its name (a project made again) it is told copied and
    // stays whole through the run's end and the next start-up; left alone,
    // it goes as the run ends.
    void leftOutputRefusedAgain_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::newRow("copied over in the next run") << true;
        QTest::newRow("gone as the next run ends") << false;
    }
    void leftOutputRefusedAgain()
    {
        QFETCH(bool, copied);
        FaultGuard guard;
        QTemporaryDir dir;
        const Journal journal;
        writeio::removePutOff(); // nothing put off by earlier cases
        const QString out = dir.filePath(u8("雷达数据/a.grd"));
        QVERIFY(QDir().mkpath(QFileInfo(out).path()));
        QVERIFY(endedRunLeavingOutput(journal.path, out));

        writeio::Fault refused{writeio::Call::Remove, 1, EACCES};
        refused.path = out;
        writeio::setFault(refused);
        writeio::removeLeftoversAtStartup(journal.path);
        QVERIFY(writeio::faultMet());
        writeio::clearFault();
        QCOMPARE(QFileInfo(out).size(), qint64(0));
        QVERIFY(writeio::isPutOff(out));
        QVERIFY(writeio::SettingsFile::read(journal.path).contains("left"));

        if (copied) {
            const QByteArray whole(4096, 'n');
            QVERIFY(writeBytesTo(dir.filePath("source.grd"), whole));
            QCOMPARE(writeio::copyNew(dir.filePath("source.grd"), out), writeio::CopyResult::Copied);
            QVERIFY(!writeio::SettingsFile::read(journal.path).contains("left"));
            writeio::removePutOff();
            writeio::removeLeftoversAtStartup(journal.path);
            QCOMPARE(readAll(out), whole);
        } else {
            writeio::removePutOff();
            QVERIFY(!QFileInfo::exists(out) && !QFileInfo(out).isSymLink());
            QVERIFY(!writeio::SettingsFile::read(journal.path).contains("left"));
        }
    }

    // A private folder is made only where no other user can rename or
    // replace what stands, since a name checked there could name another
    // user's link at the next call; an open temporary folder gives way to the
    // user's own. It is this user's, readable by nobody else, its working
    // files are not noted for the start-up (they go with it), and it goes
    // whole.
    void privateFoldersOnlyWhereOthersCannotReplace_data()
    {
        QTest::addColumn<QString>("shape"); // of the temporary folder
        QTest::addColumn<bool>("inTemp");
        QTest::newRow("open to all with the sticky bit") << "1777" << true;
        QTest::newRow("this user's alone") << "0700" << true;
        QTest::newRow("read by all, written by this user") << "0755" << true;
        QTest::newRow("open to all without the sticky bit") << "0777" << false;
        QTest::newRow("written by its group") << "0770" << false;
        QTest::newRow("this user's, in a folder open to all") << "0700 in 0777" << false;
        QTest::newRow("a link to a folder open to all") << "link to 0777" << false;
        QTest::newRow("a link in a folder open to all to this user's") << "link in 0777" << true;
        QTest::newRow("another user's") << "other" << false;
    }
    void privateFoldersOnlyWhereOthersCannotReplace()
    {
        QFETCH(QString, shape);
        QFETCH(bool, inTemp);
        QTemporaryDir root;
        const Journal journal;
        QString temp = root.filePath("tmp");
        QVERIFY(QDir().mkpath(temp));
        const auto setMode = [](const QString &path, mode_t mode) {
            return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
        };
        if (shape == "0700 in 0777") {
            QVERIFY(setMode(temp, 0777));
            temp += "/mine";
            QVERIFY(QDir().mkpath(temp));
            QVERIFY(setMode(temp, 0700));
        } else if (shape == "link to 0777") {
            QVERIFY(setMode(temp, 0777));
            QVERIFY(QFile::link(temp, root.filePath("link")));
            temp = root.filePath("link");
        } else if (shape == "link in 0777") {
            // Another user may replace the link: the folder is taken by its
            // own path.
            QVERIFY(setMode(temp, 0700));
            QVERIFY(QDir().mkpath(root.filePath("open")));
            QVERIFY(setMode(root.filePath("open"), 0777));
            QVERIFY(QFile::link(temp, root.filePath("open/link")));
            temp = root.filePath("open/link");
        } else if (shape == "other") {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QCOMPARE(::chown(QFile::encodeName(temp).constData(), 4321, 4321), 0);
        } else {
            QVERIFY(setMode(temp, mode_t(shape.toInt(nullptr, 8))));
        }
        const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp));
        const QString own = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/temp";
        for (const QString &templatePath : {QString(), writeio::pictureFolderTemplate(), temp + "/work-XXXXXX"}) {
            writeio::PrivateFolder folder(templatePath);
            QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
            const QString made = folder.path();
            QCOMPARE(QFileInfo(made).absolutePath(), QFileInfo(inTemp ? temp : own).canonicalFilePath());
            struct stat st;
            QCOMPARE(::lstat(QFile::encodeName(made).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_uid, ::geteuid());
            QCOMPARE(st.st_mode & 077, mode_t(0));
            QCOMPARE(writeio::writeFile(folder.filePath("batch.grd"), QByteArray("traces"), nullptr,
                                        writeio::Place::New),
                     writeio::CopyResult::Copied);
            QVERIFY(!writeio::SettingsFile::read(journal.path).value("folders").toStringList().contains(made));
            QVERIFY(folder.remove());
            QVERIFY(!QFileInfo::exists(made));
        }
        QCOMPARE(tree(temp), QStringList());
    }

    // The removal goes through the folder as it was made, never through a
    // link: where its path names something else meanwhile (the folder moved
    // away and a link to the user's own folder put at its name), the user's
    // folder stays whole and the program's files go from its own.
    void removalStaysInTheFolderItMade_data()
    {
        QTest::addColumn<int>("nth"); // the removal before which the path is turned
        QTest::newRow("before the first removal") << 1;
        QTest::newRow("before the second") << 2;
        QTest::newRow("before the third") << 3;
    }
    void removalStaysInTheFolderItMade()
    {
        QFETCH(int, nth);
        FaultGuard guard;
        QTemporaryDir root;
        const QString survey = root.filePath("survey"), moved = root.filePath("moved");
        QVERIFY(QDir().mkpath(survey + "/sub"));
        for (const char *name : {"batch.grd", "sub/picture.jpg", "notes.txt"})
            QVERIFY(writeBytesTo(survey + "/" + name, "the user's"));
        const QStringList theirs = tree(survey);

        writeio::PrivateFolder folder(root.filePath("work-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString path = folder.path();
        QVERIFY(QDir().mkpath(path + "/sub"));
        QVERIFY(writeBytesTo(path + "/batch.grd", "traces"));
        QVERIFY(writeBytesTo(path + "/sub/picture.jpg", "jpeg"));
        writeio::Fault turn{writeio::Call::Remove, nth};
        turn.before = [&] {
            QVERIFY(QDir().rename(path, moved));
            QVERIFY(QFile::link(survey, path));
        };
        writeio::setFault(turn);
        const bool removed = folder.remove();
        QVERIFY(writeio::faultMet());
        writeio::clearFault();

        QCOMPARE(tree(survey), theirs);
        for (const QString &name : theirs)
            if (QFileInfo(survey + "/" + name).isFile())
                QCOMPARE(readAll(survey + "/" + name), QByteArray("the user's"));
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(tree(moved), QStringList());
        QVERIFY(removed);
    }

    // The start-up leaves the temporary folder as it is: what killed runs
    // left there goes with the system's cleaning of it, and a folder the user
    // made or renamed there stays with the user's files, whatever its name.
    void startUpLeavesTheTemporaryFolder()
    {
        QTemporaryDir root;
        const Journal journal;
        const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(root.path()));
        const QStringList ended = endedRunFolders(root.path());
        QCOMPARE(ended.size(), 2);
        const QString renamed = root.filePath("mirdale-keep-survey");
        QVERIFY(QDir().rename(ended.at(0), renamed));
        QVERIFY(writeAgedFile(renamed + "/notes.txt", "theirs"));
        const QString users = root.filePath("mirdale-" + QString::number(endedProcessId()) + "-survey");
        QVERIFY(QDir().mkpath(users));
        QVERIFY(writeAgedFile(users + "/picture.jpg", "theirs"));
        const QStringList before = tree(root.path());
        writeio::removeLeftoversAtStartup(journal.path);
        QCOMPARE(tree(root.path()), before);
        QCOMPARE(readAll(renamed + "/notes.txt"), QByteArray("theirs"));
    }

    // An earlier export's own files that cannot be removed are named with why.
    void earlierOutputsNotRemovedAreTold()
    {
        FaultGuard guard;
        QTemporaryDir dir;
        for (const char *name : {"L1-1.csv", "L1-2.csv", "notes.txt"})
            QVERIFY(writeBytesTo(dir.filePath(name), "x"));
        writeio::setFault({writeio::Call::Remove, 1, EACCES, false});
        writeio::FailedRemovals failed;
        QVERIFY(!writeio::removeEarlierOutputs(dir.path(), QRegularExpression("L1-\\d+\\.csv"), {}, {}, &failed));
        QVERIFY(writeio::faultMet());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().path, writeio::metCall().path);
        QCOMPARE(failed.first().reason, headercheck::writeProblem(EACCES));
        QCOMPARE(tree(dir.path()), (QStringList{QFileInfo(failed.first().path).fileName(), "notes.txt"}));
    }

    void jobFoldersTellTheirReason_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message"); // before the reason; %1: the test's folder
        QTest::newRow("batch, disk full") << "batch" << 1 << ENOSPC << u8("创建批量处理文件夹%1/n/批量处理失败！- 080");
        QTest::newRow("batch, refused") << "batch" << 1 << EACCES << u8("创建批量处理文件夹%1/n/批量处理失败！- 080");
        QTest::newRow("project, parent") << "project" << 1 << ENOSPC << u8("创建项目文件夹%1/f/x/p失败！- 081");
        QTest::newRow("project, own level") << "project" << 2 << EDQUOT << u8("创建项目文件夹%1/f/x/p失败！- 081");
        QTest::newRow("project, radar data") << "project" << 3 << ENOSPC << u8("创建雷达数据文件夹%1/f/x/p失败！- 085");
        QTest::newRow("project, images") << "project" << 6 << EIO << u8("创建图形图像文件夹%1/f/x/p/图形图像失败！- 085");
    }
    // The message names the folder with the reason of the failed mkdir, and
    // the job leaves no folder it made.
    void jobFoldersTellTheirReason()
    {
        QFETCH(QString, job);
        QFETCH(int, nth);
        QFETCH(int, error);
        QFETCH(QString, message);
        FaultGuard guard;
        QTemporaryDir dir;
        const QString src = dir.filePath(job == "batch" ? "n/line1.grd" : "f/a.grd");
        QVERIFY(QDir().mkpath(QFileInfo(src).path()));
        ProfileWriter w(64, 20);
        w.noise(500);
        w.write(src);
        const QStringList before = tree(dir.path());

        FileProcessThread t;
        if (job == "batch") {
            auto *s = new QProcessParam;
            s->setType(StepType::ReversePolarity);
            s->setSampleRange(4, 0);
            t.setJobKind(JobKind::Batch);
            t.setBatchFiles({{QFileInfo(src)}});
            t.setBatchParams({{s}});
        } else {
            t.setJobKind(JobKind::CreateProject);
            t.setProjectPath(dir.filePath("f/x/p/p.prj"));
            t.setFileInfos({QFileInfo(src)});
        }
        writeio::setFault({writeio::Call::MakeFolder, nth, error, false});
        const JobRecord r = runRecorded(t);
        QVERIFY(writeio::faultMet());
        QCOMPARE(r.log.alarms,
                 QStringList{headercheck::withReason(message.arg(dir.path()), headercheck::writeProblem(error))});
        QCOMPARE(tree(dir.path()), before);
    }
};

MIRDALE_TEST(TestMadeFolders)
#include "tst_madefolders.moc"
