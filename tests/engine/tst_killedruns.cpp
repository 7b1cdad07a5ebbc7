#include "JobRecorder.h"
#include "support/AgedFile.h"
#include "support/ResultFileWriter.h"
#include "support/TestRegistry.h"
#include "support/WriterNames.h"

#include "engine/FileTools.h"
#include "writeio/WriteIO.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A batch or a split killed half way (or starved of disk space) leaves files
// that the next run of the same file removes: it completes as if the killed
// run had not happened, and nothing of that run is left.
namespace {
constexpr int ScanLen = 128;
constexpr int FlowSteps = 4;

QProcessParam *polarityStep()
{
    auto *s = new QProcessParam;
    s->setType(StepType::ReversePolarity);
    s->setSampleRange(4, 0);
    return s;
}

QList<QProcessParam *> polarityFlow()
{
    QList<QProcessParam *> flow;
    for (int i = 0; i < FlowSteps; ++i)
        flow << polarityStep();
    return flow;
}

JobRecord runBatch(const QString &src, const QList<QProcessParam *> &flow,
                   const std::function<void(const ProgressEvent &)> &onProgress = {})
{
    FileProcessThread t;
    t.setJobKind(JobKind::Batch);
    t.setBatchFiles({{QFileInfo(src)}});
    t.setBatchParams({flow});
    t.setChanFiles({src});
    return runRecorded(t, onProgress); // the thread owns the flow
}

// Starts the child body `name` (the test program started again, see
// testreg::startChild); fds[0] is the end the child writes to.
pid_t startChild(int fds[2], const char *name, const QStringList &args)
{
    fds[1] = -1;
    return testreg::startChild(name, args, &fds[0]);
}

QByteArray readLine(int fd, int timeoutMs)
{
    QByteArray got;
    pollfd p{fd, POLLIN, 0};
    char c;
    while (poll(&p, 1, timeoutMs) > 0 && read(fd, &c, 1) == 1) {
        got.append(c);
        if (c == '\n')
            break;
    }
    return got;
}

void say(int fd, const QByteArray &line)
{
    (void)!write(fd, line.constData(), size_t(line.size()));
}

[[noreturn]] void waitToBeKilled()
{
    for (;;)
        pause();
}

// Kills the child once it has said its line; the child must have died of it.
bool killAfterLine(pid_t pid, int fd, const QByteArray &line)
{
    const QByteArray said = readLine(fd, 120000);
    close(fd);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return said == line && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QVERIFY(writeBytesTo(path, bytes));
}

QList<filetools::SplitPiece> splitPieces(const QString &out)
{
    QList<filetools::SplitPiece> pieces;
    for (int i = 0; i < 3; ++i)
        pieces.append({out + QStringLiteral("/line-%1.grd").arg(i + 1), 1000 * i, 1000});
    return pieces;
}

// The bodies of the children, each killed by the parent once it has said
// its line. The leftovers journal, where a test sets one, is the last
// argument.

// src, "1" to stop at the start of a step (else while a step writes).
int killedBatchChild(const QStringList &a)
{
    const int w = testreg::childWriteFd();
    const bool pauseAtStep = a.value(1) == QLatin1String("1");
    runBatch(a.value(0), polarityFlow(), [&](const ProgressEvent &e) {
        if (e.step != 20 || e.chan < 1)
            return;
        if (e.chan == 1)
            say(w, "half\n");
        // Never past the last step: the kill comes before the output.
        if (pauseAtStep || e.chan == FlowSteps - 1)
            waitToBeKilled();
    });
    return 0;
}

// src
int killedPlacingChild(const QStringList &a)
{
    const int w = testreg::childWriteFd();
    setOutputPlaceProbe([w](const QString &) {
        say(w, "placing\n");
        waitToBeKilled();
    });
    runBatch(a.value(0), polarityFlow());
    return 0;
}

// src, the source's size
int fullDiskChild(const QStringList &a)
{
    const int w = testreg::childWriteFd();
    signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG
    // The working copy fits; the step's output of twice the samples does not.
    const rlim_t cap = rlim_t(a.value(1).toLongLong() + 4096);
    rlimit r{cap, cap};
    setrlimit(RLIMIT_FSIZE, &r);
    auto *step = new QProcessParam;
    step->setType(StepType::VerResample);
    auto *p = new VerResampleParam;
    p->newScanLen = 2 * ScanLen;
    step->setParam(p);
    step->setSampleRange(0, 0);
    const JobRecord rec = runBatch(a.value(0), {step});
    say(w, rec.log.alarms.join('|').replace('\n', QLatin1String("\\n")).toUtf8() + '\n');
    return 0;
}

// src, pieces' folder, journal
int killedSplitChild(const QStringList &a)
{
    const int w = testreg::childWriteFd();
    writeio::setJournalFile(a.value(2));
    std::atomic_bool stop{false};
    filetools::splitFile(a.value(0), splitPieces(a.value(1)), stop, [&](qint64 done, qint64) {
        if (done >= 2000) {
            say(w, "half\n");
            waitToBeKilled();
        }
    });
    return 0;
}

// proc, other, journal
int killedStepChild(const QStringList &a)
{
    const int w = testreg::childWriteFd();
    writeio::setJournalFile(a.value(2));
    writeio::MadeFolders made;
    QString why;
    if (!made.make(a.value(0), &why) || !made.make(a.value(1), &why))
        return 1;
    writeio::WorkingFile out(a.value(0) + "/line-P00.grd");
    if (!out.open(&why))
        return 1;
    out.file().write(QByteArray(4096, 'x'));
    out.file().flush();
    say(w, "half\n");
    waitToBeKilled();
}

// project folder, src, journal
int killedProjectChild(const QStringList &a)
{
    const int w = testreg::childWriteFd();
    writeio::setJournalFile(a.value(2));
    FileProcessThread t;
    t.setJobKind(JobKind::CreateProject);
    t.setProjectPath(a.value(0) + "/p.prj");
    t.setFileInfos({QFileInfo(a.value(1))});
    // Told on the job's thread, as the job goes on.
    runRecorded(t, [w](const ProgressEvent &e) {
        if (e.step == 19) { // the folders made and the project file written: the copies next
            say(w, "half\n");
            waitToBeKilled();
        }
    });
    return 0;
}

MIRDALE_TEST_CHILD(killedBatch, killedBatchChild)
MIRDALE_TEST_CHILD(killedPlacing, killedPlacingChild)
MIRDALE_TEST_CHILD(killedFullDisk, fullDiskChild)
MIRDALE_TEST_CHILD(killedSplit, killedSplitChild)
MIRDALE_TEST_CHILD(killedStep, killedStepChild)
MIRDALE_TEST_CHILD(killedProject, killedProjectChild)
} // namespace

