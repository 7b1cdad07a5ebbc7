#include "support/ProfileWriter.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestRegistry.h"

#include "core/QProcessParam.h"
#include "document/ProcessNaming.h"
#include "engine/FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "engine/OutputGeometry.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A step-list job killed or starved of disk space half way leaves its input
// as it was and nothing under the output's final name; the next run numbers
// and completes its output as if the interrupted one had not happened.
namespace {
constexpr int ScanLen = 128;
constexpr int Traces = 6000;

// The document's numbering of the next output of input (in its own folder).
QString nextOutput(const QString &input)
{
    const QFileInfo fi(input);
    const QString stem = naming::processStem(naming::baseName(fi.fileName()));
    const int number = naming::nextProcessNumber(naming::regularFiles(fi.path()), stem, fi.suffix());
    return naming::processOutPath(fi.path(), stem, number, fi.suffix());
}

QProcessParam *makeStep(int type, const QString &in, const QString &out)
{
    auto *s = new QProcessParam;
    s->setType(type);
    s->setFilePath(in);
    s->setOutFilePath(out);
    s->setSampleRange(4, 0);
    switch (type) {
    case StepType::SubBkWindow: {
        auto *p = new SubBkWindowParam;
        p->window = 51;
        s->setParam(p);
        break;
    }
    case StepType::Migration: {
        auto *p = new MigrationParam;
        p->timeWnd = 20.f;
        p->zeroSample = 4;
        p->width = 8;
        p->velocity = 0.1;
        p->scanInter = 2.0;
        s->setParam(p);
        break;
    }
    default: {
        auto *p = new ZeroOffParam;
        p->freq = 900;
        p->timeWnd = 20.f;
        p->ratio = 1.f;
        s->setParam(p);
        break;
    }
    }
    return s;
}

// Prepares the output as the document does and runs the one-step job.
// onProgress runs in the worker at every block; beforeStart once the output
// is prepared, before the job starts.
bool runJob(QProcessParam *step, const std::function<void(int)> &onProgress, QStringList *alarms,
            const std::function<void()> &beforeStart = {})
{
    QFile f(step->filePath());
    RadarHeader h;
    OutputShape shape;
    if (!f.open(QIODevice::ReadOnly) || !h.read(&f)
        || !outputShape(*step, h, h.scanCount(f.size()), 0, OutputOrigin::Document, shape)
        || !createOutputFile(step->outFilePath(), shape))
        return false;
    f.close();
    if (beforeStart)
        beforeStart();
    FileProcessThread t;
    t.setJobKind(JobKind::StepList);
    t.setProcessParams({step});
    bool done = false;
    QObject::connect(
        &t, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &t,
        [&](int code, QProcessParam *p) {
            if (code == StepCode::StepProgress && onProgress)
                onProgress(p->progress());
            done = done || code == StepCode::JobDone;
        },
        Qt::DirectConnection);
    QObject::connect(&t, &FileProcessThread::showProcessAlarm, &t,
                     [alarms](const QString &m) {
                         if (alarms)
                             *alarms << m;
                     },
                     Qt::DirectConnection);
    t.start();
    t.wait();
    return done;
}

// Starts the child body `name` (the test program started again, see
// testreg::startChild); fds[0] is the end the child writes to.
pid_t startChild(int fds[2], const char *name, const QStringList &args)
{
    fds[1] = -1;
    return testreg::startChild(name, args, &fds[0]);
}

// The bodies of the children. A step of type args[2] from args[0] to
// args[1], which says "half" half way and waits there to be killed.
int killedStepChild(const QStringList &a)
{
    const int w = testreg::childWriteFd();
    runJob(makeStep(a.value(2).toInt(), a.value(0), a.value(1)),
           [w](int progress) {
               if (progress >= Traces / 2) {
                   (void)!write(w, "half\n", 5);
                   for (;;)
                       pause();
               }
           },
           nullptr);
    return 0;
}

// A dewow from args[0] to args[1] on a disk that fills half way; says
// "done|" or "stopped|" with the alarms.
int fullDiskChild(const QStringList &a)
{
    const int w = testreg::childWriteFd();
    QStringList alarms;
    signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG
    QProcessParam *step = makeStep(StepType::Dewow, a.value(0), a.value(1));
    // Capped once the output has its full size, before any trace is
    // written: the job's own writes are the first to cross it.
    const bool done = runJob(step, {}, &alarms, [] {
        const rlim_t cap = rlim_t(RadarHeader::Size + ScanLen * 2 * 1500);
        rlimit r{cap, cap};
        setrlimit(RLIMIT_FSIZE, &r);
    });
    const QByteArray msg = (done ? "done|" : "stopped|") + alarms.join('|').toUtf8() + '\n';
    (void)!write(w, msg.constData(), size_t(msg.size()));
    return 0;
}

MIRDALE_TEST_CHILD(interruptedStep, killedStepChild)
MIRDALE_TEST_CHILD(interruptedFullDisk, fullDiskChild)

QByteArray readPipe(int fd, int timeoutMs)
{
    QByteArray got;
    pollfd p{fd, POLLIN, 0};
    char buf[512];
    while (poll(&p, 1, timeoutMs) > 0) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, int(n));
        if (got.endsWith('\n'))
            break;
    }
    return got;
}
} // namespace

