#include "JobRecorder.h"
#include "support/ReadOnlyFolder.h"
#include "support/ResultFileWriter.h"
#include "support/TestRegistry.h"

#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

// A step's or a batch's output whose write, sync or rename fails: the final
// name never holds it, no working file stays, and the message gives the
// system's reason.
namespace {
struct FaultCleared {
    ~FaultCleared()
    {
        writeio::clearFault();
        setOutputPlaceProbe({});
    }
};

QProcessParam *polarity()
{
    auto *s = new QProcessParam;
    s->setType(StepType::ReversePolarity);
    s->setSampleRange(4, 0);
    return s;
}

JobRecord runBatch(const QString &src, int steps, const std::function<void(const ProgressEvent &)> &onProgress = {})
{
    QList<QProcessParam *> flow;
    for (int i = 0; i < steps; ++i)
        flow << polarity();
    FileProcessThread t;
    t.setJobKind(JobKind::Batch);
    t.setBatchFiles({{QFileInfo(src)}});
    t.setBatchParams({flow});
    t.setChanFiles({src});
    return runRecorded(t, onProgress);
}

struct Counts {
    int syncs = -1;   // syncs made when the output is about to take its name (its own included)
    int renames = -1; // renames made by then
};
} // namespace

Q_DECLARE_METATYPE(writeio::Call)

class TestOutputFaults : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // A line with results beside it.
    QString source(const QString &sub, int traces = 3000)
    {
        const QString src = m_dir.filePath(sub + "/a.grd");
        QDir().mkpath(QFileInfo(src).path());
        ProfileWriter(128, traces).noise(3000, 7).marks({0, 10}).write(src);
        return writeResultFile(m_dir.filePath(sub + "/a.rst")) ? src : QString();
    }
    static QString batchFolderOf(const QString &src) { return QFileInfo(src).path() + u8("/批量处理"); }

    // What a fault-free batch of the same file does up to placing its output.
    Counts placementCounts(const QString &sub)
    {
        const QString src = source(sub);
        Counts c;
        setOutputPlaceProbe([&c](const QString &) {
            c.syncs = writeio::calls(writeio::Call::Sync);
            c.renames = writeio::calls(writeio::Call::Rename);
        });
        writeio::clearFault(); // counts from here
        const JobRecord r = runBatch(src, 2);
        setOutputPlaceProbe({});
        return r.log.alarms.isEmpty() ? c : Counts();
    }