class TestKilledRuns : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // A source with results and a one-step history beside it.
    QString source(const QString &sub, int traces)
    {
        const QString src = m_dir.filePath(sub + "/a.grd");
        QDir().mkpath(QFileInfo(src).path());
        ProfileWriter(ScanLen, traces).noise(3000, 7).marks({0, 10}).write(src);
        if (!writeResultFile(m_dir.filePath(sub + "/a.rst")))
            return QString();
        QScopedPointer<QProcessParam> old(polarityStep());
        QFile dpm(m_dir.filePath(sub + "/a.dpm"));
        if (!dpm.open(QIODevice::WriteOnly) || !QProcessParam::writeList(&dpm, {old.data()}))
            return QString();
        return src;
    }

    // The batch folder after a complete run: one output with its results and
    // the history grown by the flow; the traces are the source's (the flow
    // reverses the polarity an even number of times).
    void checkCompleteRun(const QString &src, const QStringList &alsoThere = {}, const QString &output = "a-B00")
    {
        const QString folder = QFileInfo(src).path() + u8("/批量处理/");
        QStringList expected = QStringList{output + ".dpm", output + ".grd", output + ".rst"} + alsoThere;
        expected.sort();
        QCOMPARE(entriesOf(folder), expected);
        QCOMPARE(historyCount(folder + output + ".dpm"), 1 + FlowSteps);
        QCOMPARE(readAll(folder + output + ".rst"), resultFileBytes());
        QCOMPARE(readAll(folder + output + ".grd").mid(RadarHeader::Size), readAll(src).mid(RadarHeader::Size));
    }

    // Plants the files of left in folder: "@" + a name for the working
    // file of a writer that has ended, "@@" for the working file of a copy
    // into such a file, and any other name as it stands, an hour old.
    void plant(const QString &folder, const QStringList &left, const QByteArray &bytes)
    {
        for (const QString &name : left) {
            if (name.startsWith("@@"))
                writeBytes(killedWriterWorkingFile(killedWriterWorkingFile(folder + name.mid(2))), bytes);
            else if (name.startsWith('@'))
                writeBytes(killedWriterWorkingFile(folder + name.mid(1)), bytes);
            else
                QVERIFY(writeAgedFile(folder + name, bytes));
        }
    }

