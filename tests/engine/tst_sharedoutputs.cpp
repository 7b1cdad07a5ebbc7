#include "JobRecorder.h"
#include "support/AgedFile.h"
#include "support/ResultFileWriter.h"
#include "support/TestRegistry.h"
#include "support/WriterNames.h"

#include "writeio/WriteIO.h"

#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sched.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Two computers saving into one shared folder: each writer's working file
// is its own, so one output name only ever holds one run's whole output; a
// run that finds the name taken when it completes says so instead of done,
// and a batch moves on to the next number. Sweeps of leftovers never take
// a file another writer may still be writing.
namespace {
constexpr int ScanLen = 128;
constexpr int Traces = 6000;
constexpr int Rounds = 5;

// A child process running one job (the test program started again, see
// testreg::startChild). It can stop at a point of the job until the parent
// releases it, and ends with one line for the parent.
class Child {
public:
    Child() = default;
    // The child's side, talking to its parent.
    Child(int readFd, int writeFd) : m_read(readFd), m_write(writeFd) {}
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            finish();
        }
    }

    // Starts the child body `name` with args.
    bool start(const char *name, const QStringList &args)
    {
        m_pid = testreg::startChild(name, args, &m_read, &m_write);
        return m_pid > 0;
    }

    // In the child.
    void say(const QByteArray &line) { (void)!write(m_write, line.constData(), size_t(line.size())); }
    void hold()
    {
        say("held\n");
        char c;
        (void)!read(m_read, &c, 1);
    }

    // In the parent.
    QByteArray line()
    {
        QByteArray got;
        pollfd p{m_read, POLLIN, 0};
        char c;
        while (poll(&p, 1, 120000) > 0 && read(m_read, &c, 1) == 1 && c != '\n')
            got.append(c);
        return got;
    }
    void release() { (void)!write(m_write, "g", 1); }
    bool finish()
    {
        int status = 0;
        const bool ok = m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status)
                        && WEXITSTATUS(status) == 0;
        close(m_read);
        close(m_write);
        m_pid = -1;
        return ok;
    }

private:
    pid_t m_pid = -1;
    int m_read = -1, m_write = -1;
};

QProcessParam *polarityStep()
{
    auto *s = new QProcessParam;
    s->setType(StepType::ReversePolarity);
    s->setSampleRange(4, 0);
    return s;
}

// Where a child's job stops until it is released: at the beginning of its
// step, half way through it, or not at all.
enum Hold { NoHold, AtStart, HalfWay };

// One polarity step from in to out, the output prepared in the child as the
// document prepares it. Says "done" or the job's alarms.
void runStep(Child &c, const QString &in, const QString &out, Hold hold)
{
    bool held = false;
    const JobLog log = runSteps({makeStep(StepType::ReversePolarity, in, out)}, [&](int code, QProcessParam *p) {
        const bool now = hold == AtStart ? code == StepCode::StepBegins
                                         : hold == HalfWay && code == StepCode::StepProgress && p->progress() >= Traces / 2;
        if (now && !held) {
            held = true;
            c.hold();
        }
    });
    c.say((log.codes.contains(StepCode::JobDone) ? QByteArray("done") : "stopped|" + log.alarms.join('|').toUtf8())
          + '\n');
}

// A batch of src through n polarity steps; stops before step holdAt (none
// when negative). Says "done|<outputs>" or "failed|<outputs>|<alarms>".
void runBatch(Child &c, const QString &src, int n, int holdAt)
{
    QList<QProcessParam *> flow;
    for (int i = 0; i < n; ++i)
        flow << polarityStep();
    FileProcessThread t;
    t.setJobKind(JobKind::Batch);
    t.setBatchFiles({{QFileInfo(src)}});
    t.setBatchParams({flow});
    t.setChanFiles({src});
    const JobRecord r = runRecorded(t, [&](const ProgressEvent &e) {
        if (holdAt >= 0 && e.step == 20 && e.chan == holdAt)
            c.hold();
    });
    const QByteArray outs = t.outFiles().join(',').toUtf8();
    c.say((r.log.alarms.isEmpty() ? "done|" + outs : "failed|" + outs + '|' + r.log.alarms.join('|').toUtf8()) + '\n');
}