private slots:
    void stepOutputFault_data()
    {
        QTest::addColumn<writeio::Call>("call");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("shortWrite");
        QTest::newRow("first write, disk full") << writeio::Call::Write << 1 << ENOSPC << false;
        QTest::newRow("write cut short") << writeio::Call::Write << 1 << ENOSPC << true;
        QTest::newRow("later write, input/output error") << writeio::Call::Write << 2 << EIO << false;
        QTest::newRow("file sync") << writeio::Call::Sync << 1 << EIO << false;
        QTest::newRow("folder sync") << writeio::Call::Sync << 2 << EIO << false;
        QTest::newRow("rename") << writeio::Call::Rename << 1 << EACCES << false;
    }
    void stepOutputFault()
    {
        QFETCH(writeio::Call, call);
        QFETCH(int, nth);
        QFETCH(int, error);
        QFETCH(bool, shortWrite);
        const QString sub = QStringLiteral("step%1").arg(QTest::currentDataTag()).remove(' ').remove(',');
        const QString src = source(sub);
        QVERIFY(!src.isEmpty());
        const QString folder = QFileInfo(src).path();
        const QString out = folder + "/a-P00.grd";
        QProcessParam *step = makeStep(StepType::ReversePolarity, src, out);
        QVERIFY(outputInProgress(out));

        const FaultCleared cleared;
        writeio::setFault({call, nth, error, shortWrite});
        const JobLog log = runSteps({step});
        const bool met = writeio::faultMet();
        writeio::clearFault();
        QVERIFY(met);
        QCOMPARE(log.alarms, QStringList{u8("创建数据文件") + out + u8("失败！- 001\n") + headercheck::writeProblem(error)});
        QVERIFY(!outputInProgress(out));
        QCOMPARE(entriesOf(folder), (QStringList{"a.grd", "a.rst"}));
    }

    // The fault comes while a step writes the batch's working output, or as
    // the result takes its numbered name: nothing of the file's run stays.
    void batchOutputFault_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("step write") << "write";
        QTest::newRow("output sync") << "sync";
        QTest::newRow("folder sync") << "folder";
        QTest::newRow("rename") << "rename";
        QTest::newRow("batch folder") << "folder made";
    }
    void batchOutputFault()
    {
        QFETCH(QString, what);
        const FaultCleared cleared;
        const Counts counts = placementCounts("dry" + what);
        QVERIFY(counts.syncs > 0 && counts.renames >= 0);
        const QString src = source("batch" + what);
        QVERIFY(!src.isEmpty());
        const QString folder = batchFolderOf(src);
        const QString output = folder + "/a-B00.grd";

        writeio::Fault fault;
        if (what == "sync")
            fault = {writeio::Call::Sync, counts.syncs, EIO, false};
        else if (what == "folder")
            fault = {writeio::Call::Sync, counts.syncs + 1, EIO, false};
        else if (what == "rename")
            fault = {writeio::Call::Rename, counts.renames + 1, EACCES, false};
        else if (what == "folder made")
            fault = {writeio::Call::MakeFolder, 1, ENOSPC, false};
        writeio::setFault(fault);
        const JobRecord r = runBatch(src, 2, [&](const ProgressEvent &e) {
            // The second step's first write of traces (its output's header and its size are the
            // first writes).
            if (what == "write" && e.step == 20 && e.chan == 1)
                writeio::setFault({writeio::Call::Write, 3, ENOSPC, false});
        });
        const bool met = writeio::faultMet();
        writeio::clearFault();
        QVERIFY(met);
        const QString expected = what == "write"
            ? u8("批量处理数据文件") + src + u8("失败！- 084\n创建数据文件") + output + u8("失败！- 001\n")
                + headercheck::writeProblem(ENOSPC)
            : what == "folder made"
            ? u8("创建批量处理文件夹") + folder + u8("失败！- 080\n") + headercheck::writeProblem(ENOSPC)
            : u8("创建数据文件") + output + u8("失败！- 002\n") + headercheck::writeProblem(fault.error);
        QCOMPARE(r.log.alarms, QStringList{expected});
        QCOMPARE(entriesOf(folder), QStringList());
        QVERIFY(!QFileInfo::exists(folder)); // made by the run, and gone with it
        QVERIFY(!outputInProgress(output));
    }

    // The batch folder is made read-only while the file runs: the step says
    // why it could not write, and the working copy, which cannot go while the
    // folder refuses it, goes once the program ends.
    void readOnlyFolderLeavesNoWorkingCopy()
    {
        const QString src = source("readonly", 400);
        QVERIFY(!src.isEmpty());
        const QString folder = batchFolderOf(src);
        std::unique_ptr<ReadOnlyFolder> readOnly;
        QString refusal;
        const JobRecord r = runBatch(src, 2, [&](const ProgressEvent &e) {
            if (e.step == 20 && e.chan == 0 && !readOnly) {
                readOnly = std::make_unique<ReadOnlyFolder>(folder);
                refusal = readOnly->refusal();
            }
        });
        QVERIFY(readOnly);
        if (!readOnly->isValid())
            QSKIP("the folder cannot be made read-only here");
        QVERIFY(!refusal.isEmpty());
        QCOMPARE(r.log.alarms, QStringList{u8("批量处理数据文件") + src + u8("失败！- 084\n创建数据文件") + folder
                                           + u8("/a-B00.grd失败！- 002\n") + refusal});
        readOnly.reset();
        writeio::removePutOff();
        QCOMPARE(entriesOf(folder), QStringList());
    }

    // A batch folder that takes no new file from the start: the copy's
    // failure names the output it was for in that folder, not the user's
    // file, and nothing is left.
    void readOnlyBatchFolderNamed()
    {
        const QString src = source("readonlyfirst", 50);
        QVERIFY(!src.isEmpty());
        const QString folder = batchFolderOf(src);
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.isValid())
            QSKIP("the folder cannot be made read-only here");
        const JobRecord r = runBatch(src, 1);
        QCOMPARE(r.log.alarms, QStringList{u8("拷贝文件") + folder + u8("/a-B00.grd失败！- 054\n")
                                           + readOnly.refusal()});
        QCOMPARE(entriesOf(folder), QStringList());
    }
};

MIRDALE_TEST(TestOutputFaults)
#include "tst_outputfaults.moc"