private slots:
    // Each state a killed batch can leave, made exactly: hidden files of a
    // process that has ended (see plant).
    void batchRemovesWhatAKilledRunLeft_data()
    {
        QTest::addColumn<QStringList>("left");
        QTest::newRow("working copy") << QStringList{"@a-IN.grd"};
        QTest::newRow("working copy being copied") << QStringList{"@@a-IN.grd"};
        QTest::newRow("another file's working copy") << QStringList{"@@b-IN.grd", "@c-OUT.grd"};
        QTest::newRow("working copy and step output") << QStringList{"@a-IN.grd", "@a-OUT.grd"};
        QTest::newRow("output beside its side files") << QStringList{"@a-B00.grd", "a-B00.rst", "a-B00.dpm"};
        QTest::newRow("output of another number") << QStringList{"@a-B02.grd", "a-B02.dpm"};
        // Side files a run was writing when it was killed (its history being
        // saved), with or without the output's own working file.
        QTest::newRow("history being saved") << QStringList{"@a-B00.dpm"};
        QTest::newRow("side files being copied") << QStringList{"@a-B00.rst", "@a-B00.dpm", "@a-B01.idx"};
        QTest::newRow("output and its history being saved") << QStringList{"@a-B00.grd", "a-B00.rst", "@a-B00.dpm"};
        QTest::newRow("another file's side files") << QStringList{"@b-B00.dpm", "@@c-B03.rst"};
    }
    void batchRemovesWhatAKilledRunLeft()
    {
        QFETCH(QStringList, left);
        const QString sub = QStringLiteral("fix%1").arg(QTest::currentDataTag()).remove(' ');
        const QString src = source(sub, 300);
        QVERIFY(!src.isEmpty());
        const QString folder = QFileInfo(src).path() + u8("/批量处理/");
        QVERIFY(QDir().mkpath(folder));
        plant(folder, left, readAll(src));
        // Another file's leftovers are not this run's to remove.
        writeBytes(folder + "b-B00.grd.part", "other");

        const JobRecord r = runBatch(src, polarityFlow());
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('\n')));
        checkCompleteRun(src, {"b-B00.grd.part"});
    }

    // Visible names stay, however old: a browser's download being resumed
    // ("dl.grd.part"), the user's own files, and the plain working names
    // earlier versions used, which the user may as well have given a file.
    // A dead writer's hidden working copy beside them goes. The output
    // takes the first number whose files are all free.
    void batchKeepsVisibleNames_data()
    {
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("output");
        const QStringList downloads{"dl.grd.part", "survey.grd.part", "notes.GRD.part", "line.eic.part", ".x.grd.part"};
        QTest::newRow("downloads") << downloads + QStringList{"@z-IN.grd", "@@z-B00.rst"} << downloads << "a-B00";
        QTest::newRow("download of an output") << QStringList{"a-B00.grd.part"} << QStringList{"a-B00.grd.part"} << "a-B00";
        const QStringList plain{"a-IN.grd", "a-OUT.grd", "a-OUT.grd.part"};
        QTest::newRow("plain working names") << plain << plain << "a-B00";
        const QStringList withSide{"a-B00.grd.part", "a-B00.rst", "a-B00.dpm"};
        QTest::newRow("part beside side files") << withSide << withSide << "a-B01";
        // A finished output keeps its results and history, whatever a dead
        // writer left of the same name.
        const QStringList finished{"a-B00.grd", "a-B00.rst", "a-B00.dpm"};
        QTest::newRow("finished output beside a dead writer's copy")
            << finished + QStringList{"@a-B00.grd"} << finished << "a-B01";
        QTest::newRow("finished output beside its dead side files")
            << finished + QStringList{"@a-B00.grd", "@a-B00.dpm"} << finished << "a-B01";
    }
    void batchKeepsVisibleNames()
    {
        QFETCH(QStringList, left);
        QFETCH(QStringList, kept);
        QFETCH(QString, output);
        const QString sub = QStringLiteral("visible%1").arg(QTest::currentDataTag()).remove(' ');
        const QString src = source(sub, 300);
        QVERIFY(!src.isEmpty());
        const QString folder = QFileInfo(src).path() + u8("/批量处理/");
        QVERIFY(QDir().mkpath(folder));
        plant(folder, left, "the user's");
        const JobRecord r = runBatch(src, polarityFlow());
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('\n')));
        checkCompleteRun(src, kept, output);
        for (const QString &name : kept)
            QCOMPARE(readAll(folder + name), QByteArray("the user's"));
    }

    // Working files another writer may still own stay: those of a running
    // process of this computer, and fresh ones of another computer.
    void liveWorkingFilesStay()
    {
        const QString src = source("live", 300);
        QVERIFY(!src.isEmpty());
        const QString folder = QFileInfo(src).path() + u8("/批量处理/");
        QVERIFY(QDir().mkpath(folder));
        const QString running = writerWorkingFileOf(writerWorkingFileOf(folder + "b-IN.grd", thisHostPart(), 1),
                                                  thisHostPart(), 1);
        const QString other = writerWorkingFileOf(folder + "c-IN.grd", otherHostPart(), 4242);
        // The side files of outputs such writers are saving.
        const QString runningSide = writerWorkingFileOf(folder + "b-B00.dpm", thisHostPart(), 1);
        const QString otherSide = writerWorkingFileOf(folder + "c-B00.rst", otherHostPart(), 4242);
        for (const QString &path : {running, other, runningSide, otherSide})
            writeBytes(path, "copying");
        const JobRecord r = runBatch(src, polarityFlow());
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('\n')));
        checkCompleteRun(src, {QFileInfo(running).fileName(), QFileInfo(other).fileName(),
                               QFileInfo(runningSide).fileName(), QFileInfo(otherSide).fileName()});
    }

    // A real kill: at the start of a step (only the working copy is there),
    // or somewhere while a step writes its working output.
    void batchCompletesAfterAKill_data()
    {
        QTest::addColumn<bool>("pauseAtStep");
        QTest::newRow("between steps") << true;
        QTest::newRow("while a step writes") << false;
    }
    void batchCompletesAfterAKill()
    {
        QFETCH(bool, pauseAtStep);
        const QString src = source(pauseAtStep ? "killA" : "killB", 20000);
        QVERIFY(!src.isEmpty());
        int fds[2];
        const pid_t pid = startChild(fds, "killedBatch", {src, pauseAtStep ? "1" : "0"});
        QVERIFY(pid > 0);
        QVERIFY(killAfterLine(pid, fds[0], "half\n"));
        const QString folder = QFileInfo(src).path() + u8("/批量处理/");
        // The killed run's working files.
        QVERIFY(!entriesOf(folder).filter(QRegularExpression("^\\.a-(IN|OUT)\\.grd\\..+\\.part$")).isEmpty());
        QVERIFY(!QFile::exists(folder + "a-B00.grd"));

        const JobRecord r = runBatch(src, polarityFlow());
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('\n')));
        checkCompleteRun(src);
    }

    // A kill as the result is about to take its name: its results and
    // history are still under working names, so no side file stays under a
    // final name beside no data file. Once the start-up sweep has taken the
    // dead run's files, the next run numbers as if it never happened.
    void killedAsTheOutputTakesItsName()
    {
        const QString src = source("killPlace", 300);
        QVERIFY(!src.isEmpty());
        int fds[2];
        const pid_t pid = startChild(fds, "killedPlacing", {src});
        QVERIFY(pid > 0);
        QVERIFY(killAfterLine(pid, fds[0], "placing\n"));
        const QString folder = QFileInfo(src).path() + u8("/批量处理/");
        const QStringList left = entriesOf(folder);
        QVERIFY(!left.isEmpty());
        for (const QString &name : left)
            QVERIFY2(name.startsWith('.') && name.endsWith(".part"), qPrintable(name));

        writeio::removeLeftoversIn(folder);
        QCOMPARE(entriesOf(folder), QStringList());
        const JobRecord r = runBatch(src, polarityFlow());
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('\n')));
        checkCompleteRun(src);
    }

    // A full disk names the output the user gets, and leaves nothing.
    void batchOnAFullDisk()
    {
        const QString src = source("full", 400);
        QVERIFY(!src.isEmpty());
        const qint64 size = QFileInfo(src).size();
        int fds[2];
        const pid_t pid = startChild(fds, "killedFullDisk", {src, QString::number(size)});
        QVERIFY(pid > 0);
        const QString said = QString::fromUtf8(readLine(fds[0], 120000));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        const QString folder = QFileInfo(src).path() + u8("/批量处理/");
        // One message: the file, the output it could not make and why.
        QCOMPARE(said, u8("批量处理数据文件") + src + u8("失败！- 084\\n创建数据文件") + folder
                           + u8("a-B00.grd失败！- 002\\n文件超过文件系统允许的大小\n"));
        QCOMPARE(entriesOf(folder), QStringList());
    }

    // A killed split leaves its finished pieces under working files; the
    // next start-up removes them (the split noted their folder), and the
    // next split of the same pieces puts its own in place.
    void splitCompletesAfterAKill()
    {
        QTemporaryDir journalDir;
        const QString journal = journalDir.filePath("leftovers.ini");
        writeio::setJournalFile(journal);
        const QString src = m_dir.filePath("split/line.grd");
        QDir().mkpath(QFileInfo(src).path());
        ProfileWriter(ScanLen, 3000).noise(2000, 3).write(src);
        const QString out = m_dir.filePath("split/pieces");
        QVERIFY(QDir().mkpath(out));
        const QList<filetools::SplitPiece> pieces = splitPieces(out);
        // A working piece of another split is left alone, and so is a
        // visible name like the pieces' plain working names of earlier
        // versions, however old.
        writeBytes(out + "/other-1.grd.123456.part", "other");
        QVERIFY(writeAgedFile(out + "/line-2.grd.654321.part", "the user's"));

        int fds[2];
        const pid_t pid = startChild(fds, "killedSplit", {src, out, journal});
        QVERIFY(pid > 0);
        QVERIFY(killAfterLine(pid, fds[0], "half\n"));
        const QStringList killed = entriesOf(out);
        QCOMPARE(killed.size(), 4); // two finished pieces under working files
        for (const QString &name : killed)
            QVERIFY2(name.endsWith(".part"), qPrintable(name));
        QCOMPARE(writeio::removeLeftoversAtStartup(journal), 2);
        writeio::setJournalFile(QString());
        QCOMPARE(entriesOf(out), (QStringList{"line-2.grd.654321.part", "other-1.grd.123456.part"}));

        std::atomic_bool stop{false};
        QCOMPARE(filetools::splitFile(src, pieces, stop).status, filetools::Status::Done);
        QCOMPARE(entriesOf(out),
                 (QStringList{"line-1.grd", "line-2.grd", "line-2.grd.654321.part", "line-3.grd",
                              "other-1.grd.123456.part"}));
        const QByteArray in = readAll(src);
        const qint64 traceBytes = 2 * ScanLen;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(readAll(pieces[i].path).mid(RadarHeader::Size),
                     in.mid(int(RadarHeader::Size + 1000 * i * traceBytes), int(1000 * traceBytes)));
    }

    // A step killed while it writes its output leaves the "proc" folder it
    // made; the next start-up takes the working file and the empty folders
    // the dead run made, the deepest first. A folder that was there before
    // stays (empty or not), and so does a made one holding a user's file,
    // which the journal then forgets.
    void killedStepLeavesNoEmptyFolders()
    {
        QTemporaryDir journalDir;
        const QString journal = journalDir.filePath("leftovers.ini");
        writeio::setJournalFile(journal);
        const QString line = m_dir.filePath("step/line"), batch = line + u8("/批量处理");
        QVERIFY(QDir().mkpath(batch)); // the user's, empty
        const QString proc = batch + "/proc", other = m_dir.filePath("step/other/deep");
        int fds[2];
        const pid_t pid = startChild(fds, "killedStep", {proc, other, journal});
        QVERIFY(pid > 0);
        QVERIFY(killAfterLine(pid, fds[0], "half\n"));
        QCOMPARE(entriesOf(proc).size(), 1); // the killed run's working file
        writeBytes(m_dir.filePath("step/other/notes.txt"), "the user's");
        const QStringList noted = writeio::SettingsFile::read(journal).value(
            "made/" + thisHostPart() + "." + QString::number(pid)).toStringList();
        QCOMPARE(noted.size(), 3); // proc, other/deep and other

        // proc's working file and proc, other/deep; other holds a file.
        QCOMPARE(writeio::removeLeftoversAtStartup(journal), 3);
        QVERIFY(!QFileInfo::exists(proc));
        QCOMPARE(entriesOf(batch), QStringList());
        QCOMPARE(entriesOf(m_dir.filePath("step/other")), QStringList{"notes.txt"});
        QVERIFY(!writeio::SettingsFile::read(journal).contains("made/" + thisHostPart() + "." + QString::number(pid)));
        writeio::setJournalFile(QString());
    }

    // A project creation killed while it copies leaves the project folder
    // with its four folders and no project file: the next start-up takes
    // them all, and only them. The folders of a running writer (this
    // process's) stay noted and in place.
    void killedProjectCreationLeavesNoFolders()
    {
        QTemporaryDir journalDir;
        const QString journal = journalDir.filePath("leftovers.ini");
        writeio::setJournalFile(journal);
        const QString src = source("prj-src", 50);
        QVERIFY(!src.isEmpty());
        const QString parent = m_dir.filePath("projects"), folder = parent + u8("/隧道 A");
        QVERIFY(QDir().mkpath(parent));
        int fds[2];
        const pid_t pid = startChild(fds, "killedProject", {folder, src, journal});
        QVERIFY(pid > 0);
        QVERIFY(killAfterLine(pid, fds[0], "half\n"));
        QCOMPARE(entriesOf(folder).filter(QRegularExpression("^[^.]")).size(), 4);
        QVERIFY(!QFileInfo::exists(folder + "/p.prj"));

        const QString live = m_dir.filePath("projects/live/sub");
        writeio::MadeFolders mine;
        QVERIFY(mine.make(live));

        // The project file's working file and five folders.
        QCOMPARE(writeio::removeLeftoversAtStartup(journal), 6);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(entriesOf(parent), QStringList{"live"});
        QVERIFY(QFileInfo(live).isDir());
        QCOMPARE(writeio::SettingsFile::read(journal).value("made/" + writeio::writerTag()).toStringList(),
                 (QStringList{live, QFileInfo(live).path()}));
        mine.keep();
        QVERIFY(!writeio::SettingsFile::read(journal).contains("made/" + writeio::writerTag()));
        QCOMPARE(writeio::removeLeftoversAtStartup(journal), 0);
        QVERIFY(QFileInfo(live).isDir());
        writeio::setJournalFile(QString());
    }

    // A working file this process is writing is never taken for a leftover,
    // however many holds it had.
    void heldWorkingFileStays()
    {
        const QString target = m_dir.filePath("held/x.grd");
        QDir().mkpath(QFileInfo(target).path());
        writeBytes(target + ".111111.part", "busy");
        writeBytes(target + ".222222.part", "stale");
        writeBytes(target + ".33333.part", "not a piece name");
        const QRegularExpression pieces("x\\.grd\\.\\d{6}\\.part");
        {
            writeio::WorkingFileHold hold(target + ".111111.part");
            {
                // Held twice: the first hold to go leaves it held.
                const writeio::WorkingFileHold again(target + ".111111.part");
            }
            QCOMPARE(writeio::removeUnheld(QFileInfo(target).path(), pieces), 1);
            QCOMPARE(entriesOf(QFileInfo(target).path()), (QStringList{"x.grd.111111.part", "x.grd.33333.part"}));
        }
        QCOMPARE(writeio::removeUnheld(QFileInfo(target).path(), pieces), 1);
        QCOMPARE(entriesOf(QFileInfo(target).path()), QStringList{"x.grd.33333.part"});
    }
};

MIRDALE_TEST(TestKilledRuns)
#include "tst_killedruns.moc"