// The bodies of the children: a step (in, out, hold) and a batch (src, steps,
// step to stop before).
int stepChild(const QStringList &args)
{
    if (args.size() != 3)
        return 2;
    Child c(testreg::childReadFd(), testreg::childWriteFd());
    runStep(c, args.at(0), args.at(1), Hold(args.at(2).toInt()));
    return 0;
}

int batchChild(const QStringList &args)
{
    if (args.size() != 3)
        return 2;
    Child c(testreg::childReadFd(), testreg::childWriteFd());
    runBatch(c, args.at(0), args.at(1).toInt(), args.at(2).toInt());
    return 0;
}

MIRDALE_TEST_CHILD(sharedOutputsStep, stepChild)
MIRDALE_TEST_CHILD(sharedOutputsBatch, batchChild)

QByteArray tracesOf(const QString &path)
{
    return readAll(path).mid(RadarHeader::Size);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QVERIFY(writeBytesTo(path, bytes));
}
} // namespace

class TestSharedOutputs : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Working files planted beside an output and its side file, and what
    // the run naming the output and the sweep at start-up make of them.
    void sweepsLeaveOtherWriters_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("aged");
        QTest::addColumn<bool>("live");
        QTest::newRow("killed writer of this computer") << "killed" << false << false;
        QTest::newRow("running writer of this computer") << "running" << false << true;
        QTest::newRow("another computer, writing") << "other" << false << true;
        QTest::newRow("another computer, long gone") << "other" << true << false;
        // A visible "<name>.part" is not a writer's: a browser names a
        // download being resumed so (earlier versions' plain working name).
        QTest::newRow("download of the name, fresh") << "download" << false << true;
        QTest::newRow("download of the name, an hour old") << "download" << true << true;
    }
    void sweepsLeaveOtherWriters()
    {
        QFETCH(QString, writer);
        QFETCH(bool, aged);
        QFETCH(bool, live);
        for (const char *sweep : {"run", "start-up"}) {
            const QString folder = path(QStringLiteral("sweep/%1/%2").arg(QTest::currentDataTag(), sweep));
            QVERIFY(QDir().mkpath(folder));
            const QString out = folder + "/line-P00.grd", side = folder + "/line-P00.rst";
            QString temp;
            if (writer == "killed")
                temp = killedWriterWorkingFile(out);
            else if (writer == "running")
                temp = writerWorkingFileOf(out, thisHostPart(), getppid());
            else if (writer == "other")
                temp = otherComputerWorkingFile(out);
            else
                temp = out + ".part";
            QVERIFY(writeAgedFile(temp, "traces", aged ? 3600 : 0));
            QVERIFY(writeAgedFile(side, "results", aged ? 3600 : 0));

            if (QByteArray(sweep) == "run") {
                QCOMPARE(outputTaken(out, {side}), live);
                QCOMPARE(removeStaleOutput(out, {side}), !live);
                QCOMPARE(QFileInfo::exists(side), live); // another writer's side file stays
            } else {
                bool someLeft = false;
                QCOMPARE(writeio::removeLeftoversIn(folder, &someLeft), live ? 0 : 1);
                // The folder stays noted for the next start while a writer's is left.
                QCOMPARE(someLeft, live && writer != "download");
            }
            QCOMPARE(QFileInfo::exists(temp), live);
        }
    }

    // The host part of writers' names is a safe file-name part and tells
    // every two computers apart, also those whose names reduce alike.
    void hostTagsTellComputersApart_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("two ASCII names") << "survey-pc2" << "survey-pc3";
        QTest::newRow("Chinese names") << u8("测绘室") << u8("勘探部");
        QTest::newRow("Chinese and dashes") << u8("测绘室") << "---";
        QTest::newRow("Chinese and an ASCII name") << u8("测绘室-1") << "ab---1";
        QTest::newRow("accents") << u8("büro-1") << u8("bäro-1");
        QTest::newRow("underscore") << "lab_1" << "lab-1";
        QTest::newRow("dot") << "lab.local" << "lab-local";
        QTest::newRow("long names") << QString(40, 'a') + "1" << QString(40, 'a') + "2";
        QTest::newRow("none and the earlier default") << "" << "host";
    }
    void hostTagsTellComputersApart()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const QString ta = writeio::hostTag(a), tb = writeio::hostTag(b);
        QVERIFY2(ta != tb, qPrintable(ta));
        const QRegularExpression safe("^[A-Za-z0-9_-]{1,40}$");
        for (const QString &tag : {ta, tb})
            QVERIFY2(safe.match(tag).hasMatch(), qPrintable(tag));
        // Always the same tag for one name; a name of letters, digits and
        // dashes is its own tag, as in earlier versions.
        QCOMPARE(writeio::hostTag(a), ta);
        QCOMPARE(writeio::hostTag("survey-pc2"), QString("survey-pc2"));
        // A writer's name with the tag is one of a writer's.
        const QString temp = writerWorkingFileOf(path("tags/line.grd"), ta, 4242);
        QCOMPARE(finalOutputPath(temp), path("tags/line.grd"));
    }

    // On a computer whose name is not ASCII (set in a namespace of a child
    // of its own), the writer files of another computer whose name reduces
    // alike stay while fresh, although no process of their id runs here.
    // Files with the lossy tag of earlier versions are another computer's,
    // whatever process of their id runs here.
    void likeNamedComputersAreTwo()
    {
        const QString folder = path("alike");
        QVERIFY(QDir().mkpath(folder));
        // Names as the system's host name is read (in the locale's encoding).
        const QByteArray here = u8("测绘室").toUtf8();
        const QString hereName = QString::fromLocal8Bit(here), other = QString::fromLocal8Bit(u8("勘探部").toUtf8());
        const qint64 ended = endedProcessId(), running = getpid(); // the child's parent
        // What earlier versions made of both names: a '-' for each character.
        const QString earlier(hereName.size(), '-');
        QCOMPARE(other.size(), hereName.size());
        struct Planted {
            QString path;
            int age;
            bool kept;
        };
        const QList<Planted> planted{
            {writerWorkingFileOf(folder + "/a.grd", writeio::hostTag(other), ended), 0, true},
            {writerWorkingFileOf(folder + "/b.grd", writeio::hostTag(other), ended), 3600, false},
            {writerWorkingFileOf(folder + "/c.grd", writeio::hostTag(hereName), ended), 0, false},
            {writerWorkingFileOf(folder + "/d.grd", writeio::hostTag(hereName), running), 3600, true},
            {writerWorkingFileOf(folder + "/e.grd", earlier, ended), 0, true},
            {writerWorkingFileOf(folder + "/f.grd", earlier, ended), 3600, false},
            {writerWorkingFileOf(folder + "/g.grd", earlier, running), 3600, false},
        };
        for (const Planted &p : planted)
            QVERIFY(writeAgedFile(p.path, "traces", p.age));

        const pid_t child = fork();
        if (child == 0) {
            // 2: no namespace to be had here.
            if (unshare(CLONE_NEWUSER | CLONE_NEWUTS) != 0 || sethostname(here.constData(), size_t(here.size())) != 0)
                _exit(2);
            if (QSysInfo::machineHostName() != hereName || !writeio::writerTag().startsWith(earlier + "_"))
                _exit(3);
            writeio::removeLeftoversIn(folder);
            _exit(0);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2)
            QSKIP("no user namespace to name this computer in");
        QCOMPARE(WEXITSTATUS(status), 0);
        for (const Planted &p : planted)
            QVERIFY2(QFileInfo::exists(p.path) == p.kept, qPrintable(QFileInfo(p.path).fileName()));
    }

    // Each writer's file is its own, and completing never replaces a file.
    void placingNeverReplaces()
    {
        QVERIFY(QDir().mkpath(path("place")));
        const QString in = path("place/line.grd"), out = path("place/line-P00.grd");
        QVERIFY(ProfileWriter(ScanLen, 30).noise(900, 3).write(in));
        delete makeStep(StepType::ReversePolarity, in, out);
        const QString temp = outputWorkingFile(out);
        QCOMPARE(QFileInfo(temp).path(), QFileInfo(out).path());
        QVERIFY(QFileInfo(temp).fileName().startsWith(".line-P00.grd." + writeio::writerTag() + "."));
        QCOMPARE(finalOutputPath(temp), out);

        writeBytes(out, "another run's output");
        QCOMPARE(placeOutputFile(out), OutputPlacement::Taken);
        QCOMPARE(readAll(out), QByteArray("another run's output"));
        QVERIFY(QFileInfo::exists(temp)); // the caller's to discard
        OutputPlacement how = OutputPlacement::Placed;
        QVERIFY(!completeOutputFile(out, &how));
        QCOMPARE(how, OutputPlacement::Taken);
        QCOMPARE(outputWorkingFiles(out), QStringList());
        QCOMPARE(readAll(out), QByteArray("another run's output"));
    }

    // Two processes run one step to one output name at once: the name ends
    // with the whole output of the run that completed first, which alone
    // says done; the other says why it kept nothing.
    void twoRunsOfOneStep_data()
    {
        QTest::addColumn<bool>("laterCompletesFirst");
        QTest::newRow("the later run completes first") << true;
        QTest::newRow("both at once") << false;
    }
    void twoRunsOfOneStep()
    {
        QFETCH(bool, laterCompletesFirst);
        for (int round = 0; round < Rounds; ++round) {
            const QString folder = path(QStringLiteral("step/%1/%2").arg(QTest::currentDataTag()).arg(round));
            QVERIFY(QDir().mkpath(folder + "/a") && QDir().mkpath(folder + "/b") && QDir().mkpath(folder + "/out"));
            const QString inA = folder + "/a/line.grd", inB = folder + "/b/line.grd";
            QVERIFY(ProfileWriter(ScanLen, Traces).noise(3000, 11).write(inA));
            QVERIFY(ProfileWriter(ScanLen, Traces).noise(3000, 12).write(inB));
            // Each run's whole output, made alone.
            const QString refA = folder + "/a/ref.grd", refB = folder + "/b/ref.grd";
            QVERIFY(runSteps({makeStep(StepType::ReversePolarity, inA, refA)}).codes.contains(StepCode::JobDone));
            QVERIFY(runSteps({makeStep(StepType::ReversePolarity, inB, refB)}).codes.contains(StepCode::JobDone));
            QVERIFY(tracesOf(refA) != tracesOf(refB));

            const QString out = folder + "/out/line-P00.grd";
            Child a, b;
            QByteArray saidA, saidB;
            if (laterCompletesFirst) {
                QVERIFY(a.start("sharedOutputsStep", {inA, out, QString::number(HalfWay)}));
                QCOMPARE(a.line(), QByteArray("held"));
                QVERIFY(b.start("sharedOutputsStep", {inB, out, QString::number(NoHold)}));
                saidB = b.line();
                a.release();
                saidA = a.line();
            } else {
                QVERIFY(a.start("sharedOutputsStep", {inA, out, QString::number(AtStart)}));
                QVERIFY(b.start("sharedOutputsStep", {inB, out, QString::number(AtStart)}));
                QCOMPARE(a.line(), QByteArray("held"));
                QCOMPARE(b.line(), QByteArray("held"));
                a.release();
                b.release();
                saidA = a.line();
                saidB = b.line();
            }
            QVERIFY(a.finish() && b.finish());

            QVERIFY2((saidA == "done") != (saidB == "done"), saidA + " / " + saidB);
            const bool aWon = saidA == "done";
            if (laterCompletesFirst)
                QVERIFY2(!aWon, saidA.constData());
            QVERIFY(tracesOf(out) == tracesOf(aWon ? refA : refB));
            QCOMPARE(QFileInfo(out).size(), QFileInfo(refA).size());
            QCOMPARE(QString::fromUtf8(aWon ? saidB : saidA),
                     u8("stopped|创建数据文件") + out + u8("失败：同名文件已由其他处理先行写入，本次结果未保留！- 105"));
            QCOMPARE(entriesOf(folder + "/out"), QStringList{"line-P00.grd"});
        }
    }

    // Two processes batch one file at once, with flows of different
    // lengths: each run's whole output gets a number of its own, with the
    // results and the history of that run beside it.
    void twoBatchesOfOneFile_data()
    {
        QTest::addColumn<bool>("laterCompletesFirst");
        QTest::newRow("the later run completes first") << true;
        QTest::newRow("both at once") << false;
    }
    void twoBatchesOfOneFile()
    {
        QFETCH(bool, laterCompletesFirst);
        constexpr int StepsA = 3, StepsB = 2; // A reverses the polarity, B gives it back as it was
        for (int round = 0; round < Rounds; ++round) {
            const QString folder = path(QStringLiteral("batch/%1/%2").arg(QTest::currentDataTag()).arg(round));
            QVERIFY(QDir().mkpath(folder));
            const QString src = folder + "/a.grd";
            QVERIFY(ProfileWriter(ScanLen, Traces).noise(3000, 7).marks({0, 10}).write(src));
            QVERIFY(writeResultFile(folder + "/a.rst"));
            QScopedPointer<QProcessParam> old(polarityStep());
            QFile dpm(folder + "/a.dpm");
            QVERIFY(dpm.open(QIODevice::WriteOnly) && QProcessParam::writeList(&dpm, {old.data()}));
            dpm.close();

            Child a, b;
            QByteArray saidA, saidB;
            if (laterCompletesFirst) {
                QVERIFY(a.start("sharedOutputsBatch", {src, QString::number(StepsA), "1"}));
                QCOMPARE(a.line(), QByteArray("held"));
                QVERIFY(b.start("sharedOutputsBatch", {src, QString::number(StepsB), "-1"}));
                saidB = b.line();
                a.release();
                saidA = a.line();
            } else {
                QVERIFY(a.start("sharedOutputsBatch", {src, QString::number(StepsA), QString::number(StepsA - 1)}));
                QVERIFY(b.start("sharedOutputsBatch", {src, QString::number(StepsB), QString::number(StepsB - 1)}));
                QCOMPARE(a.line(), QByteArray("held"));
                QCOMPARE(b.line(), QByteArray("held"));
                a.release();
                b.release();
                saidA = a.line();
                saidB = b.line();
            }
            QVERIFY(a.finish() && b.finish());

            QVERIFY2(saidA.startsWith("done|") && saidB.startsWith("done|"), saidA + " / " + saidB);
            const QString outA = QString::fromUtf8(saidA.mid(5)), outB = QString::fromUtf8(saidB.mid(5));
            const QString batch = folder + u8("/批量处理/");
            QCOMPARE(QSet<QString>({outA, outB}), QSet<QString>({batch + "a-B00.grd", batch + "a-B01.grd"}));
            if (laterCompletesFirst)
                QCOMPARE(outB, batch + "a-B00.grd");
            QCOMPARE(entriesOf(batch), (QStringList{"a-B00.dpm", "a-B00.grd", "a-B00.rst", "a-B01.dpm", "a-B01.grd",
                                                    "a-B01.rst"}));
            // A's traces are the source's reversed, B's the source's own.
            QByteArray reversed = tracesOf(src);
            FileProcessThread worker;
            worker.processBlock(reinterpret_cast<qint16 *>(reversed.data()), ScanLen, Traces, polarityStep());
            QVERIFY(tracesOf(outA) == reversed);
            QVERIFY(tracesOf(outB) == tracesOf(src));
            const auto sideOf = [](const QString &out, const char *suffix) {
                return QFileInfo(out).path() + '/' + QFileInfo(out).completeBaseName() + suffix;
            };
            QCOMPARE(historyCount(sideOf(outA, ".dpm")), 1 + StepsA);
            QCOMPARE(historyCount(sideOf(outB, ".dpm")), 1 + StepsB);
            QCOMPARE(readAll(sideOf(outA, ".rst")), resultFileBytes());
            QCOMPARE(readAll(sideOf(outB, ".rst")), resultFileBytes());
        }
    }
};

MIRDALE_TEST(TestSharedOutputs)
#include "tst_sharedoutputs.moc"