class TestInterruptedJob : public QObject {
    Q_OBJECT

private slots:
    void killedHalfWay_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("dewow") << int(StepType::Dewow);
        QTest::newRow("sliding background removal") << int(StepType::SubBkWindow);
        QTest::newRow("migration") << int(StepType::Migration);
    }
    void killedHalfWay()
    {
        QFETCH(int, type);
        QTemporaryDir dir;
        const QString in = dir.filePath("line.grd");
        ProfileWriter(ScanLen, Traces).noise(800).reflector({40, 0.01, 6000}).write(in);
        const QByteArray before = readAll(in);
        const QString out = nextOutput(in);
        QCOMPARE(QFileInfo(out).fileName(), QStringLiteral("line-P00.grd"));

        // The child signals half way and waits there to be killed.
        int fds[2];
        const pid_t pid = startChild(fds, "interruptedStep", {in, out, QString::number(type)});
        QVERIFY(pid > 0);
        const QByteArray said = readPipe(fds[0], 60000);
        close(fds[0]);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        QCOMPARE(said, QByteArray("half\n"));
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        QCOMPARE(readAll(in), before);
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(outputWorkingFiles(out).size(), 1); // the killed writer's, removed below

        // The next run takes the same number and completes.
        QCOMPARE(nextOutput(in), out);
        QStringList alarms;
        QVERIFY(runJob(makeStep(type, in, out), {}, &alarms));
        QVERIFY2(alarms.isEmpty(), qPrintable(alarms.join('\n')));
        QCOMPARE(outputWorkingFiles(out), QStringList());
        QCOMPARE(QFileInfo(out).size(), RadarHeader::Size + 2 * qint64(ScanLen) * Traces);
        QCOMPARE(readAll(in), before);
        QCOMPARE(nextOutput(in), dir.filePath("line-P01.grd"));
    }

    // Disk full half way: the file size limit makes every write past it fail.
    void diskFullLeavesNothing()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath("full.grd");
        ProfileWriter(ScanLen, Traces).noise(800).write(in);
        const QByteArray before = readAll(in);
        const QString out = nextOutput(in);
        int fds[2];
        const pid_t pid = startChild(fds, "interruptedFullDisk", {in, out});
        QVERIFY(pid > 0);
        const QString said = QString::fromUtf8(readPipe(fds[0], 60000));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // Why on a line of its own: the file went past the size allowed.
        QCOMPARE(said, QString::fromUtf8("stopped|创建数据文件%1失败！- 001\n文件超过文件系统允许的大小\n").arg(out));
        QCOMPARE(readAll(in), before);
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(outputWorkingFiles(out), QStringList());
    }

    // The output's folder made read-only while the job writes: the output
    // cannot take its name. The message names it and says why; the working
    // file goes once the folder can be written again (at the latest when the
    // program ends).
    void placementRefusedSaysWhyAndLeavesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        const QString in = dir.filePath("line.grd");
        ProfileWriter(ScanLen, Traces).noise(800).write(in);
        const QByteArray before = readAll(in);
        const QString out = dir.filePath("out/line-P01.grd");
        std::unique_ptr<ReadOnlyFolder> readOnly;
        QStringList alarms;
        const bool done = runJob(makeStep(StepType::Dewow, in, out), [&](int) {
            if (!readOnly)
                readOnly = std::make_unique<ReadOnlyFolder>(dir.filePath("out"));
        }, &alarms);
        QVERIFY(readOnly);
        if (!readOnly->isValid())
            QSKIP("the folder could not be made read-only");
        QVERIFY(!done);
        QCOMPARE(alarms.size(), 1);
        const QStringList lines = alarms.first().split('\n');
        QCOMPARE(lines.first(), QString::fromUtf8("创建数据文件%1失败！- 001").arg(out));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(1).startsWith(QString::fromUtf8("无法写入（")), qPrintable(lines.at(1)));
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY(outputWorkingFiles(out).size() <= 1);
        readOnly.reset();
        writeio::removePutOff(); // as at the program's end
        QCOMPARE(outputWorkingFiles(out), QStringList());
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(readAll(in), before);
    }
};

MIRDALE_TEST(TestInterruptedJob)
#include "tst_interruptedjob.moc"
